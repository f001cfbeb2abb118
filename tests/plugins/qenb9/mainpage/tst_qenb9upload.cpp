// The upload of the configuration to a QenB9 on a serial port, end to end:
// the reset pulse on the FTDI chip behind the port (the stand-in D2XX
// driver), the generation with our vireo_setup_cfg stand-in sending the
// command stream to a QenB9 responder on a pseudo-terminal, the boxes the
// user sees, and the window going on meanwhile, whatever the line does.
//
// One source, two test programs (see CMakeLists.txt): CORVO_FTD2XX_STAND_IN
// is "full" when the stand-in driver lies beside the program, "nolibrary"
// when there is no driver at all.
#include "mainpagefixture.h"

#include "ftd2xxemulator.h"
#include "processresources.h"
#include "qenb9responder.h"

#include <comportselectorcombobox.h>

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWizard>

using namespace mainpage;
using processresources::descriptorsOn;
using processresources::threadCount;

namespace {

const char kitCable[] = "QENB9KIT";
const QStringList otherCables{QStringLiteral("FT0AB12"), QStringLiteral("FT9ZZ01")};
const QStringList pulseAndRelease{"c4/20", "cc/20", "c4/20", "40/20"};

const QString successBox =
    QStringLiteral("Upload successfull: Configuration uploaded successfully to the device.");
const QString otpQuestion = QStringLiteral(
    "Uploading to OTP: You have now chosen to upload the configuration to OTP on the device.\n\nThis will "
    "result in a device that you can not modify afterwards, so you should be completly sure that this is "
    "what you want to do.");
const QString canceledBox = QStringLiteral("Uploading canceled: Upload of configuration canceled by user.");

bool driverBeside()
{
    return qgetenv("CORVO_FTD2XX_STAND_IN") == "full";
}

ftd2xxemu::Control *emulator()
{
    if (!driverBeside())
        return nullptr;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

// "mask/mode" of every FT_SetBitMode on the device.
QStringList bitModes(const QString &serial)
{
    QStringList modes;
    if (ftd2xxemu::Control *emu = emulator()) {
        for (const ftd2xxemu::BitModeChange &change : emu->bitModeChanges(serial.toStdString()))
            modes << QStringLiteral("%1/%2").arg(change.mask, 2, 16, QLatin1Char('0')).arg(change.mode, 2, 16, QLatin1Char('0'));
    }
    return modes;
}

int portNumber(const QString &devicePath)
{
    return devicePath.mid(devicePath.lastIndexOf(QLatin1Char('/')) + 1).toInt();
}

std::vector<std::vector<uint8_t>> framesOf(const QByteArray &stream)
{
    return QenB9Responder::splitFrames(std::vector<uint8_t>(stream.begin(), stream.end()));
}

// Whether the page shows that it is uploading: the wait cursor, and no
// button that generates a configuration can be pressed.
bool showsBusy(const QWidget *page)
{
    bool busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    for (const char *button : generatingButtons)
        busy = busy && !child<QPushButton>(page, button)->isEnabled();
    return busy;
}

// The longest time between two ticks of a timer of the GUI thread, and
// between the start and the first tick, until stop().
class TickGaps : public QObject
{
public:
    TickGaps()
    {
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        clock.start();
        timer.start(20);
    }
    qint64 stop()
    {
        tick();
        timer.stop();
        return longest;
    }

private:
    void tick()
    {
        longest = qMax(longest, clock.restart());
    }

    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

} // namespace

class tst_QenB9Upload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void upload_data();
    void upload();
    void otpNotConfirmed_data();
    void otpNotConfirmed();
    void failedGenerationReleasesThePins();
    void noPortSelected();
    void endsOnAnyLine_data();
    void endsOnAnyLine();
    void leavingCancelsTheUpload();

private:
    // Answers the OTP question with otpAnswer and every other box with Ok.
    void answerBoxes(QMessageBox::StandardButton otpAnswer);

    std::unique_ptr<QenB9Widget> page;
    std::unique_ptr<QenB9Responder> device;
    std::unique_ptr<DialogCatcher> catcher;
    bool cancelIsTheDefault = false;
};

void tst_QenB9Upload::initTestCase()
{
    if (driverBeside())
        QVERIFY(emulator());
    else
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so")));
}

void tst_QenB9Upload::init()
{
    page = newPage();
    device = std::make_unique<QenB9Responder>();
    QVERIFY2(device->isOpen(), qPrintable(device->errorText()));
    choosePort(page.get(), device->portName());
    if (ftd2xxemu::Control *emu = emulator()) {
        emu->reset();
        // The Linux driver cannot tell COM numbers; the stand-in can, so the
        // pseudo-terminal, which has no USB serial number, is found by its.
        emu->addDevice(otherCables.at(0).toStdString(), portNumber(device->portName()) + 1);
        emu->addDevice(kitCable, portNumber(device->portName()), 0x91C1);
        // Never the pseudo-terminal's own number, whichever it got.
        emu->addDevice(otherCables.at(1).toStdString(), portNumber(device->portName()) + 2);
    }
    catcher = std::make_unique<DialogCatcher>();
}

void tst_QenB9Upload::cleanup()
{
    catcher.reset();
    page.reset();
    device.reset();
}

void tst_QenB9Upload::cleanupTestCase()
{
    if (ftd2xxemu::Control *emu = emulator())
        QCOMPARE(emu->openHandleCount(), 0);
    stopConnectionManager();
}

void tst_QenB9Upload::answerBoxes(QMessageBox::StandardButton otpAnswer)
{
    catcher->onBox = [this, otpAnswer](QMessageBox *box) {
        if (box->icon() == QMessageBox::Critical) {
            // Cancel unless the user chooses otherwise.
            cancelIsTheDefault = box->defaultButton() == qobject_cast<QPushButton *>(box->button(QMessageBox::Cancel));
            box->button(otpAnswer)->click();
        } else {
            box->button(QMessageBox::Ok)->click();
        }
        return true;
    };
}

void tst_QenB9Upload::upload_data()
{
    QTest::addColumn<bool>("otp");
    QTest::addColumn<bool>("kitCableListed");
    QTest::newRow("RAM") << false << true;
    QTest::newRow("OTP confirmed") << true << true;
    // No FTDI device has the port: no pin is touched, the upload still runs.
    QTest::newRow("no FTDI device behind the port") << false << false;
}

void tst_QenB9Upload::upload()
{
    QFETCH(bool, otp);
    QFETCH(bool, kitCableListed);
    if (!kitCableListed) {
        if (ftd2xxemu::Control *emu = emulator())
            emu->removeDevice(kitCable);
    }
    child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(otp ? 1 : 0);
    const QByteArray stream = generatedConfiguration();
    QVERIFY(!stream.isEmpty());
    answerBoxes(QMessageBox::Ok);

    click(page.get(), "uploadConfiguration");
    QVERIFY(uploadEnds(page.get()));

    // The device got the whole stream, for the memory chosen.
    const auto frames = device->frames();
    QVERIFY(frames == framesOf(stream));
    QCOMPARE(frames.back()[2], uint8_t(0x1F));
    QCOMPARE(frames.back()[4], uint8_t(otp ? 2 : 1));
    QCOMPARE(boxTexts(*catcher), otp ? QStringList({otpQuestion, successBox}) : QStringList(successBox));

    // The reset line of the port's own FTDI chip, and of no other.
    const bool pulsed = driverBeside() && kitCableListed;
    QCOMPARE(bitModes(kitCable), pulsed ? pulseAndRelease : QStringList());
    for (const QString &other : otherCables)
        QVERIFY(bitModes(other).isEmpty());
    if (pulsed) {
        const std::vector<ftd2xxemu::BitModeChange> changes = emulator()->bitModeChanges(kitCable);
        QVERIFY(changes.at(2).atMilliseconds - changes.at(1).atMilliseconds >= 100);
        QVERIFY(changes.at(3).atMilliseconds - changes.at(2).atMilliseconds >= 100);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_QenB9Upload::otpNotConfirmed_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    QTest::newRow("closed") << int(QMessageBox::Escape);
}

void tst_QenB9Upload::otpNotConfirmed()
{
    QFETCH(int, answer);
    child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(1);
    if (answer == QMessageBox::Escape) {
        catcher->onBox = [](QMessageBox *box) {
            if (box->icon() == QMessageBox::Critical)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::Ok)->click();
            return true;
        };
    } else {
        answerBoxes(QMessageBox::StandardButton(answer));
    }

    click(page.get(), "uploadConfiguration");

    QCOMPARE(boxTexts(*catcher), QStringList({otpQuestion, canceledBox}));
    QCOMPARE(catcher->boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(catcher->boxes.first().buttons.size(), 2);
    if (answer != QMessageBox::Escape)
        QVERIFY(cancelIsTheDefault);
    QTest::qWait(100);
    QVERIFY(device->received().empty());
    QVERIFY(bitModes(kitCable).isEmpty());
}

void tst_QenB9Upload::failedGenerationReleasesThePins()
{
    // The library refuses a fast advertising interval above the slow one.
    child<QDoubleSpinBox>(page.get(), "connectingSlowAdvertisement")->setValue(100);
    child<QDoubleSpinBox>(page.get(), "connectingFastAdvertisement")->setValue(200);
    answerBoxes(QMessageBox::Ok);

    click(page.get(), "uploadConfiguration");

    QCOMPARE(catcher->dialogs.size(), 1);
    QCOMPARE(catcher->dialogs.first().title, QStringLiteral("Generation failed"));
    QVERIFY(catcher->boxes.isEmpty());
    QVERIFY(device->received().empty());
    QCOMPARE(bitModes(kitCable), driverBeside() ? pulseAndRelease : QStringList());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_QenB9Upload::noPortSelected()
{
    // Without a port the configuration would be built and sent nowhere; the
    // user is told instead of being shown a success.
    choosePort(page.get(), QString());
    if (!child<ComportSelectorComboBox>(page.get(), "comPortListing")->portName().isEmpty())
        QSKIP("the system lists a serial port");
    answerBoxes(QMessageBox::Ok);
    click(page.get(), "uploadConfiguration");
    QCOMPARE(boxTexts(*catcher),
             QStringList("Upload configuration: No serial port is selected. Connect the QenB9 and choose its "
                         "serial port."));
    QVERIFY(bitModes(kitCable).isEmpty());
    if (ftd2xxemu::Control *emu = emulator())
        QVERIFY(emu->calls().empty());
}

void tst_QenB9Upload::endsOnAnyLine_data()
{
    QTest::addColumn<int>("line");    // -1: no answer at all
    QTest::addColumn<int>("boundMs"); // from the click to the end
    QTest::addColumn<int>("transmissions");
    QTest::addColumn<bool>("silent"); // the dialog says the device did not answer

    // Waiting for an answer that does not start takes 5 s, for one that
    // does not end 5568 ms; everything else is over at once.
    QTest::newRow("silent") << -1 << 7000 << 1 << true;
    QTest::newRow("noise without an END byte") << int(QenB9Responder::Line::Noise) << 3000 << 5 << false;
    QTest::newRow("garbage") << int(QenB9Responder::Line::Garbage) << 3000 << 5 << false;
    QTest::newRow("a byte every 200 ms, never an END byte")
        << int(QenB9Responder::Line::Trickle) << 7500 << 1 << false;
    QTest::newRow("gone in the middle of an answer") << int(QenB9Responder::Line::Vanish) << 3000 << 1 << false;
}

void tst_QenB9Upload::endsOnAnyLine()
{
    QFETCH(int, line);
    QFETCH(int, boundMs);
    QFETCH(int, transmissions);
    QFETCH(bool, silent);
    if (line < 0) {
        QenB9Responder::Answer silent;
        silent.fault = QenB9Responder::Fault::Silent;
        device->setDefaultAnswer(silent);
    } else {
        device->setLine(QenB9Responder::Line(line));
    }
    const std::vector<uint8_t> first = framesOf(generatedConfiguration()).front();
    answerBoxes(QMessageBox::Ok);
    auto *upload = child<QPushButton>(page.get(), "uploadConfiguration");
    // The wizard's configuration guide open on its upload page: its copies
    // of the buttons stay enabled.
    page->startWizard();
    auto *wizard = page->findChild<QWizard *>();
    QVERIFY(wizard && QTest::qWaitForWindowExposed(wizard));
    QCOMPARE(DialogCatcher::clickOn(child<QAbstractButton>(wizard->currentPage(), "stepByStepGuideButton")),
             QString());
    while (wizard->currentId() < 32)
        QCOMPARE(DialogCatcher::turnPage(wizard), QString());

    QElapsedTimer clock;
    clock.start();
    upload->click();
    // The click is back while the transfer goes on (the reset pulse is all
    // it waits for), and the page shows that it is busy.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY(showsBusy(page.get()));
    // A second start through the wizard's copy of the button, and the other
    // actions that generate, clicked there, are refused meanwhile.
    TickGaps gaps;
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(wizard->currentPage(), "uploadConfiguration")), QString());
    QCOMPARE(DialogCatcher::turnPage(wizard), QString());
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(wizard->currentPage(), "storeConfiguration")), QString());

    QVERIFY(uploadEnds(page.get(), boundMs + 5000));
    const qint64 elapsed = clock.elapsed();
    const qint64 longestGap = gaps.stop();
    QVERIFY2(elapsed < boundMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QVERIFY2(longestGap < 500, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));

    // The failure, as the generation reports it; no success.
    QCOMPARE(catcher->dialogs.size(), 1);
    QCOMPARE(catcher->dialogs.first().title, QStringLiteral("Generation failed"));
    const QString informative = catcher->dialogs.first().informative;
    QVERIFY2(informative.startsWith(QStringLiteral("Function: gen_cmds\nError code: Unknown failure in API\n")),
             qPrintable(informative));
    // Whether the device on that port said nothing at all.
    const QString noAnswer =
        QStringLiteral("The device on %1 did not answer within the deadline.").arg(device->portName());
    QCOMPARE(informative.contains(noAnswer), silent);
    QCOMPARE(informative.contains(QStringLiteral("Com port: ") + device->portName()), true);
    QVERIFY(catcher->boxes.isEmpty());
    QCOMPARE(catcher->fileDialogs, 0);
    // One transfer, of the first command only.
    QVERIFY(device->frames() == std::vector<std::vector<uint8_t>>(std::size_t(transmissions), first));
    // The page is back: pins released, cursor and buttons restored.
    QCOMPARE(bitModes(kitCable), driverBeside() ? pulseAndRelease : QStringList());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    for (const char *button : generatingButtons)
        QVERIFY2(child<QPushButton>(page.get(), button)->isEnabled(), button);
}

void tst_QenB9Upload::leavingCancelsTheUpload()
{
    // An answer that trickles in and never ends: the library would wait
    // 5568 ms for it.
    device->setLine(QenB9Responder::Line::Trickle);
    answerBoxes(QMessageBox::Ok);
    QStringList log;
    connect(page.get(), &BaseWidget::logmessage, this, [&log](CorvoStudio::LogLevel level, const QString &text) {
        log << QStringLiteral("%1 %2").arg(level).arg(text);
    });
    const int heldBefore = descriptorsOn(device->portName());
    const int threadsBefore = threadCount();
    click(page.get(), "uploadConfiguration");
    QVERIFY(device->waitForFrames(1, 5000));
    QCOMPARE(descriptorsOn(device->portName()), heldBefore + 1);
    QVERIFY(threadCount() > threadsBefore);

    // The page goes (the program closes): at once, and everything with it.
    QElapsedTimer clock;
    clock.start();
    page.reset();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(threadCount(), threadsBefore, 1000);
    QCOMPARE(descriptorsOn(device->portName()), heldBefore);
    QCOMPARE(bitModes(kitCable), driverBeside() ? pulseAndRelease : QStringList());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // A failure in the log; no success anywhere, and nothing to answer.
    QCOMPARE(log, QStringList(QStringLiteral("2 Upload of the configuration to %1 failed: the upload was cancelled.")
                                  .arg(device->portName())));
    QVERIFY(catcher->dialogs.isEmpty());
    QVERIFY(catcher->boxes.isEmpty());
    QCOMPARE(device->frames().size(), std::size_t(1));
}

QTEST_MAIN(tst_QenB9Upload)
#include "tst_qenb9upload.moc"
