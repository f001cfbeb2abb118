#pragma once

#include "qenm5ctrl_global.h"
#include "hexmodel.h"

// A filter in front of an image model that shows three address windows of
// the QenD8 chip as one compact range of rows:
//   rows 0x0000-0x1FFF -> addresses 0x00000-0x01FFF
//   rows 0x2000-0x5FFF -> addresses 0x2C000-0x2FFFF
//   rows 0x6000-0x77FF -> addresses 0x3C000-0x3D7FF
// Everything but the row mapping and the highest address is forwarded to
// the child model, which the filter does not own.
class QENM5CTRL_EXPORT MarlinHexModel : public HexModel
{
    Q_OBJECT

public:
    explicit MarlinHexModel(QObject *parent = nullptr);

    // Row to child address; -1 where the row maps to none.
    static qint64 toChildAddress(qint64 row);
    // Child address to row; -1 outside the windows.
    static qint64 toFilterRow(qint64 address);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    bool setData(const HexLine &line, uchar column) override;
    bool removeColumn(int column, const QModelIndex &parent = QModelIndex()) override;
    uint getHighestAddress() const override;
    void clean() override;
    void empty() override;
    uchar getColumnNumber(const QString &fileName) const override;
    uchar getNextFreeColumn() const override;
    int totalSize() const override;
    void setEncrypted(bool encrypted) override;
    bool isEncrypted() const override;
    qint64 nextUsedAddress(quint64 from, uchar column = 0) const override;
    // Row by row through data(), so every row reads what data() shows.
    void readContent(quint64 address, uchar column, uchar *target, int count) const override;
};
