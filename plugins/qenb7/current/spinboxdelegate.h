#pragma once

#include <QStyledItemDelegate>

// Edits the "Period" column of the current-consumption trees: a spin box in
// milliseconds, up to one hour, stepping by the connection interval. A
// period shorter than one connection interval is raised to it. An editor
// the user did not edit stores nothing.
class SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // Paints the cell as an edited one: not selected, no focus frame.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
