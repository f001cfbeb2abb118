#pragma once

#include <QAbstractListModel>
#include <QPointer>

// The ten alert categories of an alert notification as a checkable list:
// row r stands for the category bit 1 << r (SimpleAlert … InstantMessage) of
// the bound notification object's "flags" property. The model keeps no copy
// of the flags; checking a row writes them at once.
class AlertLevelModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static const int CategoryCount = 10;

    explicit AlertLevelModel(QObject *parent = nullptr);

    // The notification object the list shows and edits; until one is bound
    // every row reads unchecked and nothing can be checked.
    void setDataObject(QObject *notification);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::CheckStateRole) override;

private:
    bool isRow(const QModelIndex &index) const;

    QPointer<QObject> m_dataObject;
};
