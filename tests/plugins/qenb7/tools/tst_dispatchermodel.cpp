// The dispatcher page's table model: rows, cells, headers and their roles,
// under QAbstractItemModelTester.
#include "dispatchermodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Reads each column of one row through data() with the default display role, in column order, so a
// row compares directly with a QStringList literal.
QStringList rowTexts(const DispatcherModel &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column)).toString();
    return cells;
}

} // namespace

class tst_DispatcherModel : public QObject
{
    Q_OBJECT

private slots:
    void insertAndRemove();
    void roles_data();
    void roles();
    void headers();
    void editing();
};

void tst_DispatcherModel::insertAndRemove()
{
    DispatcherModel model;
    // The tester checks every signal and structural change the model makes and reports an
    // inconsistency as a QtTest failure, so a wrong begin/end pairing in insertRows or removeRows
    // fails this test even when the counts come out right.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 4);

    QVERIFY(model.insertRows(0, 1));
    QVERIFY(model.insertRows(1, 2));
    // A new row is named HANDLE_DEFAULT_ followed by the place it is inserted at, with NULL in all
    // three subscriber columns: the two rows inserted at 1 become 1 and 2.
    QCOMPARE(rowTexts(model, 0), (QStringList{"HANDLE_DEFAULT_0", "NULL", "NULL", "NULL"}));
    QCOMPARE(rowTexts(model, 2), (QStringList{"HANDLE_DEFAULT_2", "NULL", "NULL", "NULL"}));
    // A row inserted in the middle is named after the place it takes.
    QVERIFY(model.insertRows(1, 1));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("HANDLE_DEFAULT_1"));
    // With four rows, 6 lies past the end and -1 before the first row; neither insertion is taken.
    QVERIFY(!model.insertRows(6, 1));
    QVERIFY(!model.insertRows(-1, 1));

    QVERIFY(!model.removeRows(-1, 1));
    // Rows beyond the end are skipped.
    QVERIFY(model.removeRows(3, 5));
    QCOMPARE(model.rowCount(), 3);
    // Removal past the end still reports success although the three rows stay.
    QVERIFY(model.removeRows(7, 1));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.removeRows(0, 2));
    QCOMPARE(model.rowCount(), 1);
    // The second of the two rows inserted together at row 1.
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("HANDLE_DEFAULT_1"));
}

// Each row pairs a role with what a subscriber cell must give for it; an invalid QVariant means
// the role gives no data. 129 is Qt::AlignLeft (1) plus Qt::AlignVCenter (128).
void tst_DispatcherModel::roles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("display") << int(Qt::DisplayRole) << QVariant(QStringLiteral("on_timing(void)"));
    QTest::newRow("edit") << int(Qt::EditRole) << QVariant(QStringLiteral("on_timing(void)"));
    QTest::newRow("alignment") << int(Qt::TextAlignmentRole) << QVariant(129);
    QTest::newRow("tool tip") << int(Qt::ToolTipRole) << QVariant();
    QTest::newRow("decoration") << int(Qt::DecorationRole) << QVariant();
}

void tst_DispatcherModel::roles()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    DispatcherModel model;
    model.insertRows(0, 1);
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("on_timing(void)")));
    const QVariant data = model.data(model.index(0, 1), role);
    // Validity is compared for every row and the text only for the valid ones, so any invalid
    // value passes for the roles without data.
    QCOMPARE(data.isValid(), value.isValid());
    if (value.isValid())
        QCOMPARE(data.toString(), value.toString());
    // The model has one row, so row 3 lies outside it and gives nothing.
    QVERIFY(!model.data(model.index(3, 1), Qt::DisplayRole).isValid());
}

void tst_DispatcherModel::headers()
{
    DispatcherModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.insertRows(0, 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
    QVERIFY(model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Subscriber 1")));
    // setHeaderData takes its default role, Qt::EditRole, and refuses Qt::DisplayRole, so column 1
    // stays empty.
    QVERIFY(!model.setHeaderData(1, Qt::Horizontal, QStringLiteral("ignored"), Qt::DisplayRole));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Subscriber 1"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString());
    // The vertical header is the row number as an int, counted from 0.
    QCOMPARE(model.headerData(2, Qt::Vertical), QVariant(2));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void tst_DispatcherModel::editing()
{
    DispatcherModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.insertRows(0, 1);
    QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsSelectable);
    // setData takes only Qt::EditRole; the next two lines fail because row 1 and column 4 lie
    // outside the one row and four columns.
    QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("x")));
    QVERIFY(!model.setData(model.index(0, 4), QStringLiteral("x")));
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("on_data_ack")));
    QCOMPARE(rowTexts(model, 0), (QStringList{"HANDLE_DEFAULT_0", "NULL", "on_data_ack", "NULL"}));
}

QTEST_MAIN(tst_DispatcherModel)
#include "tst_dispatchermodel.moc"
