#pragma once

#include <QSpinBox>

// A QSpinBox that takes wheel events only once the user has clicked into it or
// reached it by keyboard, and again ignores them after it lost the focus, so
// that scrolling a long form does not change values by accident. Ignored
// wheel events go on to the parent (the scroll area around the form).
class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool wheelEnabled = false;
};
