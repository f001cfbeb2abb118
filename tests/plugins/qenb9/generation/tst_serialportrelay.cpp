// The relay between a serial port (the far end: a PtyPeer) and the
// pseudo-terminal the configuration library is given: bytes both ways, the
// port following the line settings made on the pseudo-terminal, the hang-up
// that fails the library's side at once and frees the port, and whether the
// device answered.
#include "processresources.h"
#include "ptypeer.h"
#include "serialportrelay.h"

#include <QElapsedTimer>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using processresources::descriptorsOn;

namespace {

// The library's end of the line: the pseudo-terminal opened and set up as
// the library does (19200 baud, 8 data bits, no parity, one stop bit, raw).
class LibraryEnd
{
public:
    explicit LibraryEnd(const QByteArray &path)
        : fd(::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios line{};
        if (fd < 0 || tcgetattr(fd, &line) != 0)
            return;
        cfmakeraw(&line);
        line.c_cflag |= CS8 | CREAD | CLOCAL;
        cfsetispeed(&line, B19200);
        cfsetospeed(&line, B19200);
        tcsetattr(fd, TCSANOW, &line);
    }
    ~LibraryEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool send(const QByteArray &bytes) { return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    // What came within timeoutMs; sets *failed when the line read as gone.
    QByteArray receive(int count, int timeoutMs, bool *failed = nullptr)
    {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < count && clock.elapsed() < timeoutMs) {
            pollfd line{fd, POLLIN, 0};
            if (poll(&line, 1, int(timeoutMs - clock.elapsed())) <= 0)
                break;
            char buffer[64];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0 && !(got < 0 && errno == EAGAIN)) {
                if (failed)
                    *failed = true;
                break;
            }
            bytes.append(buffer, int(qMax<ssize_t>(got, 0)));
        }
        return bytes;
    }

    int fd;
};

} // namespace

class tst_SerialPortRelay : public QObject
{
    Q_OBJECT

private slots:
    void relaysBothWaysInTheLibrarysSettings();
    void hangUpFailsTheLibrarysSideAtOnce();
    void silentDevice_data();
    void silentDevice();
    void portsThatCannotBeRelayed_data();
    void portsThatCannotBeRelayed();
};

void tst_SerialPortRelay::relaysBothWaysInTheLibrarysSettings()
{
    PtyPeer device;
    QVERIFY(device.isValid());
    SerialPortRelay relay(device.slavePath().toLocal8Bit());
    QVERIFY(relay.open());
    QVERIFY(relay.pseudoTerminalPath().startsWith("/dev/pts/"));
    QCOMPARE(descriptorsOn(device.slavePath()), 2); // the peer's own, and the relay's

    LibraryEnd library(relay.pseudoTerminalPath());
    QVERIFY(library.fd >= 0);
    QVERIFY(library.send(QByteArray("\xFF\x05\x00\x1F\xFF", 5)));
    QVERIFY(device.waitForReceived(5));
    QCOMPARE(device.received(), QByteArray("\xFF\x05\x00\x1F\xFF", 5));
    const PtyPeer::LineSettings line = device.lineSettings();
    QCOMPARE(line.baudRate, 19200);
    QCOMPARE(line.dataBits, 8);
    QCOMPARE(line.parity, false);
    QCOMPARE(line.stopBits, 1);
    QCOMPARE(line.hardwareFlowControl, false);
    QCOMPARE(line.softwareFlowControl, false);

    QVERIFY(device.send(QByteArray("\xFF\x06\x00\x02\xFF", 5)));
    QCOMPARE(library.receive(5, 2000), QByteArray("\xFF\x06\x00\x02\xFF", 5));

    relay.finish();
    QVERIFY(!relay.deviceSilent());
    QCOMPARE(descriptorsOn(device.slavePath()), 1);
}

void tst_SerialPortRelay::hangUpFailsTheLibrarysSideAtOnce()
{
    PtyPeer device;
    SerialPortRelay relay(device.slavePath().toLocal8Bit());
    QVERIFY(relay.open());
    LibraryEnd library(relay.pseudoTerminalPath());
    QVERIFY(library.send("\xFF"));
    QVERIFY(device.waitForReceived(1));

    // The library waits for an answer on a thread of its own, and is hung up
    // meanwhile: whether it was waiting already or not, its read fails.
    QElapsedTimer clock;
    clock.start();
    bool failed = false;
    QByteArray answer;
    std::thread waiting([&] { answer = library.receive(1, 5000, &failed); });
    relay.hangUp();
    waiting.join();
    QVERIFY(answer.isEmpty());
    QVERIFY(failed);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QCOMPARE(descriptorsOn(device.slavePath()), 1);
    // Nothing goes out any more.
    QVERIFY(!library.send("\x01"));
    relay.hangUp();
}

void tst_SerialPortRelay::silentDevice_data()
{
    QTest::addColumn<QByteArray>("answer"); // what the device sends after the command
    QTest::addColumn<bool>("again");        // a second command follows, unanswered
    QTest::addColumn<bool>("silent");
    const QByteArray answer("\xFF\x06\x00\x02\xFF", 5);
    QTest::newRow("no answer") << QByteArray() << false << true;
    QTest::newRow("an answer") << answer << false << false;
    // Bytes, however few, are no silence.
    QTest::newRow("one byte") << QByteArray("\x55") << false << false;
    // Only a device that never sent a byte is taken as not answering.
    QTest::newRow("an answer, then none") << answer << true << false;
}

void tst_SerialPortRelay::silentDevice()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, again);
    QFETCH(bool, silent);
    PtyPeer device;
    SerialPortRelay relay(device.slavePath().toLocal8Bit());
    QVERIFY(relay.open());
    LibraryEnd library(relay.pseudoTerminalPath());
    // Nothing sent yet: nobody was left unanswered.
    QVERIFY(!relay.deviceSilent());
    QVERIFY(library.send(QByteArray("\xFF\x05\x00\x1F\xFF", 5)));
    QVERIFY(device.waitForReceived(5));
    if (!answer.isEmpty()) {
        QVERIFY(device.send(answer));
        QCOMPARE(library.receive(answer.size(), 2000), answer);
    }
    if (again) {
        QVERIFY(library.send(QByteArray("\xFF\x05\x01\x1F\xFF", 5)));
        QVERIFY(device.waitForReceived(10));
    }
    relay.finish();
    QCOMPARE(relay.deviceSilent(), silent);
}

void tst_SerialPortRelay::portsThatCannotBeRelayed_data()
{
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("not a terminal") << QByteArray("/dev/null");
    QTest::newRow("no such device") << QByteArray("/dev/corvo-no-such-port");
    QTest::newRow("no such name under /dev") << QByteArray("corvo-no-such-port");
    QTest::newRow("no name") << QByteArray();
}

void tst_SerialPortRelay::portsThatCannotBeRelayed()
{
    QFETCH(QByteArray, port);
    SerialPortRelay relay(port);
    QVERIFY(!relay.open());
    QVERIFY(relay.pseudoTerminalPath().isEmpty());
    relay.hangUp();
    QVERIFY(!relay.deviceSilent());
}

QTEST_GUILESS_MAIN(tst_SerialPortRelay)
#include "tst_serialportrelay.moc"
