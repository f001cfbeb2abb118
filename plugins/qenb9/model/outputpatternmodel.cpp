/*
 * Presents the configuration's output patterns as an editable table of at most sixteen rows. Each
 * row is an OutputPatternRecord owned through a pointer, and each column is one of the record's
 * fields. data and setData hand values and roles on to the record, so every limit and step is kept
 * by the record and not here. New rows start from a fast default pattern, and readXml builds file
 * patterns on top of those defaults. records and setRecords copy the whole list out and back in.
 */
#include "outputpatternmodel.h"

#include "pwmfrequencytable.h"
#include "qenb9data.h"

#include <QXmlStreamReader>

OutputPatternModel::OutputPatternModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_configData(QenB9Data::instance())
{
    connect(m_configData, &QenB9Data::outputPatternChanged, this, &OutputPatternModel::dataChange);
}

OutputPatternModel::~OutputPatternModel()
{
    qDeleteAll(m_rows);
}

int OutputPatternModel::rowCount(const QModelIndex &parent) const
{
    // A table: cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int OutputPatternModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : OutputPatternRecord::ColumnCount;
}

QModelIndex OutputPatternModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0
        || column >= OutputPatternRecord::ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

Qt::ItemFlags OutputPatternModel::flags(const QModelIndex &index) const
{
    if (!contains(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

QVariant OutputPatternModel::data(const QModelIndex &index, int role) const
{
    const bool valueRole = role == Qt::DisplayRole || role == Qt::EditRole;
    // Display and edit both mean the value. Other Qt roles below Qt::UserRole get nothing, and any
    // role from ValueRole up goes to the record, which answers only its own six.
    if (!contains(index) || (!valueRole && role < OutputPatternRecord::ValueRole))
        return QVariant();
    OutputPatternRecord *record = m_rows.at(index.row());
    // This goes through the stored pointer even in a const call; after rows above are removed, a
    // row's Index catches up with its row number when the row is next read.
    record->setData(OutputPatternRecord::Index, index.row());
    return record->data(index.column(), valueRole ? int(OutputPatternRecord::ValueRole) : role);
}

bool OutputPatternModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !contains(index))
        return false;
    if (!m_rows.at(index.row())->setData(index.column(), value))
        return false;
    // The whole row is reported because one field can move others: raising t1 can lift both t2's
    // minimum and the period's.
    emit dataChanged(this->index(index.row(), 0),
                     this->index(index.row(), OutputPatternRecord::ColumnCount - 1));
    return true;
}

QVariant OutputPatternModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == OutputPatternRecord::Index)
        return tr("Pattern Index");
    if (section == OutputPatternRecord::PatternName)
        return tr("Pattern Name");
    return section;
}

bool OutputPatternModel::insertRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(row)
    // Rows are only ever appended, so the announcement names where they
    // really go.
    if (parent.isValid())
        return false;
    const int first = m_rows.size();
    // Only as many rows as fit are added. With 14 rows, a request for 5 adds 2, as rows 14 and 15;
    // a count of 0 or less adds none and still succeeds.
    const int added = qBound(0, count, MaxOutputPatterns - first);
    if (added == 0)
        return true;

    beginInsertRows(QModelIndex(), first, first + added - 1);
    for (int i = 0; i < added; ++i) {
        auto *record = new OutputPatternRecord(true);
        // The type goes first because it sets the unit and step of t1 and t2. If it were set
        // later, 150 and 300 would first be limited as seconds, then multiplied into milliseconds
        // and capped at 12750.
        record->setData(OutputPatternRecord::PatternType, 1);
        // The number is the row count before the append, so the first row of an empty model is
        // named "Pattern 0".
        record->setData(OutputPatternRecord::PatternName, tr("Pattern %1").arg(m_rows.size()));
        record->setData(OutputPatternRecord::T1, 150);
        record->setData(OutputPatternRecord::T2, 300);
        record->setData(OutputPatternRecord::TrainCount, 3);
        // This passes the period's limit: three 450 ms pulses make a 1350 ms train, so the period
        // must be at least 1350 / 1000 + 1 = 2 s.
        record->setData(OutputPatternRecord::SleepTime, 3);
        record->setData(OutputPatternRecord::PulseRepeat, 2);
        record->setData(OutputPatternRecord::PwmFrequency, 440);
        record->setData(OutputPatternRecord::PulseForever, false);
        record->setData(OutputPatternRecord::PulseTrainForever, false);
        m_rows.append(record);
    }
    endInsertRows();
    return true;
}

bool OutputPatternModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid())
        return false;
    // The range is clipped to existing rows: row 3 with count 10 on five rows removes rows 3 and
    // 4. A negative start, a start past the end or a count below 1 removes nothing and still
    // returns true.
    const int last = qMin(row + count - 1, m_rows.size() - 1);
    if (row < 0 || count < 1 || row > last)
        return true;

    beginRemoveRows(QModelIndex(), row, last);
    // Rows are taken from the back, so each removal leaves the indices still to go unchanged.
    for (int i = last; i >= row; --i)
        delete m_rows.takeAt(i);
    endRemoveRows();
    return true;
}

QList<OutputPatternRecord> OutputPatternModel::records() const
{
    QList<OutputPatternRecord> records;
    for (const OutputPatternRecord *record : m_rows)
        records.append(*record);
    return records;
}

void OutputPatternModel::setRecords(const QList<OutputPatternRecord> &records)
{
    removeRows(0, m_rows.size());
    const int count = qMin(records.size(), int(MaxOutputPatterns));
    if (count == 0)
        return;
    beginInsertRows(QModelIndex(), 0, count - 1);
    for (int row = 0; row < count; ++row)
        m_rows.append(new OutputPatternRecord(records.at(row)));
    endInsertRows();
}

void OutputPatternModel::writeXml(QXmlStreamWriter *writer) const
{
    for (const OutputPatternRecord *record : m_rows)
        record->writeXml(writer);
}

void OutputPatternModel::readXml(QXmlStreamReader *reader)
{
    while (reader->readNextStartElement()) {
        if (reader->name() != QLatin1String("OutputPattern")) {
            reader->skipCurrentElement();
            continue;
        }
        // Each pattern is read over a new row's defaults, so a field missing from the element
        // keeps its default value.
        insertRows(m_rows.size(), 1);
        const int row = m_rows.size() - 1;
        m_rows.at(row)->readXml(reader);
        emit dataChanged(index(row, 0), index(row, OutputPatternRecord::ColumnCount - 1));
    }
}

void OutputPatternModel::dataChange(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    emit dataChanged(index(row, OutputPatternRecord::Index), index(row, OutputPatternRecord::PatternName));
}

bool OutputPatternModel::contains(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rows.size()
        && index.column() < OutputPatternRecord::ColumnCount;
}
