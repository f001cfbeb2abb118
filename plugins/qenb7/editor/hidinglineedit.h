#pragma once

#include <QLineEdit>

// A line edit that looks like plain text on its parent's background until
// the mouse is over it or it has the focus; then it shows its frame and
// base. An emptied field reads "0" again once it falls back to the plain
// look.
class HidingLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit HidingLineEdit(QWidget *parent = nullptr);

    void showFrame();
    void hideFrame();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The base brush at this opacity in every colour group, and the frame.
    void applyLook(int alpha, bool frame);
};
