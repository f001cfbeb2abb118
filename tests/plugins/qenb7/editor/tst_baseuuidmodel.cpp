// The table of 128-bit bases: its shape while rows come and go, what each
// cell shows, the protected Bluetooth base, edits, headers and new random
// bases.
#include "profiletreetestsupport.h"

#include "baseuuidmodel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// Background the model gives a cell with a missing name or a base that is not 32 hex digits; the
// cells test compares BackgroundRole against it.
const QColor warning(255, 137, 127);

// The list as the user's file left it: the Bluetooth base and vendor bases.
void setBases(const QList<QPair<QString, QString>> &vendorBases)
{
    // Deleting the shared list makes the next instance() call build a new one whose only entry is
    // the Bluetooth base, as sharedModelFollowsTheList shows. The vendor bases are appended after
    // it, so one vendor pair gives two rows, with the vendor in row 1.
    delete BaseUUIDs::instance();
    for (const auto &base : vendorBases) {
        // Only the name and the raw base text are set, stored exactly as given, so the tests can
        // feed in malformed bases such as 31 digits or a non-hex letter.
        auto *entry = new BaseUUID;
        entry->name = base.first;
        entry->base = base.second;
        BaseUUIDs::instance()->list().append(entry);
    }
}

// True only for exactly 32 characters that are each 0-9 or a-f. Upper case, dashes or the xxxx
// placeholder all fail, so only raw stored text passes, never the grouped text a cell shows.
bool isLowerHex(const QString &text)
{
    // The pattern is anchored at both ends, so a longer string with 32 hex digits inside it does
    // not match; static, so it is built once for all calls.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern("[0-9a-f]{32}"));
    return hex.match(text).hasMatch();
}

} // namespace

// init runs before every test function, so each one starts from two rows: the Bluetooth base in
// row 0 and "Vendor" in row 1.
class tst_BaseUUIDModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void modelTester();
    void cells_data();
    void cells();
    void bluetoothBaseProtected();
    void setData_data();
    void setData();
    void headers();
    void addNewRandom();
    void randomHexText();
    void sharedModelFollowsTheList();
    void profileLoadsChangeTheRows();
};

void tst_BaseUUIDModel::init()
{
    // Mixed-case digits as a user file might hold; setData_data expects this exact text back where
    // an edit is refused.
    setBases({{"Vendor", "6E400000B5A3F393E0A9E50E24DCCA9E"}});
}

void tst_BaseUUIDModel::modelTester()
{
    BaseUUIDModel model;
    // With QtTest reporting, any signal that disagrees with the counts the model reports fails the
    // test inside the call that sent it, so every insert, edit and removal below is checked.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.addNewRandom();
    model.addNewRandom();
    // Two rows from init plus the two random bases.
    QCOMPARE(model.rowCount(), 4);
    QVERIFY(model.setData(model.index(2, 0), "Renamed"));
    // The base is given in the grouped form with xxxx, as the base column shows it; setData must
    // accept that form back.
    QVERIFY(model.setData(model.index(2, 1), "1234xxxx-0000-1000-8000-00805f9b34fb"));
    QVERIFY(model.removeRows(1, 1));
    // The counts expected are the ones the model reports: from three rows, inserting three at row
    // 0 leaves four, removing row 3 leaves three, and a removal starting at row 7 returns true and
    // leaves the three.
    QVERIFY(model.insertRows(0, 3));
    QCOMPARE(model.rowCount(), 4);
    QVERIFY(model.removeRows(3, 1));
    QVERIFY(model.removeRows(7, 1));
    QCOMPARE(model.rowCount(), 3);
}

void tst_BaseUUIDModel::cells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("shownBase");
    QTest::addColumn<bool>("nameWarned");
    QTest::addColumn<bool>("baseWarned");

    // Lower-case storage is shown in upper case: the 32 digits are grouped 8-4-4-4-12, and digits
    // 5 to 8 become xxxx, giving "6E40xxxx-B5A3-...".
    QTest::newRow("valid") << "Vendor" << "6e400000b5a3f393e0a9e50e24dcca9e"
                           << "6E40xxxx-B5A3-F393-E0A9-E50E24DCCA9E" << false << false;
    QTest::newRow("no name") << "" << "6E400000B5A3F393E0A9E50E24DCCA9E"
                             << "6E40xxxx-B5A3-F393-E0A9-E50E24DCCA9E" << true << false;
    // A base one digit short is still grouped, with only 11 characters in the last group, and only
    // the base cell is warned.
    QTest::newRow("31 digits") << "Short" << "6E400000B5A3F393E0A9E50E24DCCA9"
                               << "6E40xxxx-B5A3-F393-E0A9-E50E24DCCA9" << false << true;
    // The grouping does not check the digits: the G is kept in the last group and only the warning
    // colour marks it.
    QTest::newRow("not hex") << "Bad" << "6E400000B5A3F393E0A9E50E24DCCA9G"
                             << "6E40xxxx-B5A3-F393-E0A9-E50E24DCCA9G" << false << true;
}

// Names and bases as stored, the base in 8-4-4-4-12 groups in upper case
// with xxxx for the 16-bit value; a missing name or a base that is not 32
// hex digits in the warning colour, and no other data.
void tst_BaseUUIDModel::cells()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, shownBase);
    QFETCH(bool, nameWarned);
    QFETCH(bool, baseWarned);

    // Replaces init's list, so the row under test is row 1, behind the Bluetooth row.
    setBases({{name, base}});
    BaseUUIDModel model;
    const QModelIndex nameCell = model.index(1, 0);
    const QModelIndex baseCell = model.index(1, 1);
    QCOMPARE(nameCell.data().toString(), name);
    QCOMPARE(nameCell.data(Qt::EditRole).toString(), name);
    QCOMPARE(baseCell.data().toString(), shownBase);
    // The edit role gives the grouped text too, so an editor starts from xxxx, which setData turns
    // back into 0000.
    QCOMPARE(baseCell.data(Qt::EditRole).toString(), shownBase);
    QCOMPARE(nameCell.data(Qt::BackgroundRole), nameWarned ? QVariant(warning) : QVariant());
    QCOMPARE(baseCell.data(Qt::BackgroundRole), baseWarned ? QVariant(warning) : QVariant());
    QVERIFY(!nameCell.data(Qt::ToolTipRole).isValid());
    // Row 2 is past the last of two rows: index() returns an invalid index and data() gives
    // nothing.
    QVERIFY(!model.data(model.index(2, 0)).isValid());
    QCOMPARE(model.index(0, 1).data().toString(), "0000xxxx-0000-1000-8000-00805F9B34FB");
    QCOMPARE(model.index(0, 0).data().toString(), "Bluetooth Base UUID");
    // baseUUIDAt returns the list's own entry for the row, whatever the column; a row past the end
    // or an invalid index gives null.
    QCOMPARE(model.baseUUIDAt(baseCell), BaseUUIDs::instance()->list().at(1));
    QVERIFY(!model.baseUUIDAt(model.index(2, 0)));
    QVERIFY(!model.baseUUIDAt(QModelIndex()));
}

// Row 0 takes no edit, neither in a view nor as a removal.
void tst_BaseUUIDModel::bluetoothBaseProtected()
{
    BaseUUIDModel model;
    // Row 0 lacks ItemIsEditable in both columns; row 1 has it.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(model.index(1, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);

    QTableView view;
    view.setModel(&model);
    view.show();
    // The view must be on screen before the edits, so that a missing line edit means the model
    // refused and not that the view was hidden.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.edit(model.index(0, 0));
    view.edit(model.index(0, 1));
    // Neither edit on row 0 made an editor; the one on row 1 makes a QLineEdit child of the view.
    QVERIFY(!view.findChild<QLineEdit *>());
    view.edit(model.index(1, 0));
    QVERIFY(view.findChild<QLineEdit *>());
    // Removal from row 0 and from a negative row are both refused, so the count stays 2 and the
    // stored Bluetooth base keeps its 32 undashed digits.
    QVERIFY(!model.removeRows(0, 1));
    QVERIFY(!model.removeRows(-1, 1));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(BaseUUIDs::instance()->list().first()->base, "0000000000001000800000805F9B34FB");
}

void tst_BaseUUIDModel::setData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");

    // Each row gives an index, role and value, whether setData accepts it, the row count after,
    // and the name and base expected in the entry at min(row, rows - 1).
    const int edit = Qt::EditRole;
    const QString old = "6E400000B5A3F393E0A9E50E24DCCA9E";
    QTest::newRow("name") << 1 << 0 << edit << "Renamed" << true << 2 << "Renamed" << old;
    QTest::newRow("empty name") << 1 << 0 << edit << "" << true << 2 << "" << old;
    // Dashes go and xxxx becomes 0000, with the case kept: "ABCDxxxx-1234-5678-9ABC-DEF012345678"
    // is stored as "ABCD0000123456789ABCDEF012345678".
    QTest::newRow("placeholder becomes 0000") << 1 << 1 << edit << "ABCDxxxx-1234-5678-9ABC-DEF012345678" << true << 2
                                              << "Vendor" << "ABCD0000123456789ABCDEF012345678";
    // A short base is not refused: "12-34" loses its dash and "1234" is stored as it is.
    QTest::newRow("short base kept") << 1 << 1 << edit << "12-34" << true << 2 << "Vendor" << "1234";
    // Row 2 equals the row count: the edit appends an entry named "New" with an empty base, and
    // rows become 3.
    QTest::newRow("row past the end appends") << 2 << 0 << edit << "New" << true << 3 << "New" << "";
    // Row 3 is more than one past the end, so the edit is refused and nothing is appended.
    QTest::newRow("row beyond refused") << 3 << 0 << edit << "New" << false << 2 << "Vendor" << old;
    // Only the edit role is taken; the same value in the display role is refused.
    QTest::newRow("display role refused") << 1 << 0 << int(Qt::DisplayRole) << "X" << false << 2 << "Vendor" << old;
    QTest::newRow("column 2 refused") << 1 << 2 << edit << "X" << false << 2 << "Vendor" << old;
}

void tst_BaseUUIDModel::setData()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QFETCH(int, rows);
    QFETCH(QString, name);
    QFETCH(QString, base);

    BaseUUIDModel model;
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // The table model makes no index past its last row; the row and column
    // are all that count.
    QStandardItemModel grid(5, 5);
    QCOMPARE(model.setData(grid.index(row, column), value, role), taken);
    // Each accepted edit sends exactly one dataChanged, the appending case included; a refused one
    // sends none.
    QCOMPARE(changes.count(), taken ? 1 : 0);
    QCOMPARE(model.rowCount(), rows);
    // qMin picks the entry to check: an append to row 2 leaves three rows, so entry 2; the refused
    // row 3 leaves two, so entry 1, which must still hold "Vendor" and the old base.
    const BaseUUID *entry = BaseUUIDs::instance()->list().at(qMin(row, rows - 1));
    QCOMPARE(entry->name, name);
    QCOMPARE(entry->base, base);
}

void tst_BaseUUIDModel::headers()
{
    BaseUUIDModel model;
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), "Name");
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), "128 bit base UUID");
    QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
    // Vertical headers number existing rows, and row 2, one past the end, shows "..." for the row
    // an edit there would append.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), "0");
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), "1");
    QCOMPARE(model.headerData(2, Qt::Vertical).toString(), "...");
    // Roles other than display give nothing in either orientation.
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!model.headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
    QCOMPARE(model.columnCount(), 2);
    // A flat table: any valid parent index has no rows and no columns.
    QCOMPARE(model.columnCount(model.index(0, 0)), 0);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

// With two bases the new one is number 2; 28 random digits, and 0000
// where the 16-bit value goes (shown as xxxx). Every base is new.
void tst_BaseUUIDModel::addNewRandom()
{
    BaseUUIDModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.addNewRandom();
    model.addNewRandom();
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries (parent, first, last); the first call inserts at row 2, right behind
    // the two rows from init.
    QCOMPARE(inserted.first().at(1).toInt(), 2);
    // New rows come only with rowsInserted; no dataChanged is sent for their contents.
    QCOMPARE(changes.count(), 0);

    const QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();
    QCOMPARE(bases.size(), 4);
    // The name's number is the row the base lands in.
    QCOMPARE(bases.at(2)->name, "Custom base 2");
    QCOMPARE(bases.at(3)->name, "Custom base 3");
    for (const BaseUUID *entry : {bases.at(2), bases.at(3)}) {
        QVERIFY2(isLowerHex(entry->base), qPrintable(entry->base));
        // Digits 5 to 8 are 0000, the place a 16-bit value goes, so only 28 of the 32 digits are
        // random.
        QCOMPARE(entry->base.mid(4, 4), "0000");
        QVERIFY(entry->isValid());
    }
    QVERIFY(bases.at(2)->base != bases.at(3)->base);
    QString shown = model.index(2, 1).data().toString();
    QCOMPARE(shown.mid(4, 4), "xxxx");
    // The cell text is the entry's templateText, so the model and the entry group the base the
    // same way.
    QCOMPARE(shown, bases.at(2)->templateText());
    // Four dashes and the xxxx removed from 36 characters leave 28.
    QCOMPARE(shown.remove("-").remove("xxxx").size(), 28);
}

void tst_BaseUUIDModel::randomHexText()
{
    QSet<QString> texts;
    // A hundred calls must give a hundred distinct lower-case 32-digit strings; any repeat would
    // leave the set smaller than 100.
    for (int i = 0; i < 100; ++i) {
        const QString text = BaseUUIDModel::randomHexText();
        QVERIFY2(isLowerHex(text), qPrintable(text));
        texts.insert(text);
    }
    QCOMPARE(texts.size(), 100);
}

// The first model made is the shared one; it asks the list anew each time,
// so it outlives a list the page deleted.
void tst_BaseUUIDModel::sharedModelFollowsTheList()
{
    BaseUUIDModel *shared = BaseUUIDModel::instance();
    QCOMPARE(BaseUUIDModel::instance(), shared);
    // Making another model does not replace the shared one.
    BaseUUIDModel other;
    QCOMPARE(BaseUUIDModel::instance(), shared);
    QCOMPARE(shared->rowCount(), 2);
    delete BaseUUIDs::instance();
    // After the list is deleted the shared model reads the new list, which holds only the
    // Bluetooth base, so one row.
    QCOMPARE(shared->rowCount(), 1);
    QCOMPARE(shared->index(0, 0).data().toString(), "Bluetooth Base UUID");
    delete shared;
    // instance() still returns a model after the shared one is deleted; that one is deleted too,
    // so no shared model remains after the test.
    QVERIFY(BaseUUIDModel::instance() != nullptr);
    delete BaseUUIDModel::instance();
}

// The bases a profile file brings join the list while it loads, and leave
// it again when the load fails: every model hears of both, so its views
// keep the list's rows, and the bases the user had stay in their rows.
void tst_BaseUUIDModel::profileLoadsChangeTheRows()
{
    BaseUUIDModel model;
    // The tester fails the test if rows change without the matching insert and remove signals
    // while the profile loads.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTableView view;
    view.setModel(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Held to check that the failed load leaves the user's vendor base in row 1.
    BaseUUID *vendor = BaseUUIDs::instance()->list().at(1);

    // Each of the two Uuid elements names a base not yet in the list, so a load brings in two
    // rows: "Foreign" and "Other".
    const QByteArray service = "<Service Type=\"local\" PrimaryService=\"true\"><Name>Theirs</Name>"
                               "<Uuid BaseUUID=\"ABCD0000111122223333444455556666\" BaseUUIDName=\"Foreign\">0001</Uuid>"
                               "<Characteristic><Name>Data</Name><Uuid BaseUUID=\"BCDE0000111122223333444455556666\" "
                               "BaseUUIDName=\"Other\">0002</Uuid></Characteristic></Service>";
    const QByteArray whole = "<Profile Version=\"1.3\">" + service
                             + "<Gapsettings></Gapsettings><Hardwaresettings></Hardwaresettings></Profile>";
    QTemporaryDir folder;
    const auto load = [&](const QByteArray &content) {
        QFile file(folder.filePath("profile.xml"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            qFatal("cannot write the profile");
        file.close();
        QString log;
        QTextStream stream(&log);
        // The load log goes to a string that is not checked; only the result of load() counts.
        return AttributeServer::instance()->load(file.fileName(), &stream);
    };

    // Cut before "</Characteristic>", the file is not complete XML, so load fails after both bases
    // came in: two insertions, then two removals, leave two rows and two header sections.
    QVERIFY(!load(whole.left(whole.indexOf("</Characteristic>"))));
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(removed.size(), 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(view.verticalHeader()->count(), 2);
    QCOMPARE(model.baseUUIDAt(model.index(1, 0)), vendor);

    // The full file loads, and its bases stay: two more insertions and no removal make four rows,
    // with the bases named by BaseUUIDName in rows 2 and 3.
    QVERIFY(load(whole));
    QCOMPARE(inserted.size(), 4);
    QCOMPARE(removed.size(), 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(view.verticalHeader()->count(), 4);
    QCOMPARE(model.index(2, 0).data().toString(), "Foreign");
    QCOMPARE(model.index(3, 0).data().toString(), "Other");
    profiletest::resetModel();
}

QTEST_MAIN(tst_BaseUUIDModel)
#include "tst_baseuuidmodel.moc"
