// The Direct Test Mode page against a device under test on a
// pseudo-terminal: the commands it sends, the events it shows, a device that
// stays silent, channel sweeps, Start, Stop and leaving the page while a step
// waits for the device, and the board list and test firmware on the
// emulated motherboard.
#include "dtmwidget.h"

#include "dtmdevice.h"
#include "logrecorder.h"
#include "dialogcatcher.h"
#include "qenl3chip.h"
#include "toolsfixture.h"

#include "comportselectorcombobox.h"
#include "connectionmanager.h"
#include "motherboard.h"
#include "motherboardmodel.h"
#include "usbemulator.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#ifdef CORVO_WINDOW_SYSTEM_INPUT
#include <qpa/qwindowsysteminterface.h>
#endif

#include <memory>

using logrecorder::LogRecorder;
using toolsfixture::child;

namespace {

// Milliseconds. Shared by the waits on the connection manager's board list and by the sweeps,
// which take several seconds.
constexpr int Timeout = 20000;
// The module that runs the test firmware (QenB2), and one that does not.
constexpr uchar QenB2Id = 125;
constexpr uchar QenL3Id = 24;
// The two bytes the page sends when a test ends. commands expects them as the second command,
// after Stop, and sweeps begin every step with them ("c000"). The length is given explicitly
// because the second byte is zero.
const QByteArray TestEnd("\xc0\x00", 2);

// Builds a byte array from small ints, each cut to a char, so bytes({0x80, 0x05}) is the two bytes
// 80 05. Used for expected commands and for events queued on the device.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// Renders the received commands as space-separated hex, so {c0 00, 65 07} becomes "c000 6507". A
// whole sequence can then be compared as one readable string.
QString hex(const QList<QByteArray> &commands)
{
    QStringList texts;
    for (const QByteArray &command : commands)
        texts << QString::fromLatin1(command.toHex());
    return texts.join(QLatin1Char(' '));
}

#ifdef CORVO_WINDOW_SYSTEM_INPUT
// A click as the window system delivers one: queued, so that a loop that
// takes no user input leaves it waiting.
void postClick(QWidget *widget)
{
    // The press and release are addressed to the top-level window, so the widget's centre is
    // mapped into that window's coordinates and onto the screen. windowHandle() exists only once
    // the window has been shown, which is why callers show the page and wait for it to be exposed
    // first.
    QWidget *top = widget->window();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    // AsynchronousDelivery only queues the event. It reaches the widget when the event loop next
    // handles window-system events, which lets a test see whether the page's wait for its device
    // lets user input through.
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), local, global, Qt::LeftButton,
                                                       Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), local, global, Qt::NoButton,
                                                       Qt::LeftButton, QEvent::MouseButtonRelease);
}
#endif

} // namespace

// init gives every test a new device, dialog catcher and page aimed at that device's
// pseudo-terminal. cleanup tears them down page first, so no page outlives the device it talks to.
class tst_DTMWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void freshPage();
    void widgetStates();
    void commands_data();
    void commands();
    void events_data();
    void events();
    void silentDevice();
    void unopenablePort();
    void sweepVisitsChannelsAndWraps();
    void sweepWithMinAboveMax();
    void stopDuringAWaitActsAfterTheStep_data();
    void stopDuringAWaitActsAfterTheStep();
    void leavingDuringAWaitActsAfterTheStep();
    void otherClicksDuringAWaitActAfterTheStep();
    void pageDeletedDuringAWait_data();
    void pageDeletedDuringAWait();
    void boardList();
    void programWithoutBoard();
    void programsTheTestFirmware();

private:
    template<typename T>
    T *widget(const char *name) { return child<T>(m_page, name); }
    void setMode(bool transmit) { widget<QRadioButton>(transmit ? "tx" : "rx")->setChecked(true); }
    // Start and Stop are the same button, so each call toggles. The first call starts a test and
    // the next stops it, which the pairs of start() calls below rely on.
    void start() { widget<QPushButton>("startButton")->click(); }
    // A motherboard with that module in its socket, found by the manager.
    int plugIn(const std::shared_ptr<usbemu::MotherboardModel> &model, uchar moduleId, const std::string &serial);

    // Becomes the working directory for the whole run, because programming and the chip module use
    // relative folders. It is removed when the test object is destroyed.
    QTemporaryDir m_workFolder;
    // Restored in cleanupTestCase, before the temporary folder is removed.
    QString m_savedFolder;
    ConnectionManager *m_manager = nullptr;
    // Held by unique_ptr so cleanup can destroy the device and the catcher after the page, in that
    // order.
    std::unique_ptr<DtmDevice> m_device;
    std::unique_ptr<DialogCatcher> m_catcher;
    // A QPointer because some tests delete the page themselves. It then reads null, and cleanup's
    // delete of a null pointer does nothing.
    QPointer<DTMWidget> m_page;
};

void tst_DTMWidget::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    // Empties the emulated USB bus before the manager is fetched, so no board is present at the
    // start.
    usbemu::reset();
    m_manager = ConnectionManager::Instance();
    // Programming reads "./hex/set_in_test_mode.hex"; the chip module keeps
    // its read-back copies in "./test".
    m_savedFolder = QDir::currentPath();
    QVERIFY(m_workFolder.isValid());
    // The working directory must change before the mkpath and copy calls, whose relative paths
    // resolve against it.
    QVERIFY(QDir::setCurrent(m_workFolder.path()));
    QVERIFY(QDir().mkpath(QStringLiteral("hex")));
    QVERIFY(QDir().mkpath(QStringLiteral("test")));
    // If CORVO_TEST_DATA is unset, the source becomes "/data/..." and the copy fails, which stops
    // the run here. QFile::copy also refuses an existing target, which the fresh folder never has.
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVO_TEST_DATA") + QStringLiteral("/data/set_in_test_mode.hex"),
                        QStringLiteral("hex/set_in_test_mode.hex")));
}

void tst_DTMWidget::cleanupTestCase()
{
    // stop() asks the manager to finish and wait() blocks until it has, so it is not deleted while
    // still running.
    m_manager->stop();
    m_manager->wait();
    delete m_manager;
    // The bus is emptied after the manager is gone. The saved directory is restored before the
    // temporary folder's destructor removes it.
    usbemu::reset();
    QDir::setCurrent(m_savedFolder);
}

void tst_DTMWidget::init()
{
    // Made before the page, so it is in place for every box the test triggers.
    m_catcher = std::make_unique<DialogCatcher>();
    m_device = std::make_unique<DtmDevice>();
    QVERIFY(m_device->isValid());
    m_page = new DTMWidget;
    // Typing the slave path as edit text selects the pseudo-terminal, which appears in no port
    // list.
    widget<ComportSelectorComboBox>("comport")->setEditText(m_device->slavePath());
}

void tst_DTMWidget::cleanup()
{
    delete m_page;
    // Waits until no modal box is left open, so the next test does not begin with one showing.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    m_device.reset();
    m_catcher.reset();
}

int tst_DTMWidget::plugIn(const std::shared_ptr<usbemu::MotherboardModel> &model, uchar moduleId,
                          const std::string &serial)
{
    // The module id goes into the second hardware id. That is how QenB2Id and QenL3Id make a board
    // that does or does not run the test firmware.
    model->setHardwareIds(1, moduleId, 0);
    model->setVoltage(33);
    // The chip starts factory fresh, so programsTheTestFirmware reads back only what programming
    // wrote.
    qenl3chip::makeFactoryFresh(model->chip(0));
    model->plugIn(serial);
    // update() asks the manager to look at the bus for the newly plugged board.
    m_manager->update();
    int id = -1;
    // qWaitFor runs the event loop and polls the board list for up to Timeout, matching by serial
    // number. If two boards shared a serial the last key seen would win, so each caller gives its
    // board its own serial.
    const bool found = QTest::qWaitFor([&] {
        QMapIterator<int, Connectable *> boards = m_manager->getBoardIterator();
        while (boards.hasNext()) {
            boards.next();
            if (boards.value()->getBoardSerialNumber() == QByteArray::fromStdString(serial))
                id = boards.key();
        }
        return id >= 0;
    }, Timeout);
    // Returns -1 when the board never appeared; callers check this with QVERIFY(id >= 0).
    return found ? id : -1;
}

void tst_DTMWidget::freshPage()
{
    QCOMPARE(m_page->title(), QStringLiteral("Direct Test Mode UART interface"));
    QCOMPARE(m_page->helpPage(), QStringLiteral("bluetooth/doc/direct_test_mode"));
    QVERIFY(m_page->deleteWhenLeft());
    QVERIFY(!m_page->hidesLogView());
    QCOMPARE(m_page->maximumWidth(), 800);

    QCOMPARE(widget<QSpinBox>("channel")->value(), 19);
    QCOMPARE(widget<QSpinBox>("minChannel")->value(), 0);
    QCOMPARE(widget<QSpinBox>("maxChannel")->value(), 39);
    QCOMPARE(widget<QSpinBox>("packetLength")->minimum(), 1);
    QCOMPARE(widget<QSpinBox>("packetLength")->maximum(), 37);
    QCOMPARE(widget<QSpinBox>("sweeptime")->suffix(), QStringLiteral(" sec"));
    QCOMPARE(widget<QSpinBox>("sweeptime")->minimum(), 1);
    QCOMPARE(widget<QSpinBox>("sweeptime")->maximum(), 10);
    QVERIFY(widget<QRadioButton>("tx")->isChecked());
    QVERIFY(widget<QRadioButton>("single")->isChecked());
    QVERIFY(!widget<QWidget>("singleDummyWidget")->isHidden());
    QVERIFY(widget<QWidget>("sweepDummyWidget")->isHidden());
    QCOMPARE(widget<QLabel>("reportLabel")->text(), QStringLiteral("N/A"));
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Start test"));
    QVERIFY(widget<QLabel>("headerLabel")->font().bold());

    // Each entry is text=data, and the data differs from the index. Index 1 is PRBS9 with data 0,
    // and index 3 is 11110000 with data 1; the tests below choose payloads by index.
    auto *payload = widget<QComboBox>("payloadModel");
    QStringList entries;
    for (int i = 0; i < payload->count(); ++i)
        entries << payload->itemText(i) + QLatin1Char('=') + payload->itemData(i).toString();
    QCOMPARE(entries, (QStringList{"Constant carrier=3", "PRBS9=0", "10101010=2", "11110000=1"}));

    // Exactly one rule: ports with that vendor and product id are highlighted as QenB9.
    const QList<QObject *> rules = widget<ComportSelectorComboBox>("comport")->highlightRules();
    QCOMPARE(rules.size(), 1);
    QCOMPARE(rules.first()->property("vid").toInt(), 0x0403);
    QCOMPARE(rules.first()->property("pid").toInt(), 0x91C1);
    QCOMPARE(rules.first()->property("highlight").toString(), QStringLiteral("QenB9"));
}

void tst_DTMWidget::widgetStates()
{
    // Constant carrier has no payload length; Receive takes neither.
    auto *payload = widget<QComboBox>("payloadModel");
    auto *length = widget<QSpinBox>("packetLength");
    // Index 0 is Constant carrier, which disables the length. Index 1, PRBS9, enables it again.
    payload->setCurrentIndex(0);
    QVERIFY(payload->isEnabled());
    QVERIFY(!length->isEnabled());
    payload->setCurrentIndex(1);
    QVERIFY(length->isEnabled());
    // In receive mode both the payload and the length are disabled, whichever payload is chosen.
    setMode(false);
    QVERIFY(!payload->isEnabled());
    QVERIFY(!length->isEnabled());
    setMode(true);

    // Sweep swaps which of the two placeholder widgets is hidden.
    widget<QRadioButton>("sweep")->setChecked(true);
    QVERIFY(widget<QWidget>("singleDummyWidget")->isHidden());
    QVERIFY(!widget<QWidget>("sweepDummyWidget")->isHidden());
    widget<QRadioButton>("single")->setChecked(true);

    // While a test runs, only Stop is left to press.
    start();
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Stop test"));
    for (const char *name : {"tx", "rx", "single", "sweep", "channel", "minChannel", "maxChannel", "sweeptime",
                             "comport", "payloadModel", "packetLength"})
        QVERIFY2(!widget<QWidget>(name)->isEnabled(), name);
    start();
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Start test"));
    // After Stop only these are checked for being enabled again. The sweep-only spin boxes are not
    // among them.
    for (const char *name : {"tx", "rx", "single", "sweep", "channel", "comport", "payloadModel", "packetLength"})
        QVERIFY2(widget<QWidget>(name)->isEnabled(), name);
}

void tst_DTMWidget::commands_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("channel");
    // An index into payloadModel, not the entry's data.
    QTest::addColumn<int>("payload");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("setup");

    // Each row pairs widget settings with the exact two setup bytes the device must receive. The
    // constant-carrier row sets length 5 even though that payload disables the length box.
    QTest::newRow("transmit, channel 19, PRBS9, 37 bytes") << true << 19 << 1 << 37 << bytes({0x93, 0x94});
    QTest::newRow("receive, channel 0") << false << 0 << 1 << 37 << bytes({0x40, 0x94});
    QTest::newRow("receive, channel 39, 11110000, 1 byte") << false << 39 << 3 << 1 << bytes({0x67, 0x05});
    QTest::newRow("constant carrier keeps the length") << true << 2 << 0 << 5 << bytes({0x82, 0x17});
    QTest::newRow("10101010, 37 bytes") << true << 39 << 2 << 37 << bytes({0xa7, 0x96});
    QTest::newRow("11110000, 1 byte") << true << 0 << 3 << 1 << bytes({0x80, 0x05});
}

void tst_DTMWidget::commands()
{
    QFETCH(bool, transmit);
    QFETCH(int, channel);
    QFETCH(int, payload);
    QFETCH(int, length);
    QFETCH(QByteArray, setup);

    setMode(transmit);
    widget<QSpinBox>("channel")->setValue(channel);
    widget<QComboBox>("payloadModel")->setCurrentIndex(payload);
    widget<QSpinBox>("packetLength")->setValue(length);

    start();
    // Start sends only the setup command. It opens the line at 19200 baud, 8 data bits, no parity,
    // one stop bit and no flow control.
    QCOMPARE(m_device->commands(), QList<QByteArray>{setup});
    const PtyPeer::LineSettings line = m_device->lineSettings();
    QCOMPARE(line.baudRate, 19200);
    QCOMPARE(line.dataBits, 8);
    QVERIFY(!line.parity);
    QCOMPARE(line.stopBits, 1);
    QVERIFY(!line.hardwareFlowControl);
    QVERIFY(!line.softwareFlowControl);

    start();
    // Stop adds the test-end command after the setup.
    QCOMPARE(m_device->commands(), (QList<QByteArray>{setup, TestEnd}));
    QVERIFY(m_catcher->boxes.isEmpty());

    // The next Start opens the port again.
    start();
    // The third command is the new test's setup. The fourth start() stops it, so cleanup finds the
    // page idle.
    QCOMPARE(m_device->commands().size(), 3);
    start();
}

void tst_DTMWidget::events_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QString>("report");

    // The expected reports fit the low 15 bits of the two event bytes: 80 05 gives 5, 81 00 gives
    // 256 and ff ff gives 0x7fff = 32767. 00 00 is a status event, which Receive mode reports as
    // an error.
    QTest::newRow("packet report") << false << bytes({0x80, 0x05}) << "5";
    QTest::newRow("largest packet report") << false << bytes({0xff, 0xff}) << "32767";
    QTest::newRow("high byte counts") << false << bytes({0x81, 0x00}) << "256";
    QTest::newRow("status event in Receive mode") << false << bytes({0x00, 0x00}) << "An error has occured";
    // In Transmit mode the report is "N/A" whatever event arrives.
    QTest::newRow("packet report in Transmit mode") << true << bytes({0x80, 0x05}) << "N/A";
    QTest::newRow("status event in Transmit mode") << true << bytes({0x00, 0x01}) << "N/A";
}

void tst_DTMWidget::events()
{
    QFETCH(bool, transmit);
    QFETCH(QByteArray, event);
    QFETCH(QString, report);

    setMode(transmit);
    // Overwriting the label first shows that "N/A" in the transmit rows is written by the page,
    // not left from startup.
    widget<QLabel>("reportLabel")->setText(QStringLiteral("before"));
    // A status event is queued ahead of the row's event. After one Start and Stop, the label must
    // show the row's report.
    m_device->queueEvent(bytes({0x00, 0x00}));
    m_device->queueEvent(event);
    start();
    start();
    QCOMPARE(widget<QLabel>("reportLabel")->text(), report);
    QVERIFY(m_catcher->boxes.isEmpty());

    // The device's own count in a receiver test.
    if (!transmit) {
        // setPacketCount makes the device answer with its own count. The label must show that
        // count after another Start and Stop.
        m_device->setPacketCount(1234);
        start();
        start();
        QCOMPARE(widget<QLabel>("reportLabel")->text(), QStringLiteral("1234"));
    }
}

void tst_DTMWidget::silentDevice()
{
    // A silent device never answers, so Start blocks until the page gives up. The measured time
    // shows it waited at least 600 ms first.
    m_device->setSilent(true);
    QElapsedTimer elapsed;
    elapsed.start();
    start();
    QVERIFY(elapsed.elapsed() >= 600);
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Serial port problems"));
    QCOMPARE(m_catcher->boxes.first().text,
             QStringLiteral("An error has occured in the serial connection.\r\n"
                            "Please ensure that everything is connected correctly"));
    QCOMPARE(widget<QLabel>("reportLabel")->text(), QStringLiteral("A UART read error has occured."));
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Start test"));
    QVERIFY(widget<QWidget>("tx")->isEnabled());

    // Once the device answers again, the next Start runs a test.
    m_device->setSilent(false);
    // Cleared so the count below holds only the recovered test's setup and test end.
    m_device->clearCommands();
    start();
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Stop test"));
    start();
    QCOMPARE(m_device->commands().size(), 2);
    // Still one box: the recovered test raises none of its own.
    QCOMPARE(m_catcher->boxes.size(), 1);
}

void tst_DTMWidget::unopenablePort()
{
    // A path inside the temporary folder that is never created, so opening it must fail.
    widget<ComportSelectorComboBox>("comport")->setEditText(m_workFolder.filePath(QStringLiteral("no-such-tty")));
    start();
    QCOMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Could not open"));
    QCOMPARE(m_catcher->boxes.first().text, QStringLiteral("Could not open the selected COM port. Aborting"));
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Start test"));
}

// Min 37, max 39, one second per channel: 37, 38, 39, 37; each step ends the
// test on the previous channel. Stop between two steps ends the test at
// once, and the pending step never runs.
void tst_DTMWidget::sweepVisitsChannelsAndWraps()
{
    setMode(false);
    widget<QRadioButton>("sweep")->setChecked(true);
    widget<QSpinBox>("minChannel")->setValue(37);
    widget<QSpinBox>("maxChannel")->setValue(39);
    widget<QSpinBox>("sweeptime")->setValue(1);
    m_device->setPacketCount(7);

    QElapsedTimer elapsed;
    elapsed.start();
    start();
    // Start opens the sweep with a test end and then the setup for the minimum channel.
    QCOMPARE(hex(m_device->commands()), QStringLiteral("c000 6507"));
    // Eight commands means the opening pair plus a test end and setup for each of three one-second
    // steps, so at least 3000 ms must pass.
    QTRY_COMPARE_WITH_TIMEOUT(m_device->commands().size(), 8, Timeout);
    QVERIFY(elapsed.elapsed() >= 3000);
    QCOMPARE(hex(m_device->commands()), QStringLiteral("c000 6507 c000 6607 c000 6707 c000 6507"));
    QCOMPARE(widget<QLabel>("reportLabel")->text(), QStringLiteral("7"));

    start();
    // Stop sends one test end, making nine. The 1.5 s wait is longer than a step, so a step still
    // scheduled would show up as a tenth command.
    QCOMPARE(hex(m_device->commands()), QStringLiteral("c000 6507 c000 6607 c000 6707 c000 6507 c000"));
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Start test"));
    QTest::qWait(1500);
    QCOMPARE(m_device->commands().size(), 9);
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_DTMWidget::sweepWithMinAboveMax()
{
    // With min 5 above max 2, the expected string shows the same setup sent each time instead of a
    // walk between channels.
    widget<QRadioButton>("sweep")->setChecked(true);
    widget<QSpinBox>("minChannel")->setValue(5);
    widget<QSpinBox>("maxChannel")->setValue(2);
    widget<QComboBox>("payloadModel")->setCurrentIndex(0);
    start();
    // Four commands is the opening pair plus one step. Stop then adds the fifth.
    QTRY_COMPARE_WITH_TIMEOUT(m_device->commands().size(), 4, Timeout);
    start();
    QCOMPARE(hex(m_device->commands()), QStringLiteral("c000 8507 c000 8507 c000"));
}

void tst_DTMWidget::stopDuringAWaitActsAfterTheStep_data()
{
    QTest::addColumn<bool>("sweep");
    QTest::addColumn<QString>("sequence");
    // Stop is clicked while the step waits for the event of its test end.
    QTest::newRow("single channel") << false << "9348 c000";
    // In a sweep the click arrives with the second test end, the third command. The step still
    // sends its setup (8b48) before Stop's test end, five commands in all.
    QTest::newRow("sweep") << true << "c000 8a48 c000 8b48 c000";
}

void tst_DTMWidget::stopDuringAWaitActsAfterTheStep()
{
#ifndef CORVO_WINDOW_SYSTEM_INPUT
    QSKIP("Needs Qt's window-system interface (qtbase5-private-dev)");
#else
    QFETCH(bool, sweep);
    QFETCH(QString, sequence);

    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    widget<QComboBox>("payloadModel")->setCurrentIndex(1);
    widget<QSpinBox>("packetLength")->setValue(18);
    widget<QSpinBox>("minChannel")->setValue(10);
    widget<QSpinBox>("channel")->setValue(19);
    widget<QRadioButton>(sweep ? "sweep" : "single")->setChecked(true);
    // Each answer is delayed 300 ms, so a click posted on receipt of a command lands while the
    // page waits.
    m_device->setAnswerDelay(300);

    // The first command of the test is the one to interrupt in a single
    // test, the second test end in a sweep.
    const int interrupted = sweep ? 3 : 1;
    auto *stop = widget<QPushButton>("startButton");
    // Fires as the device receives each command, and posts the click only at the chosen count.
    connect(m_device.get(), &DtmDevice::commandReceived, this, [&] {
        if (m_device->commands().size() == interrupted)
            postClick(stop);
    });
    start();
    QTRY_COMPARE_WITH_TIMEOUT(hex(m_device->commands()), sequence, Timeout);
    QTRY_COMPARE(stop->text(), QStringLiteral("Start test"));
    // Once the button reads Start again, this wait checks that no further step sends anything.
    QTest::qWait(1500);
    QCOMPARE(hex(m_device->commands()), sequence);
    QVERIFY(m_catcher->boxes.isEmpty());
#endif
}

// The host deletes a page it leaves; a click on another page while the page
// waits for its device takes effect once the step is over.
void tst_DTMWidget::leavingDuringAWaitActsAfterTheStep()
{
#ifndef CORVO_WINDOW_SYSTEM_INPUT
    QSKIP("Needs Qt's window-system interface (qtbase5-private-dev)");
#else
    QWidget host;
    // Clicking the host's other button schedules the page's deletion, like a host that deletes a
    // page it leaves.
    auto *layout = new QVBoxLayout(&host);
    auto *otherPage = new QPushButton(QStringLiteral("Dispatcher"), &host);
    layout->addWidget(otherPage);
    layout->addWidget(m_page);
    connect(otherPage, &QPushButton::clicked, m_page, &QObject::deleteLater);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    m_device->setAnswerDelay(300);
    bool stepFinishedFirst = false;
    // Every command the device receives posts a click on the other button, so the page is asked to
    // go while it waits for the answer.
    connect(m_device.get(), &DtmDevice::commandReceived, this, [&] { postClick(otherPage); });
    // At destruction, exactly one sent answer means the step's wait ended before the deletion ran.
    connect(m_page, &QObject::destroyed, this, [&] { stepFinishedFirst = m_device->eventsSent() == 1; });
    start();
    // start() returns with the page still alive, because deleteLater acts only once control is
    // back in the event loop.
    QVERIFY(m_page);
    QTRY_VERIFY(!m_page);
    QVERIFY(stepFinishedFirst);
    // Only the setup reached the device; once the page is gone, no test end is sent.
    QCOMPARE(hex(m_device->commands()), QStringLiteral("9307"));
#endif
}

// Any other click (here Program, with no board) waits as well: nothing runs
// inside the step's wait.
void tst_DTMWidget::otherClicksDuringAWaitActAfterTheStep()
{
#ifndef CORVO_WINDOW_SYSTEM_INPUT
    QSKIP("Needs Qt's window-system interface (qtbase5-private-dev)");
#else
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    m_device->setAnswerDelay(300);
    int answersBeforeBox = -1;
    m_catcher->onBox = [&](QMessageBox *) {
        answersBeforeBox = m_device->eventsSent();
        return false;
    };
    auto *program = widget<QPushButton>("programButton");
    connect(m_device.get(), &DtmDevice::commandReceived, this, [&] { postClick(program); });
    start();
    QTRY_COMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Board not connected"));
    // One answer before the box means the Program click was handled only after the step's wait
    // ended.
    QCOMPARE(answersBeforeBox, 1);
    // The test is still running, so the final start() stops it before cleanup.
    QCOMPARE(widget<QPushButton>("startButton")->text(), QStringLiteral("Stop test"));
    start();
#endif
}

void tst_DTMWidget::pageDeletedDuringAWait_data()
{
    QTest::addColumn<bool>("outright");
    QTest::newRow("deleteLater") << false;
    QTest::newRow("delete") << true;
}

// Deleted from a timer while a step waits: deleteLater waits for the step,
// an outright delete ends the wait and nothing touches the page again.
void tst_DTMWidget::pageDeletedDuringAWait()
{
    QFETCH(bool, outright);
    m_device->setAnswerDelay(300);
    QPointer<DTMWidget> page = m_page;
    bool aliveDuringWait = false;
    // At 50 ms the page is deleted, inside the 300 ms the step waits for its answer. The
    // deleteLater row shows these timers fire while invokeMethod is still inside that wait.
    QTimer::singleShot(50, this, [&] {
        if (outright)
            delete page;
        else
            page->deleteLater();
    });
    // Reading the QPointer at 150 ms tells whether the page still exists at that moment.
    QTimer::singleShot(150, this, [&] { aliveDuringWait = page; });
    bool answeredBeforeDeletion = false;
    connect(page, &QObject::destroyed, this, [&] { answeredBeforeDeletion = m_device->eventsSent() == 1; });
    // The page lives in this thread, so invokeMethod calls startTest directly and returns only
    // when the step is over or its wait has ended.
    QMetaObject::invokeMethod(page, "startTest");
    QCOMPARE(aliveDuringWait, !outright);
    QTRY_VERIFY(!page);
    // deleteLater lets the answer arrive first; an outright delete destroys the page before it
    // does.
    QCOMPARE(answeredBeforeDeletion, !outright);
    // 400 ms exceeds the 300 ms answer delay, so a late test end from the deleted page would show
    // in the check below.
    QTest::qWait(400);
    QCOMPARE(hex(m_device->commands()), QStringLiteral("9307"));
    QVERIFY(m_catcher->boxes.isEmpty());
}

void tst_DTMWidget::boardList()
{
    auto dtmBoard = usbemu::MotherboardModel::create();
    auto otherBoard = usbemu::MotherboardModel::create();
    const int dtmId = plugIn(dtmBoard, QenB2Id, "QENM5-DTM");
    const int otherId = plugIn(otherBoard, QenL3Id, "QENM5-OTHER");
    QVERIFY(dtmId >= 0);
    QVERIFY(otherId >= 0);

    auto *boards = widget<QComboBox>("programBoardSelector");
    m_page->boardUpdate();
    m_page->boardUpdate();
    // Only the QenB2 board is listed, and the repeated boardUpdate does not add it twice.
    QCOMPARE(boards->count(), 1);
    QCOMPARE(boards->itemText(0), QStringLiteral("Board %1").arg(dtmId));
    QCOMPARE(boards->itemData(0).toInt(), dtmId);

    // A second QenB2 board: the chosen one stays chosen, in id order.
    auto secondBoard = usbemu::MotherboardModel::create();
    const int secondId = plugIn(secondBoard, QenB2Id, "QENM5-DTM2");
    QVERIFY(secondId > dtmId);
    m_page->boardUpdate();
    // Choosing the second entry and updating again keeps that choice, with the older board still
    // first.
    boards->setCurrentIndex(1);
    m_page->boardUpdate();
    QCOMPARE(boards->count(), 2);
    QCOMPARE(boards->itemText(0), QStringLiteral("Board %1").arg(dtmId));
    QCOMPARE(boards->currentText(), QStringLiteral("Board %1").arg(secondId));

    for (const auto &model : {dtmBoard, otherBoard, secondBoard})
        model->unplug();
    m_manager->update();
    // Waits until the manager has dropped both listed boards, so the last update sees an empty
    // board list.
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->getBoardByID(dtmId), Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->getBoardByID(secondId), Timeout);
    m_page->boardUpdate();
    QCOMPARE(boards->count(), 0);
}

void tst_DTMWidget::programWithoutBoard()
{
    m_page->boardUpdate();
    QCOMPARE(widget<QComboBox>("programBoardSelector")->count(), 0);
    // With an empty selector, Program shows the box instead of programming.
    widget<QPushButton>("programButton")->click();
    QTRY_COMPARE(m_catcher->boxes.size(), 1);
    QCOMPARE(m_catcher->boxes.first().title, QStringLiteral("Board not connected"));
}

void tst_DTMWidget::programsTheTestFirmware()
{
    auto board = usbemu::MotherboardModel::create();
    const int id = plugIn(board, QenB2Id, "QENM5-FIRMWARE");
    QVERIFY(id >= 0);
    m_page->boardUpdate();
    // The only QenB2 board is chosen without any user action.
    QCOMPARE(widget<QComboBox>("programBoardSelector")->currentData().toInt(), id);

    LogRecorder log(m_page.data());
    // programmingDone carries a success flag as its first argument, checked below.
    QSignalSpy done(m_page.data(), &BaseWidget::programmingDone);
    widget<QPushButton>("programButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, Timeout);
    QVERIFY(done.first().first().toBool());
    QVERIFY(log.shown().contains(QStringLiteral("1 DTM selector is now programmed onto the device.")));
    // Reads the image back from flash: its first three bytes and the 30 bytes at 0x100.
    const usbemu::Bytes start = board->chip(0).flash(0, 3);
    QCOMPARE(qenl3chip::toQByteArray(start), bytes({0x02, 0x01, 0x00}));
    QCOMPARE(qenl3chip::toQByteArray(board->chip(0).flash(0x100, 30)), QByteArray("CORVO DTM SELECTOR TEST IMAGE\0", 30));
    QVERIFY(m_catcher->boxes.isEmpty());

    // Unplugged and awaited, so no board is left on the bus when the run ends.
    board->unplug();
    m_manager->update();
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->getBoardByID(id), Timeout);
}

QTEST_MAIN(tst_DTMWidget)
#include "tst_dtmwidget.moc"
