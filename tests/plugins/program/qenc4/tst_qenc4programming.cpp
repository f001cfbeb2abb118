/*
 * Qt Test cases for the QenC4Programming page, which runs the qenjprog programmer and shows how it
 * went. Each case builds a page, connects it to m_probe, starts a run, then checks three things:
 * the arguments the programmer logged, the dialogs DialogCatcher caught, and how often
 * deviceProgramed fired. Runs are synchronous, so every check follows straight after the call that
 * starts them. init gives each case a fresh TMPDIR (m_temp), where the page makes its per-user
 * tool folder. m_work lasts the whole run and holds the log and the hex files. Environment
 * variables set the programmer's exit status and behaviour, and init clears them before each case.
 */
#include "qenc4programming.h"
#include "qenc4toolfolder.h"
#include "seggerboard.h"

#include "boardnotconnected.h"
#include "dialogcatcher.h"
#include "fakeprobe.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The QenC4 programming tabs: the programmer's command lines, how its
// results reach the user, its private folder and the Strata image's region 0
// length. The programmer here is a script (scriptedtool/qenjprog) compiled in
// as the page's tool resource; the J-Link library beside the test is the
// stand-in.
namespace {

// Carries the log path to the programmer; toolArguments and toolRan read that file back.
const char ToolLog[] = "QENC4_TOOL_LOG";
// Picks an unusual programmer behaviour: "crash", "hang" or "nul" (output holding a NUL byte).
// Unset means an ordinary run.
const char ToolMode[] = "QENC4_TOOL_MODE";
// The exit status the programmer ends with, as a decimal string. Unset, runs succeed with no
// dialog.
const char ToolExit[] = "QENC4_TOOL_EXIT";

// Returns the raw st_mode of the path itself, or 0 when lstat fails. lstat does not follow
// symlinks, so a link reports its own type. A missing path gives 0, so callers' S_ISDIR tests fail
// and their masked rights compare as 0.
mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

// Reads the whole file, or returns an empty array if it cannot be opened. A missing file and an
// empty file therefore look the same.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file, then writes the content. A failed open fails the current test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Looks a child widget up by object name; a wrong name or type yields null.
template<typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

// Starts one programmer run the way the user does: "application", "strata",
// "erase" or "recover".
void runAction(QenC4Programming &page, const QString &action)
{
    // Any action string other than the three named ones falls through to revocer.
    if (action == QLatin1String("application"))
        child<QPushButton>(&page, "programButtonApplication")->click();
    else if (action == QLatin1String("strata"))
        child<QPushButton>(&page, "programButtonStrata")->click();
    else if (action == QLatin1String("erase"))
        page.eraseAll();
    else
        page.revocer();
}

} // namespace

// Test suite for the page, its tool folder check and its Strata image handling. Slot order is Qt
// Test's run order; each case has init before it and cleanup after it.
class tst_QenC4Programming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form_data();
    void form();
    void commandLines_data();
    void commandLines();
    void noProbeRunsNothing_data();
    void noProbeRunsNothing();
    void refreshFollowsTheRunsProbe_data();
    void refreshFollowsTheRunsProbe();
    void exitCodeTexts_data();
    void exitCodeTexts();
    void exitCodes_data();
    void exitCodes();
    void failureDialog_data();
    void failureDialog();
    void crashIsFailure();
    void failureToStartIsFailure();
    void overlongRunIsStopped();
    void privateFolder();
    void unsafeFolderRunsNothing_data();
    void unsafeFolderRunsNothing();
    void foreignFolderRunsNothing();
    void folderCheck_data();
    void folderCheck();
    void otherUsersFolderIsNoObstacle();
    void copiesGoWhenProgramEnds();
    void plantedLinkIsReplaced();
    void missingLibraryRunsNothing();
    void secondPageReplacesCopies();
    void strataImage_data();
    void strataImage();
    void unreadableSuffixKeepsImage();
    void deviceTypeChoosesTab();
    void browse();

private:
    // The user's own folder in the test's temporary folder.
    QString folder() const { return m_temp->path() + QStringLiteral("/qenc4Studio-%1").arg(::geteuid()); }
    // The log lives in m_work, so it survives init replacing m_temp; init deletes it so each case
    // starts without one.
    QString logPath() const { return m_work->path() + QStringLiteral("/tool.log"); }
    // Returns the logged arguments, one per line.
    QStringList toolArguments() const;
    // True once the programmer has run in this case; it relies on init having removed the log.
    bool toolRan() const { return QFile::exists(logPath()); }
    // Writes a file of the given content into m_work and returns its path.
    QString hexFile(const QString &name, const QByteArray &content);

    // Replaced in every init and reset in cleanup; it is TMPDIR for the page, so each case gets a
    // fresh private folder.
    std::unique_ptr<QTemporaryDir> m_temp;
    // Created once in initTestCase for the whole run.
    std::unique_ptr<QTemporaryDir> m_work;
    // The host page handed to the page. init restores its presence and serial, because some cases
    // change them.
    FakeProbe m_probe;
};

// Runs once before all cases. It checks that libjlinkarm.so sits beside the test binary, since the
// page copies that file into its folder.
void tst_QenC4Programming::initTestCase()
{
    // The page's folder goes into a system temporary folder of the test's own.
    m_work = std::make_unique<QTemporaryDir>();
    // Without a valid work folder, logPath would point nowhere usable.
    QVERIFY(m_work->isValid());
    // Set once, so every programmer run in every case logs to the same path.
    qputenv(ToolLog, QFile::encodeName(logPath()));
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/libjlinkarm.so"));
    // The board library finds the J-Link library once, as the program does
    // at start; the page copies that very file.
    QCOMPARE(SeggerBoard::jlinkLibraryPath(), QCoreApplication::applicationDirPath() + "/libjlinkarm.so");
}

// Runs before each case.
void tst_QenC4Programming::init()
{
    // A new temporary folder per case, so a folder one case leaves broken or open cannot affect
    // the next.
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // The page finds its folder through QDir::tempPath, which follows TMPDIR; the QCOMPARE below
    // confirms that Qt picked the new value up.
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    QCOMPARE(QDir::tempPath(), m_temp->path());
    // Stops a previous case's crash, hang or failing exit status from leaking into this one.
    qunsetenv(ToolMode);
    qunsetenv(ToolExit);
    // Makes toolRan false until a run in this case writes the log.
    QFile::remove(logPath());
    m_probe.probePresent = true;
    // A default-constructed FakeProbe gives the default serial. The data tables expect 408012345
    // as the --snr argument.
    m_probe.serial = FakeProbe().serial;
}

// Runs after each case, even a failed one.
void tst_QenC4Programming::cleanup()
{
    // Let the folder go even when a test left it without rights.
    if (m_temp)
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
    // Deletes the temporary folder and everything the page made in it.
    m_temp.reset();
}

// Splits the log at newlines into single arguments, so an argument containing spaces stays whole.
// For example, "/some where/app file.hex" comes back as one element.
QStringList tst_QenC4Programming::toolArguments() const
{
    // With no log, contentOf returns an empty array, and the split gives a list of one empty
    // string.
    QString text = QString::fromLocal8Bit(contentOf(logPath()));
    // Drops the final newline so that split does not add an empty last element.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

// Used to hand the page real hex files, outside the folder the page manages.
QString tst_QenC4Programming::hexFile(const QString &name, const QByteArray &content)
{
    const QString path = m_work->path() + '/' + name;
    writeFile(path, content);
    return path;
}

// One row per named widget: its object name, its text (empty for line edits) and its tooltip.
void tst_QenC4Programming::form_data()
{
    // The object name looked up with findChild.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // An empty tooltip means the widget must have none.
    QTest::newRow("warning") << "protectAllSet"
                             << "Protect all is set. You have to \"Erase all\" in order to be able to program this chip."
                             << "";
    QTest::newRow("strata heading") << "headerLabel_1" << "Programing of Strata on QenC4 device" << "";
    QTest::newRow("strata file caption") << "label" << "File to program:" << "Primary file";
    QTest::newRow("strata file") << "flashFileStrata" << "" << "Primary file containing the firmware";
    QTest::newRow("strata browse") << "flashFileStrataBrowse" << "Browse..." << "";
    QTest::newRow("strata lock") << "lockCheckBoxStrata" << "Lock Strata from readback" << "";
    QTest::newRow("strata size caption") << "strataSizeLabel" << "Strata size (kB)" << "";
    QTest::newRow("strata program") << "programButtonStrata" << "&Program" << "";
    QTest::newRow("application heading") << "headerLabel_2" << "Programing of application on QenC4 device" << "";
    QTest::newRow("application file caption") << "label_2" << "File to program:" << "Primary file";
    QTest::newRow("application file") << "flashFile1Application" << "" << "Primary file containing the firmware";
    QTest::newRow("application browse") << "flashFile1BrowseApplication" << "Browse..." << "";
    QTest::newRow("application lock") << "lockCheckBoxApplication" << "Lock entire chip from read back" << "";
    QTest::newRow("application program") << "programButtonApplication" << "&Program" << "";
}

// Checks one widget's text and tooltip per row. It also checks, in every row, the tab layout, the
// size field and the header fonts of a fresh page.
void tst_QenC4Programming::form()
{
    // The row's widget name, expected text and expected tooltip.
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    // A page with no host page set; only its form is inspected.
    QenC4Programming page;
    QCOMPARE(page.objectName(), QStringLiteral("QenC4Programming"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    // The row's widget must exist, whatever its type.
    QWidget *widget = page.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), toolTip);
    // Text is compared according to the widget type. Other types only have their tooltip checked.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), text);

    // The Strata tab comes first and is current on a fresh page.
    auto *tabs = child<QTabWidget>(&page, "tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Program Strata"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Program Application"));
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tab_3"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tab_4"));
    // The Strata size field starts empty (0) and editable, since no file has been read yet.
    auto *size = child<QSpinBox>(&page, "strataSize");
    QCOMPARE(size->minimum(), 0);
    QCOMPARE(size->maximum(), 99999999);
    QCOMPARE(size->value(), 0);
    QVERIFY(size->isEnabled());
    // Both program buttons are default buttons.
    QVERIFY(child<QPushButton>(&page, "programButtonStrata")->isDefault());
    QVERIFY(child<QPushButton>(&page, "programButtonApplication")->isDefault());
    QCOMPARE(child<QPushButton>(&page, "flashFileStrataBrowse")->sizePolicy().horizontalPolicy(),
             QSizePolicy::Maximum);
    // Both headings carry the header font: 140 % of the page's.
    QCOMPARE(child<QLabel>(&page, "headerLabel_1")->font().pointSize(),
             page.font().pointSize() * 140 / 100);
    // Integer arithmetic: a 9 pt page font gives 9 * 140 / 100 = 12 pt for the heading.
    QCOMPARE(child<QLabel>(&page, "headerLabel_2")->font().bold(), true);
}

// One row per programmer command line. The rows cover the lock box, the Strata size in kB, and the
// device type reported before the run (-1 for none).
void tst_QenC4Programming::commandLines_data()
{
    // The user action started through runAction.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QStringList>("arguments");
    // The default FakeProbe serial and a path with spaces, which must stay one argument each.
    const QString s = QStringLiteral("408012345");
    const QString f = QStringLiteral("/some where/app file.hex");
    // Without the lock, an application run is just program and reset.
    QTest::newRow("application") << "application" << false << 0 << -1
                                 << QStringList{"--snr", s, "--program", f, "--reset"};
    // Locking the application adds "--rbp ALL" before the reset.
    QTest::newRow("application, locked") << "application" << true << 0 << -1
                                         << QStringList{"--snr", s, "--program", f, "--rbp", "ALL", "--reset"};
    // The size in kB times 1024, in hex: 80 * 1024 = 81920 = 0x14000.
    QTest::newRow("strata, 80 kB") << "strata" << false << 80 << -1
                                   << QStringList{"--snr", s, "--programs", f, "--clenr0", "0x14000", "--reset"};
    // Locking Strata adds "--rbp CR0". A size of 0 is still passed, as 0x0.
    QTest::newRow("strata, locked, 0 kB") << "strata" << true << 0 << -1
                                          << QStringList{"--snr", s, "--programs", f, "--rbp", "CR0", "--clenr0", "0x0", "--reset"};
    // The largest size whose byte count fits in 32 bits: 4194303 * 1024 = 4294966272 = 0xfffffc00.
    QTest::newRow("strata, 4194303 kB") << "strata" << false << 4194303 << -1
                                        << QStringList{"--snr", s, "--programs", f, "--clenr0", "0xfffffc00", "--reset"};
    // Until a device type is reported, erase clears the whole chip and resets it.
    QTest::newRow("erase, before any report") << "erase" << false << 0 << -1
                                              << QStringList{"--snr", s, "--eraseall", "--reset"};
    // A pre-programmed device only has its UICR erased, with no reset.
    QTest::newRow("erase, pre-programmed") << "erase" << false << 0 << int(TypeOfDeviceSelectedPreprogrammed)
                                           << QStringList{"--snr", s, "--eraseuicr"};
    QTest::newRow("erase, programmable") << "erase" << false << 0 << int(TypeOfDeviceSelectedProgrammable)
                                         << QStringList{"--snr", s, "--eraseall", "--reset"};
    QTest::newRow("erase, no device") << "erase" << false << 0 << int(TypeOfDeviceSelectedNone)
                                      << QStringList{"--snr", s, "--eraseall", "--reset"};
    // Recover takes only the serial and the flag.
    QTest::newRow("recover") << "recover" << false << 0 << -1
                             << QStringList{"--snr", s, "--recover"};
}

// Runs the row's action against the default probe and compares the whole logged argument list.
void tst_QenC4Programming::commandLines()
{
    QFETCH(QString, action);
    QFETCH(bool, lock);
    QFETCH(int, size);
    QFETCH(int, deviceType);
    QFETCH(QStringList, arguments);

    // The page runs its programmer copy from its folder under this case's TMPDIR.
    QenC4Programming page;
    page.setHostPage(&m_probe);
    page.setApplicationFile(QStringLiteral("/some where/app file.hex"));
    // A path whose suffix no parser reads leaves the size field editable.
    page.setStrataFile(QStringLiteral("/some where/app file.hex"));
    child<QCheckBox>(&page, "lockCheckBoxApplication")->setChecked(lock);
    child<QCheckBox>(&page, "lockCheckBoxStrata")->setChecked(lock);
    child<QSpinBox>(&page, "strataSize")->setValue(size);
    // Rows with -1 leave the page as if no device had been reported.
    if (deviceType >= 0)
        page.handleTypeOfDeviecConnected(TypeOfDeviceSelected(deviceType), false);

    // Each finished run emits deviceProgramed once, success or not.
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    // Catches any dialog the run opens. A successful run must open none.
    DialogCatcher catcher;
    runAction(page, action);

    // The run is finished when runAction returns, so the log is already complete.
    QCOMPARE(toolArguments(), arguments);
    QCOMPARE(programmed.size(), 1);
    QVERIFY(catcher.dialogs.isEmpty());
}

// One row per user action.
void tst_QenC4Programming::noProbeRunsNothing_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"application", "strata", "erase", "recover"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

// With no probe listed on the host page, each action must stop before the programmer starts. The
// only thing shown is the board-not-connected box.
void tst_QenC4Programming::noProbeRunsNothing()
{
    QFETCH(QString, action);
    // The host page lists no probe (or its probe has gone): none is chosen.
    QenC4Programming page;
    // Set before setHostPage, so the page never sees a probe.
    m_probe.probePresent = false;
    page.setHostPage(&m_probe);
    page.setApplicationFile(QStringLiteral("/some where/app file.hex"));
    page.setStrataFile(QStringLiteral("/some where/app file.hex"));
    // Shown, so that the buttons can be clicked the way a user clicks them.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    BoardNotConnectedCatcher dialogs;
    if (action == QLatin1String("application") || action == QLatin1String("strata")) {
        // The program buttons are clicked on their own tabs.
        QPushButton *button = child<QPushButton>(&page, action == QLatin1String("application")
                                                            ? "programButtonApplication"
                                                            : "programButtonStrata");
        // Brings the button's tab to the front; a button on a hidden tab cannot be clicked.
        for (QTabWidget *tabs : page.findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(button))
                    tabs->setCurrentIndex(i);
            }
        }
        // clickOn must return an empty string here.
        QCOMPARE(DialogCatcher::clickOn(button), QString());
    } else {
        // Erase and recover have no button in the form, so they are called directly.
        runAction(page, action);
    }

    // Only the board-not-connected box appears, with nothing else around it.
    QCOMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
    QVERIFY(!toolRan());
    // No run took place, so no run end is reported.
    QCOMPARE(programmed.size(), 0);
}

// For every action, every way the probe can change while the error dialog is open.
void tst_QenC4Programming::refreshFollowsTheRunsProbe_data()
{
    // The user action whose run fails.
    QTest::addColumn<QString>("action");
    // What becomes of the host page's probe while the run's error dialog is
    // open: it stays, it leaves ("gone"), another probe becomes the page's
    // ("other"), or it leaves and comes back ("back").
    QTest::addColumn<QString>("meanwhile");
    // Whether the device view is asked to read the chip again.
    QTest::addColumn<bool>("refreshed");
    // The four rows for each action: the probe stays, leaves, is replaced by another, or leaves
    // and comes back.
    for (const char *action : {"application", "strata", "erase", "recover"}) {
        // The first column is the action, the second what happens to the probe, the third whether
        // the device view is refreshed.
        QTest::addRow("%s, the probe stays", action) << action << "" << true;
        QTest::addRow("%s, the probe leaves", action) << action << "gone" << false;
        QTest::addRow("%s, another probe is the page's", action) << action << "other" << false;
        QTest::addRow("%s, the probe leaves and comes back", action) << action << "back" << true;
    }
}

// A failed run shows its error dialog, and probes come and go while it is
// open. Once it is closed, the device view reads the chip again only while
// the page's probe is the one the run was for: never through another.
void tst_QenC4Programming::refreshFollowsTheRunsProbe()
{
    // The row's action, the probe change and whether a refresh is expected.
    QFETCH(QString, action);
    QFETCH(QString, meanwhile);
    QFETCH(bool, refreshed);
    // Status 237 is read as exit code 237 - 256 = -19, a failure, so the error dialog opens.
    qputenv(ToolExit, "237");
    QenC4Programming page;
    page.setHostPage(&m_probe);
    page.setApplicationFile(QStringLiteral("/a.hex"));
    page.setStrataFile(QStringLiteral("/s.hex"));
    const QString serial = QString::number(m_probe.serial);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    QString closing;
    // Runs while the dialog is open, before the page decides whether to refresh.
    catcher.onDialog = [&](QDialog *dialog) {
        // "back" removes the probe here and restores it below, before the dialog closes.
        if (meanwhile == QLatin1String("gone") || meanwhile == QLatin1String("back"))
            m_probe.probePresent = false;
        else if (meanwhile == QLatin1String("other"))
            m_probe.serial = 408099999u;
        // deviceProgramed has not fired yet: the refresh waits until the dialog is closed.
        QCOMPARE(programmed.size(), 0);
        if (meanwhile == QLatin1String("back"))
            m_probe.probePresent = true;
        // Closes the dialog as the user would; clickButton must return an empty string.
        closing = DialogCatcher::clickButton(dialog, QDialogButtonBox::Close);
    };
    runAction(page, action);

    // Exactly one error dialog, for the failed run.
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(closing, QString());
    // The run itself went to the probe the page had when the run started.
    QCOMPARE(toolArguments().mid(0, 2), (QStringList{QStringLiteral("--snr"), serial}));
    // When the same serial is back on the host page ("back"), the refresh happens as if the probe
    // had never left.
    QCOMPARE(programmed.size(), refreshed ? 1 : 0);
}

// Each known exit code from -1 to -24 has its own text. Any other code, including 0 and positive
// ones, gets "Unknown errorcode: N".
void tst_QenC4Programming::exitCodeTexts_data()
{
    // The code as a signed value and the text expected for it.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("-1") << -1 << "Illegal arguments passed to the application";
    QTest::newRow("-2") << -2 << "Unable to find JLink software version";
    QTest::newRow("-3") << -3 << "Older version of JLink than needed was found in local machine";
    QTest::newRow("-4") << -4 << "unable to find install path for JLink software";
    QTest::newRow("-5") << -5 << "Failed to load JLinkARM.dll";
    QTest::newRow("-6") << -6 << "Failed to open J-Link connection";
    QTest::newRow("-7") << -7 << "given device is not supported by JLink DLL";
    QTest::newRow("-8") << -8 << "JLink was unable to read flash memory for the given device";
    QTest::newRow("-9") << -9 << "Bad file or wrong format of file given as input";
    QTest::newRow("-10") << -10 << "Attempted to write to protected flash area";
    QTest::newRow("-11") << -11 << "Address range given as input to not match for the current operation";
    QTest::newRow("-12") << -12 << "attempt to restore info page failed";
    QTest::newRow("-13") << -13 << "writing to flash failed";
    QTest::newRow("-14") << -14 << "specified file not found";
    QTest::newRow("-15") << -15 << "Unable to read the given file";
    QTest::newRow("-16") << -16 << "bad filesize of the given file";
    QTest::newRow("-17") << -17 << "Operation not allowed";
    QTest::newRow("-18") << -18 << "Application start address does not match with start address of Code Region 1";
    QTest::newRow("-19") << -19 << "invalid serialnumber or Serial numbr given is not found connected ";
    QTest::newRow("-20") << -20 << "Attempt to write to core register failed.";
    QTest::newRow("-21") << -21 << "Access to file failed, while reading, writing or creating it.";
    QTest::newRow("-22") << -22 << "not enough arguments were supplied to complete the requested operation";
    QTest::newRow("-23") << -23 << "failed to allocate memory";
    QTest::newRow("-24") << -24 << "Unable to reconnect to Jlink after pin reset";
    QTest::newRow("-25") << -25 << "Unknown errorcode: -25";
    QTest::newRow("0") << 0 << "Unknown errorcode: 0";
    QTest::newRow("3") << 3 << "Unknown errorcode: 3";
}

// Calls the static text lookup directly, without a page.
void tst_QenC4Programming::exitCodeTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QenC4Programming::exitCodeText(code), text);
}

// Maps 8-bit exit statuses to the informative text of the failure dialog.
void tst_QenC4Programming::exitCodes_data()
{
    // The status as the system reports it (8 bits), and what the user sees.
    QTest::addColumn<int>("status");
    // Empty means the run counts as a success and no dialog appears.
    QTest::addColumn<QString>("informative");
    // Statuses from 128 to 255 are read as negative codes, status minus 256: 236 - 256 = -20.
    QTest::newRow("-20") << 236 << "Attempt to write to core register failed.";
    QTest::newRow("-5") << 251 << "Failed to load JLinkARM.dll";
    QTest::newRow("-1") << 255 << "Illegal arguments passed to the application";
    QTest::newRow("-25") << 231 << "Unknown errorcode: -25";
    // 128 - 256 = -128 has no text of its own, so it gets the unknown-code text.
    QTest::newRow("-128") << 128 << "Unknown errorcode: -128";
    // Statuses 0 to 127 count as success, even when they are not 0.
    QTest::newRow("0: success") << 0 << "";
    QTest::newRow("3: success") << 3 << "";
    QTest::newRow("127: success") << 127 << "";
}

// Runs recover with the row's exit status. It checks that the run happened, ended once, and opened
// a dialog only for a failure status.
void tst_QenC4Programming::exitCodes()
{
    QFETCH(int, status);
    QFETCH(QString, informative);
    // The programmer exits with this status.
    qputenv(ToolExit, QByteArray::number(status));
    QenC4Programming page;
    page.setHostPage(&m_probe);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    page.revocer();
    QVERIFY(toolRan());
    // The run's end is reported whatever the status.
    QCOMPARE(programmed.size(), 1);
    if (informative.isEmpty()) {
        QVERIFY(catcher.dialogs.isEmpty());
    } else {
        QCOMPARE(catcher.dialogs.size(), 1);
        // The informative text of the single dialog.
        QCOMPARE(catcher.dialogs.first().informative, informative);
    }
}

// One failing run per action. Each row gives the dialog's main text, the exact logged argument
// line and the programmer's output shown in the details.
void tst_QenC4Programming::failureDialog_data()
{
    // The action, the programmer mode, the expected main text, the argument line and the output.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("output");
    QTest::newRow("program application") << "application" << "" << "Programing failed"
                                         << "--snr 408012345 --program /a.hex --reset"
                                         << "qenjprog stand-in output\n";
    // The Strata file /s.hex does not exist, so the size field keeps its 0, which is passed as
    // 0x0.
    QTest::newRow("program strata") << "strata" << "" << "Programing failed"
                                    << "--snr 408012345 --programs /s.hex --clenr0 0x0 --reset"
                                    << "qenjprog stand-in output\n";
    QTest::newRow("erase all") << "erase" << "" << "Erase all failed"
                               << "--snr 408012345 --eraseall --reset" << "qenjprog stand-in output\n";
    // In "nul" mode the details show the output only up to its first NUL byte.
    QTest::newRow("recover, output cut at NUL") << "recover" << "nul" << "Revocer all failed"
                                                << "--snr 408012345 --recover" << "before NUL";
}

// Checks each part of the failure dialog, including the details text.
void tst_QenC4Programming::failureDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, arguments);
    QFETCH(QString, output);
    // 239 - 256 = -17, which gives "Operation not allowed" as the informative text.
    qputenv(ToolExit, "239");
    qputenv(ToolMode, mode.toLatin1());
    QenC4Programming page;
    page.setHostPage(&m_probe);
    page.setApplicationFile("/a.hex");
    page.setStrataFile("/s.hex");
    DialogCatcher catcher;
    // Only one dialog may appear for the failed run.
    runAction(page, action);

    QCOMPARE(catcher.dialogs.size(), 1);
    const DialogCatcher::Seen seen = catcher.dialogs.first();
    QCOMPARE(seen.title, QStringLiteral("Error programming device"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.informative, QStringLiteral("Operation not allowed"));
    // The details start with the full path of the programmer copy inside the private folder and
    // its arguments, then a newline and the output.
    QCOMPARE(seen.details, QStringLiteral("Running application ") + folder() + "/qenjprog "
                               + arguments + "\n" + output);
}

// The programmer kills itself. This counts as a failure with its own text, not as an exit code.
void tst_QenC4Programming::crashIsFailure()
{
    qputenv(ToolMode, "crash");
    QenC4Programming page;
    page.setHostPage(&m_probe);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    page.eraseAll();
    // The programmer did start and write its log before crashing.
    QVERIFY(toolRan());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().text, QStringLiteral("Erase all failed"));
    QCOMPARE(catcher.dialogs.first().informative, QStringLiteral("The programmer crashed."));
    // A crashed run still reports its end.
    QCOMPARE(programmed.size(), 1);
}

// The copy made by the page's constructor loses its execute right. The run then fails to start,
// and nothing puts the right back.
void tst_QenC4Programming::failureToStartIsFailure()
{
    QenC4Programming page;
    page.setHostPage(&m_probe);
    // The copy can no longer be run.
    QVERIFY(QFile::setPermissions(folder() + "/qenjprog", QFile::ReadOwner | QFile::WriteOwner));
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    // Recover's dialog texts are checked below.
    page.revocer();
    QVERIFY(!toolRan());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().text, QStringLiteral("Revocer all failed"));
    // Only the start of the text is fixed; the rest is printed if the check fails.
    QVERIFY2(catcher.dialogs.first().informative.startsWith("The programmer could not be started"),
             qPrintable(catcher.dialogs.first().informative));
    QCOMPARE(programmed.size(), 1);
}

// A programmer that never exits must be stopped once toolTimeoutMs has passed. The page still
// reports the run's end and its failure.
void tst_QenC4Programming::overlongRunIsStopped()
{
    // The programmer hangs and writes its process id beside the log.
    qputenv(ToolMode, "hang");
    QenC4Programming page;
    page.setHostPage(&m_probe);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    QElapsedTimer clock;
    clock.start();
    page.eraseAll();
    // eraseAll blocks for the whole timeout, with a 20 s margin above it.
    QVERIFY(clock.elapsed() >= QenC4Programming::toolTimeoutMs);
    QVERIFY(clock.elapsed() < QenC4Programming::toolTimeoutMs + 20000);
    QCOMPARE(catcher.dialogs.size(), 1);
    // The dialog names the timeout in seconds.
    QCOMPARE(catcher.dialogs.first().informative,
             QStringLiteral("The programmer did not finish within 30 seconds and was stopped."));
    QCOMPARE(programmed.size(), 1);
    // The id written by the hung programmer.
    const pid_t pid = contentOf(logPath() + ".pid").trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 sends nothing and fails once no such process exists, so the stopped
    // programmer must be gone.
    QVERIFY(::kill(pid, 0) != 0);
}

// Constructing the page is enough to create the per-user folder and both copies.
void tst_QenC4Programming::privateFolder()
{
    QenC4Programming page;
    // Only the owner may read, write or enter the folder; no set-id or sticky bits are set.
    QCOMPARE(modeOf(folder()) & 07777, mode_t(0700));
    QVERIFY(S_ISDIR(modeOf(folder())));
    const QString tool = folder() + "/qenjprog";
    const QString library = folder() + "/libjlinkarm.so";
    QCOMPARE(modeOf(tool) & 07777, mode_t(0700));
    QCOMPARE(modeOf(library) & 07777, mode_t(0700));
    // The programmer copy is byte for byte the tool compiled into the program's resources.
    QCOMPARE(contentOf(tool), contentOf(":/qenc4/qenjprog"));
    QCOMPARE(contentOf(library), contentOf(QCoreApplication::applicationDirPath() + "/libjlinkarm.so"));
    // Guards against both reads failing, which would make the comparison above pass on two empty
    // arrays.
    QVERIFY(!contentOf(library).isEmpty());
}

// Kinds of existing paths at the folder's name that the page must not use.
void tst_QenC4Programming::unsafeFolderRunsNothing_data()
{
    QTest::addColumn<QString>("kind");
    // The kind string is either octal rights for a real folder, "link" or "file".
    QTest::newRow("open to others") << "0777";
    QTest::newRow("readable by the group") << "0750";
    QTest::newRow("link to a folder") << "link";
    QTest::newRow("plain file") << "file";
}

// Puts an unsafe object where the page's folder belongs. The run must then stop while preparing
// and write nothing through that path.
void tst_QenC4Programming::unsafeFolderRunsNothing()
{
    QFETCH(QString, kind);
    // The folder's path in the encoding the system calls expect.
    const QByteArray path = QFile::encodeName(folder());
    // The target used for the "link" kind; it lies outside TMPDIR.
    const QString elsewhere = m_work->path() + "/elsewhere";
    // The link's target is itself private (0700), so only the fact that it is a link is wrong.
    if (kind == "link") {
        QVERIFY(QDir().mkpath(elsewhere));
        ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
        QVERIFY(QFile::link(elsewhere, folder()));
    } else if (kind == "file") {
        // A plain file takes the folder's name.
        writeFile(folder(), "not a folder");
    } else {
        // A real folder is made first, then given the row's rights: "0777" read as octal is 511.
        QVERIFY(::mkdir(path.constData(), 0700) == 0);
        QVERIFY(::chmod(path.constData(), mode_t(kind.toUInt(nullptr, 8))) == 0);
    }

    // The page's constructor meets the unsafe path, but the failure is only reported when a run
    // starts.
    QenC4Programming page;
    page.setHostPage(&m_probe);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    DialogCatcher catcher;
    // Recover's texts are checked below.
    page.revocer();
    // The programmer never started.
    QVERIFY(!toolRan());
    // The operation has ended, though nothing ran.
    QCOMPARE(programmed.size(), 1);
    // The one dialog reports that preparing failed.
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().text, QStringLiteral("Revocer all failed"));
    QVERIFY2(catcher.dialogs.first().informative.startsWith("The programmer could not be prepared"),
             qPrintable(catcher.dialogs.first().informative));
    // Nothing was put into a folder others can reach.
    QVERIFY(!QFile::exists(elsewhere + "/qenjprog"));
    // A file has no children, and the link case is already covered by the "elsewhere" check.
    if (kind != "file" && kind != "link")
        QVERIFY(!QFile::exists(folder() + "/qenjprog"));
}

// A folder owned by another user must not be used, even with private rights.
void tst_QenC4Programming::foreignFolderRunsNothing()
{
    // Changing a folder's owner needs the superuser.
    if (::geteuid() != 0)
        QSKIP("Only the superuser can give the folder to another user");
    // The folder is created private before its owner is changed.
    const QByteArray path = QFile::encodeName(folder());
    QVERIFY(::mkdir(path.constData(), 0700) == 0);
    // Gives the folder to a user id other than root's.
    QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
    QenC4Programming page;
    page.setHostPage(&m_probe);
    DialogCatcher catcher;
    page.revocer();
    QVERIFY(!toolRan());
    QCOMPARE(catcher.dialogs.size(), 1);
    // The reason in the dialog names the foreign owner.
    QVERIFY(catcher.dialogs.first().informative.contains("belongs to another user"));
    // Nothing was copied into the foreign folder.
    QVERIFY(!QFile::exists(folder() + "/qenjprog"));
}

// Feeds QenC4ToolFolder::folderProblem made-up lstat results. The expected text is empty when the
// folder is acceptable.
void tst_QenC4Programming::folderCheck_data()
{
    // What the check is given of a folder, as lstat() would tell it.
    QTest::addColumn<bool>("isDirectory");
    // Whether the owner differs from the effective user.
    QTest::addColumn<bool>("otherOwner");
    // The rights, given in octal.
    QTest::addColumn<uint>("mode");
    // The expected problem text; empty when the folder may be used.
    QTest::addColumn<QString>("problem");
    // Only a directory owned by the user with rights exactly 700 is acceptable.
    QTest::newRow("own private folder") << true << false << 0700u << "";
    QTest::newRow("another user's private folder") << true << true << 0700u
                                                   << "The folder /tmp/x belongs to another user.";
    // An open folder of another user gets the ownership message, not the rights one: ownership is
    // reported first.
    QTest::newRow("another user's open folder") << true << true << 0777u
                                                << "The folder /tmp/x belongs to another user.";
    // Rights are printed in octal without a leading zero.
    QTest::newRow("own folder open to the group") << true << false << 0750u
                                                  << "The folder /tmp/x has the access rights 750 instead of 700.";
    // Bits above 0777 count too: the sticky bit turns 700 into 1700.
    QTest::newRow("own folder, sticky") << true << false << 01700u
                                        << "The folder /tmp/x has the access rights 1700 instead of 700.";
    // A non-directory gets its own message.
    QTest::newRow("not a folder") << false << false << 0700u << "/tmp/x is not a folder.";
}

// Tests the check as a pure function, without touching the disk.
void tst_QenC4Programming::folderCheck()
{
    // The row's fields, copied into the status below.
    QFETCH(bool, isDirectory);
    QFETCH(bool, otherOwner);
    QFETCH(uint, mode);
    QFETCH(QString, problem);
    // The status the check is given in place of a real lstat result.
    QenC4ToolFolder::Status status;
    status.isDirectory = isDirectory;
    // euid + 1 is just some owner other than the caller.
    status.owner = otherOwner ? ::geteuid() + 1 : ::geteuid();
    status.mode = mode;
    // The third argument is the user the folder must belong to.
    QCOMPARE(QenC4ToolFolder::folderProblem(QStringLiteral("/tmp/x"), status, ::geteuid()), problem);
}

// Checks that the page uses only the per-user folder.
void tst_QenC4Programming::otherUsersFolderIsNoObstacle()
{
    // A folder of the old shared name that this user may not use (another
    // user's, open to everyone) is none of this user's business.
    const QByteArray shared = QFile::encodeName(m_temp->path() + "/qenc4Studio");
    // Made private first, then opened to everyone.
    QVERIFY(::mkdir(shared.constData(), 0700) == 0);
    QVERIFY(::chmod(shared.constData(), 0777) == 0);
    // The page's folder name carries the effective user id, so it differs from the shared name.
    QVERIFY(folder().endsWith(QStringLiteral("/qenc4Studio-%1").arg(::geteuid())));

    // The page prepares its own folder and ignores the shared one.
    QenC4Programming page;
    page.setHostPage(&m_probe);
    DialogCatcher catcher;
    page.revocer();
    // The run succeeds despite the open shared folder.
    QVERIFY(toolRan());
    QVERIFY(catcher.dialogs.isEmpty());
    QVERIFY(QFile::exists(folder() + "/qenjprog"));
    // Nothing was copied into the shared folder.
    QVERIFY(!QFile::exists(m_temp->path() + "/qenc4Studio/qenjprog"));
}

// Runs twice. The parent starts this test program again for this case alone. The child points
// TMPDIR at an empty folder, makes the copies and exits. The parent then checks that the folder is
// empty again.
void tst_QenC4Programming::copiesGoWhenProgramEnds()
{
    // The program's end is that of the application object: a run of this
    // test program of its own makes the copies and ends.
    const QByteArray given = qgetenv("QENC4_PROGRAM_END_TMPDIR");
    if (!given.isEmpty()) {
        // Setting TMPDIR before the page exists points defaultPath into the folder the parent
        // watches.
        qputenv("TMPDIR", given);
        QenC4Programming page;
        // The copies exist while the child is still running.
        QVERIFY(QFile::exists(QenC4ToolFolder::defaultPath() + "/qenjprog"));
        QVERIFY(QFile::exists(QenC4ToolFolder::defaultPath() + "/libjlinkarm.so"));
        // Returning ends the case, and the child program then exits normally.
        return;
    }
    // The folder the child uses as TMPDIR.
    QTemporaryDir temp;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QENC4_PROGRAM_END_TMPDIR"), temp.path());
    run.setProcessEnvironment(environment);
    // The case name as the argument makes the child run only this case.
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("copiesGoWhenProgramEnds")});
    // Allows the child up to 60 s.
    QVERIFY(run.waitForFinished(60000));
    // A non-zero exit code means a check in the child failed; its output is shown.
    QVERIFY2(run.exitCode() == 0, run.readAll().constData());
    // Hidden entries are included, so the per-user folder must be gone too, not only the files in
    // it.
    QVERIFY(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// Symlinks placed at the copies' names must be replaced. Writing through them would overwrite the
// file they point to.
void tst_QenC4Programming::plantedLinkIsReplaced()
{
    // The folder is private and owned by the user, so it is an acceptable folder to use.
    const QByteArray path = QFile::encodeName(folder());
    QVERIFY(::mkdir(path.constData(), 0700) == 0);
    const QString target = m_work->path() + "/victim";
    writeFile(target, "keep me");
    // Both copy names point at the same outside file.
    QVERIFY(QFile::link(target, folder() + "/qenjprog"));
    QVERIFY(QFile::link(target, folder() + "/libjlinkarm.so"));

    // The constructor makes the copies.
    QenC4Programming page;
    // The link target is untouched.
    QCOMPARE(contentOf(target), QByteArray("keep me"));
    // Each copy is now a file of its own.
    QVERIFY(!QFileInfo(folder() + "/qenjprog").isSymLink());
    QVERIFY(!QFileInfo(folder() + "/libjlinkarm.so").isSymLink());
    QCOMPARE(contentOf(folder() + "/qenjprog"), contentOf(":/qenc4/qenjprog"));
}

// With libjlinkarm.so missing beside the program, runs fail while preparing. A later run, with the
// library back, prepares the folder and succeeds.
void tst_QenC4Programming::missingLibraryRunsNothing()
{
    // The file the page copies from.
    const QString library = QCoreApplication::applicationDirPath() + "/libjlinkarm.so";
    const QString aside = library + ".aside";
    // Moves the library away for this case only.
    QVERIFY(QFile::rename(library, aside));
    // Puts the library back if a check fails and the case returns early.
    auto restore = qScopeGuard([&] { QFile::rename(aside, library); });
    QenC4Programming page;
    page.setHostPage(&m_probe);
    QSignalSpy programmed(&page, &QenC4Programming::deviceProgramed);
    {
        DialogCatcher catcher;
        // eraseAll fails while preparing, so the programmer never runs.
        page.eraseAll();
        QVERIFY(!toolRan());
        // The run's end is reported even though nothing ran.
        QCOMPARE(programmed.size(), 1);
        QCOMPARE(catcher.dialogs.size(), 1);
        // The dialog names the missing library.
        QVERIFY(catcher.dialogs.first().informative.contains("libjlinkarm.so"));
    }

    // Once the library is back, the next run prepares the folder again.
    restore.dismiss();
    QVERIFY(QFile::rename(aside, library));
    DialogCatcher catcher;
    page.eraseAll();
    QVERIFY(toolRan());
    // The count includes the first, failed run.
    QCOMPARE(programmed.size(), 2);
    QVERIFY(catcher.dialogs.isEmpty());
}

// A second page rewrites copies that have been damaged. The first page's next run then uses the
// rewritten copy.
void tst_QenC4Programming::secondPageReplacesCopies()
{
    // The first page makes the copies.
    QenC4Programming first;
    const QString tool = folder() + "/qenjprog";
    // Removes the execute right, then changes the content.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
    writeFile(tool, "spoilt");
    // Constructing the second page replaces both the content and the rights.
    QenC4Programming second;
    // The content matches the resource again.
    QCOMPARE(contentOf(tool), contentOf(":/qenc4/qenjprog"));
    QCOMPARE(modeOf(tool) & 07777, mode_t(0700));

    // The first page runs the fresh copy too.
    first.setHostPage(&m_probe);
    DialogCatcher catcher;
    first.revocer();
    QVERIFY(toolRan());
    QVERIFY(catcher.dialogs.isEmpty());
}

// Strata images and what they do to the size field and to the --clenr0 argument.
void tst_QenC4Programming::strataImage_data()
{
    // The hex image, whether the field stays editable, the value it shows and the expected
    // --clenr0 argument.
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("clenr0");
    // An image without the region length leaves the field editable and keeps the 80 set before.
    // The argument is 80 * 1024 = 0x14000.
    QTest::newRow("no UICR bytes") << QByteArray(":0400000001020304F2\n:00000001FF\n") << true << 80 << "0x14000";
    // When the image holds the length, the field shows it and is locked, and no --clenr0 argument
    // is passed.
    QTest::newRow("UICR.CLENR0 = 0x14000")
        << QByteArray(":020000041000EA\n:0410000000400100AB\n:00000001FF\n") << false << 80 << "";
    // Unset bytes count as 0xFF: 0xFFFF4000 >> 10 = 4194256 kB.
    QTest::newRow("only two bytes set")
        << QByteArray(":020000041000EA\n:021000000040AE\n:00000001FF\n") << false << int(0xFFFF4000u >> 10) << "";
}

// Sets the size to 80 before loading the file, so a value taken from the image can be told apart
// from the earlier one.
void tst_QenC4Programming::strataImage()
{
    // The row's image, expected editability, expected value and expected argument.
    QFETCH(QByteArray, hex);
    QFETCH(bool, editable);
    QFETCH(int, value);
    QFETCH(QString, clenr0);
    QenC4Programming page;
    page.setHostPage(&m_probe);
    auto *size = child<QSpinBox>(&page, "strataSize");
    // Set before the file, as a user would.
    size->setValue(80);
    // The file is read at once.
    page.setStrataFile(hexFile("strata.hex", hex));
    QCOMPARE(size->isEnabled(), editable);
    // Editable images keep 80; locked ones show their own length.
    QCOMPARE(size->value(), value);

    // A Strata run uses whatever the field and the image give.
    child<QPushButton>(&page, "programButtonStrata")->click();
    const QStringList arguments = toolArguments();
    // The argument appears only when the image does not carry the length.
    QCOMPARE(arguments.contains("--clenr0"), !clenr0.isEmpty());
    if (!clenr0.isEmpty())
        QCOMPARE(arguments.at(arguments.indexOf("--clenr0") + 1), clenr0);
    // Strata runs end with a reset.
    QCOMPARE(arguments.last(), QStringLiteral("--reset"));
}

// Loading a file with a suffix no parser reads leaves the image and the size field as they were.
void tst_QenC4Programming::unreadableSuffixKeepsImage()
{
    QenC4Programming page;
    auto *size = child<QSpinBox>(&page, "strataSize");
    // An image carrying the length, 0x14000 bytes, which is 80 kB.
    page.setStrataFile(hexFile("strata.hex", ":020000041000EA\n:0410000000400100AB\n:00000001FF\n"));
    QCOMPARE(size->value(), 80);
    // The image supplied the value, so the field is locked.
    QVERIFY(!size->isEnabled());
    // A suffix no parser reads leaves the image, and the field, as they were.
    page.setStrataFile(hexFile("strata.bin", "whatever"));
    QCOMPARE(size->value(), 80);
    QVERIFY(!size->isEnabled());
    // An image without the length makes the field editable again.
    page.setStrataFile(hexFile("other.hex", ":0400000001020304F2\n:00000001FF\n"));
    QVERIFY(size->isEnabled());
}

// Checks how the reported device type enables the Strata tab, and that the protect-all warning is
// shown and hidden.
void tst_QenC4Programming::deviceTypeChoosesTab()
{
    QenC4Programming page;
    auto *tabs = child<QTabWidget>(&page, "tabWidget");
    // A pre-programmed device disables the Strata tab and moves to the application tab.
    page.handleTypeOfDeviecConnected(TypeOfDeviceSelectedPreprogrammed, false);
    QVERIFY(!tabs->isTabEnabled(0));
    QCOMPARE(tabs->currentIndex(), 1);
    // Reporting no device keeps the Strata tab disabled.
    page.handleTypeOfDeviecConnected(TypeOfDeviceSelectedNone, true);
    QVERIFY(!tabs->isTabEnabled(0));
    // A programmable device enables the Strata tab again without switching back to it.
    page.handleTypeOfDeviecConnected(TypeOfDeviceSelectedProgrammable, false);
    QVERIFY(tabs->isTabEnabled(0));
    QCOMPARE(tabs->currentIndex(), 1);

    // The warning label from the form.
    auto *warning = child<QLabel>(&page, "protectAllSet");
    // isVisible is true only when every ancestor is shown, so the page is shown first.
    page.show();
    page.setProtectAllWarningVisible(false);
    QVERIFY(!warning->isVisible());
    page.setProtectAllWarningVisible(true);
    QVERIFY(warning->isVisible());
}

// Browse buttons: a cancelled dialog leaves the typed text alone, and a chosen file fills the
// field and emits flashFileChanged. The first argument is true for the application file and false
// for the Strata file.
void tst_QenC4Programming::browse()
{
    QenC4Programming page;
    // flashFileChanged is overloaded; this picks the (bool, QString) signal.
    QSignalSpy changed(&page, qOverload<bool, const QString &>(&QenC4Programming::flashFileChanged));
    // The two line edits the browse buttons fill.
    auto *strata = child<QLineEdit>(&page, "flashFileStrata");
    auto *application = child<QLineEdit>(&page, "flashFile1Application");
    // Typed text that cancelling must keep.
    strata->setText("typed.hex");
    {
        // With no handler the dialog is only recorded; the field and the signal count stay
        // unchanged, so this is a cancel.
        DialogCatcher cancel;
        child<QPushButton>(&page, "flashFileStrataBrowse")->click();
        QCOMPARE(cancel.dialogs.size(), 1);
        QCOMPARE(cancel.dialogs.first().title, QStringLiteral("Strata hex file"));
    }
    // Cancelling changes neither the field nor the signal count.
    QCOMPARE(strata->text(), QStringLiteral("typed.hex"));
    QCOMPARE(changed.size(), 0);

    // An image holding the 80 kB length, so the Strata load can be checked below.
    const QString chosen = hexFile("chosen.hex", ":020000041000EA\n:0410000000400100AB\n:00000001FF\n");
    DialogCatcher choose;
    QStringList opens;
    // Also used by the later Strata click, since this catcher lives until the end of the case.
    choose.onDialog = [&](QDialog *dialog) {
        // Browsing opens a QFileDialog.
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->setDirectory(QFileInfo(chosen).absolutePath());
        // fileNameEdit is the name field of Qt's widget-based file dialog.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(chosen).fileName());
        // clickButton returns an empty string on success.
        opens << DialogCatcher::clickButton(files, QDialogButtonBox::Open);
    };
    // The application browse goes first.
    child<QPushButton>(&page, "flashFile1BrowseApplication")->click();
    QCOMPARE(choose.dialogs.first().title, QStringLiteral("Application hex file"));
    // The field holds the file's absolute path.
    QCOMPARE(application->text(), chosen);
    // One signal, for the application file.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toBool(), true);
    QCOMPARE(changed.first().at(1).toString(), chosen);

    // The second click goes through the same handler and picks the same file for Strata.
    child<QPushButton>(&page, "flashFileStrataBrowse")->click();
    QCOMPARE(strata->text(), chosen);
    // The Strata choice emits the signal again.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toBool(), false);
    // The Strata file was read at once.
    QCOMPARE(child<QSpinBox>(&page, "strataSize")->value(), 80);
    // Both Open clicks succeeded.
    QCOMPARE(opens, (QStringList{QString(), QString()}));
}

// Creates the application the widgets need and runs the slots in order. The child run in
// copiesGoWhenProgramEnds also enters here.
QTEST_MAIN(tst_QenC4Programming)
#include "tst_qenc4programming.moc"
