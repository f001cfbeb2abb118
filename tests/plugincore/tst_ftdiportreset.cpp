// The reset line on the FTDI chip behind a serial port: which FTDI device
// belongs to a port (a table of cases), what names a port, and the CBUS
// bit-bang sequences driven on the stand-in D2XX driver.
//
// One source, two test programs (see CMakeLists.txt): CORVO_FTD2XX_STAND_IN
// tells which driver lies beside the program: "full", or "nocomport"
// (without FT_GetComPortNumber, like the Linux driver).
#include "ftdiportreset.h"

#include "ftd2xxemulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <unistd.h>

using Devices = QList<FtdiPortReset::Device>;
Q_DECLARE_METATYPE(Devices)

namespace {

bool fullDriver()
{
    return qgetenv("CORVO_FTD2XX_STAND_IN") == "full";
}

ftd2xxemu::Control *emulator()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

FtdiPortReset::PortIdentity port(const QString &serial, int number)
{
    FtdiPortReset::PortIdentity identity;
    identity.usbSerialNumber = serial;
    identity.portNumber = number;
    return identity;
}

// "mask/mode" of every FT_SetBitMode on the device.
QStringList bitModes(ftd2xxemu::Control *emu, const std::string &serial)
{
    QStringList modes;
    for (const ftd2xxemu::BitModeChange &change : emu->bitModeChanges(serial))
        modes << QStringLiteral("%1/%2").arg(change.mask, 2, 16, QLatin1Char('0')).arg(change.mode, 2, 16, QLatin1Char('0'));
    return modes;
}

int openCalls(ftd2xxemu::Control *emu)
{
    int count = 0;
    for (const std::string &call : emu->calls())
        count += QByteArray::fromStdString(call).startsWith("FT_OpenEx ");
    return count;
}

} // namespace

class tst_FtdiPortReset : public QObject
{
    Q_OBJECT

private slots:
    void pickDevice_data();
    void pickDevice();
    void identify();
    void init();
    void pulseOnTheDeviceWithThePortsSerialNumber();
    void releaseOnly();
    void portWithoutSerialNumberWalksComNumbers();
    void nothingMatches_data();
    void nothingMatches();
    void driverFailures();

private:
    ftd2xxemu::Control *m_emu = nullptr;
};

void tst_FtdiPortReset::pickDevice_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("number");
    QTest::addColumn<Devices>("devices");
    QTest::addColumn<int>("picked");

    const Devices kit{{"FT0AB12", 3}, {"QENB9KIT", 7}, {"FT9ZZ01", 7}};
    QTest::newRow("serial number") << "QENB9KIT" << 3 << kit << 1;
    QTest::newRow("serial number wins over COM number") << "FT9ZZ01" << 3 << kit << 2;
    QTest::newRow("serial number is exact") << "qenb9kit" << 7 << kit << -1;
    QTest::newRow("channel suffix is another device") << "FT0AB1" << 3 << kit << -1;
    QTest::newRow("unknown serial number: no COM fallback") << "FTXXXXX" << 3 << kit << -1;
    QTest::newRow("no serial number: first COM match") << "" << 7 << kit << 1;
    QTest::newRow("no serial number, no COM match") << "" << 4 << kit << -1;
    QTest::newRow("COM numbers unknown (Linux driver)") << "" << 3
                                                         << Devices{{"FT0AB12", -1}, {"QENB9KIT", -1}} << -1;
    QTest::newRow("port number 0") << "" << 0 << Devices{{"A", 1}, {"B", 0}} << 1;
    QTest::newRow("port without number") << "" << -1 << Devices{{"A", -1}, {"B", 0}} << -1;
    QTest::newRow("no devices") << "QENB9KIT" << 7 << Devices{} << -1;
}

void tst_FtdiPortReset::pickDevice()
{
    QFETCH(QString, serial);
    QFETCH(int, number);
    QFETCH(Devices, devices);
    QFETCH(int, picked);
    QCOMPARE(FtdiPortReset::pickDevice(port(serial, number), devices), picked);
}

void tst_FtdiPortReset::identify()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    const QString pts = QString::fromLocal8Bit(name);
    const int number = pts.mid(pts.lastIndexOf(QLatin1Char('/')) + 1).toInt();

    FtdiPortReset::PortIdentity identity = FtdiPortReset::identify(pts);
    QVERIFY(identity.usbSerialNumber.isEmpty());
    QCOMPARE(identity.portNumber, number);

    // A link (like /dev/serial/by-id/...) names the device it points to.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-Quillon_QenB9_kit-if00-port0"));
    QVERIFY(QFile::link(pts, link));
    QCOMPARE(FtdiPortReset::identify(link).portNumber, number);

    QCOMPARE(FtdiPortReset::identify(QStringLiteral("ttyUSB12")).portNumber, 12);
    QCOMPARE(FtdiPortReset::identify(QStringLiteral("/dev/serial")).portNumber, -1);
    QCOMPARE(FtdiPortReset::identify(QString()).portNumber, -1);
    ::close(master);
    ::close(slave);
}

void tst_FtdiPortReset::init()
{
    m_emu = emulator();
    QVERIFY(m_emu);
    m_emu->reset();
    m_emu->addDevice("FT0AB12", 3);
    // The kit's cable has a product of its own, which the Linux driver lists
    // and opens only once told.
    m_emu->addDevice("QENB9KIT", 7, 0x91C1);
    m_emu->addDevice("FT9ZZ01", 9);
}

void tst_FtdiPortReset::pulseOnTheDeviceWithThePortsSerialNumber()
{
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(FtdiPortReset::drive(port(QStringLiteral("QENB9KIT"), 3), FtdiPortReset::Pulse));
    QVERIFY(elapsed.elapsed() >= 200);

    // CBUS2 high throughout, CBUS3 high for 100 ms, then 100 ms to start.
    QCOMPARE(bitModes(m_emu, "QENB9KIT"), (QStringList{"c4/20", "cc/20", "c4/20"}));
    const std::vector<ftd2xxemu::BitModeChange> changes = m_emu->bitModeChanges("QENB9KIT");
    QVERIFY(changes.at(2).atMilliseconds - changes.at(1).atMilliseconds >= 100);
    QVERIFY(bitModes(m_emu, "FT0AB12").isEmpty());
    QVERIFY(bitModes(m_emu, "FT9ZZ01").isEmpty());
    // Found by its serial number: no other device was opened.
    QCOMPARE(openCalls(m_emu), 1);
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiPortReset::releaseOnly()
{
    QVERIFY(FtdiPortReset::drive(port(QStringLiteral("FT9ZZ01"), 0), FtdiPortReset::Release));
    QCOMPARE(bitModes(m_emu, "FT9ZZ01"), QStringList{"40/20"});
    QVERIFY(bitModes(m_emu, "QENB9KIT").isEmpty());
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiPortReset::portWithoutSerialNumberWalksComNumbers()
{
    // With FT_GetComPortNumber the COM number finds the device; the Linux
    // driver has none, and no device is touched.
    QCOMPARE(FtdiPortReset::drive(port(QString(), 7), FtdiPortReset::Pulse), fullDriver());
    if (fullDriver()) {
        QCOMPARE(bitModes(m_emu, "QENB9KIT"), (QStringList{"c4/20", "cc/20", "c4/20"}));
        QCOMPARE(openCalls(m_emu), 4);
    } else {
        QVERIFY(bitModes(m_emu, "QENB9KIT").isEmpty());
        QCOMPARE(openCalls(m_emu), 0);
    }
    QVERIFY(bitModes(m_emu, "FT0AB12").isEmpty());
    QVERIFY(bitModes(m_emu, "FT9ZZ01").isEmpty());
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiPortReset::nothingMatches_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("number");
    QTest::newRow("unknown serial number") << "FTNOPE" << 7;
    QTest::newRow("unknown COM number") << "" << 4;
    QTest::newRow("port without number") << "" << -1;
}

void tst_FtdiPortReset::nothingMatches()
{
    QFETCH(QString, serial);
    QFETCH(int, number);
    QVERIFY(!FtdiPortReset::drive(port(serial, number), FtdiPortReset::Pulse));
    for (const std::string &device : m_emu->deviceSerialNumbers())
        QVERIFY(m_emu->bitModeChanges(device).empty());
    QCOMPARE(m_emu->openHandleCount(), 0);
}

void tst_FtdiPortReset::driverFailures()
{
    // A device that cannot be opened is skipped; a refused bit mode is
    // reported and the device still closed.
    m_emu->failFunction("FT_SetBitMode", ftd2xxemu::IoError);
    QVERIFY(!FtdiPortReset::drive(port(QStringLiteral("QENB9KIT"), 7), FtdiPortReset::Release));
    QCOMPARE(m_emu->openHandleCount(), 0);
    m_emu->failFunction("FT_SetBitMode", ftd2xxemu::Ok);

    m_emu->failFunction("FT_CreateDeviceInfoList", ftd2xxemu::IoError);
    QVERIFY(!FtdiPortReset::drive(port(QStringLiteral("QENB9KIT"), 7), FtdiPortReset::Release));
    m_emu->failFunction("FT_CreateDeviceInfoList", ftd2xxemu::Ok);

    m_emu->failFunction("FT_OpenEx", ftd2xxemu::DeviceNotFound);
    QVERIFY(!FtdiPortReset::drive(port(QString(), 7), FtdiPortReset::Release));
    QVERIFY(bitModes(m_emu, "QENB9KIT").isEmpty());
    QCOMPARE(m_emu->openHandleCount(), 0);
}

QTEST_MAIN(tst_FtdiPortReset)
#include "tst_ftdiportreset.moc"
