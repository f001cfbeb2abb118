#include "comboboxrefill.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>

ComboBoxRefill::ComboBoxRefill(QComboBox *box, std::function<void()> refill)
    : QObject(box)
    , box(box)
    , refill(std::move(refill))
{
    // The box makes the window of its list with its view, once.
    popup = box->view()->window();
    if (popup && popup != box->window())
        popup->installEventFilter(this);
}

bool ComboBoxRefill::isListOpen() const
{
    return popup && popup != box->window() && popup->isVisible();
}

void ComboBoxRefill::request()
{
    if (isListOpen()) {
        pending = true;
        return;
    }
    pending = false;
    refill();
}

bool ComboBoxRefill::eventFilter(QObject *watched, QEvent *event)
{
    // The list hides before the box takes the pick that closed it: the
    // refill waits until that has been handled.
    if (watched == popup && event->type() == QEvent::Hide && pending)
        QMetaObject::invokeMethod(this, &ComboBoxRefill::runPending, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ComboBoxRefill::runPending()
{
    // Opened again meanwhile: it waits for the next close.
    if (!pending || isListOpen())
        return;
    pending = false;
    refill();
}
