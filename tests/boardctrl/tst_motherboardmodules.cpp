// What a motherboard tells of the chip modules on its connectors: the
// module at the selected target, or at a given one, without USB traffic.
#include "motherboardfixture.h"

#include "infopage.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"

#include <QPointer>
#include <QtTest>

class tst_MotherBoardModules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queriesOfTheSelectedModule_data();
    void queriesOfTheSelectedModule();
    void extensionName();
    void chosenIspChipAnswers();
    void boardFreesItsModules();
};

namespace {
// Socket: "QenL3 32pin 5x5mm - SMA" (reported 24, canonical 25);
// extension: nothing the library knows.
constexpr uchar SocketId = 24;
constexpr uchar ExtensionId = 0;
}

void tst_MotherBoardModules::init()
{
    usbemu::reset();
    libusb_init(nullptr);
}

void tst_MotherBoardModules::cleanup()
{
    libusb_exit(nullptr);
    usbemu::reset();
}

void tst_MotherBoardModules::queriesOfTheSelectedModule_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<QString>("rfTest");
    QTest::addColumn<double>("vtgMin");
    QTest::addColumn<double>("vtgMax");
    QTest::addColumn<bool>("hasInfopage");

    const QString unknown = QStringLiteral("UNKNOWN MODULE");
    QTest::newRow("module socket") << int(QenM5Ctrl::FlashTargetModule)
                                   << QStringLiteral("QenL3 32pin 5x5mm - SMA") << 25
                                   << QStringLiteral("qenl3_rf_test.hex") << 1.9 << 3.6 << true;
    QTest::newRow("extension: unknown chip") << int(QenM5Ctrl::FlashTargetExtension) << unknown << 0
                                             << QString() << 1.9 << 3.6 << true;
    QTest::newRow("ISP: nothing chosen") << int(QenM5Ctrl::FlashTargetISP) << unknown << 0
                                         << QString() << 1.9 << 3.6 << true;
    QTest::newRow("no connector") << 7 << QString() << 255 << QString() << 0.0 << 0.0 << false;
}

void tst_MotherBoardModules::queriesOfTheSelectedModule()
{
    QFETCH(int, target);
    QFETCH(QString, name);
    QFETCH(int, moduleId);
    QFETCH(QString, rfTest);
    QFETCH(double, vtgMin);
    QFETCH(double, vtgMax);
    QFETCH(bool, hasInfopage);

    fixture::Bench bench;
    bench.model->setHardwareIds(1, SocketId, ExtensionId);
    bench.start();
    MotherBoard &board = *bench.board;
    board.flashSelectTarget(target);

    QCOMPARE(board.moduleName(), name);
    QCOMPARE(int(board.getModuleTypeConnected()), moduleId);
    QCOMPARE(board.rfTestFileName(), rfTest);
    QCOMPARE(board.getModuleVTGRangeMin(), vtgMin);
    QCOMPARE(board.getModuleVTGRangeMax(), vtgMax);
    QCOMPARE(board.getInfopage() != nullptr, hasInfopage);
    if (QenModule *module = board.getModule(target))
        QCOMPARE(board.getInfopage(), module->getInfopage());
    QVERIFY(!board.hasModuleExternalModuleCapability());
    QVERIFY(!board.hasModuleExternalModuleCapability(target));
    // Questions about modules never reach the board.
    QVERIFY(bench.model->commands().empty());
}

void tst_MotherBoardModules::extensionName()
{
    fixture::Bench bench;
    bench.model->setHardwareIds(1, SocketId, ExtensionId);
    bench.start();
    bench.board->flashSelectTarget(QenM5Ctrl::FlashTargetModule);
    QCOMPARE(bench.board->extensionName(), QStringLiteral("UNKNOWN MODULE"));
    QCOMPARE(bench.board->extensionName(), bench.board->getExtensionModule()->moduleName());
    QVERIFY(bench.model->commands().empty());
}

void tst_MotherBoardModules::chosenIspChipAnswers()
{
    fixture::Bench bench;
    bench.model->setHardwareIds(1, 0, 0);
    bench.start();
    MotherBoard &board = *bench.board;
    board.flashSelectTarget(QenM5Ctrl::FlashTargetISP);
    QCOMPARE(board.moduleName(), QStringLiteral("UNKNOWN MODULE"));

    // The pages choose the chip on the ISP connector; the queries follow.
    board.flashSetISPDeviceType(62);
    QCOMPARE(board.moduleName(), QStringLiteral("QenL3 48pin 7x7mm - SMA"));
    QCOMPARE(int(board.getModuleTypeConnected()), 63);
    QCOMPARE(board.rfTestFileName(), QStringLiteral("qenl3b_rf_test.hex"));
    QCOMPARE(board.getInfopage(), board.getModule(QenM5Ctrl::FlashTargetISP)->getInfopage());
}

void tst_MotherBoardModules::boardFreesItsModules()
{
    // A QenL3 in the socket, a QenU3+ dongle on it, a QenL3 OTP part on the
    // extension board; the ISP connector's chip is chosen three times.
    fixture::Bench bench;
    bench.model->setHardwareIds(1, 40, 34);
    bench.start();
    MotherBoard *board = bench.board.get();
    QList<QPointer<QenModule>> made;
    for (int target : {0, 1, 2, 3})
        made.append(board->getModule(target));
    for (int moduleId : {13, 37, 1}) {
        board->flashSetISPDeviceType(moduleId);
        made.append(board->getModule(QenM5Ctrl::FlashTargetISP));
    }
    board->start();

    // The ISP connector held the shared stand-in before its first choice.
    QCOMPARE(made.at(QenM5Ctrl::FlashTargetISP).data(), QenModuleFactory::QenModuleInstance);
    // A module replaced on the ISP connector stays valid while the board lives.
    QVERIFY(made.at(4));
    QCOMPARE(made.at(4)->moduleName(), QStringLiteral("QenL3 48pin 7x7mm - SMA"));

    // Holders hear of the board's end while its modules are still whole.
    int wholeAtDisconnect = 0;
    QObject::connect(board, &Connectable::disconnected, [&] {
        for (const QPointer<QenModule> &module : qAsConst(made))
            wholeAtDisconnect += module ? 1 : 0;
    });
    bench.board.reset();

    QCOMPARE(wholeAtDisconnect, made.size());
    for (int i = 0; i < made.size(); ++i) {
        if (i == QenM5Ctrl::FlashTargetISP)
            continue;
        QVERIFY2(!made.at(i), qPrintable(QStringLiteral("module %1 outlived its board").arg(i)));
    }
    // The factory's shared stand-in is nobody's to free.
    QVERIFY(made.at(QenM5Ctrl::FlashTargetISP));
}

QTEST_GUILESS_MAIN(tst_MotherBoardModules)
#include "tst_motherboardmodules.moc"
