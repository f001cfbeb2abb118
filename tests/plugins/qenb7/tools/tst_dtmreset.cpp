// The Direct Test Mode page drives the reset line of the FTDI chip behind
// its port: a pulse before it opens the port, a release after it closes it.
// The page's port is a pseudo-terminal, which has no USB serial number, so
// the device is found by its COM number.
//
// One source, two test programs (see CMakeLists.txt): CORVO_FTD2XX_STAND_IN
// tells which driver lies beside the program: "full", or "nocomport"
// (without FT_GetComPortNumber, like the Linux driver): then no pin is
// driven and the test still runs.
#include "dtmwidget.h"

#include "dtmdevice.h"
#include "ftd2xxemulator.h"
#include "dialogcatcher.h"
#include "toolsfixture.h"

#include "comportselectorcombobox.h"
#include "connectionmanager.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

using toolsfixture::child;

namespace {

ftd2xxemu::Control *emulator()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

QStringList bitModes(ftd2xxemu::Control *emu, const std::string &serial)
{
    QStringList modes;
    for (const ftd2xxemu::BitModeChange &change : emu->bitModeChanges(serial))
        modes << QString::number(change.mask, 16) + QLatin1Char('/') + QString::number(change.mode, 16);
    return modes;
}

} // namespace

class tst_DTMReset : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void resetLineOfThePortsDeviceOnly();
};

void tst_DTMReset::cleanupTestCase()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait();
    delete manager;
}

void tst_DTMReset::resetLineOfThePortsDeviceOnly()
{
    const bool comNumbers = qgetenv("CORVO_FTD2XX_STAND_IN") == "full";
    ftd2xxemu::Control *emu = emulator();
    QVERIFY(emu);
    emu->reset();
    DtmDevice device;
    QVERIFY(device.isValid());
    const QString path = device.slavePath();
    const long number = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLong();
    emu->addDevice("FTOTHER1", number + 1);
    emu->addDevice("FTDTMKIT", number);
    emu->addDevice("FTNOCOM1", -1);

    DialogCatcher catcher;
    DTMWidget page;
    child<ComportSelectorComboBox>(&page, "comport")->setEditText(path);
    auto *start = child<QPushButton>(&page, "startButton");

    start->click();
    QCOMPARE(device.commands().size(), 1);
    QCOMPARE(bitModes(emu, "FTDTMKIT"), comNumbers ? (QStringList{"c4/20", "cc/20", "c4/20"}) : QStringList());
    if (comNumbers) {
        const std::vector<ftd2xxemu::BitModeChange> pulse = emu->bitModeChanges("FTDTMKIT");
        QVERIFY(pulse.at(2).atMilliseconds - pulse.at(1).atMilliseconds >= 100);
    }

    start->click();
    QCOMPARE(device.commands().size(), 2);
    QCOMPARE(bitModes(emu, "FTDTMKIT"),
             comNumbers ? (QStringList{"c4/20", "cc/20", "c4/20", "40/20"}) : QStringList());
    QVERIFY(bitModes(emu, "FTOTHER1").isEmpty());
    QVERIFY(bitModes(emu, "FTNOCOM1").isEmpty());
    QCOMPARE(emu->openHandleCount(), 0);
    QVERIFY(catcher.boxes.isEmpty());
}

QTEST_MAIN(tst_DTMReset)
#include "tst_dtmreset.moc"
