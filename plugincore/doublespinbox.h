#pragma once

#include <QDoubleSpinBox>

// A QDoubleSpinBox that takes wheel events only once the user has clicked into it or
// reached it by keyboard, and again ignores them after it lost the focus, so
// that scrolling a long form does not change values by accident. Ignored
// wheel events go on to the parent (the scroll area around the form).
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool wheelEnabled = false;
};
