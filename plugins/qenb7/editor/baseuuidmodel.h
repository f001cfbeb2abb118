#pragma once

#include <QAbstractTableModel>

#include <memory>

class BaseUUID;

// The list of 128-bit bases (BaseUUIDs::list) as a table of names and bases,
// changed in place. Row 0, the Bluetooth base, can be neither edited nor
// removed. One model is shared by the base editor and the base pop-up of
// every UUID entry. Every model hears of the bases that join or leave the
// list elsewhere (a profile file read, or a failed load taking its bases
// back), so its views follow.
class BaseUUIDModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The first model made becomes the shared one.
    explicit BaseUUIDModel(QObject *parent = nullptr);
    ~BaseUUIDModel() override;

    // The shared model, made without parent when there is none.
    static BaseUUIDModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Column 0 the name, column 1 the base ("xxxx" stands for 0000, dashes
    // are dropped); a row equal to the row count appends an entry first.
    // A base committed as it stands (case aside) is left as it was; digits
    // another base has (case aside) are refused with a box naming that
    // base. After a change every user template is written anew, so that
    // template files and their names follow the base.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Appends one empty entry, wherever and however many were asked for.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Removes the one entry at row; refuses row 0.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    bool isValidIndex(const QModelIndex &index) const;
    // Null past the last row.
    BaseUUID *baseUUIDAt(const QModelIndex &index) const;

    // 32 lower-case hexadecimal digits of 16 fresh random bytes, or a null
    // string when the system's random source fails.
    static QString randomHexText();

public slots:
    // Appends a base of random digits named "Custom base N"; its characters
    // 4 to 7, the place of the 16-bit value, are 0000.
    void addNewRandom();

private:
    class ListWatcher;
    std::unique_ptr<ListWatcher> m_watcher;
};
