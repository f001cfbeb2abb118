// What the chip classes do differently from the base module, on an emulated
// motherboard: OTP parts on the extension board, chips that are never
// erased, the QenU3 erase and 16 kB variant, the QenB7 settings and the
// QenD8 address windows.

#include "modulebench.h"
#include "qenb7.h"

#include <QtTest>

using namespace modulebench;

namespace {

constexpr int ExtensionConnector = 1;
constexpr int ISPConnector = 2;

// The OUT transfers whose command is one of `commands`, as hex text.
QStringList sent(int deviceId, const QList<int> &commands)
{
    QStringList out;
    for (const usbemu::Transfer &t : usbemu::transfers(deviceId)) {
        if (!(t.endpoint & 0x80) && !t.data.empty() && commands.contains(t.data[0]))
            out << fixture::hex(t.data);
    }
    return out;
}

// An erased QenU3 page but for its 5 identifier bytes at 0x0B: sane.
usbemu::Bytes qenU3Page()
{
    usbemu::Bytes page(0x26, 0xFF);
    for (int i = 0; i < 5; ++i)
        page[size_t(0x0B + i)] = uint8_t(0xA0 + i);
    return page;
}

// A board with a module in the socket and, maybe, one on the extension
// board; `module` is the one under test.
struct FamilyBench : Bench
{
    // `ispId` is chosen for the ISP connector as a page does; `connector`
    // picks the module under test.
    void startWith(uchar socketId, uchar extensionId, int connector, int ispId = -1)
    {
        board().setHardwareIds(1, socketId, extensionId);
        for (int c = 0; c < usbemu::MotherboardModel::ConnectorCount; ++c) {
            board().chip(c).configure(0x10000, 0x400, 0x200);
            board().chip(c).loadInfopage(0, factoryInfopage());
        }
        bench.start();
        if (ispId >= 0)
            bench.board->flashSetISPDeviceType(ispId);
        switch (connector) {
        case ExtensionConnector:
            module = bench.board->getExtensionModule();
            break;
        case ISPConnector:
            module = bench.board->getModule(QenM5Ctrl::FlashTargetISP);
            break;
        default:
            module = bench.board->getModule(QenM5Ctrl::FlashTargetModule);
            break;
        }
        QVERIFY(module);
        QVERIFY(module != QenModuleFactory::QenModuleInstance);
        QVERIFY(module != QenModuleFactory::QenExtensionModuleInstance);
    }
};

} // namespace

class tst_QenModuleFamily : public QObject
{
    Q_OBJECT

private slots:
    void extensionOtpNeedsAnEmptySocket_data();
    void extensionOtpNeedsAnEmptySocket();
    void extensionOtpVerifyRefusedClosesAccess();
    void extensionOtpSpareLines_data();
    void extensionOtpSpareLines();
    void qenU3OtpErasesInEveryMemoryType();
    void qenU3EraseTakesTheInfopage();
    void chipsThatAreNeverErased_data();
    void chipsThatAreNeverErased();
    void qenB7ProgramWritesItsSettings();
    void qenB7PageThatDoesNotVerifyFails();
    void qenB7ReadSpecialSettings_data();
    void qenB7ReadSpecialSettings();
    void qenD8AddressWindows();
    void qenU3p16kBReadout_data();
    void qenU3p16kBReadout();
};

void tst_QenModuleFamily::extensionOtpNeedsAnEmptySocket_data()
{
    QTest::addColumn<int>("extensionId");
    QTest::addColumn<bool>("read");

    QTest::newRow("QenL3OTP program") << 34 << false;
    QTest::newRow("QenL3OTP read") << 34 << true;
    QTest::newRow("QenU3OTP program") << 41 << false;
}

void tst_QenModuleFamily::extensionOtpNeedsAnEmptySocket()
{
    QFETCH(int, extensionId);
    QFETCH(bool, read);

    FamilyBench b;
    b.startWith(24, uchar(extensionId), ExtensionConnector);
    put(b.module->getModel(), 0x10, bytes({1, 2, 3}));

    const quint32 result = read ? b.module->read() : b.module->program();
    QCOMPARE(result, code(QenM5Ctrl::TooManyModules));
    // Only the question for the socket's module id reached the board.
    QCOMPARE(b.board().commands(), std::vector<uint8_t>{0x03});
    QVERIFY(b.board().chip(ExtensionConnector).writtenRecords().empty());
}

void tst_QenModuleFamily::extensionOtpVerifyRefusedClosesAccess()
{
    // Programmed with the access kept for the verify; a module is put into
    // the socket before the verify runs, which refuses: the access the
    // programming left open closes all the same.
    FamilyBench b;
    b.startWith(0, 34, ExtensionConnector);
    put(b.module->getModel(), 0x10, bytes({1, 2, 3}));
    b.module->keepAccess = true;
    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    QVERIFY(b.board().accessOpen());

    b.board().setHardwareIds(1, 24, 34);
    QCOMPARE(b.module->verify(), code(QenM5Ctrl::TooManyModules));
    QVERIFY(!b.board().accessOpen());
    QVERIFY(!b.module->keepAccess);
    QCOMPARE(b.board().commands().back(), uint8_t(0x12));
    QCOMPARE(b.board().commandCount(0x12), 1);
}

void tst_QenModuleFamily::extensionOtpSpareLines_data()
{
    QTest::addColumn<int>("memoryType");
    QTest::addColumn<bool>("keepAccess");
    QTest::addColumn<QStringList>("expected");

    // Spare line 2 switches the OTP programming supply; an OTP part is never erased.
    QTest::newRow("OTP") << int(MemoryTypeOTP) << false
        << QStringList{"0d 00 02", "0e 01", "0d 01 02", "11 01", "0d 00 02", "0e 00", "12"};
    QTest::newRow("flash") << int(MemoryTypeFlash) << false
        << QStringList{"0d 00 02", "0e 01", "11 01", "13", "0d 00 02", "0e 00", "12"};
    // The supply goes off also when the access stays open for a verify.
    QTest::newRow("OTP, access kept") << int(MemoryTypeOTP) << true
        << QStringList{"0d 00 02", "0e 01", "0d 01 02", "11 01", "0d 00 02", "0e 00"};
}

void tst_QenModuleFamily::extensionOtpSpareLines()
{
    QFETCH(int, memoryType);
    QFETCH(bool, keepAccess);
    QFETCH(QStringList, expected);

    FamilyBench b;
    b.startWith(0, 38, ExtensionConnector);
    put(b.module->getModel(), 0x100, bytes({0x12, 0x34, 0x56}));
    b.module->setTargetMemoryType(MemoryType(memoryType));
    b.module->keepAccess = keepAccess;

    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(sent(b.bench.deviceId, {0x0D, 0x0E, 0x11, 0x12, 0x13, 0x14}), expected);
    QCOMPARE(toQByteArray(b.board().chip(ExtensionConnector).flash(0x100, 3)), bytes({0x12, 0x34, 0x56}));
    QVERIFY(!b.board().spareEnabled());
    QVERIFY(!b.board().spareLevel(2));

    // Reading needs no programming supply.
    b.module->keepAccess = false;
    usbemu::clearTransfers();
    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    const QStringList reading = sent(b.bench.deviceId, {0x0D, 0x0E, 0x11, 0x12, 0x13, 0x14});
    QCOMPARE(reading, keepAccess ? QStringList{"12"} : QStringList({"11 01", "12"}));
}

void tst_QenModuleFamily::qenU3OtpErasesInEveryMemoryType()
{
    FamilyBench b;
    b.startWith(0, 41, ExtensionConnector);
    b.board().chip(ExtensionConnector).loadInfopage(0, qenU3Page());
    b.board().chip(ExtensionConnector).loadFlash(0x200, {0x00});
    put(b.module->getModel(), 0x200, bytes({0x5A}));
    b.module->setTargetMemoryType(MemoryTypeOTP);

    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(sent(b.bench.deviceId, {0x13, 0x14}), QStringList{"13"});
    QCOMPARE(b.board().chip(ExtensionConnector).flashByte(0x200), uint8_t(0x5A));
}

void tst_QenModuleFamily::qenU3EraseTakesTheInfopage()
{
    FamilyBench b;
    b.startWith(37, 0, 0);
    usbemu::Bytes page = qenU3Page();
    // A protection the user did not ask for: setting it back needs an erase.
    page[0x20] = 0x00;
    b.chip().loadInfopage(0, page);
    put(b.module->getModel(), 0x10, bytes({7}));

    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    // Erase with the page for the information page, without it for the main block.
    QCOMPARE(sent(b.bench.deviceId, {0x13, 0x14}), (QStringList{"13", "14 00", "13"}));
    QCOMPARE(b.chip().infopageByte(0x20), uint8_t(0xFF));
    QCOMPARE(b.chip().infopageByte(0x0B), uint8_t(0xA0));
    QCOMPARE(b.chip().flashByte(0x10), uint8_t(7));
}

void tst_QenModuleFamily::chipsThatAreNeverErased_data()
{
    QTest::addColumn<int>("connector");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("QenS1") << 0 << 199 << "QenS1 QFN28";
    QTest::newRow("QenS2 on the ISP connector") << ISPConnector << 3 << "QenS1";
    QTest::newRow("QenS3") << 0 << 192 << "QenS3";
    QTest::newRow("QenS3 on the extension board") << ExtensionConnector << 63 << "QenS3";
}

void tst_QenModuleFamily::chipsThatAreNeverErased()
{
    QFETCH(int, connector);
    QFETCH(int, id);
    QFETCH(QString, name);

    FamilyBench b;
    if (connector == ISPConnector)
        b.startWith(0, 0, connector, id);
    else
        b.startWith(connector == 0 ? uchar(id) : 0, connector == 0 ? 0 : uchar(id), connector);
    QCOMPARE(b.module->moduleName(), name);
    Chip &chip = b.board().chip(connector);
    put(b.module->getModel(), 0x40, bytes({0xC1, 0xC2}));

    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(sent(b.bench.deviceId, {0x13, 0x14}), QStringList());
    QCOMPARE(chip.chipEraseCount(), 0);
    QVERIFY(infopageRecords(chip).empty());
    QCOMPARE(toQByteArray(chip.flash(0x40, 2)), bytes({0xC1, 0xC2}));
    // The information page is neither read nor written, only deselected.
    for (const QString &request : sent(b.bench.deviceId, {0x2D}))
        QFAIL(qPrintable(QStringLiteral("unexpected read record ") + request));
    QVERIFY(!chip.infopageEnabled());
    QCOMPARE(sent(b.bench.deviceId, {0x11}), QStringList{QStringLiteral("11 %1").arg(connector, 2, 10, QLatin1Char('0'))});
}

void tst_QenModuleFamily::qenB7ProgramWritesItsSettings()
{
    FamilyBench b;
    b.startWith(146, 0, 0);
    b.module->setAccuracy(0x1234);
    b.module->setClockSource(0x02);
    put(b.module->getModel(), 0x0, bytes({0x02, 0x00}));

    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    // The page is rewritten (its read-back protection byte is 0x00 on a
    // QenB7), then the settings beside it.
    const auto records = infopageRecords(b.chip());
    QVERIFY(!records.empty());
    QCOMPARE(int(records.back().address), 0x0106);
    QCOMPARE(records.back().data, (usbemu::Bytes{0x12, 0x34, 0x02}));
    QCOMPARE(b.chip().infopage(0x0106, 3), (usbemu::Bytes{0x12, 0x34, 0x02}));
    QCOMPARE(b.chip().infopageByte(0x23), uint8_t(0x00));
}

void tst_QenModuleFamily::qenB7PageThatDoesNotVerifyFails()
{
    FamilyBench b;
    b.startWith(146, 0, 0);
    // Writes of the page's first bytes never reach the chip.
    b.chip().setFailingAddress(0x00, Chip::FailOnWrite);
    put(b.module->getModel(), 0x0, bytes({0x02, 0x00}));

    QCOMPARE(b.module->program(), code(QenM5Ctrl::InfopageFailed));
    QVERIFY(mainRecords(b.chip()).empty());
    QVERIFY(!b.board().accessOpen());
}

void tst_QenModuleFamily::qenB7ReadSpecialSettings_data()
{
    QTest::addColumn<QByteArray>("stored");     // bytes at 0x0106; empty: erased
    // 0 none, 1 busy, 2 INFEN, 3 short record, 4 busy for 18 status reads, 5 for 19
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("accuracy");
    QTest::addColumn<int>("clockSource");

    QTest::newRow("never written") << QByteArray() << 0 << 7 << 0xFFFF << 0xFF;
    QTest::newRow("written") << bytes({0x12, 0x34, 0x02}) << 0 << 0 << 0x1234 << 0x02;
    QTest::newRow("accuracy high byte erased") << bytes({0xFF, 0x34, 0x02}) << 0 << 1 << 0xFF34 << 0x02;
    QTest::newRow("clock source erased") << bytes({0x00, 0x20, 0xFF}) << 0 << 4 << 0x0020 << 0xFF;
    // Failures keep the values the module had.
    QTest::newRow("flash stays busy") << bytes({0x12, 0x34, 0x02}) << 1 << -3 << 0x0BAD << 0x05;
    QTest::newRow("page cannot be selected") << bytes({0x12, 0x34, 0x02}) << 2 << -3 << 0x0BAD << 0x05;
    QTest::newRow("short answer") << bytes({0x12, 0x34, 0x02}) << 3 << -3 << 0x0BAD << 0x05;
    // At most 20 status reads wait for the flash, and only a ready status
    // within the first 19 counts.
    QTest::newRow("ready at the 19th status read") << bytes({0x12, 0x34, 0x02}) << 4 << 0 << 0x1234 << 0x02;
    QTest::newRow("ready at the 20th status read") << bytes({0x12, 0x34, 0x02}) << 5 << -3 << 0x0BAD << 0x05;
}

void tst_QenModuleFamily::qenB7ReadSpecialSettings()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, fault);
    QFETCH(int, result);
    QFETCH(int, accuracy);
    QFETCH(int, clockSource);

    FamilyBench b;
    b.startWith(1, 0, 0);
    QVERIFY(dynamic_cast<QenB7 *>(b.module));
    if (!stored.isEmpty())
        b.chip().loadInfopage(0x0106, usbemu::Bytes(stored.begin(), stored.end()));
    switch (fault) {
    case 1:
        b.chip().setBusyStuck(true);
        break;
    case 2:
        b.chip().setInfenFault(Chip::InfenFault::CannotEnable);
        break;
    case 3:
        b.board().setAnswerFault(0x2D, usbemu::MotherboardModel::AnswerFault::Short, 2);
        break;
    case 4:
        b.chip().setBusyFor(18);
        break;
    case 5:
        b.chip().setBusyFor(19);
        break;
    default:
        break;
    }
    b.module->setAccuracy(0x0BAD);
    b.module->setClockSource(0x05);

    // Called from the page's thread, outside any operation.
    QCOMPARE(b.module->readSpecialSettings(QenM5Ctrl::FlashTargetModule), result);
    QCOMPARE(int(b.module->getAccuracy()), accuracy);
    QCOMPARE(int(b.module->getClockSource()), clockSource);
    const std::vector<uint8_t> commands = b.board().commands();
    QCOMPARE(int(commands.front()), 0x11);
    QCOMPARE(int(commands.back()), 0x12);
    QVERIFY(!b.board().accessOpen());
    const QStringList reads = sent(b.bench.deviceId, {0x2D});
    QCOMPARE(reads, result < 0 && fault != 3 ? QStringList() : QStringList{"2d 03 01 06"});
    // The waiting reads, then the one after the status write.
    if (fault == 1 || fault == 5)
        QCOMPARE(b.chip().statusReadCount(), 21);
    else if (fault == 4)
        QCOMPARE(b.chip().statusReadCount(), 20);
}

void tst_QenModuleFamily::qenD8AddressWindows()
{
    FamilyBench b;
    b.startWith(2, 0, 0);
    HexModel *image = b.module->getModel();
    b.chip().loadFlash(0x0010, {0x11});
    b.chip().loadFlash(0x2000, {0xAB});
    b.chip().loadFlash(0x77FF, {0xCD});

    // The read-out lands at the chip's own addresses behind the windows.
    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.module->getModel(), image);
    QVERIFY(!image->hasChildModel());
    QCOMPARE(contentOf(image, 0x0010, 1), bytes({0x11}));
    QCOMPARE(contentOf(image, 0x2C000, 1), bytes({0xAB}));
    QCOMPARE(contentOf(image, 0x3D7FF, 1), bytes({0xCD}));
    QCOMPARE(contentOf(image, 0x2000, 1), bytes({0xFF}));
    // No information page on this chip: it is not read.
    QCOMPARE(sent(b.bench.deviceId, {0x2D}).first(), QStringLiteral("2d 10 00 00"));

    // Programming goes the other way; the filter goes also when the access stays open.
    image->empty();
    put(image, 0x2C010, bytes({1, 2, 3}));
    b.module->setMemoryParts(ProgrammableMemoryParts(PartMainBlock | PartNoInfopage));
    b.module->keepAccess = true;
    QCOMPARE(b.module->program(), code(QenM5Ctrl::OperationOK));
    QCOMPARE(b.module->getModel(), image);
    QVERIFY(!image->hasChildModel());
    QCOMPARE(b.chip().flash(0x2010, 3), (usbemu::Bytes{1, 2, 3}));
}

void tst_QenModuleFamily::qenU3p16kBReadout_data()
{
    QTest::addColumn<int>("connector");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("sixteenK");
    QTest::newRow("QenU3+ 32 kB") << 0 << 37 << false;
    QTest::newRow("QenU3+ 16 kB") << 0 << 37 << true;
    // The OTP part on the extension board has the same option; its read
    // sections end at 0x8000 too.
    QTest::newRow("QenU3+ OTP 32 kB") << ExtensionConnector << 41 << false;
    QTest::newRow("QenU3+ OTP 16 kB") << ExtensionConnector << 41 << true;
}

void tst_QenModuleFamily::qenU3p16kBReadout()
{
    QFETCH(int, connector);
    QFETCH(int, id);
    QFETCH(bool, sixteenK);

    FamilyBench b;
    if (connector == ExtensionConnector)
        b.startWith(0, uchar(id), connector);
    else
        b.startWith(uchar(id), 0, connector);
    QVERIFY(b.module->has16kBAlternativeMemeoryOption() || connector == 0);
    Chip &chip = b.board().chip(connector);
    chip.loadInfopage(0, qenU3Page());
    chip.loadFlash(0x0100, {0x11, 0x22});
    chip.loadFlash(0x4100, {0x11, 0x22});
    chip.loadFlash(0x7FFF, {0x33});
    b.module->set16kBMemory(sixteenK);

    QCOMPARE(b.module->read(), code(QenM5Ctrl::OperationOK));
    HexModel *readOut = b.module->getModel();
    QCOMPARE(contentOf(readOut, 0x0100, 2), bytes({0x11, 0x22}));
    if (sixteenK) {
        QCOMPARE(readOut->nextUsedAddress(0x4000), qint64(-1));
        QCOMPARE(contentOf(readOut, 0x4100, 2), bytes({0xFF, 0xFF}));
    } else {
        QCOMPARE(contentOf(readOut, 0x4100, 2), bytes({0x11, 0x22}));
        QCOMPARE(contentOf(readOut, 0x7FFF, 1), bytes({0x33}));
    }
}

QTEST_GUILESS_MAIN(tst_QenModuleFamily)
#include "tst_qenmodulefamily.moc"
