#include "spinbox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>

SpinBox::SpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // Every click reaches the box itself and arms the wheel.
    lineEdit()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpinBox::mousePressEvent(QMouseEvent *event)
{
    wheelEnabled = true;
    QSpinBox::mousePressEvent(event);
}

void SpinBox::mouseReleaseEvent(QMouseEvent *event)
{
    wheelEnabled = true;
    QSpinBox::mouseReleaseEvent(event);
}

void SpinBox::wheelEvent(QWheelEvent *event)
{
    if (wheelEnabled)
        QSpinBox::wheelEvent(event);
    else
        event->ignore();
}

void SpinBox::focusInEvent(QFocusEvent *event)
{
    // A focus gained by a click is armed by the click itself.
    if (event->reason() != Qt::MouseFocusReason)
        wheelEnabled = true;
    QSpinBox::focusInEvent(event);
}

void SpinBox::focusOutEvent(QFocusEvent *event)
{
    wheelEnabled = false;
    QSpinBox::focusOutEvent(event);
}
