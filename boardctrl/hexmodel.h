#pragma once

#include "qenm5ctrl_global.h"
#include "hexbytemap.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>

#include <map>
#include <vector>

class HexLine;

// A memory image: sparse bytes by address, one column per loaded source
// (file or chip read-out) plus column 0, the "Aggregate row", which merges
// the source columns: at each address the highest-numbered column holding a
// byte wins. Rows are addresses. The byte value 0xFF means "no data": it is
// never stored, and every address without data reads 0xFF.
//
// Changes mark their addresses dirty; clean() rebuilds column 0 for them.
// Until then column 0 reads the merged value on the fly. Dirty addresses are
// kept by page of the byte map and column 0 is rebuilt a page at a time;
// where a single column covers a page, column 0 shares that column's page.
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

    // Stores the record's bytes at its absolute address on in the column,
    // as setData() with the edit role would store them one by one, but
    // without a model index per byte. A model that maps addresses or
    // columns (see MarlinHexModel) overrides this one too.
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
    // Copies `count` bytes of the column from `address` on into `target`,
    // each as data() shows it (0xFF where nothing is held, and past the
    // 32-bit address space). Writers read runs of bytes through it.
    virtual void readContent(quint64 address, uchar column, uchar *target, int count) const;

    uchar getContent(const QModelIndex &index) const;
    uchar getAggreagteValue(uint address) const;
    void setDirtyRow(uint address);
    uint getLastDirtyAddress() const;
    uint getLastAddressInColumn(uchar column) const;

private slots:
    void cleanList();

private:
    const HexByteMap *column(uchar number) const;
    // Marks the page dirty; `address` (in it) may become the last dirty one.
    void setDirtyPage(quint32 pageNumber, quint32 address);
    void rebuildAggregatePage(HexByteMap &aggregate, quint32 pageNumber);

    HexModel *m_childModel = nullptr;
    std::map<uchar, HexByteMap> m_columns;
    QMap<uchar, QString> m_headers;
    // Pages of the byte maps whose column 0 bytes must be rebuilt, in
    // ascending order, and the highest dirty address.
    std::vector<quint32> m_dirtyPages;
    uint m_lastDirtyAddress = 0;
    uint m_highestAddress = 0;
    bool m_encrypted = false;
};
