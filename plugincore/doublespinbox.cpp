#include "doublespinbox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QWheelEvent>

DoubleSpinBox::DoubleSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    // Every click reaches the box itself and arms the wheel.
    lineEdit()->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only what the user does to the text is an edit: the box writes its
    // own text with setText, which emits no textEdited.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited = true; });
}

bool DoubleSpinBox::isEdited() const
{
    return edited;
}

void DoubleSpinBox::setEdited(bool isEdited)
{
    edited = isEdited;
}

void DoubleSpinBox::stepBy(int steps)
{
    edited = true;
    QDoubleSpinBox::stepBy(steps);
}

void DoubleSpinBox::mousePressEvent(QMouseEvent *event)
{
    wheelEnabled = true;
    QDoubleSpinBox::mousePressEvent(event);
}

void DoubleSpinBox::mouseReleaseEvent(QMouseEvent *event)
{
    wheelEnabled = true;
    QDoubleSpinBox::mouseReleaseEvent(event);
}

void DoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    if (wheelEnabled)
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

void DoubleSpinBox::focusInEvent(QFocusEvent *event)
{
    // A focus gained by a click is armed by the click itself.
    if (event->reason() != Qt::MouseFocusReason)
        wheelEnabled = true;
    QDoubleSpinBox::focusInEvent(event);
}

void DoubleSpinBox::focusOutEvent(QFocusEvent *event)
{
    wheelEnabled = false;
    QDoubleSpinBox::focusOutEvent(event);
}
