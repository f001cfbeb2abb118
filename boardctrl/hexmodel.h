#pragma once

#include "qenm5ctrl_global.h"
#include "hexbytemap.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>

#include <map>

class HexLine;

// A memory image: sparse bytes by address, one column per loaded source
// (file or chip read-out) plus column 0, the "Aggregate row", which merges
// the source columns: at each address the highest-numbered column holding a
// byte wins. Rows are addresses. The byte value 0xFF means "no data": it is
// never stored, and every address without data reads 0xFF.
//
// Changes mark their addresses dirty; clean() rebuilds column 0 for them.
// Until then column 0 reads the merged value on the fly.
//
// Nothing is locked: one thread at a time may use a model.
class QENM5CTRL_EXPORT HexModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit HexModel(QObject *parent = nullptr);
    ~HexModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    // The highest address (an inclusive bound), not the number of rows.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    // Stores the record's bytes at its absolute address on in the column.
    virtual bool setData(const HexLine &line, uchar column);
    virtual bool removeColumn(int column, const QModelIndex &parent = QModelIndex());
    virtual uint getHighestAddress() const;
    virtual void clean();
    virtual void empty();
    virtual uchar getColumnNumber(const QString &fileName) const;
    virtual uchar getNextFreeColumn() const;
    virtual int totalSize() const;
    virtual void setEncrypted(bool encrypted);
    virtual bool isEncrypted() const;
    virtual void setChildModel(HexModel *child);
    virtual bool hasChildModel() const;
    virtual HexModel *getChildModel() const;
    // The lowest address at or above `from` whose byte in the column reads
    // other than 0xFF, or -1. Skips empty stretches in bounded time, so
    // writers need not visit every address up to the highest one.
    virtual qint64 nextUsedAddress(quint64 from, uchar column = 0) const;

    uchar getContent(const QModelIndex &index) const;
    uchar getAggreagteValue(uint address) const;
    void setDirtyRow(uint address);
    uint getLastDirtyAddress() const;
    uint getLastAddressInColumn(uchar column) const;

private slots:
    void cleanList();

private:
    const HexByteMap *column(uchar number) const;

    HexModel *m_childModel = nullptr;
    std::map<uchar, HexByteMap> m_columns;
    QMap<uchar, QString> m_headers;
    // Addresses whose column 0 byte must be rebuilt (held as marker bytes).
    HexByteMap m_dirtyRows;
    uint m_highestAddress = 0;
    bool m_encrypted = false;
};
