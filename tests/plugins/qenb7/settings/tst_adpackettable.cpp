// The packet table's byte limit and the local-name model shared by the six
// lists of the GAP page.
#include "adpacketfullexception.h"
#include "adpackettablewidget.h"
#include "localnamemodel.h"
#include "qenb7globals.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

// Checks AdPacketTableWidget's row limit and LocalNameModel's switch for its shortened-name entry.
class TestAdPacketTable : public QObject
{
    Q_OBJECT

private slots:
    void itemAtStopsAtTheLastRow();
    void localNameModel();
};

void TestAdPacketTable::itemAtStopsAtTheLastRow()
{
    AdPacketTableWidget table;
    // The table is 31 rows by 2 columns, the size the form gives each packet table, so row 30 is
    // the last valid row.
    table.setRowCount(31);
    table.setColumnCount(2);
    auto *last = new QTableWidgetItem;
    table.setItem(30, 1, last);
    QCOMPARE(table.itemAt(30, 1), last);
    // An empty cell inside the table gives a null pointer, not an exception.
    QCOMPARE(table.itemAt(0, 0), static_cast<QTableWidgetItem *>(nullptr));
    // Row 31, one past the last row, throws; the next check passes only because the thrown type
    // also counts as a std::exception.
    QVERIFY_EXCEPTION_THROWN(table.itemAt(31, 0), AdPacketFullException);
    // The preview may catch it as any standard exception.
    QVERIFY_EXCEPTION_THROWN(table.itemAt(40, 1), std::exception);
    QVERIFY(!table.horizontalHeader()->isHidden());
    QVERIFY(!table.verticalHeader()->isHidden());
}

void TestAdPacketTable::localNameModel()
{
    LocalNameModel model;
    // The tester checks the model's consistency again on every change during this test and turns
    // any breach into a QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Do not advertise"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Use shortened"));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("Use complete"));
    // The qualified call skips LocalNameModel's own flags() and returns the base flags an
    // untouched row has; the checks below use them as the reference.
    const Qt::ItemFlags usual = model.QStandardItemModel::flags(model.index(1, 0));
    QVERIFY(usual & Qt::ItemIsEnabled);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Disabling the shortened option emits no dataChanged. Only the flags and tooltip the model
    // returns for row 1 change, and its text stays.
    model.setShortNameAllowed(false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.flags(model.index(1, 0)), Qt::NoItemFlags);
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), QenB7Globals::shortLengthDisabledText);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Use shortened"));
    for (int row : {0, 2}) {
        QCOMPARE(model.flags(model.index(row, 0)), usual);
        QVERIFY(!model.index(row, 0).data(Qt::ToolTipRole).isValid());
    }

    // Allowing it again restores the base flags and removes the tooltip.
    model.setShortNameAllowed(true);
    QCOMPARE(model.flags(model.index(1, 0)), usual);
    QVERIFY(!model.index(1, 0).data(Qt::ToolTipRole).isValid());
}

QTEST_MAIN(TestAdPacketTable)
#include "tst_adpackettable.moc"
