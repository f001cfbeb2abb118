/*
 * Tests the register map reached through RegisterMap::instance() against a FakeProbe. Most tests
 * fill the probe's address-to-word table, call readAll, then look a field up by name and compare
 * the value cut out of its word. The map keeps its reader and values between tests, so init clears
 * the probe and installs it as reader again before each one. Further tests check that all
 * addresses go out in one request, that lookup ignores case, that a missing probe, a forgotten
 * reader or a destroyed one leaves every value at 0, and how RegisterField extracts bits.
 */
#include "registerfield.h"
#include "registermap.h"

#include "fakeprobe.h"

#include <QtTest>

#include <memory>

// The QenC4 information register fields: where they sit, how they are read
// and looked up.
class tst_RegisterMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldTable_data();
    void fieldTable();
    void oneReadOfNineRegisters();
    void lookupIgnoresCase_data();
    void lookupIgnoresCase();
    void noProbeReadsZero();
    void noReaderReadsZero();
    void destroyedPageIsNoLongerRead();
    void fieldWidths_data();
    void fieldWidths();

private:
    FakeProbe probe;
};

// Runs before every test. It drops words and requests left by earlier tests and installs the
// shared probe again, because noReaderReadsZero forgets it and destroyedPageIsNoLongerRead
// installs another reader.
void tst_RegisterMap::init()
{
    probe.words.clear();
    probe.probePresent = true;
    probe.requests.clear();
    RegisterMap::instance()->setReader(&probe);
}

void tst_RegisterMap::fieldTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("address");
    QTest::addColumn<uint>("word");
    QTest::addColumn<uint>("value");
    QTest::newRow("device id") << "FICR.DEVICEID0" << 0x10000060u << 0x5EC0C4A1u << 0x5EC0C4A1u;
    QTest::newRow("factory marker") << "FICR.PPFC" << 0x1000002Cu << 0xFFFFFF00u << 0xFFFFFF00u;
    // One word at 0x1000005C feeds two fields. 0x0024001D gives 0x24 from its upper half for FWID
    // and 0x1D from its lower half for HWID.
    QTest::newRow("firmware id: upper half") << "FICR.CONFIFID.FWID" << 0x1000005Cu << 0x0024001Du << 0x24u;
    QTest::newRow("hardware id: lower half") << "FICR.CONFIFID.HWID" << 0x1000005Cu << 0x0024001Du << 0x1Du;
    QTest::newRow("factory region 0") << "FICR.CLENR0" << 0x10000028u << 0x14000u << 0x14000u;
    QTest::newRow("page size") << "FICR.CODEPAGESIZE" << 0x10000010u << 0x400u << 0x400u;
    QTest::newRow("page count") << "FICR.CODESIZE" << 0x10000014u << 0x100u << 0x100u;
    QTest::newRow("user region 0") << "UICR.CLENR0" << 0x10001000u << 0xFFFFFFFFu << 0xFFFFFFFFu;
    // Only the low 16 bits count: 0xABCD0023 gives 0x0023.
    QTest::newRow("user firmware id: low 16 bits") << "UICR.FWID" << 0x10001010u << 0xABCD0023u << 0x23u;
    // 0x0000FF00 shifted right by 8 and masked to 8 bits gives 0xFF, and masked to bits 0 to 7 it
    // gives 0, as the next row expects.
    QTest::newRow("protect all: bits 8 to 15") << "UICR.RBPCONF.PALL" << 0x10001004u << 0x0000FF00u << 0xFFu;
    QTest::newRow("protect region 0: bits 0 to 7") << "UICR.RBPCONF.PR0" << 0x10001004u << 0x0000FF00u << 0u;
}

void tst_RegisterMap::fieldTable()
{
    QFETCH(QString, name);
    QFETCH(uint, address);
    QFETCH(uint, word);
    QFETCH(uint, value);
    // Only the row's own address gets a word, so each row checks its field alone.
    probe.words.insert(address, word);
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value(name), value);
}

void tst_RegisterMap::oneReadOfNineRegisters()
{
    RegisterMap::instance()->readAll();
    QCOMPARE(probe.requests.size(), 1);
    // There are eleven fields but only nine distinct addresses, because 0x1000005C and 0x10001004
    // are each shared by two fields. They appear once each, in ascending order.
    const QList<uint> expected{0x10000010, 0x10000014, 0x10000028, 0x1000002C, 0x1000005C,
                               0x10000060, 0x10001000, 0x10001004, 0x10001010};
    QCOMPARE(probe.requests.first(), expected);
}

void tst_RegisterMap::lookupIgnoresCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("value");
    QTest::newRow("lower case") << "ficr.codesize" << 0x100u;
    QTest::newRow("mixed case") << "Ficr.CodeSize" << 0x100u;
    // The field is registered as CONFIFID, so the similar CONFIGID spelling finds nothing and
    // yields 0 like any unknown name.
    QTest::newRow("CONFIG is not CONFIFID") << "FICR.CONFIGID.HWID" << 0u;
    QTest::newRow("unknown") << "FICR.NOTHING" << 0u;
}

void tst_RegisterMap::lookupIgnoresCase()
{
    QFETCH(QString, name);
    QFETCH(uint, value);
    probe.words.insert(0x10000014, 0x100);
    // A word sits at CONFIFID's address, so the 0 expected for the CONFIGID row comes from the
    // failed lookup and not from an empty register.
    probe.words.insert(0x1000005C, 0x001D);
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value(name), value);
}

void tst_RegisterMap::noProbeReadsZero()
{
    probe.words.insert(0x10000010, 0x400);
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODEPAGESIZE"), 0x400u);

    // Without a probe, the words of the earlier read do not stay behind.
    probe.probePresent = false;
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODEPAGESIZE"), 0u);
}

void tst_RegisterMap::noReaderReadsZero()
{
    probe.words.insert(0x10000010, 0x400);
    RegisterMap::instance()->readAll();
    RegisterMap::instance()->forgetReader(&probe);
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODEPAGESIZE"), 0u);
    // The second readAll sends the probe no request, yet the value still drops to 0.
    QCOMPARE(probe.requests.size(), 1);
}

void tst_RegisterMap::destroyedPageIsNoLongerRead()
{
    auto page = std::make_unique<FakeProbe>();
    page->words.insert(0x10000014, 0x100);
    RegisterMap::instance()->setReader(page.get());
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODESIZE"), 0x100u);

    // A page that goes withdraws itself; the map must not read through it
    // (ASan reports a use after free otherwise).
    page.reset();
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODESIZE"), 0u);

    // Another page going leaves the current reader alone.
    {
        // Exists only for this block, so its destruction happens while the map holds no live
        // reader.
        FakeProbe other;
    }
    probe.words.insert(0x10000014, 0x80);
    RegisterMap::instance()->setReader(&probe);
    RegisterMap::instance()->readAll();
    QCOMPARE(RegisterMap::instance()->value("FICR.CODESIZE"), 0x80u);
}

void tst_RegisterMap::fieldWidths_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<uint>("raw");
    QTest::addColumn<uint>("value");
    QTest::newRow("32 bits keep every bit") << 0 << 32 << 0xFFFFFFFFu << 0xFFFFFFFFu;
    QTest::newRow("upper 16") << 16 << 16 << 0xFFFF0000u << 0xFFFFu;
    // 0x12345678 shifted right by 8 is 0x123456, and its low 8 bits are 0x56.
    QTest::newRow("8 at 8") << 8 << 8 << 0x12345678u << 0x56u;
    QTest::newRow("not read yet") << 0 << 32 << 0u << 0u;
}

void tst_RegisterMap::fieldWidths()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(uint, raw);
    QFETCH(uint, value);
    RegisterField field(QStringLiteral("X"), 0x10000000, offset, width);
    // A field that has never been given a raw value reads 0.
    QCOMPARE(field.value(), 0u);
    field.setRawValue(raw);
    QCOMPARE(field.value(), value);
    QCOMPARE(field.address(), 0x10000000u);
    QCOMPARE(field.name(), QStringLiteral("X"));
}

QTEST_GUILESS_MAIN(tst_RegisterMap)
#include "tst_registermap.moc"
