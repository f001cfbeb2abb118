// The checkable list of alert categories over a notification's "flags".
#include "alertlevelmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Checks the alert model's ten rows, its refusals while unbound, and how check changes map onto
// the bits of a data object's "flags" property.
class tst_AlertLevelModel : public QObject
{
    Q_OBJECT

private slots:
    void rows();
    void unboundRefusesChecks();
    void checksWriteTheirBit_data();
    void checksWriteTheirBit();
};

void tst_AlertLevelModel::rows()
{
    AlertLevelModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row).data().toString();
        // 48 is Qt::ItemIsEnabled (32) plus Qt::ItemIsUserCheckable (16), so rows can be checked
        // but not selected or edited.
        QCOMPARE(int(model.flags(model.index(row))), 48);
    }
    QCOMPARE(texts, QStringList({"Simple Alert", "Email", "News", "Call", "Missed Call", "SMS/MMS",
                                 "Voice Mail", "Schedule", "High Priority", "Instant Message"}));
    QCOMPARE(static_cast<QAbstractItemModel &>(model).columnCount(), 1);
    QCOMPARE(model.rowCount(model.index(0)), 0);
    // Rows carry only display text and a check state; the edit role gives an invalid variant.
    QVERIFY(!model.index(0).data(Qt::EditRole).isValid());
}

void tst_AlertLevelModel::unboundRefusesChecks()
{
    AlertLevelModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // With no data object bound, every row reports false rather than a check state, and check
    // writes fail.
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.index(row).data(Qt::CheckStateRole), QVariant(false));
    QVERIFY(!model.setData(model.index(2), Qt::Checked, Qt::CheckStateRole));

    QObject notification;
    model.setDataObject(&notification);
    // A bound object still refuses writes in any role but the check role, leaving "flags" unset.
    QVERIFY(!model.setData(model.index(2), Qt::Checked, Qt::DisplayRole));
    QVERIFY(!notification.property("flags").isValid());
}

void tst_AlertLevelModel::checksWriteTheirBit_data()
{
    QTest::addColumn<QVariant>("flags");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("flagsAfter");

    // Row r owns bit 1 << r: Call (row 3) is 8, and checking SMS/MMS (row 5) adds 32, giving 40.
    QTest::newRow("check Call's neighbour") << QVariant(8) << 5 << int(Qt::Checked) << 40;
    QTest::newRow("uncheck Call") << QVariant(40) << 3 << int(Qt::Unchecked) << 32;
    // Text flags are read as a number: "32" with row 0 checked becomes 33.
    QTest::newRow("check on flags as file text") << QVariant("32") << 0 << int(Qt::Checked) << 33;
    QTest::newRow("check without flags") << QVariant() << 9 << int(Qt::Checked) << 512;
    QTest::newRow("check a checked row") << QVariant(1) << 0 << int(Qt::Checked) << 1;
    // Anything but Qt::Checked clears the bit: 3 minus Email's 2 leaves 1.
    QTest::newRow("partly checked clears") << QVariant(3) << 1 << int(Qt::PartiallyChecked) << 1;
}

void tst_AlertLevelModel::checksWriteTheirBit()
{
    QFETCH(QVariant, flags);
    QFETCH(int, row);
    QFETCH(int, state);
    QFETCH(int, flagsAfter);

    QObject notification;
    notification.setProperty("flags", flags);
    AlertLevelModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDataObject(&notification);

    // A successful check must emit exactly one dataChanged, whose first and last index are that
    // row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(model.index(row), state, Qt::CheckStateRole));
    QCOMPARE(notification.property("flags"), QVariant(flagsAfter));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(row));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(row));

    // Every row's check state must then match its bit in the new flags.
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(model.index(r).data(Qt::CheckStateRole).toInt(),
                 int((flagsAfter & (1 << r)) ? Qt::Checked : Qt::Unchecked));
}

QTEST_GUILESS_MAIN(tst_AlertLevelModel)
#include "tst_alertlevelmodel.moc"
