#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The dispatcher page's table: one row per message handle, the handle's name
// in column 0 and its three subscribers in columns 1 to 3 ("NULL" for
// none, else a function name with the parameter suffix). The row number is
// the handle's value in the generated enumeration.
class DispatcherModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DispatcherModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // New rows are named HANDLE_DEFAULT_<row they are inserted at>, with no
    // subscribers.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList headers;
    QList<QStringList> rows;
    int columns = 4;
};
