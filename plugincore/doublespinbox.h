#pragma once

#include <QDoubleSpinBox>

// A QDoubleSpinBox that takes wheel events only once the user has clicked into it or
// reached it by keyboard, and again ignores them after it lost the focus, so
// that scrolling a long form does not change values by accident. Ignored
// wheel events go on to the parent (the scroll area around the form).
//
// It knows whether the user edited it: a box the user only passed through
// (clicked into, left with Tab) can leave its value as it was.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinBox(QWidget *parent = nullptr);

    // Whether the user changed the text (typing, pasting, deleting) or
    // stepped the value (arrow buttons and keys, page keys, wheel) since the
    // box was made or setEdited(false) was called last. A value the program
    // sets is no edit.
    bool isEdited() const;
    void setEdited(bool edited);

    void stepBy(int steps) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool wheelEnabled = false;
    bool edited = false;
};
