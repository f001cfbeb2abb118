/*
 * Routes drags over a characteristic list to the DropableCharacteristicModel it shows. Entering
 * and moving over the view both ask the model whether the dragged data is a characteristic it can
 * take. A drop hands the data to the model and is accepted only when the model took it.
 */
#include "servicedropablelistview.h"

#include "dropablecharacteristicmodel.h"

#include <QDropEvent>

namespace {

DropableCharacteristicModel *dropModel(const QListView *view)
{
    // Null when the view shows another kind of model, and then every drag and drop is refused.
    return qobject_cast<DropableCharacteristicModel *>(view->model());
}

} // namespace

ServiceDropableListView::ServiceDropableListView(QWidget *parent)
    : QListView(parent)
{
}

bool ServiceDropableListView::accepts(QDropEvent *event) const
{
    DropableCharacteristicModel *model = dropModel(this);
    return model && model->canDropCharacteristic(event->mimeData());
}

void ServiceDropableListView::dragEnterEvent(QDragEnterEvent *event)
{
    event->setAccepted(accepts(event));
}

void ServiceDropableListView::dragMoveEvent(QDragMoveEvent *event)
{
    event->setAccepted(accepts(event));
}

void ServiceDropableListView::dropEvent(QDropEvent *event)
{
    DropableCharacteristicModel *model = dropModel(this);
    // Ignored when the model rejects the data, so the drag source sees no completed action.
    if (model && model->dropCharacteristic(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}
