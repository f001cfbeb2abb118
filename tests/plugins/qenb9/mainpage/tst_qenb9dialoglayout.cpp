// The dialogs of the QenB9 configuration page, as the page in the main
// window opens them: the OTP questions and what follows them, the upload's
// and the file's warnings, the generation's error dialog, the production
// tool folder's question and reports, the unsaved-changes question, the
// current plot dialog, and the plug-in's own windows that nothing on the
// page opens (the first-start instructions, the output-pattern editor).
// Each is looked at with the size and place it opens with: every control at
// least at its minimum size, every text whole, and, on an X server's screen
// of 1366 x 768 or 1024 x 768, the window, its minimum size and every button
// on the screen. Each button of a dialog's button box ends the dialog when
// clicked, or a message says why not.
#include "buttonboxcheck.h"
#include "dialogcatcher.h"
#include "layoutcheck.h"
#include "mainpagefixture.h"
#include "shellwindow.h"

#include "currentapplication.h"
#include "errordialogreporter.h"
#include "outputpatterndialog.h"
#include "qenb9initialinstructionsdialog.h"
#include "qenb9pluginfactory.h"

#include "comportselectorcombobox.h"
#include "currentpagetestsupport.h"
#include "usbemulator.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace mainpage;

class tst_QenB9DialogLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dialogsLayOutWholeOnTheScreen_data();
    void dialogsLayOutWholeOnTheScreen();

private:
    QenM5 *window = nullptr;
    QWidget *page = nullptr;
};

namespace {

// What a dialog shows once it is open; nothing for most.
using Prepare = std::function<void(QDialog *)>;

struct Checked
{
    QStringList titles;
    QStringList faults;
};

// Runs the action and checks every dialog it opens, as it opens, each of
// its tabs in turn; a file dialog (Qt's own) is given `file` instead.
// Every dialog is then closed as Escape closes it, but for the buttons of
// its button boxes: the action runs again for each, and each is clicked.
Checked checkDialogsOf(const std::function<void()> &action, const QString &file = QString(),
                       const Prepare &prepare = Prepare())
{
    ButtonBoxCheck buttons;
    Checked checked;
    do {
        DialogCatcher catcher;
        catcher.onDialog = [&](QDialog *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                if (file.isEmpty()) {
                    files->reject();
                    return;
                }
                files->selectFile(file);
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                return;
            }
            if (buttons.firstRun()) {
                layoutcheck::settle();
                if (prepare) {
                    prepare(dialog);
                    layoutcheck::settle();
                }
                const QString title = dialog->windowTitle();
                checked.titles << title;
                QStringList faults = layoutFaultsOfEveryTab(dialog);
                if (layoutcheck::onUsersScreen())
                    faults << screenFitFaults(dialog);
                for (const QString &fault : qAsConst(faults))
                    checked.faults << QStringLiteral("\"%1\": %2").arg(title, fault);
            }
            if (!buttons.take(dialog))
                dialog->reject();
        };
        action();
    } while (buttons.nextRun());
    checked.faults << buttons.faults;
    return checked;
}

void setMemoryTarget(QWidget *page, int target)
{
    child<OptionsSelector>(page, "memoryType")->setSelectedOption(target);
}

// A folder whose path makes a long line of a message.
QString deepFolder(const QTemporaryDir &base)
{
    const QString path = base.filePath(QStringLiteral("Projects/Proximity tags/Customer release 2/"
                                                      "Production configuration files"));
    return QDir().mkpath(path) ? path : QString();
}

} // namespace

void tst_QenB9DialogLayout::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    shellwindow::setUserSetting(QStringLiteral("QenB9/showWizard"), false);
    // The plug-in's root as the host registers it, built into the test.
    auto *root = new QenB9PluginFactory;
    root->setSignalBridge(WidgetSignalBridge::instance());
    WidgetFactory::registerPlugin(root);
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    page = shellwindow::pressFeatureItem(window, 4, QStringLiteral("QenB9"));
    QVERIFY(qobject_cast<QenB9Widget *>(page));
}

void tst_QenB9DialogLayout::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

void tst_QenB9DialogLayout::init()
{
    // Each case starts on the default configuration, on the first tab.
    forgetConfiguration();
    QVERIFY(QenB9Data::instance()->load());
    auto *widget = qobject_cast<QenB9Widget *>(page);
    QVERIFY(widget);
    widget->reloadForm();
    child<QTabWidget>(page, "tabWidget")->setCurrentIndex(0);
}

void tst_QenB9DialogLayout::dialogsLayOutWholeOnTheScreen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("upload to OTP") << "upload to OTP" << QStringList{"Uploading to OTP", "Uploading canceled"};
    QTest::newRow("store for OTP") << "store for OTP" << QStringList{"Uploading to OTP", "Saving canceled"};
    QTest::newRow("no serial port") << "no serial port" << QStringList{"Upload configuration"};
    QTest::newRow("generation failed") << "generation failed" << QStringList{"Generation failed"};
    QTest::newRow("generation failed, long word") << "generation failed, long word"
                                                  << QStringList{"Generation failed"};
    QTest::newRow("file not written") << "file not written" << QStringList{"Configuration storage"};
    QTest::newRow("file not read") << "file not read" << QStringList{"QenB9 Configuration file"};
    QTest::newRow("unsaved changes") << "unsaved changes" << QStringList{"QenB9 Configuration"};
    QTest::newRow("copy over a copy") << "copy over a copy" << QStringList{"Do you want to overwrite"};
    QTest::newRow("copy done") << "copy done" << QStringList{"Copying successfull"};
    QTest::newRow("copy failed") << "copy failed" << QStringList{"Copying failed"};
    QTest::newRow("not enough connection events")
        << "not enough connection events" << QStringList{"Not enough connection events"};
    QTest::newRow("current plot") << "current plot" << QStringList{"Current Consumption Plot"};
    QTest::newRow("first-start instructions") << "first-start instructions" << QStringList{"QenB9 Connected"};
    QTest::newRow("output pattern") << "output pattern" << QStringList{QString()};
}

void tst_QenB9DialogLayout::dialogsLayOutWholeOnTheScreen()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, titles);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Checked checked;
    if (dialog == QLatin1String("upload to OTP")) {
        setMemoryTarget(page, 1);
        checked = checkDialogsOf([this] { click(page, "uploadConfiguration"); });
    } else if (dialog == QLatin1String("store for OTP")) {
        setMemoryTarget(page, 1);
        checked = checkDialogsOf([this] { click(page, "storeConfiguration"); });
    } else if (dialog == QLatin1String("no serial port")) {
        choosePort(page, QString());
        if (!child<ComportSelectorComboBox>(page, "comPortListing")->portName().isEmpty())
            QSKIP("the system lists a serial port");
        checked = checkDialogsOf([this] { click(page, "uploadConfiguration"); });
    } else if (dialog == QLatin1String("generation failed")) {
        // Slow advertising faster than fast advertising: the library refuses.
        child<QDoubleSpinBox>(page, "connectingSlowAdvertisement")->setValue(100);
        child<QDoubleSpinBox>(page, "connectingFastAdvertisement")->setValue(200);
        checked = checkDialogsOf([this] { click(page, "uploadProdutionTool"); });
    } else if (dialog == QLatin1String("generation failed, long word")) {
        // The report of a transfer to a serial port whose name is one word
        // of 277 characters: the dialog the plug-in shows for it.
        const QString port = QStringLiteral("/dev/serial/by-id/usb-Quillon_Semiconductor_QenB9_Proximity_Kit_")
                             + QStringLiteral("0123456789ABCDEF").repeated(13) + QStringLiteral("-if00");
        const QString report = QStringLiteral("Function: gen_cmds\nError code: 3\nParameters:\nData storage: 0\n"
                                              "Size: 0 (Max: 8000)\nCom port: %1\n\nThe device on %1 did not "
                                              "answer within the deadline.\n")
                                   .arg(port);
        checked = checkDialogsOf([&report] { ErrorDialogReporter().generationFailed(report, report); });
    } else if (dialog == QLatin1String("file not written")) {
        const QString folderPath = deepFolder(folder);
        QVERIFY(!folderPath.isEmpty());
        const QString file = folderPath + QStringLiteral("/missing folder/tag configuration.cfg");
        checked = checkDialogsOf([this] { click(page, "storeConfiguration"); }, file);
    } else if (dialog == QLatin1String("file not read")) {
        const QString folderPath = deepFolder(folder);
        QVERIFY(!folderPath.isEmpty());
        const QString file = folderPath + QStringLiteral("/tag configuration.xml");
        QVERIFY(writeFile(file, "not a configuration"));
        checked = checkDialogsOf([this] { qobject_cast<QenB9Widget *>(page)->open(); }, file);
    } else if (dialog == QLatin1String("unsaved changes")) {
        child<QLineEdit>(page, "localName")->setText(QStringLiteral("Changed"));
        emit child<QLineEdit>(page, "localName")->editingFinished();
        checked = checkDialogsOf([this] { QCOMPARE(qobject_cast<QenB9Widget *>(page)->maybeSave(), 2); });
    } else if (dialog == QLatin1String("copy over a copy") || dialog == QLatin1String("copy done")) {
        const QString folderPath = deepFolder(folder);
        QVERIFY(!folderPath.isEmpty());
        if (dialog == QLatin1String("copy over a copy"))
            QVERIFY(QDir().mkpath(folderPath + QStringLiteral("/productionTool")));
        checked = checkDialogsOf([this] { click(page, "copyProductionTool"); }, folderPath);
    } else if (dialog == QLatin1String("copy failed")) {
        // Nobody, not even the superuser, makes a folder in /proc.
        checked = checkDialogsOf([this] { click(page, "copyProductionTool"); }, QStringLiteral("/proc"));
    } else if (dialog == QLatin1String("not enough connection events")) {
        // Advertising every 20 ms leaves no room for the events of a run.
        auto *tabs = child<QTabWidget>(page, "tabWidget");
        tabs->setCurrentWidget(child<QWidget>(page, "currentConsumptionTab"));
        auto *interval = child<QDoubleSpinBox>(page, "advertisingIntervalDoubleSpinBox");
        auto *warning = child<QLabel>(page, "notEnoughConnectionIntervalsLabel");
        checked = checkDialogsOf([&] {
            interval->setValue(20);
            QVERIFY(QTest::qWaitFor([&] { return warning->isVisible() && !QApplication::activeModalWidget(); },
                                    currentpage::RunTimeoutMs));
        });
    } else if (dialog == QLatin1String("current plot")) {
        // The page opens it from its current-consumption tab; it shows the
        // plots of an empty connection event.
        auto *tabs = child<QTabWidget>(page, "tabWidget");
        tabs->setCurrentWidget(child<QWidget>(page, "currentConsumptionTab"));
        auto *currentPage = child<CurrentApplication>(page, "currentApplicationWidget");
        checked = checkDialogsOf(
            [currentPage] { QVERIFY(QMetaObject::invokeMethod(currentPage, "openShowPlotsDialog")); }, QString(),
            [](QDialog *shown) {
                child<QComboBox>(shown, "thingToPlotComboBox")->setCurrentIndex(1);
            });
    } else if (dialog == QLatin1String("first-start instructions")) {
        checked = checkDialogsOf([this] { QenB9InitialInstructionsDialog(page).exec(); });
    } else if (dialog == QLatin1String("output pattern")) {
        // The second pattern of the defaults, one the user may edit.
        checked = checkDialogsOf([this] { OutputPatternDialog(1, page).exec(); });
    }
    QCOMPARE(checked.titles, titles);
    QVERIFY2(checked.faults.isEmpty(), faultReport(checked.faults));
}

QTEST_MAIN(tst_QenB9DialogLayout)
#include "tst_qenb9dialoglayout.moc"
