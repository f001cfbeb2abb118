/*
 * Checks an edited text against the names in the rest of the table before storing it; on a fault
 * it emits refused() and writes nothing.
 */
#include "dispatcherdelegate.h"

#include <QMetaProperty>

DispatcherDelegate::DispatcherDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void DispatcherDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = editor->metaObject()->userProperty().read(editor).toString();
    // The edited cell is left out of the collected names, so keeping a cell's current text is no
    // clash with itself.
    const DispatcherNames::Fault fault = DispatcherNames(model, index).checkCell(index.column(), text);
    if (fault != DispatcherNames::NoFault) {
        // The const_cast is needed because a signal cannot be emitted from a const method.
        emit const_cast<DispatcherDelegate *>(this)->refused(text, fault);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
