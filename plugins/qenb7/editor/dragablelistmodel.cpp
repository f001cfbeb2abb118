/*
 * Makes template list rows draggable: each valid row is drag-enabled, and a drag packs the
 * template pointer of the first index into a TemplateDrag payload under the model's one MIME type.
 */
#include "dragablelistmodel.h"

#include "templatedrag.h"

#include <QMimeData>

DragableListModel::DragableListModel(const QString &mimeType)
    : m_mimeType(mimeType)
{
}

QStringList DragableListModel::mimeTypes() const
{
    return {m_mimeType};
}

QMimeData *DragableListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QVariant pointer = data(indexes.first(), TemplatePointerRole);
    void *object = nullptr;
    // The pointer is taken when the role holds a void pointer or a value convertible to one;
    // anything else leaves it null.
    if (pointer.userType() == QMetaType::VoidStar)
        object = pointer.value<void *>();
    else if (pointer.canConvert(QMetaType::VoidStar))
        object = pointer.value<void *>();
    if (!object)
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(m_mimeType, TemplateDrag::payload(object));
    return mime;
}

Qt::ItemFlags DragableListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // The root index gets no drag flag.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}
