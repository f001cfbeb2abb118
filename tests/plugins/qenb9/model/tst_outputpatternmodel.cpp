// The table of output patterns: new rows, removed ranges, changes and the
// roles it passes through, watched by the model tester throughout.
#include "outputpatternmodel.h"
#include "qenb9data.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using R = OutputPatternRecord;

namespace {

// Collects the PatternName text of every row, top to bottom, so a test can check the whole table
// in a single comparison; an empty model gives an empty list.
QStringList patternNames(const OutputPatternModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, R::PatternName).data().toString();
    return names;
}

// The changed range of a dataChanged emission as "row,column-row,column".
QString changedRange(const QList<QVariant> &arguments)
{
    // QSignalSpy keeps each dataChanged emission as a list of QVariants; the first two hold the
    // top-left and bottom-right QModelIndex.
    const auto topLeft = arguments.at(0).value<QModelIndex>();
    const auto bottomRight = arguments.at(1).value<QModelIndex>();
    return QStringLiteral("%1,%2-%3,%4")
        .arg(topLeft.row())
        .arg(topLeft.column())
        .arg(bottomRight.row())
        .arg(bottomRight.column());
}

} // namespace

// Every test works on the one model owned by the QenB9Data instance, so init clears that shared
// data before each test and the tests cannot see each other's rows.
class tst_OutputPatternModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newRows();
    void insertBeyondSixteen_data();
    void insertBeyondSixteen();
    void removeRows_data();
    void removeRows();
    void setDataReportsTheRow();
    void readingStoresTheRowAsIndex();
    void patternListChange();
    void rolesAndFlags();

private:
    // Taken from the shared instance when the test object is built and never deleted here: the
    // model's parent is the data instance.
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    // Created in init and deleted in cleanup, so each test gets its own tester; it stays null for
    // the tests that run without one.
    QAbstractItemModelTester *tester = nullptr;
};

void tst_OutputPatternModel::init()
{
    // Clearing first means the tester, when attached, starts from an empty table, and rows left by
    // the previous test are gone.
    QenB9Data::instance()->clear();
    // Column 0 shows each row's number, which the tester takes for the row's
    // identity when rows move up: tests that remove rows go without it.
    const QByteArray function = QTest::currentTestFunction();
    if (function != "removeRows" && function != "readingStoresTheRowAsIndex")
        tester = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_OutputPatternModel::cleanup()
{
    // Runs after every test, whether or not init made a tester; deleting a null pointer does
    // nothing.
    delete tester;
    tester = nullptr;
}

void tst_OutputPatternModel::newRows()
{
    // Each rowsInserted emission carries the parent, the first and the last inserted row.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QVERIFY(model->insertRows(0, 1));
    QVERIFY(model->insertRows(1, 1));
    // Two rows at row 2 become rows 2 and 3, and the names go on counting with the row numbers.
    QVERIFY(model->insertRows(2, 2));
    QCOMPARE(patternNames(model), QStringList({"Pattern 0", "Pattern 1", "Pattern 2", "Pattern 3"}));
    QCOMPARE(inserted.count(), 3);
    // The third insertion is reported as one emission covering rows 2 to 3, not one per row.
    QCOMPARE(inserted.at(2).at(1).toInt(), 2);
    QCOMPARE(inserted.at(2).at(2).toInt(), 3);

    // The defaults of a new row, as the file reader builds on them.
    QStringList values;
    // Reads every column from PatternType to PwmFrequency as text, so it relies on these columns
    // being numbered one after another.
    for (int column = R::PatternType; column <= R::PwmFrequency; ++column)
        values << model->index(3, column).data().toString();
    // The new row asks for 440 Hz, which the frequency table moves to its lowest entry, 490.2.
    QCOMPARE(values.join(QLatin1Char(' ')), QStringLiteral("1 150 300 3 false 3 2 false 490.2"));
    QVERIFY(!model->index(3, R::OutputSignalId).data().isValid());
    QVERIFY(model->index(3, R::T1).data(R::EnabledRole).toBool());
}

void tst_OutputPatternModel::insertBeyondSixteen_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rowsAfter");

    // 14 rows plus 3 would make 17, so only 2 are added; at 16 nothing is added. insertRows still
    // returns true in every row, including a zero or negative count.
    QTest::newRow("three at 14") << 14 << 3 << 16;
    QTest::newRow("one at 16") << 16 << 1 << 16;
    QTest::newRow("none") << 4 << 0 << 4;
    QTest::newRow("negative count") << 4 << -2 << 4;
}

void tst_OutputPatternModel::insertBeyondSixteen()
{
    QFETCH(int, present);
    QFETCH(int, count);
    QFETCH(int, rowsAfter);

    // Not checked with QVERIFY, since the following QCOMPARE on rowCount already shows whether all
    // the rows arrived.
    model->insertRows(0, present);
    QCOMPARE(model->rowCount(), present);
    QVERIFY(model->insertRows(present, count));
    QCOMPARE(model->rowCount(), rowsAfter);
    // The last name carries the last row number, e.g. "Pattern 15" when the table is full, so the
    // added rows continue the numbering without gaps.
    QCOMPARE(patternNames(model).constLast(), QStringLiteral("Pattern %1").arg(rowsAfter - 1));
}

void tst_OutputPatternModel::removeRows_data()
{
    // announced is the reported "first-last" range of the one expected rowsRemoved emission, or
    // empty when no emission is expected.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("middle") << 1 << 2 << "1-2" << QStringList({"Pattern 0", "Pattern 3", "Pattern 4"});
    // Ten rows from row 3 with only rows 3 and 4 present: the removal is cut to the rows that
    // exist and reported as 3-4.
    QTest::newRow("past the end") << 3 << 10 << "3-4" << QStringList({"Pattern 0", "Pattern 1", "Pattern 2"});
    QTest::newRow("all") << 0 << 5 << "0-4" << QStringList();
    // A negative start, a zero count or a start past the last row removes nothing and emits
    // nothing.
    QTest::newRow("negative row") << -1 << 2 << "" << QStringList({"Pattern 0", "Pattern 1", "Pattern 2", "Pattern 3", "Pattern 4"});
    QTest::newRow("count 0") << 2 << 0 << "" << QStringList({"Pattern 0", "Pattern 1", "Pattern 2", "Pattern 3", "Pattern 4"});
    QTest::newRow("beyond the rows") << 5 << 1 << "" << QStringList({"Pattern 0", "Pattern 1", "Pattern 2", "Pattern 3", "Pattern 4"});
}

void tst_OutputPatternModel::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QString, announced);
    QFETCH(QStringList, left);

    model->insertRows(0, 5);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    // removeRows returns true for every data row, including those that remove nothing.
    QVERIFY(model->removeRows(row, count));
    QCOMPARE(patternNames(model), left);
    QCOMPARE(removed.count(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty())
        QCOMPARE(QStringLiteral("%1-%2").arg(removed.at(0).at(1).toInt()).arg(removed.at(0).at(2).toInt()),
                 announced);
}

void tst_OutputPatternModel::setDataReportsTheRow()
{
    model->insertRows(0, 3);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // 175 ms on a fast pattern is rounded down to the 50 ms step, and setData still reports
    // success.
    QVERIFY(model->setData(model->index(1, R::T1), 175));
    QCOMPARE(model->index(1, R::T1).data().toInt(), 150);
    QCOMPARE(changed.count(), 1);
    // A one-cell change is reported over the whole row, columns 0 to 11, which also covers the
    // columns whose limits moved with it.
    QCOMPARE(changedRange(changed.at(0)), QStringLiteral("1,0-1,11"));

    // A change of type shows in the other columns' limits at once.
    QVERIFY(model->setData(model->index(1, R::PatternType), 0));
    // Type 0 is slow, so T2 is now counted in seconds with a maximum of 255.
    QCOMPARE(model->index(1, R::T2).data(R::UnitRole).toString(), QStringLiteral("sec"));
    QCOMPARE(model->index(1, R::T2).data(R::MaximumRole).toInt(), 255);

    // A DisplayRole write, column 12 (one past the last), and an invalid index are all refused and
    // emit nothing, so the count stays at the two accepted changes.
    QVERIFY(!model->setData(model->index(1, R::T1), 200, Qt::DisplayRole));
    QVERIFY(!model->setData(model->index(1, 12), 200));
    QVERIFY(!model->setData(QModelIndex(), 200));
    QCOMPARE(changed.count(), 2);
}

void tst_OutputPatternModel::readingStoresTheRowAsIndex()
{
    // The row that gets Index 9 is row 2; after row 0 is removed it is row 1.
    model->insertRows(0, 3);
    QVERIFY(model->setData(model->index(2, R::Index), 9));
    model->removeRows(0, 1);
    // Reading any role of the row makes its Index the row number.
    QCOMPARE(model->index(1, R::T1).data(R::StepRole).toInt(), 50);
    // After that read the moved row's Index is 1, not the 9 written before.
    QCOMPARE(model->index(1, R::Index).data().toInt(), 1);
    QCOMPARE(model->index(0, R::Index).data(Qt::EditRole).toInt(), 0);
}

void tst_OutputPatternModel::patternListChange()
{
    // With four rows, row 3 is the last one present.
    model->insertRows(0, 4);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QenB9Data::instance()->updatePatternListModel(3);
    QCOMPARE(changed.count(), 1);
    // Only the index and name columns of row 3 are reported.
    QCOMPARE(changedRange(changed.at(0)), QStringLiteral("3,0-3,1"));

    // Row 4 does not exist with four rows, so no emission follows and the count stays at one.
    QenB9Data::instance()->updatePatternListModel(4);
    QCOMPARE(changed.count(), 1);
}

void tst_OutputPatternModel::rolesAndFlags()
{
    model->insertRows(0, 1);
    const QModelIndex t1 = model->index(0, R::T1);
    // The flags of an editable cell are compared as one integer.
    QCOMPARE(int(model->flags(t1)), 35);
    QCOMPARE(int(model->flags(QModelIndex())), 0);
    // Row 1 does not exist in a one-row table, and column 12 is one past the last column.
    QVERIFY(!model->index(1, 0).isValid());
    QVERIFY(!model->index(0, 12).isValid());
    // The table is flat: no index has children, so a valid parent gives no child index and zero
    // rows.
    QVERIFY(!model->index(0, 0, t1).isValid());
    QCOMPARE(model->rowCount(t1), 0);

    // For the model, DisplayRole and ValueRole give the same value.
    QCOMPARE(t1.data(R::ValueRole), t1.data(Qt::DisplayRole));
    QCOMPARE(t1.data(R::StepRole).toInt(), 50);
    QCOMPARE(t1.data(R::MinimumRole).toInt(), 50);
    // A new row is fast, so T1 runs from one 50 ms step up to 255 steps, 255 × 50 = 12750 ms.
    QCOMPARE(t1.data(R::MaximumRole).toInt(), 12750);
    QCOMPARE(t1.data(R::UnitRole).toString(), QStringLiteral("msec"));
    QVERIFY(!t1.data(Qt::ToolTipRole).isValid());
    // The first role past EnabledRole gives no value.
    QVERIFY(!t1.data(R::EnabledRole + 1).isValid());

    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pattern Index"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pattern Name"));
    // Columns without a given title answer with their section number, as an int.
    QCOMPARE(model->headerData(7, Qt::Horizontal), QVariant(7));
    // Only the horizontal header in the display role has titles.
    QVERIFY(!model->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
}

// Starts a QCoreApplication with no GUI and runs every private slot in the order they are
// declared.
QTEST_GUILESS_MAIN(tst_OutputPatternModel)
#include "tst_outputpatternmodel.moc"
