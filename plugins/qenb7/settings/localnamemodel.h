#pragma once

#include <QStandardItemModel>

// The choices of the six local-name lists of the GAP page, one model for
// all of them, so a list's index is the row: 0 "Do not advertise", 1 "Use
// shortened", 2 "Use complete". While the device name is writable the
// shortened name cannot be chosen: row 1 then has no flags and says why in
// its tool tip. The lists see a change the next time they ask.
class LocalNameModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Row { DoNotAdvertise = 0, UseShortened = 1, UseComplete = 2 };

    explicit LocalNameModel(QObject *parent = nullptr);

    // Emits nothing.
    void setShortNameAllowed(bool allowed);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool shortNameAllowed = true;
};
