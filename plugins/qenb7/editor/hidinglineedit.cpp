/*
 * Switches the field between a transparent, frameless look and its normal look by changing the
 * alpha of the palette's base brush and the frame flag. Focus and mouse-over show the frame, and
 * losing focus hides it. Leaving with the mouse hides it only when the field has no focus, so a
 * field being typed into keeps its frame.
 */
#include "hidinglineedit.h"

#include <QPalette>

HidingLineEdit::HidingLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAutoFillBackground(true);
    hideFrame();
    setText(QStringLiteral("0"));
}

void HidingLineEdit::showFrame()
{
    applyLook(255, true);
}

void HidingLineEdit::hideFrame()
{
    applyLook(0, false);
    if (text().isEmpty())
        setText(QStringLiteral("0"));
}

void HidingLineEdit::applyLook(int alpha, bool frame)
{
    QPalette look = palette();
    QColor base = look.brush(QPalette::Base).color();
    base.setAlpha(alpha);
    look.setBrush(QPalette::All, QPalette::Base, QBrush(base, Qt::SolidPattern));
    setPalette(look);
    setFrame(frame);
}

void HidingLineEdit::focusInEvent(QFocusEvent *event)
{
    showFrame();
    QLineEdit::focusInEvent(event);
}

void HidingLineEdit::focusOutEvent(QFocusEvent *event)
{
    hideFrame();
    QLineEdit::focusOutEvent(event);
}

void HidingLineEdit::enterEvent(QEvent *event)
{
    showFrame();
    QLineEdit::enterEvent(event);
}

void HidingLineEdit::leaveEvent(QEvent *event)
{
    if (!hasFocus())
        hideFrame();
    QLineEdit::leaveEvent(event);
}
