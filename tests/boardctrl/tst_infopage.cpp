/*
 * Tests Infopage, which keeps a per-chip table of values (address, default byte, modifiability)
 * filled by loadChip, and holds the wanted bytes of a chip's information page. Each test first
 * calls loadChip, or initiate directly, and only then sets or reads values. User edits go through
 * setValue. Chip read-outs come in through setChipvalues, which merges them and raises a changed
 * flag, or forceChipvalues, which adopts every byte. The flag stays raised until reset. Later
 * checks decide from those bytes whether the page is sane, equals a read-back, or needs erasing
 * before it can be written.
 */
#include "infopage.h"
#include "infopagetables.h"

#include <QtTest>

using V = QenM5Ctrl::InfopageValue;
using M = QenM5Ctrl::InfopageModifiable;
using namespace InfopageTables;

namespace {

// Spaces are stripped so literals can be grouped four bytes at a time; for example "0001 02" gives
// the three bytes 00 01 02. The replace acts on a temporary copy, not on the caller's text.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Written out from the layout by hand, not computed from it.
QByteArray defaultQenL3Page(uchar package = 0x23)
{
    // Three groups of 16, 16 and 6 bytes give 0x26 bytes, the QenL3 page length that erasedPage
    // also uses by default.
    QByteArray page = hex("00010203 04050607 08090A0B 0C0D0E0F"
                          "23BF5015 10FFFFFF FF82FFFF FFFFFFFF"
                          "FFFFFFFF FFFF");
    // Only address 0x10 varies between the expected QenL3-style pages; valueAtAddress maps it to
    // Packagetype. So defaultQenL3Page(0x26) differs from the default page in that byte alone.
    page[0x10] = char(package);
    return page;
}

// The page is taken by value, so the caller's array is left alone and nested calls can build
// two-byte changes.
QByteArray withByte(QByteArray page, int address, uchar byte)
{
    page[address] = char(byte);
    return page;
}

// An all-0xFF page; with the default size it lines up byte for byte with the QenL3 layout.
QByteArray erasedPage(int size = 0x26)
{
    return QByteArray(size, char(0xFF));
}

} // namespace

// Each slot with a _data partner is table driven: QFETCH pulls one row's columns per run.
class tst_Infopage : public QObject
{
    Q_OBJECT

private slots:
    void defaultPage_data();
    void defaultPage();
    void valueAtAddress_data();
    void valueAtAddress();
    void fallbacksWithoutEntry();
    void setValue_data();
    void setValue();
    void setIdentifierSizeZeroFills();
    void chipValues_data();
    void chipValues();
    void changedFlagCollectsUntilReset();
    void resetRestoresDefaults();
    void forceChipvalues();
    void chipPageLongerThanAddressRange();
    void sanity_data();
    void sanity();
    void bitTransition_data();
    void bitTransition();
    void mustBeErasedToSet_data();
    void mustBeErasedToSet();
    void shortPageNeedsErase();
    void compare_data();
    void compare();
    void isDefault();
};

// The module id matters only for some chips: it changes byte 0x10 on QenL3, QenL3OTP and QenS1,
// and it decides whether QenS1 covers address 0x01. An unknown chip yields an empty page.
void tst_Infopage::defaultPage_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("QenL3, other id") << "QenL3" << 20 << defaultQenL3Page();
    QTest::newRow("QenL3, id 18") << "QenL3" << 18 << defaultQenL3Page(0x26);
    QTest::newRow("QenL3, id 94") << "QenL3" << 94 << defaultQenL3Page(0x21);
    QTest::newRow("QenL3OTP, id 38") << "QenL3OTP" << 38 << defaultQenL3Page(0x26);
    QTest::newRow("QenL3OTP, id 47") << "QenL3OTP" << 47 << defaultQenL3Page(0x21);
    QTest::newRow("QenL3OTP, id 18") << "QenL3OTP" << 18 << defaultQenL3Page(0x23);
    QTest::newRow("QenU3p") << "QenU3p" << 0
        << hex("FFFFFFFF FFFFFFFF FFFFFF00 01020304"
               "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"
               "FFFFFFFF FFFF");
    QTest::newRow("QenB7") << "QenB7" << 0
        << hex("00010203 04050607 08090A0B 0C0D0E0F"
               "66BF5015 10000000 0082FFFF FFFFFFFF"
               "FFFFFF00 FFFF");
    QTest::newRow("QenB2") << "QenB2" << 0 << defaultQenL3Page(0x26);
    QTest::newRow("QenS1, id 4") << "QenS1" << 4 << hex("722208FF A0A1A2A3");
    QTest::newRow("QenS1, id 199") << "QenS1" << 199 << hex("72A208FF A0A1A2A3");
    // Without a FrequencyTrimming16MHz entry, 0x01 is uncovered.
    QTest::newRow("QenS1, other id") << "QenS1" << 7 << hex("72FF08FF A0A1A2A3");
    QTest::newRow("no table") << "QenD8" << 0 << QByteArray();
}

void tst_Infopage::defaultPage()
{
    QFETCH(QString, chip);
    QFETCH(int, moduleId);
    QFETCH(QByteArray, expected);

    Infopage page;
    // Reads the page both ways, as the whole array and per address through getValue, so the two
    // accessors must agree. A freshly loaded page must be neither changed nor non-default.
    loadChip(page, chip, moduleId);
    QCOMPARE(page.getByteArray().toHex(' '), expected.toHex(' '));
    for (int a = 0; a < expected.size(); ++a)
        QCOMPARE(page.getValue(uchar(a)), uchar(expected.at(a)));
    QVERIFY(!page.isChanged());
    QVERIFY(page.isDefault());
}

// Addresses that no table entry covers, and the address one past the page end (0x26 on QenL3),
// report InfopageFinished. On QenU3p the identifier spans 0x0B to 0x0F, five bytes.
void tst_Infopage::valueAtAddress_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("address");
    QTest::addColumn<V>("expected");

    QTest::newRow("QenL3 0x00") << "QenL3" << 0x00 << QenM5Ctrl::Identifier;
    QTest::newRow("QenL3 0x0F") << "QenL3" << 0x0F << QenM5Ctrl::Identifier;
    QTest::newRow("QenL3 0x10") << "QenL3" << 0x10 << QenM5Ctrl::Packagetype;
    QTest::newRow("QenL3 0x19") << "QenL3" << 0x19 << QenM5Ctrl::CK_CLIP_HW_CNTR;
    QTest::newRow("QenL3 0x1A uncovered") << "QenL3" << 0x1A << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenL3 0x1F uncovered") << "QenL3" << 0x1F << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenL3 0x21") << "QenL3" << 0x21 << QenM5Ctrl::FDCR;
    QTest::newRow("QenL3 0x26 end") << "QenL3" << 0x26 << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenU3p 0x00 uncovered") << "QenU3p" << 0x00 << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenU3p 0x0A uncovered") << "QenU3p" << 0x0A << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenU3p 0x0B") << "QenU3p" << 0x0B << QenM5Ctrl::Identifier;
    QTest::newRow("QenU3p 0x0F") << "QenU3p" << 0x0F << QenM5Ctrl::Identifier;
    QTest::newRow("QenU3p 0x10 after identifier") << "QenU3p" << 0x10 << QenM5Ctrl::InfopageFinished;
    QTest::newRow("QenU3p 0x21") << "QenU3p" << 0x21 << QenM5Ctrl::DAEN;
    // Several values share 0xFF; the lowest wins.
    QTest::newRow("QenU3p 0xFF") << "QenU3p" << 0xFF << QenM5Ctrl::Packagetype;
    QTest::newRow("QenB2 0x21") << "QenB2" << 0x21 << QenM5Ctrl::DAEN;
    QTest::newRow("QenS1 0x00") << "QenS1" << 0x00 << QenM5Ctrl::Packagetype;
    QTest::newRow("QenS1 0x03") << "QenS1" << 0x03 << QenM5Ctrl::ReadDisableMainblock;
    QTest::newRow("QenS1 0x07") << "QenS1" << 0x07 << QenM5Ctrl::Identifier;
    QTest::newRow("QenS1 0x08") << "QenS1" << 0x08 << QenM5Ctrl::InfopageFinished;
    // An empty chip name loads no table, so every address reports InfopageFinished.
    QTest::newRow("no table 0x00") << "" << 0x00 << QenM5Ctrl::InfopageFinished;
}

void tst_Infopage::valueAtAddress()
{
    QFETCH(QString, chip);
    QFETCH(int, address);
    QFETCH(V, expected);

    Infopage page;
    // Module id 4 is fixed; for QenS1 that picks the layout of the "QenS1, id 4" default row.
    loadChip(page, chip, 4);
    QCOMPARE(page.getInfopageValue(uchar(address)), expected);
}

// Defaults returned when no entry exists: getValue gives 0xFF for the identifier but 0 for other
// values. An empty page compares equal only to an empty read, and asks for no erase even when the
// read is empty.
void tst_Infopage::fallbacksWithoutEntry()
{
    Infopage empty;
    QCOMPARE(empty.getByteArray(), QByteArray());
    QCOMPARE(empty.getIdentifierSize(), uchar(0));
    QCOMPARE(empty.getValue(QenM5Ctrl::Identifier, 0), uchar(0xFF));
    QCOMPARE(empty.getValue(QenM5Ctrl::Packagetype, 0), uchar(0));
    QCOMPARE(empty.getAddress(QenM5Ctrl::InfopageFinished), uchar(0));
    QCOMPARE(empty.getDefaultValue(QenM5Ctrl::Packagetype), uchar(0));
    QCOMPARE(empty.getModifiable(QenM5Ctrl::Packagetype), QenM5Ctrl::InfopageNAN);
    QVERIFY(!empty.isSane());
    QVERIFY(empty.isDefault());
    QVERIFY(empty.compare(QByteArray()));
    QVERIFY(!empty.compare(erasedPage()));
    QVERIFY(!empty.mustBeErasedToSet(QByteArray()));

    // FDCR has no entry on QenU3p.
    Infopage u3p;
    loadChip(u3p, "QenU3p");
    QCOMPARE(u3p.getModifiable(QenM5Ctrl::FDCR), QenM5Ctrl::InfopageNAN);
    QCOMPARE(u3p.getAddress(QenM5Ctrl::FDCR), uchar(0));
    QCOMPARE(u3p.getDefaultValue(QenM5Ctrl::FDCR), uchar(0));
    QCOMPARE(u3p.getValue(QenM5Ctrl::FDCR, 0), uchar(0));

    // Without InfopageFinished there is no page, whatever else is laid out.
    Infopage unfinished;
    // initiate adds table entries directly without loadChip; no InfopageFinished entry is ever
    // added here.
    unfinished.initiate(QenM5Ctrl::Packagetype, 0x00, 0x23, C);
    unfinished.initiate(QenM5Ctrl::VoltageTrimming, 0x01, 0x10, C);
    QCOMPARE(unfinished.getByteArray(), QByteArray());
    QVERIFY(!unfinished.isSane());
}

// Only values a user may edit (on/off or any value) are accepted. Chip-owned, chip-display,
// only-default, NAN and missing entries are refused, and so is an identifier index past the
// identifier's length.
void tst_Infopage::setValue_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<V>("value");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("pageAddress"); // where the page changes; -1: nowhere

    QTest::newRow("QenL3 ReadDisableMainblock (on/off)") << "QenL3" << QenM5Ctrl::ReadDisableMainblock << 0x00 << 0 << true << 0x23;
    QTest::newRow("QenB7 ReadDisableMainblock (only default)") << "QenB7" << QenM5Ctrl::ReadDisableMainblock << 0x12 << 0 << false << -1;
    QTest::newRow("QenL3 NumberOfUnprotectedPages (any)") << "QenL3" << QenM5Ctrl::NumberOfUnprotectedPages << 0x05 << 0 << true << 0x20;
    QTest::newRow("QenL3 EnableHWDebug (on/off)") << "QenL3" << QenM5Ctrl::EnableHWDebug << 0x00 << 0 << true << 0x24;
    QTest::newRow("QenU3p DAEN (on/off)") << "QenU3p" << QenM5Ctrl::DAEN << 0x00 << 0 << true << 0x21;
    QTest::newRow("QenL3OTP EnableHWDebug (chip display)") << "QenL3OTP" << QenM5Ctrl::EnableHWDebug << 0x00 << 0 << false << -1;
    QTest::newRow("QenB7 NumberOfUnprotectedPages (chip)") << "QenB7" << QenM5Ctrl::NumberOfUnprotectedPages << 0x00 << 0 << false << -1;
    QTest::newRow("QenL3 Packagetype (chip)") << "QenL3" << QenM5Ctrl::Packagetype << 0x21 << 0 << false << -1;
    QTest::newRow("QenL3 FDCR (only default)") << "QenL3" << QenM5Ctrl::FDCR << 0x00 << 0 << false << -1;
    QTest::newRow("QenU3p Packagetype (NAN entry)") << "QenU3p" << QenM5Ctrl::Packagetype << 0x00 << 0 << false << -1;
    // No entry at all: refused, since it could never reach the page (a caller
    // told yes would believe the chip holds it).
    QTest::newRow("QenL3 DAEN (no entry)") << "QenL3" << QenM5Ctrl::DAEN << 0x00 << 0 << false << -1;
    QTest::newRow("QenS1 ReadDisableMainblock (chip display)") << "QenS1" << QenM5Ctrl::ReadDisableMainblock << 0x00 << 0 << false << -1;
    QTest::newRow("ReadDisableMainblock on a chip without a page") << "none" << QenM5Ctrl::ReadDisableMainblock << 0x00 << 0 << false << -1;
    // The QenL3 identifier fills 0x00 to 0x0F, so index 15 lands on 0x0F and index 16 is past its
    // end.
    QTest::newRow("QenL3 identifier last byte") << "QenL3" << QenM5Ctrl::Identifier << 0x77 << 15 << true << 0x0F;
    QTest::newRow("QenL3 identifier index 16") << "QenL3" << QenM5Ctrl::Identifier << 0x77 << 16 << false << -1;
    // The QenU3p identifier starts at 0x0B, so index 4 lands on 0x0B + 4 = 0x0F, and index 5 has
    // nowhere to go.
    QTest::newRow("QenU3p identifier index 4") << "QenU3p" << QenM5Ctrl::Identifier << 0x77 << 4 << true << 0x0F;
    QTest::newRow("QenU3p identifier index 5") << "QenU3p" << QenM5Ctrl::Identifier << 0x77 << 5 << false << -1;
}

void tst_Infopage::setValue()
{
    QFETCH(QString, chip);
    QFETCH(V, value);
    QFETCH(int, byte);
    QFETCH(int, index);
    QFETCH(bool, accepted);
    QFETCH(int, pageAddress);

    Infopage page;
    loadChip(page, chip);
    // Snapshots are taken before setValue so a refused write can be checked to leave both the
    // array and the value untouched.
    const QByteArray before = page.getByteArray();
    const uchar valueBefore = page.getValue(value, uchar(index));

    QCOMPARE(page.setValue(value, uchar(byte), uchar(index)), accepted);

    QByteArray expected = before;
    // Exactly one byte may change, at pageAddress; a -1 there means the whole page must equal the
    // snapshot.
    if (pageAddress >= 0)
        expected[pageAddress] = char(byte);
    QCOMPARE(page.getByteArray().toHex(' '), expected.toHex(' '));
    if (accepted)
        QCOMPARE(page.getValue(value, uchar(index)), uchar(byte));
    else
        QCOMPARE(page.getValue(value, uchar(index)), valueBefore);
    // An identifier index outside the identifier reads as 0xFF, the same fallback an empty page
    // gives.
    if (value == QenM5Ctrl::Identifier && !accepted)
        QCOMPARE(page.getValue(value, uchar(index)), uchar(0xFF));
    // setValue never raises the changed flag; only chip reads do.
    QVERIFY(!page.isChanged());
}

// Shrinking the identifier from 16 bytes to 4 zero-fills the kept bytes. Addresses 0x04 to 0x0F
// become uncovered and show 0xFF in the array, while Packagetype at 0x10 keeps 0x23.
void tst_Infopage::setIdentifierSizeZeroFills()
{
    Infopage page;
    loadChip(page, "QenL3");
    page.setIdentifierSize(4);
    QCOMPARE(page.getIdentifierSize(), uchar(4));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(page.getValue(QenM5Ctrl::Identifier, uchar(i)), uchar(0));
    QCOMPARE(page.getValue(QenM5Ctrl::Identifier, 4), uchar(0xFF));
    // The addresses the identifier gave up are uncovered now.
    QCOMPARE(page.getInfopageValue(0x04), QenM5Ctrl::InfopageFinished);
    QCOMPARE(page.getByteArray().left(0x11).toHex(' '),
             hex("00000000 FFFFFFFF FFFFFFFF FFFFFFFF 23").toHex(' '));
}

// One byte of a chip page differs from the wanted page: whether the flag is
// raised, and whether the chip's byte becomes the wanted one.
void tst_Infopage::chipValues_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("taken");

    // Values a user may set, only-default values and uncovered addresses keep the wanted byte when
    // the chip differs. The flag is raised because the chip must be rewritten.
    QTest::newRow("any value") << "QenL3" << 0x20 << 0x03 << true << false;
    QTest::newRow("on/off") << "QenL3" << 0x23 << 0x00 << true << false;
    QTest::newRow("only default") << "QenL3" << 0x21 << 0x00 << true << false;
    QTest::newRow("uncovered") << "QenL3" << 0x1A << 0x00 << true << false;
    // Chip-owned and chip-display bytes are adopted from the read without raising the flag.
    QTest::newRow("chip trim") << "QenL3" << 0x12 << 0x4E << false << true;
    QTest::newRow("chip package") << "QenL3" << 0x10 << 0x21 << false << true;
    QTest::newRow("chip display identifier") << "QenL3" << 0x05 << 0xC3 << false << true;
    QTest::newRow("chip display unprotected pages") << "QenL3OTP" << 0x20 << 0x08 << false << true;
    QTest::newRow("QenU3p identifier") << "QenU3p" << 0x0B << 0x5A << false << true;
    QTest::newRow("QenU3p uncovered before identifier") << "QenU3p" << 0x00 << 0x5A << true << false;
    // With module id 7, QenS1 leaves 0x01 uncovered, yet unlike the QenL3 uncovered row the chip's
    // byte there is taken without the flag.
    QTest::newRow("QenS1 uncovered frequency (chip)") << "QenS1" << 0x01 << 0x5A << false << true;
}

void tst_Infopage::chipValues()
{
    QFETCH(QString, chip);
    QFETCH(int, address);
    QFETCH(int, byte);
    QFETCH(bool, changed);
    QFETCH(bool, taken);

    Infopage page;
    // Module id 7 picks the "other id" layouts, which matters only for QenS1 here.
    loadChip(page, chip, 7);
    const QByteArray wanted = page.getByteArray();

    // A matching read must leave the flag clear first, so any flag raised after the second read
    // comes from the single altered byte alone.
    page.setChipvalues(wanted);
    QVERIFY(!page.isChanged());

    const QByteArray chipPage = withByte(wanted, address, uchar(byte));
    page.setChipvalues(chipPage);
    QCOMPARE(page.isChanged(), changed);
    QCOMPARE(page.getByteArray().toHex(' '), (taken ? chipPage : wanted).toHex(' '));
}

// The changed flag is sticky: once a read differs, matching reads and setValue calls keep it
// raised, and only reset clears it.
void tst_Infopage::changedFlagCollectsUntilReset()
{
    Infopage page;
    loadChip(page, "QenL3");
    const QByteArray wanted = page.getByteArray();

    page.setChipvalues(withByte(wanted, 0x20, 0x00));
    QVERIFY(page.isChanged());
    // A later read that matches does not clear it, nor does setValue.
    page.setChipvalues(wanted);
    QVERIFY(page.isChanged());
    QVERIFY(page.setValue(QenM5Ctrl::NumberOfUnprotectedPages, 0x00));
    QVERIFY(page.isChanged());

    page.reset();
    QVERIFY(!page.isChanged());
    page.setChipvalues(wanted);
    QVERIFY(!page.isChanged());

    // The user's choice makes the chip's page differ.
    QVERIFY(page.setValue(QenM5Ctrl::ReadDisableMainblock, 0x00));
    page.setChipvalues(wanted);
    QVERIFY(page.isChanged());
}

// After a chip read and a user edit, reset returns every table value to its default but keeps the
// identifier the chip reported. The page then counts as default, since the identifier is excluded.
void tst_Infopage::resetRestoresDefaults()
{
    Infopage page;
    loadChip(page, "QenL3");
    const QByteArray chipPage = hex("F0F1F2F3 F4F5F6F7 F8F9FAFB FCFDFEFF"
                                    "214E5116 0F000000 0081FFFF FFFFFFFF"
                                    "FFFFFFFF FFFF");
    page.setChipvalues(chipPage);
    QVERIFY(page.setValue(QenM5Ctrl::EnableHWDebug, 0x00));

    page.reset();
    // Wanted values and chip-owned values go back to the defaults; the
    // identifier keeps what the chip said.
    QByteArray expected = defaultQenL3Page();
    // Bytes 0x00 to 0x0F are the identifier, copied over from the chip page.
    expected.replace(0, 16, chipPage.left(16));
    QCOMPARE(page.getByteArray().toHex(' '), expected.toHex(' '));
    QVERIFY(page.isDefault());
}

// forceChipvalues overrides the user's earlier setValue and takes only-default and uncovered bytes
// too, for example FDCR 0x00 at 0x21. It leaves the flag clear, and afterwards compare and
// mustBeErasedToSet agree with the chip page.
void tst_Infopage::forceChipvalues()
{
    Infopage page;
    loadChip(page, "QenL3");
    QVERIFY(page.setValue(QenM5Ctrl::ReadDisableMainblock, 0x00));

    // A read-out: every byte is taken, whoever owns it, and the chip's own
    // byte is kept at each uncovered address.
    QByteArray chipPage = hex("F0F1F2F3 F4F5F6F7 F8F9FAFB FCFDFEFF"
                              "214E5116 0F000000 0081007F FFFFFF3C"
                              "04000000 FFFF");
    page.forceChipvalues(chipPage);
    QCOMPARE(page.getByteArray().toHex(' '), chipPage.toHex(' '));
    QCOMPARE(page.getValue(QenM5Ctrl::FDCR, 0), uchar(0x00));
    QCOMPARE(page.getValue(QenM5Ctrl::ReadDisableMainblock, 0), uchar(0x00));
    QCOMPARE(page.getValue(QenM5Ctrl::InfopageFinished, 0), uchar(0xFF));
    QVERIFY(!page.isChanged());
    QVERIFY(!page.mustBeErasedToSet(chipPage));
    QVERIFY(page.compare(chipPage));
    // Reading the same chip again finds nothing to change.
    page.setChipvalues(chipPage);
    QVERIFY(!page.isChanged());

    // reset after a forced read drops the uncovered bytes it took, such as 0x00 at 0x1A and 0x3C
    // at 0x1F, back to 0xFF. Only the identifier survives.
    page.reset();
    QByteArray expected = defaultQenL3Page();
    expected.replace(0, 16, chipPage.left(16));
    QCOMPARE(page.getByteArray().toHex(' '), expected.toHex(' '));
}

// Page addresses are 8 bits: bytes past 256 must not wrap round onto the
// start of the page.
void tst_Infopage::chipPageLongerThanAddressRange()
{
    Infopage page;
    loadChip(page, "QenL3");
    // A 300-byte read whose bytes at 0x112 and 0x120 would alias 0x12 and 0x20 if the address
    // wrapped. The checks confirm 0x4E and the default 0xFF stay.
    QByteArray chipPage = defaultQenL3Page() + erasedPage(300 - 0x26);
    chipPage[0x12] = char(0x4E);
    chipPage[0x100 + 0x12] = char(0x00);
    chipPage[0x100 + 0x20] = char(0x00);

    page.setChipvalues(chipPage);
    QCOMPARE(page.getValue(QenM5Ctrl::FrequencyTrimming16MHz, 0), uchar(0x4E));
    QVERIFY(!page.isChanged());

    page.forceChipvalues(chipPage);
    QCOMPARE(page.getValue(QenM5Ctrl::FrequencyTrimming16MHz, 0), uchar(0x4E));
    QCOMPARE(page.getValue(QenM5Ctrl::NumberOfUnprotectedPages, 0), uchar(0xFF));

    // A sane page stays sane with a long erased tail.
    QVERIFY(page.isSane(chipPage));
    QVERIFY(page.isSane(defaultQenL3Page() + erasedPage(256 - 0x26)));
}

// Erased, all-zero and empty pages are insane. A single trim byte, or two equal trim bytes, fail,
// while two different trim bytes pass. Bytes of user-settable values do not help, but two
// differing identifier, uncovered or only-default bytes do.
void tst_Infopage::sanity_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sane");

    const QByteArray erased = erasedPage();
    QByteArray trimmed = erased;
    trimmed.replace(0x10, 10, hex("23BF5015 10FFFFFF FF82"));
    QByteArray allZero(0x26, '\0');

    QTest::newRow("erased") << "QenL3" << erased << false;
    QTest::newRow("erased, trim bytes written") << "QenL3" << trimmed << true;
    QTest::newRow("default page") << "QenL3" << defaultQenL3Page() << true;
    QTest::newRow("all zero") << "QenL3" << allZero << false;
    QTest::newRow("one trim byte") << "QenL3" << withByte(erased, 0x12, 0x50) << false;
    QTest::newRow("two equal trim bytes") << "QenL3" << withByte(withByte(erased, 0x12, 0x50), 0x13, 0x50) << false;
    QTest::newRow("two different trim bytes") << "QenL3" << withByte(withByte(erased, 0x12, 0x50), 0x13, 0x15) << true;
    QTest::newRow("only user values written") << "QenL3" << withByte(withByte(erased, 0x20, 0x03), 0x23, 0x00) << false;
    QTest::newRow("user value and one trim byte") << "QenL3" << withByte(withByte(erased, 0x20, 0x03), 0x12, 0x50) << false;
    QTest::newRow("only-default bytes") << "QenL3" << withByte(withByte(erased, 0x21, 0x00), 0x25, 0x7F) << true;
    QTest::newRow("uncovered bytes") << "QenL3" << withByte(withByte(erased, 0x1A, 0x00), 0x1B, 0x01) << true;
    QTest::newRow("identifier bytes") << "QenL3" << withByte(withByte(erased, 0x00, 0x11), 0x01, 0x22) << true;
    QTest::newRow("empty") << "QenL3" << QByteArray() << false;
    QTest::newRow("short, two trim bytes") << "QenL3" << defaultQenL3Page().left(0x12) << true;
    QTest::newRow("QenU3p user values only") << "QenU3p" << withByte(withByte(erased, 0x20, 0x03), 0x21, 0x00) << false;
    QTest::newRow("QenU3p identifier") << "QenU3p" << withByte(withByte(erased, 0x0B, 0x01), 0x0C, 0x02) << true;
    QTest::newRow("QenS1 default") << "QenS1" << hex("722208FF A0A1A2A3") << true;
    QTest::newRow("QenS1 erased") << "QenS1" << erasedPage(8) << false;
    // Without a table, even a well-formed QenL3 page is insane.
    QTest::newRow("no table") << "" << defaultQenL3Page() << false;
}

void tst_Infopage::sanity()
{
    QFETCH(QString, chip);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sane);

    Infopage page;
    loadChip(page, chip, 4);
    QCOMPARE(page.isSane(bytes), sane);
    // The stored page's own sanity can only be checked when the bytes fit it exactly, so short,
    // empty and mismatched-length rows test isSane(bytes) alone.
    if (bytes.size() == page.getByteArray().size()) {
        page.forceChipvalues(bytes);
        QCOMPARE(page.isSane(), sane);
    }
}

// A transition exists when a bit is 0 in the old byte and 1 in the new one. For example 0x3C to
// 0x3D sets bit 0 and 0x7F to 0x80 sets bit 7, while 0x3C to 0x0C only clears bits.
void tst_Infopage::bitTransition_data()
{
    QTest::addColumn<int>("oldByte");
    QTest::addColumn<int>("newByte");
    QTest::addColumn<bool>("transition");

    QTest::newRow("equal") << 0xA5 << 0xA5 << false;
    QTest::newRow("erased to zero") << 0xFF << 0x00 << false;
    QTest::newRow("zero to erased") << 0x00 << 0xFF << true;
    QTest::newRow("clears bits only") << 0x3C << 0x0C << false;
    QTest::newRow("sets one bit") << 0x3C << 0x3D << true;
    QTest::newRow("top bit") << 0x7F << 0x80 << true;
}

void tst_Infopage::bitTransition()
{
    QFETCH(int, oldByte);
    QFETCH(int, newByte);
    QFETCH(bool, transition);
    QCOMPARE(Infopage::has0to1Transition(uchar(oldByte), uchar(newByte)), transition);
}

// An erase is needed when any wanted byte sets a bit the last read has cleared, uncovered
// addresses included, or when the read is shorter than the page. Bytes past the page end are
// ignored.
void tst_Infopage::mustBeErasedToSet_data()
{
    QTest::addColumn<QByteArray>("lastRead");
    QTest::addColumn<int>("unprotectedPages"); // wanted; -1: default
    QTest::addColumn<bool>("mustErase");

    const QByteArray chip = defaultQenL3Page();
    QTest::newRow("same page") << chip << -1 << false;
    QTest::newRow("chip cleared a wanted bit") << withByte(chip, 0x20, 0x00) << -1 << true;
    QTest::newRow("wanted clears bits") << chip << 0x00 << false;
    // The wanted 0x0F sets bits 0 and 1, which are clear in 0x3C; the wanted 0x0C only uses bits
    // 0x3C already has.
    QTest::newRow("wanted sets a cleared bit") << withByte(chip, 0x20, 0x3C) << 0x0F << true;
    QTest::newRow("wanted subset of chip bits") << withByte(chip, 0x20, 0x3C) << 0x0C << false;
    QTest::newRow("uncovered byte cleared on chip") << withByte(chip, 0x1A, 0x00) << -1 << true;
    QTest::newRow("short page") << chip.left(0x25) << -1 << true;
    QTest::newRow("empty page") << QByteArray() << -1 << true;
    QTest::newRow("longer page, tail ignored") << chip + QByteArray(4, '\0') << -1 << false;
}

void tst_Infopage::mustBeErasedToSet()
{
    QFETCH(QByteArray, lastRead);
    QFETCH(int, unprotectedPages);
    QFETCH(bool, mustErase);

    Infopage page;
    loadChip(page, "QenL3");
    // A -1 in unprotectedPages leaves the table default (0xFF at 0x20) as the wanted byte.
    if (unprotectedPages >= 0)
        QVERIFY(page.setValue(QenM5Ctrl::NumberOfUnprotectedPages, uchar(unprotectedPages)));
    QCOMPARE(page.mustBeErasedToSet(lastRead), mustErase);
}

// A page read short cannot show that the chip already holds the wanted
// bytes, even when every wanted byte is 0x00.
void tst_Infopage::shortPageNeedsErase()
{
    Infopage page;
    loadChip(page, "QenS1", 4);
    // The forced all-zero read makes the wanted page all zero. Its bytes could never need a bit
    // set, so only the read's length decides.
    page.forceChipvalues(QByteArray(8, '\0'));
    QCOMPARE(page.getByteArray(), QByteArray(8, '\0'));
    QVERIFY(!page.mustBeErasedToSet(QByteArray(8, '\0')));
    QVERIFY(page.mustBeErasedToSet(QByteArray(7, '\0')));
    QVERIFY(page.mustBeErasedToSet(QByteArray()));
}

// compare needs the exact length and equality at every covered address, identifier and
// only-default values included; uncovered addresses are ignored. On QenU3p those are 0x00 to 0x0A
// and 0x10 to 0x1F.
void tst_Infopage::compare_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<bool>("same");

    const QByteArray l3 = defaultQenL3Page();
    QByteArray uncoveredDiffer = l3;
    uncoveredDiffer.replace(0x1A, 6, QByteArray(6, '\0'));

    QTest::newRow("identical") << "QenL3" << l3 << true;
    QTest::newRow("uncovered bytes differ") << "QenL3" << uncoveredDiffer << true;
    QTest::newRow("trim byte differs") << "QenL3" << withByte(l3, 0x12, 0x51) << false;
    QTest::newRow("identifier byte differs") << "QenL3" << withByte(l3, 0x0F, 0x00) << false;
    QTest::newRow("user value differs") << "QenL3" << withByte(l3, 0x23, 0x00) << false;
    QTest::newRow("only-default value differs") << "QenL3" << withByte(l3, 0x25, 0x00) << false;
    QTest::newRow("one byte short") << "QenL3" << l3.left(0x25) << false;
    QTest::newRow("one byte long") << "QenL3" << l3 + QByteArray(1, char(0xFF)) << false;
    QTest::newRow("empty") << "QenL3" << QByteArray() << false;
    const QByteArray u3p = hex("FFFFFFFF FFFFFFFF FFFFFF00 01020304"
                               "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"
                               "FFFFFFFF FFFF");
    QByteArray u3pUncoveredDiffer = u3p;
    u3pUncoveredDiffer.replace(0x00, 0x0B, QByteArray(0x0B, '\0'));
    u3pUncoveredDiffer.replace(0x10, 0x10, QByteArray(0x10, '\0'));
    QTest::newRow("QenU3p identical") << "QenU3p" << u3p << true;
    QTest::newRow("QenU3p uncovered bytes differ") << "QenU3p" << u3pUncoveredDiffer << true;
    QTest::newRow("QenU3p identifier differs") << "QenU3p" << withByte(u3p, 0x0B, 0x10) << false;
    QTest::newRow("QenU3p DAEN differs") << "QenU3p" << withByte(u3p, 0x21, 0x00) << false;
    // With no table, an empty read equals the empty page.
    QTest::newRow("no table, empty") << "" << QByteArray() << true;
}

void tst_Infopage::compare()
{
    QFETCH(QString, chip);
    QFETCH(QByteArray, readBack);
    QFETCH(bool, same);

    Infopage page;
    loadChip(page, chip);
    QCOMPARE(page.compare(readBack), same);
}

// isDefault ignores the identifier and values refused by setValue. It fails after a user edit or a
// differing chip-owned byte, but not after uncovered bytes taken from a forced read.
void tst_Infopage::isDefault()
{
    Infopage page;
    loadChip(page, "QenL3");
    QVERIFY(page.isDefault());

    // The identifier takes no part.
    QVERIFY(page.setValue(QenM5Ctrl::Identifier, 0x99, 3));
    QVERIFY(page.isDefault());

    // A value without an entry is refused and never reaches the page.
    QVERIFY(!page.setValue(QenM5Ctrl::DAEN, 0x00));
    QVERIFY(page.isDefault());

    QVERIFY(page.setValue(QenM5Ctrl::EnableHWDebug, 0x00));
    QVERIFY(!page.isDefault());
    page.reset();
    QVERIFY(page.isDefault());

    // Chip-owned values that differ from the table count as well.
    page.setChipvalues(withByte(defaultQenL3Page(), 0x14, 0x0F));
    QVERIFY(!page.isDefault());
    page.reset();

    // Uncovered bytes taken from a read-out do not.
    page.forceChipvalues(withByte(defaultQenL3Page(), 0x1C, 0x00));
    QVERIFY(page.isDefault());
}

// QTEST_GUILESS_MAIN builds a main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_Infopage)
#include "tst_infopage.moc"
