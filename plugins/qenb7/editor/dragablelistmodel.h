#pragma once

#include <QAbstractListModel>
#include <QString>

// The item data role under which the template list models give the
// template object itself, as a void pointer.
constexpr int TemplatePointerRole = Qt::UserRole + 1;

// A list whose rows can be dragged out, one template per drag: the first
// of the dragged rows, carried under the model's one MIME type (see
// TemplateDrag).
class DragableListModel : public QAbstractListModel
{
public:
    explicit DragableListModel(const QString &mimeType);

    QStringList mimeTypes() const override;
    // Null, so that no drag starts, when the first index names no template.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    QString m_mimeType;
};
