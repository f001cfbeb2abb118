#pragma once

#include "outputpatternrecord.h"

#include <QAbstractTableModel>
#include <QList>

class QenB9Data;
class QXmlStreamReader;
class QXmlStreamWriter;

// The output patterns of the configuration, one row per pattern, the columns
// of OutputPatternRecord. Display and edit roles give a field's value; the
// record's roles (OutputPatternRecord::StepRole ...) its limits, unit and
// editability. Reading a row stores the row number as the pattern's Index.
// Made and owned by QenB9Data.
class OutputPatternModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static const int MaxOutputPatterns = 16;

    explicit OutputPatternModel(QObject *parent = nullptr);
    ~OutputPatternModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Edit role only; the record limits the value, and the whole row is
    // reported as changed.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Appends count new patterns (fast, 150 ms on, 300 ms off, three pulses,
    // two trains, 3 s period, lowest PWM frequency, named "Pattern <n>") at
    // the end, as many as fit below 16 rows; row must be the row count.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    // Removes the existing rows of row … row + count − 1.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Copies of the patterns, in row order.
    QList<OutputPatternRecord> records() const;
    // Replaces every row by copies of these patterns (at most 16).
    void setRecords(const QList<OutputPatternRecord> &records);

    // Every pattern's OutputPattern element, in row order.
    void writeXml(QXmlStreamWriter *writer) const;
    // Reads the OutputPatternList element the reader stands on: one new row
    // per OutputPattern (the last row read again once 16 exist).
    void readXml(QXmlStreamReader *reader);

private slots:
    // A pattern's name changed elsewhere: lists and combo boxes show the
    // Index and name columns again.
    void dataChange(int row);

private:
    bool contains(const QModelIndex &index) const;

    QList<OutputPatternRecord *> m_rows;
    QenB9Data *m_configData;
};
