/*
 * Tests Connectable, the board object that wraps a Connection transport, and ConnectionInfo, the
 * key/value store a board writes its values into. The board tests check a fresh board's defaults,
 * that the serial number comes from the transport, that renew() emits removeMe with the board id,
 * that deleting a board emits disconnected before its transport is freed, and that getBoardName is
 * resolved through a base pointer. Store, read, contains and clear on a board work only once a
 * ConnectionInfo is attached. ConnectionInfo is then checked on its own: overwrite rules for
 * invalid values, clearing, and a save/load round trip through an INI QSettings group.
 */
#include "connectable.h"
#include "connection.h"
#include "connectioninfo.h"
#include "usbdemoboard.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A transport that notes whether its board had announced the disconnection
// by the time the transport is freed.
class WatchedConnection : public Connection
{
public:
    // Both flags belong to the test and must outlive the transport, because the destructor writes
    // through them.
    explicit WatchedConnection(bool *disconnectedSeen, bool *freedBeforeNotice)
        : m_disconnectedSeen(disconnectedSeen), m_freedBeforeNotice(freedBeforeNotice) {}
    // Ends up false only if the board had already emitted disconnected when it freed this
    // transport.
    ~WatchedConnection() override { *m_freedBeforeNotice = !*m_disconnectedSeen; }
    QByteArray getSerialNumber() override { return QByteArrayLiteral("WATCHED-1"); }

private:
    bool *m_disconnectedSeen;
    bool *m_freedBeforeNotice;
};

} // namespace

class tst_Connectable : public QObject
{
    Q_OBJECT

private slots:
    void freshBoard();
    void serialNumberFromTransport();
    void renewAsksForRemoval();
    void deletionAnnouncesBeforeFreeingTransport();
    void boardNameThroughBasePointer();
    void storedValuesNeedRegistration();
    void connectionInfoStore_data();
    void connectionInfoStore();
    void connectionInfoClearAndContains();
    void connectionInfoSaveLoad();
};

void tst_Connectable::freshBoard()
{
    // A null transport is accepted: the board then has no connection and an empty serial number.
    Connectable board(nullptr);
    // 255 is the id of a board that has none yet; the manager tests also hand out 255 when no id
    // is free.
    QCOMPARE(int(board.getBoardID()), 255);
    QCOMPARE(board.getConnectionStatus(), Connectable::ConnectionStatusNew);
    QCOMPARE(int(board.getTypeConnected()), 0);
    QVERIFY(board.getBoardSerialNumber().isEmpty());
    QVERIFY(!board.getConnection());
    QVERIFY(!board.firmwareChecked);

    board.setBoardSerialnumber("SN-7");
    QCOMPARE(board.getBoardSerialNumber(), QByteArray("SN-7"));
    board.setBoardID(9);
    QCOMPARE(int(board.getBoardID()), 9);
    board.setConnectionStatus(Connectable::ConnectionStatusGone);
    // Pins ConnectionStatusGone to the integer 5.
    QCOMPARE(int(board.getConnectionStatus()), 5);
}

void tst_Connectable::serialNumberFromTransport()
{
    // The base transport reports one zero byte as its serial number.
    Connectable board(new Connection);
    // QByteArray(1, '\0') holds one zero byte, so it is not empty; an empty array would not
    // compare equal here.
    QCOMPARE(board.getBoardSerialNumber(), QByteArray(1, '\0'));
    QVERIFY(board.getConnection());
}

void tst_Connectable::renewAsksForRemoval()
{
    Connectable board(nullptr);
    board.setBoardID(3);
    QSignalSpy spy(&board, &Connectable::removeMe);
    // renew() does not reconnect anything itself: it emits removeMe with the board's current id (3
    // here) and leaves the rest to whoever listens.
    board.renew();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
}

void tst_Connectable::deletionAnnouncesBeforeFreeingTransport()
{
    bool disconnectedSeen = false;
    // Starts true so that the test also fails if the transport is never freed at all.
    bool freedBeforeNotice = true;
    auto *board = new Connectable(new WatchedConnection(&disconnectedSeen, &freedBeforeNotice));
    int notices = 0;
    // The lambda captures locals by reference; the board is deleted inside this function, so the
    // connection ends before they go out of scope.
    connect(board, &Connectable::disconnected, this, [&] {
        disconnectedSeen = true;
        ++notices;
    });
    // Deletion must emit disconnected exactly once and only then free the transport, whose
    // destructor reads disconnectedSeen.
    delete board;
    QCOMPARE(notices, 1);
    QVERIFY(!freedBeforeNotice);
}

void tst_Connectable::boardNameThroughBasePointer()
{
    Connectable plain(nullptr);
    QCOMPARE(plain.getBoardName(), QStringLiteral("Unknown board"));

    UsbDemoBoard demo(nullptr);
    // Called through a Connectable pointer, the subclass's name still comes back.
    Connectable *board = &demo;
    QCOMPARE(board->getBoardName(), QStringLiteral("USB Demoboard"));
}

void tst_Connectable::storedValuesNeedRegistration()
{
    Connectable board(nullptr);
    // With no ConnectionInfo, store and clear fail, contains is false and read returns the
    // caller's default (42).
    QVERIFY(!board.store("key", 1));
    QCOMPARE(board.read("key", 42).toInt(), 42);
    QVERIFY(!board.contains("key"));
    QVERIFY(!board.clear("key"));

    ConnectionInfo info;
    board.setConnectionInfo(&info);
    QVERIFY(board.store("key", 1));
    // The board writes straight into the attached store, so the value is visible through info as
    // well.
    QCOMPARE(info.read("key").toInt(), 1);
    QCOMPARE(board.read("key", 42).toInt(), 1);
    QVERIFY(board.contains("key"));
    QVERIFY(board.clear("key"));
    QVERIFY(!info.contains("key"));
}

void tst_Connectable::connectionInfoStore_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QVariant>("after");

    QTest::newRow("new key") << QVariant() << QVariant(5) << true << QVariant(5);
    QTest::newRow("replaces") << QVariant(5) << QVariant("x") << true << QVariant("x");
    // An absent key counts as holding an invalid value.
    QTest::newRow("invalid on absent key") << QVariant() << QVariant() << true << QVariant();
    // An invalid value neither stores nor removes.
    QTest::newRow("invalid keeps old") << QVariant(5) << QVariant() << false << QVariant(5);
}

void tst_Connectable::connectionInfoStore()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, value);
    QFETCH(bool, result);
    QFETCH(QVariant, after);

    ConnectionInfo info;
    // An invalid "before" leaves the key absent rather than storing an invalid value.
    if (before.isValid())
        QVERIFY(info.store("k", before));
    QCOMPARE(info.store("k", value), result);
    QCOMPARE(info.read("k"), after);
    // A key is present exactly when the value read back is valid.
    QCOMPARE(info.contains("k"), after.isValid());
}

void tst_Connectable::connectionInfoClearAndContains()
{
    ConnectionInfo info;
    QCOMPARE(info.read("missing", "default").toString(), QStringLiteral("default"));
    // clear reports whether something was removed, so a missing key gives false.
    QVERIFY(!info.clear("missing"));
    info.store("present", true);
    QVERIFY(info.clear("present"));
    QVERIFY(!info.contains("present"));
}

void tst_Connectable::connectionInfoSaveLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("values.ini");
    {
        ConnectionInfo info;
        info.store("BoardID", 3);
        info.store("LastFile", "a.hex");
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup("Group");
        // save writes under the current group and load reads from it, so both sides must open
        // "Group" for the keys to match.
        info.save(&settings);
        settings.endGroup();
    }
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup("Group");
    ConnectionInfo loaded;
    loaded.load(&settings);
    QCOMPARE(loaded.read("BoardID").toInt(), 3);
    QCOMPARE(loaded.read("LastFile").toString(), QStringLiteral("a.hex"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Connectable)
#include "tst_connectable.moc"
