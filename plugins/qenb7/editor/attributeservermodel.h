#pragma once

#include "qenb7globals.h"

#include <QAbstractItemModel>
#include <QPointer>

class AttributeServerAdapter;
class ItemAdapter;
class QMimeData;
class QPoint;
class QWidget;

// The tree model over an adapter tree. Over the profile's root
// (AttributeServer::adapter) it is the profile tree with the columns
// "Pipe", "Local", "Air" and "Remote": it follows the profile, renumbers
// every pipe and reports the profile's size limits each time the profile
// changes. In current-consumption mode it shows the current page's roots
// under "Attribute", "Gatt procedure", "Period" and "Enabled" and only
// resets when the profile changes.
//
// Every index carries the adapter of its row; no index carries the root.
// The model has no parent: its creator owns it.
class AttributeServerModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    AttributeServerModel(AttributeServerAdapter *root, bool currentConsumption);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;

    // A service template dropped anywhere on the tree: the root places it
    // (column 1 local, 3 remote), then the pipes are renumbered.
    virtual bool dropOnRoot(const QMimeData *data, int column);
    virtual bool canDropOnRoot(const QMimeData *data, int column);
    // Opens the row's edit dialog; then the profile tells every view.
    virtual void edit(const QModelIndex &index, QWidget *parent);
    // The row's context menu (the root's on no row): edit, or delete and
    // rebuild; the services are re-sorted in every case.
    virtual void showContextMenu(const QModelIndex &index, const QPoint &globalPos);
    // The root for an invalid index.
    virtual ItemAdapter *adapterFor(const QModelIndex &index) const;

    // The width available to the texts of column 0 or 2 (the view's section
    // width); other columns are ignored.
    void setColumnWidth(int column, int width);

    // Tells the views that the column's texts may have changed in every row;
    // the rows themselves stay.
    void columnChanged(int column);

    // Numbers the pipes row by row, local services first, then remote, from
    // 1 or from 2 after the device-name pipe; the highest number given.
    int numberPipes();

signals:
    void errorMessage(QenB7Globals::ErrorsInAttributeServerModel errors);

public slots:
    // The profile changed: renumber, check the limits, reset.
    void updateData();

private:
    void numberPipesBelow(ItemAdapter *adapter, int &next);
    void columnChangedBelow(const QModelIndex &parent, int column);
    int textWidth(int column) const;

    QPointer<AttributeServerAdapter> m_root;
    bool m_currentConsumption;
    int m_columnWidths[4] = {-1, -1, -1, -1};
};
