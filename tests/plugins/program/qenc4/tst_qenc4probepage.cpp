#include "notsupportedmodule.h"
#include "qenc4model.h"
#include "qenc4programming.h"

#include "programmingpluginfactory.h"

#include "connectionmanager.h"
#include "motherboard.h"
#include "pluginhelpers.h"
#include "seggerboard.h"

#include "boardnotconnected.h"
#include "comboboxchoice.h"
#include "dialogcatcher.h"
#include "jlinkemulator.h"
#include "motherboardmodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <unistd.h>

// The QenC4 probe page over the board library's J-Link probe boards and the
// stand-in J-Link library, with the real programmer as its tool. The
// stand-in lies on the loader path only (LD_LIBRARY_PATH), not beside the
// program. The programmer runs in a process of its own, whose J-Link library
// lists no probe: every run fails, and its error dialog shows the command
// line.
namespace {

constexpr int Timeout = 5000;
// The plug-in's first page id, as the shell hands it out.
constexpr int FirstId = 200;
// A QenC4 module in a motherboard's module socket.
constexpr uchar QenC4ModuleId = 184;
constexpr uint Lite1 = 408011111u;
constexpr uint Lite2 = 408022222u;
constexpr uint Lite3 = 408033333u;
constexpr uint Lite4 = 408044444u;
constexpr uint Evaluation = 480212345u;
constexpr uint Dongle = 480154321u;

QString libraryPath()
{
    return QStringLiteral(JLINK_STAND_IN);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template<typename T>
T *child(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

bool shown(QWidget *page, const char *name)
{
    QWidget *widget = child<QWidget>(page, name);
    return widget && !widget->isHidden();
}

// The probes whose target the J-Link calls read or wrote, in the order of
// first access: each access goes to the probe selected last before it.
QList<uint> probesAccessed(const std::vector<std::string> &calls)
{
    QList<uint> probes;
    uint selected = 0;
    for (const std::string &call : calls) {
        const QString text = QString::fromStdString(call);
        if (text.startsWith(QLatin1String("JLINKARM_EMU_SelectByUSBSN ")))
            selected = text.section(QLatin1Char(' '), 1, 1).toUInt();
        else if ((text.startsWith(QLatin1String("JLINKARM_ReadMem")) || text.startsWith(QLatin1String("JLINKARM_Write")))
                 && !probes.contains(selected))
            probes << selected;
    }
    return probes;
}

QList<uint> none()
{
    return {};
}

// A click on the tab that holds the widget, then on the widget: what
// DialogCatcher::clickOn tells.
QString clickOnItsTab(QPushButton *button)
{
    for (QWidget *parent = button ? button->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(parent);
        if (!tabs)
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(button) && tabs->tabBar()->isVisible())
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                  tabs->tabBar()->tabRect(i).center());
        }
    }
    return DialogCatcher::clickOn(button);
}

} // namespace

class tst_QenC4ProbePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void form_data();
    void form();
    void fixedProbe_data();
    void fixedProbe();
    void probeListAndFiles();
    void chosenProbeStaysWhileProbesComeAndGo_data();
    void chosenProbeStaysWhileProbesComeAndGo();
    void noDeviceShowsRecovery();
    void protectAllBlocksProgramming();
    void lastProbeGoneLeavesPage();
    void eraseRunsTheProgrammer();
    void operationEndsOnItsProbe_data();
    void operationEndsOnItsProbe();
    void chosenProbeLeaves_data();
    void chosenProbeLeaves();
    void noProbeCurrentRunsNothing_data();
    void noProbeCurrentRunsNothing();
    void storedChoiceIsAlwaysAProbe();
    void openListKeepsThePointedProbe_data();
    void openListKeepsThePointedProbe();
    void lastProbeLeavesWhileADialogShows_data();
    void lastProbeLeavesWhileADialogShows();

private:
    void connectProbes(const QList<uint> &serials);
    void addProbe(uint serial);
    // Lets the board library see the probes and boards as they are now, and
    // the pages hear of it.
    void announce();
    int boardIdOf(uint serial);
    // The page the shell shows for the plug-in's "QenC4 Programming" item
    // (or another of its items): made by the plug-in's root and bound as the
    // shell binds it.
    std::unique_ptr<NotSupportedModule> pageOf(QTreeWidgetItem *item);
    // Shows the page and chooses the second probe of its list with the
    // mouse: that probe's serial number, 0 when that failed.
    uint chooseSecondProbe(NotSupportedModule *page);

    jlinkemu::Control *m_emu = nullptr;
    ConnectionManager *m_manager = nullptr;
    QTemporaryDir m_temp;
    ProgrammingPluginFactory m_plugin;
    QTreeWidget m_tree;
    QTreeWidgetItem *m_motherboards = nullptr;
    QTreeWidgetItem *m_qenc4 = nullptr;
};

void tst_QenC4ProbePage::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libjlinkarm.so")));
    m_emu = jlinkemu::attach(QFile::encodeName(libraryPath()).toStdString());
    QVERIFY(m_emu);
    // Probes are found through the library on the loader path.
    QCOMPARE(SeggerBoard::jlinkLibraryPath(), libraryPath());
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    m_manager = ConnectionManager::Instance();

    // The device tree's roots of the plug-in, in the shell's order.
    m_qenc4 = new QTreeWidgetItem(&m_tree, QStringList(QStringLiteral("QenC4 Programming")));
    m_motherboards = new QTreeWidgetItem(&m_tree, QStringList(QStringLiteral("Motherboards")));
    m_plugin.createMenu(ProgrammingPluginFactory::MenuQenC4Programming, FirstId, m_qenc4);
    m_plugin.createMenu(ProgrammingPluginFactory::MenuMotherboards, FirstId, m_motherboards);

    // The probes get their board ids in this order, and keep them: the list
    // shows them in this order whichever of them are connected.
    connectProbes({Lite1, Lite2, Lite3, Lite4});
    QVERIFY(boardIdOf(Lite1) < boardIdOf(Lite2));
    QVERIFY(boardIdOf(Lite2) < boardIdOf(Lite3));
    QVERIFY(boardIdOf(Lite3) < boardIdOf(Lite4));
}

void tst_QenC4ProbePage::init()
{
    connectProbes({Lite1, Lite2});
}

void tst_QenC4ProbePage::cleanupTestCase()
{
    connectProbes({});
}

void tst_QenC4ProbePage::connectProbes(const QList<uint> &serials)
{
    m_emu->reset();
    jlinkemu::QenC4Registers registers;
    registers.configId = 0xFFFF001D;
    for (uint serial : serials) {
        m_emu->addProbe(serial);
        m_emu->loadQenC4Registers(serial, registers);
    }
    m_manager->update();
    QList<uint> wanted = serials;
    std::sort(wanted.begin(), wanted.end());
    const auto present = [this] {
        QList<uint> serials;
        QMapIterator<int, Connectable *> it = m_manager->getBoardIterator();
        while (it.hasNext()) {
            if (auto *probe = qobject_cast<SeggerBoard *>(it.next().value()))
                serials << probe->getSerialNumber();
        }
        std::sort(serials.begin(), serials.end());
        return serials;
    };
    QTRY_COMPARE_WITH_TIMEOUT(present(), wanted, Timeout);
    // The queued updated() reaches the pages before the test goes on.
    QTest::qWait(50);
}

void tst_QenC4ProbePage::addProbe(uint serial)
{
    jlinkemu::QenC4Registers registers;
    registers.configId = 0xFFFF001D;
    m_emu->addProbe(serial);
    m_emu->loadQenC4Registers(serial, registers);
}

void tst_QenC4ProbePage::announce()
{
    QList<uint> wanted;
    for (uint32_t serial : m_emu->probeSerialNumbers())
        wanted << serial;
    std::sort(wanted.begin(), wanted.end());
    // The probes the board library listed at each updated() it sent. The
    // pages hear of updated() through queued connections made before this
    // one: once it was sent with the probes the emulator has, their calls
    // are posted.
    struct Sent
    {
        QMutex mutex;
        QList<QList<uint>> listings;
    };
    const auto sent = std::make_shared<Sent>();
    ConnectionManager *manager = m_manager;
    const QMetaObject::Connection watch = connect(
        manager, &ConnectionManager::updated, this,
        [sent, manager] {
            QList<uint> listed;
            QMapIterator<int, Connectable *> it = manager->getBoardIterator();
            while (it.hasNext()) {
                if (auto *probe = qobject_cast<SeggerBoard *>(it.next().value()))
                    listed << probe->getSerialNumber();
            }
            std::sort(listed.begin(), listed.end());
            const QMutexLocker locker(&sent->mutex);
            sent->listings << listed;
        },
        Qt::DirectConnection);
    const auto announced = [sent, wanted] {
        const QMutexLocker locker(&sent->mutex);
        return sent->listings.contains(wanted);
    };
    m_manager->update();
    const bool done = QTest::qWaitFor(announced, Timeout);
    disconnect(watch);
    QVERIFY2(done, "the board library did not announce the probes");
    QCoreApplication::sendPostedEvents();
}

std::unique_ptr<NotSupportedModule> tst_QenC4ProbePage::pageOf(QTreeWidgetItem *item)
{
    const int widgetType = item->data(0, WidgetTypeRole).toInt();
    const int boardId = item->data(0, BoardIdRole).toInt();
    const int subId = item->data(0, SubIdRole).toInt();
    BaseWidget *made = m_plugin.createWidget(widgetType, boardId);
    std::unique_ptr<NotSupportedModule> page(qobject_cast<NotSupportedModule *>(made));
    if (!page) {
        delete made;
        return page;
    }
    // What the shell's plug-in host does with every page it makes.
    connect(m_manager, &ConnectionManager::updated, page.get(), &BaseWidget::boardUpdate);
    page->setBoard(boardId);
    page->boardUpdate();
    page->setTarget(quint8(subId));
    return page;
}

uint tst_QenC4ProbePage::chooseSecondProbe(NotSupportedModule *page)
{
    page->show();
    if (!QTest::qWaitForWindowExposed(page))
        return 0;
    auto *list = child<QComboBox>(page, "selectSeggerComboBox");
    if (list->count() < 2 || !comboboxchoice::chooseWithMouse(list, 1))
        return 0;
    const uint chosen = list->itemText(1).toUInt();
    return page->serialNumber() == chosen ? chosen : 0;
}

int tst_QenC4ProbePage::boardIdOf(uint serial)
{
    Connectable *board = m_manager->getBoardBySerialNumber(QByteArray::number(serial));
    return board ? board->getBoardID() : -1;
}

void tst_QenC4ProbePage::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("heading") << "headingLabel" << "TextLabel";
    QTest::newRow("probe caption") << "label" << "SEGGER to use:";
    QTest::newRow("refresh") << "pushButtonRefresh" << "Refresh";
    QTest::newRow("recover") << "revocer" << "Recover";
    QTest::newRow("erase all") << "eraseAll" << "Erase all";
    QTest::newRow("advice")
        << "label_2"
        << "Ensure that you have the SEGGER connected correctly to the board. The board should be "
           "powered and configured for debugging.\n\nThis could also be caused by the Firmware going to "
           "SystemOff too soon after reset.\nTo recover from this situation use the Recover button. This "
           "function works by erasing all application firmware. The firmware that comes pre-programmed "
           "on the chip will not be erased.";
}

void tst_QenC4ProbePage::form()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    NotSupportedModule page(0);
    QWidget *widget = page.findChild<QWidget *>(name);
    QVERIFY(widget);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton *>(widget)->text(), text);

    QCOMPARE(page.objectName(), QStringLiteral("NotSupportedModule"));
    QVERIFY(qobject_cast<QenC4Model *>(child<QWidget>(&page, "QenC4Viewer")));
    QVERIFY(qobject_cast<QenC4Programming *>(child<QWidget>(&page, "programingWidget")));
    QVERIFY(child<QPushButton>(&page, "eraseAll")->isDefault());
    QCOMPARE(child<QWidget>(&page, "QenC4Viewer")->minimumSize(), QSize(150, 300));
    QCOMPARE(child<QWidget>(&page, "programingWidget")->minimumWidth(), 400);
    QVERIFY(child<QWidget>(&page, "recoverWidget")->isAncestorOf(child<QWidget>(&page, "revocer")));
    QCOMPARE(child<QLabel>(&page, "label_2")->indent(), 12);
    QCOMPARE(child<QLabel>(&page, "chipVersion")->indent(), 15);
    QCOMPARE(page.helpPage(), QStringLiteral("programming/doc/programmingQenc4"));
}

void tst_QenC4ProbePage::fixedProbe_data()
{
    QTest::addColumn<uint>("serial");
    QTest::addColumn<QString>("heading");
    QTest::newRow("evaluation board") << Evaluation << "Evaluation board - 480212345";
    QTest::newRow("development dongle") << Dongle << "Master dongle - 480154321";
}

void tst_QenC4ProbePage::fixedProbe()
{
    QFETCH(uint, serial);
    QFETCH(QString, heading);
    connectProbes({Lite1, serial});
    NotSupportedModule page(boardIdOf(serial));
    page.show();
    QCOMPARE(page.serialNumber(), serial);
    QVERIFY(!shown(&page, "seggerSelectWidget"));
    QVERIFY(!shown(&page, "pushButtonRefresh"));
    QVERIFY(shown(&page, "headingLabel"));
    QCOMPARE(child<QLabel>(&page, "headingLabel")->text(), heading);
    // The chip behind the probe was read: a programmable QenC4A without Strata.
    QCOMPARE(child<QLabel>(&page, "chipVersion")->text(), QStringLiteral("QenC4A\nKP01CA"));
    QVERIFY(shown(&page, "chipVersion"));
    QVERIFY(!shown(&page, "typeOfDeviceConnected"));
    QVERIFY(!shown(&page, "recoverWidget"));
    QVERIFY(child<QWidget>(&page, "programingWidget")->isEnabled());
    QCOMPARE(child<QLabel>(&page, "headerLabelStrata")->text(), QStringLiteral("No Strata present"));

    // Board-list changes that leave the page's own probe connected (here the
    // last J-Link Lite goes) keep the page; its probe leaving ends it.
    QSignalSpy change(&page, &BaseWidget::widgetChange);
    connectProbes({serial});
    connectProbes({serial, Lite2});
    QCOMPARE(change.size(), 0);
    QCOMPARE(page.serialNumber(), serial);
    connectProbes({Lite2});
    QTRY_VERIFY_WITH_TIMEOUT(!change.isEmpty(), Timeout);
    QCOMPARE(change.first(), (QList<QVariant>{5, 0, 0}));
}

void tst_QenC4ProbePage::probeListAndFiles()
{
    connectProbes({Lite1, Evaluation, Lite2});
    auto page = std::make_unique<NotSupportedModule>(0);
    auto *list = child<QComboBox>(page.get(), "selectSeggerComboBox");
    // Only J-Link Lite and unknown probes are offered.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    entries.sort();
    QCOMPARE(entries, (QStringList{QString::number(Lite1), QString::number(Lite2)}));
    QVERIFY(shown(page.get(), "seggerSelectWidget"));
    QVERIFY(!shown(page.get(), "headingLabel"));
    const uint first = page->serialNumber();
    QCOMPARE(first, list->currentText().toUInt());

    // Choosing the other probe lends it to the hosted parts.
    list->setCurrentIndex(1 - list->currentIndex());
    const uint second = list->currentText().toUInt();
    QCOMPARE(page->serialNumber(), second);

    // File choices are kept per probe and come back with a new page.
    auto *programming = child<QenC4Programming>(page.get(), "programingWidget");
    emit programming->flashFileChanged(true, QStringLiteral("/images/app.hex"));
    emit programming->flashFileChanged(false, QStringLiteral("/images/strata.hex"));
    Connectable *probe = m_manager->getBoardBySerialNumber(QByteArray::number(second));
    QCOMPARE(probe->read("FlashFileApplication").toString(), QStringLiteral("/images/app.hex"));
    QCOMPARE(probe->read("FlashFileStrata").toString(), QStringLiteral("/images/strata.hex"));
    page.reset();

    NotSupportedModule again(0);
    auto *newList = child<QComboBox>(&again, "selectSeggerComboBox");
    newList->setCurrentIndex(newList->findText(QString::number(second)));
    QCOMPARE(again.serialNumber(), second);
    QCOMPARE(child<QLineEdit>(&again, "flashFile1Application")->text(), QStringLiteral("/images/app.hex"));
    QCOMPARE(child<QLineEdit>(&again, "flashFileStrata")->text(), QStringLiteral("/images/strata.hex"));
}

void tst_QenC4ProbePage::chosenProbeStaysWhileProbesComeAndGo_data()
{
    QTest::addColumn<QList<uint>>("probes");
    // Whether the chosen probe is current afterwards; else none is.
    QTest::addColumn<bool>("chosenStays");
    QTest::newRow("a fourth probe arrives") << QList<uint>{Lite1, Lite2, Lite3, Lite4} << true;
    QTest::newRow("the probe listed before the chosen one leaves") << QList<uint>{Lite2, Lite3} << true;
    QTest::newRow("the probe listed after the chosen one leaves") << QList<uint>{Lite1, Lite2} << true;
    QTest::newRow("the chosen probe leaves") << QList<uint>{Lite1, Lite3} << false;
}

// The user chooses the second of three probes in the list; probes then come
// and go. The chosen probe stays the page's while it is listed, and it is
// the one the programmer is run for; once it has left, no probe is the
// page's, and nothing is offered to run.
void tst_QenC4ProbePage::chosenProbeStaysWhileProbesComeAndGo()
{
    QFETCH(QList<uint>, probes);
    QFETCH(bool, chosenStays);
    connectProbes({Lite1, Lite2, Lite3});
    NotSupportedModule page(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *list = child<QComboBox>(&page, "selectSeggerComboBox");
    QCOMPARE(list->count(), 3);
    const uint chosen = list->itemText(1).toUInt();
    QVERIFY(comboboxchoice::chooseWithMouse(list, 1));
    QCOMPARE(page.serialNumber(), chosen);

    connectProbes(probes);
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), probes.size(), Timeout);
    DialogCatcher catcher;
    if (!chosenStays) {
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->currentText(), QString());
        QCOMPARE(page.serialNumber(), 0u);
        QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(&page, "eraseAll")),
                 QStringLiteral("Erase all is not shown"));
        QVERIFY(catcher.dialogs.isEmpty());
        return;
    }
    QCOMPARE(list->currentText(), QString::number(chosen));
    QCOMPARE(page.serialNumber(), chosen);
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(&page, "eraseAll")), QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY2(catcher.dialogs.first().details.contains(QStringLiteral("/qenjprog --snr %1 --eraseall").arg(chosen)),
             qPrintable(catcher.dialogs.first().details));
}

void tst_QenC4ProbePage::noDeviceShowsRecovery()
{
    m_emu->setTargetConnected(Lite1, false);
    m_emu->setTargetConnected(Lite2, false);
    NotSupportedModule page(0);
    page.show();
    QVERIFY(shown(&page, "recoverWidget"));
    QVERIFY(shown(&page, "typeOfDeviceConnected"));
    QCOMPARE(child<QLabel>(&page, "typeOfDeviceConnected")->text(), QStringLiteral("No device detected."));
    QCOMPARE(child<QLabel>(&page, "typeOfDeviceConnected")->font().weight(), int(QFont::Bold));
    QVERIFY(!shown(&page, "QenC4Viewer"));
    QVERIFY(!shown(&page, "programingWidget"));
    QVERIFY(!shown(&page, "eraseAll"));
    QVERIFY(!shown(&page, "chipVersion"));
    QVERIFY(!child<QWidget>(&page, "programingWidget")->isEnabled());

    // Once the chip answers, Refresh shows it.
    m_emu->setTargetConnected(Lite1, true);
    m_emu->setTargetConnected(Lite2, true);
    child<QPushButton>(&page, "pushButtonRefresh")->click();
    QVERIFY(!shown(&page, "recoverWidget"));
    QVERIFY(shown(&page, "QenC4Viewer"));
    QVERIFY(child<QWidget>(&page, "programingWidget")->isEnabled());
    QVERIFY(!child<QWidget>(&page, "protectAllSet")->isVisibleTo(&page));
}

void tst_QenC4ProbePage::protectAllBlocksProgramming()
{
    jlinkemu::QenC4Registers registers;
    registers.configId = 0xFFFF001D;
    registers.ppfc = 0xFFFFFF00;
    registers.factoryClenr0 = 0x14000;
    registers.rbpconf = 0xFFFF00FF;
    m_emu->loadQenC4Registers(Lite1, registers);
    m_emu->loadQenC4Registers(Lite2, registers);
    NotSupportedModule page(0);
    page.show();
    QCOMPARE(child<QLabel>(&page, "typeOfDeviceConnected")->text(),
             QStringLiteral("ANT device with pre-programed Strata"));
    QVERIFY(shown(&page, "typeOfDeviceConnected"));
    QVERIFY(shown(&page, "programingWidget"));
    QVERIFY(!child<QWidget>(&page, "programingWidget")->isEnabled());
    QVERIFY(child<QWidget>(&page, "protectAllSet")->isVisibleTo(&page));
}

void tst_QenC4ProbePage::lastProbeGoneLeavesPage()
{
    connectProbes({Lite1});
    NotSupportedModule page(0);
    QSignalSpy change(&page, &BaseWidget::widgetChange);
    connectProbes({});
    QTRY_VERIFY_WITH_TIMEOUT(!change.isEmpty(), Timeout);
    QCOMPARE(change.last(), (QList<QVariant>{5, 0, 0}));
    QCOMPARE(page.serialNumber(), 0u);
}

void tst_QenC4ProbePage::eraseRunsTheProgrammer()
{
    // The programmer runs in a process of its own: its J-Link library lists
    // no probe there, so it names the probe as not found.
    connectProbes({Lite1});
    NotSupportedModule page(0);
    auto *view = child<QenC4Model>(&page, "QenC4Viewer");
    QSignalSpy refreshed(view, &QenC4Model::typeOfDeviecConnected);
    DialogCatcher catcher;
    child<QPushButton>(&page, "eraseAll")->click();
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().text, QStringLiteral("Erase all failed"));
    QCOMPARE(catcher.dialogs.first().informative,
             QStringLiteral("invalid serialnumber or Serial numbr given is not found connected "));
    const QString folder = QStringLiteral("%1/qenc4Studio-%2").arg(m_temp.path()).arg(::geteuid());
    QVERIFY(catcher.dialogs.first().details.startsWith(
        QStringLiteral("Running application %1/qenjprog --snr %2 --eraseall --reset\n").arg(folder).arg(Lite1)));
    QVERIFY(catcher.dialogs.first().details.contains("ERROR: "));
    // The programmer ran beside a copy of the library the probes were found
    // with.
    QCOMPARE(contentOf(folder + QStringLiteral("/libjlinkarm.so")), contentOf(libraryPath()));
    // The view read the chip again afterwards.
    QCOMPARE(refreshed.size(), 1);
}

void tst_QenC4ProbePage::operationEndsOnItsProbe_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("failure");
    // When the probe the run began on leaves: never, during the run (the
    // board library hears of it once the run is over), while the run's
    // error dialog is open, or once the run is over.
    QTest::addColumn<QString>("leaves");
    const struct
    {
        const char *name;
        const char *button;
        const char *failure;
    } operations[] = {
        {"erase all", "eraseAll", "Erase all failed"},
        {"program the application", "programButtonApplication", "Programing failed"},
        {"recover", "revocer", "Revocer all failed"},
    };
    for (const auto &operation : operations) {
        QTest::addRow("%s, the probe stays", operation.name) << operation.button << operation.failure << "";
        QTest::addRow("%s, the probe leaves during the run", operation.name)
            << operation.button << operation.failure << "during";
        QTest::addRow("%s, the probe leaves while the error shows", operation.name)
            << operation.button << operation.failure << "dialog";
        QTest::addRow("%s, the probe leaves after the run", operation.name)
            << operation.button << operation.failure << "after";
    }
}

// The user chooses the second of three probes and starts an operation; the
// programmer runs for that probe, and the chip is read again afterwards
// through that probe alone, and only while it is still the page's. A probe
// that leaves leaves no other in its place: nothing is read through another.
void tst_QenC4ProbePage::operationEndsOnItsProbe()
{
    QFETCH(QString, button);
    QFETCH(QString, failure);
    QFETCH(QString, leaves);
    connectProbes({Lite1, Lite2, Lite3});
    // Recover is offered for a chip that does not answer.
    if (button == QLatin1String("revocer"))
        m_emu->setTargetConnected(Lite2, false);
    std::unique_ptr<NotSupportedModule> page = pageOf(m_qenc4);
    QVERIFY(page);
    const uint chosen = chooseSecondProbe(page.get());
    QCOMPARE(chosen, Lite2);
    auto *list = child<QComboBox>(page.get(), "selectSeggerComboBox");
    m_emu->clearCalls();
    if (leaves == QLatin1String("during"))
        m_emu->removeProbe(chosen);

    DialogCatcher catcher;
    QString closing;
    catcher.onDialog = [&](QDialog *dialog) {
        if (leaves == QLatin1String("dialog")) {
            m_emu->removeProbe(chosen);
            announce();
        }
        closing = DialogCatcher::clickButton(dialog, QDialogButtonBox::Close);
    };
    QCOMPARE(clickOnItsTab(child<QPushButton>(page.get(), qPrintable(button))), QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(closing, QString());
    QCOMPARE(catcher.dialogs.first().text, failure);
    const QString details = catcher.dialogs.first().details;
    QVERIFY2(details.contains(QStringLiteral("/qenjprog --snr %1 ").arg(chosen)), qPrintable(details));
    if (leaves == QLatin1String("after"))
        m_emu->removeProbe(chosen);
    if (leaves == QLatin1String("during") || leaves == QLatin1String("after"))
        announce();

    // A probe gone before the read after the run is read through by
    // nothing, also while the board library has not yet heard of it.
    const bool goneBeforeTheRead = leaves == QLatin1String("dialog") || leaves == QLatin1String("during");
    QCOMPARE(probesAccessed(m_emu->calls()), goneBeforeTheRead ? none() : QList<uint>{chosen});
    if (!leaves.isEmpty()) {
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(page->serialNumber(), 0u);
    }
}

void tst_QenC4ProbePage::chosenProbeLeaves_data()
{
    // What happens once the chosen probe (the second of three) has left:
    // steps "back" (it comes back), "arrives" (a fourth probe arrives),
    // "choose" (the user chooses the third) and "last" (the other two leave).
    QTest::addColumn<QString>("then");
    // The probe current at the end; 0: none.
    QTest::addColumn<uint>("current");
    QTest::addColumn<bool>("overview");
    QTest::newRow("nothing more happens") << "" << 0u << false;
    QTest::newRow("it comes back") << "back" << Lite2 << false;
    QTest::newRow("another probe arrives") << "arrives" << 0u << false;
    QTest::newRow("another probe arrives, then it comes back") << "arrives,back" << Lite2 << false;
    QTest::newRow("the user chooses another, then it comes back") << "choose,back" << Lite3 << false;
    QTest::newRow("the other probes leave too") << "last" << 0u << true;
}

// The chosen probe leaves: no entry is current, the page shows no probe and
// reads through none, until that probe comes back or the user chooses one.
// The last probe leaving sends the page to the overview.
void tst_QenC4ProbePage::chosenProbeLeaves()
{
    QFETCH(QString, then);
    QFETCH(uint, current);
    QFETCH(bool, overview);
    connectProbes({Lite1, Lite2, Lite3});
    std::unique_ptr<NotSupportedModule> page = pageOf(m_qenc4);
    QVERIFY(page);
    QSignalSpy change(page.get(), &BaseWidget::widgetChange);
    QCOMPARE(chooseSecondProbe(page.get()), Lite2);
    auto *list = child<QComboBox>(page.get(), "selectSeggerComboBox");
    m_emu->clearCalls();

    m_emu->removeProbe(Lite2);
    announce();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(page->serialNumber(), 0u);
    QCOMPARE(child<QLabel>(page.get(), "typeOfDeviceConnected")->text(), QStringLiteral("No device detected."));
    QVERIFY(!shown(page.get(), "QenC4Viewer"));
    QCOMPARE(probesAccessed(m_emu->calls()), none());

    for (const QString &step : then.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("back")) {
            addProbe(Lite2);
            announce();
        } else if (step == QLatin1String("arrives")) {
            addProbe(Lite4);
            announce();
        } else if (step == QLatin1String("choose")) {
            QVERIFY(comboboxchoice::chooseWithMouse(list, list->findText(QString::number(Lite3))));
        } else if (step == QLatin1String("last")) {
            m_emu->removeProbe(Lite1);
            m_emu->removeProbe(Lite3);
            announce();
        }
    }

    if (overview) {
        QCOMPARE(change.size(), 1);
        QCOMPARE(change.first(), (QList<QVariant>{5, 0, 0}));
        QCOMPARE(list->count(), 0);
        QCOMPARE(probesAccessed(m_emu->calls()), none());
        return;
    }
    QCOMPARE(change.size(), 0);
    if (current == 0) {
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(page->serialNumber(), 0u);
        QVERIFY(!shown(page.get(), "QenC4Viewer"));
        QCOMPARE(probesAccessed(m_emu->calls()), none());
    } else {
        QCOMPARE(list->currentText(), QString::number(current));
        QCOMPARE(page->serialNumber(), current);
        // Its chip is shown again, read through it alone.
        QVERIFY(shown(page.get(), "QenC4Viewer"));
        QCOMPARE(probesAccessed(m_emu->calls()), QList<uint>{current});
    }
}

void tst_QenC4ProbePage::noProbeCurrentRunsNothing_data()
{
    QTest::addColumn<QString>("button");
    // Whether the page offers the button without a probe; a button it
    // offers tells that the board is not connected.
    QTest::addColumn<bool>("offered");
    QTest::newRow("erase all") << "eraseAll" << false;
    QTest::newRow("program the Strata image") << "programButtonStrata" << false;
    QTest::newRow("program the application") << "programButtonApplication" << false;
    QTest::newRow("recover") << "revocer" << true;
}

// With no probe current (the chosen one has left), no operation runs the
// programmer or reaches a probe.
void tst_QenC4ProbePage::noProbeCurrentRunsNothing()
{
    QFETCH(QString, button);
    QFETCH(bool, offered);
    connectProbes({Lite1, Lite2, Lite3});
    std::unique_ptr<NotSupportedModule> page = pageOf(m_qenc4);
    QVERIFY(page);
    QCOMPARE(chooseSecondProbe(page.get()), Lite2);
    m_emu->removeProbe(Lite2);
    announce();
    QCOMPARE(page->serialNumber(), 0u);
    m_emu->clearCalls();

    // Every run of the programmer fails here with its error dialog: none
    // shows, so none ran.
    BoardNotConnectedCatcher dialogs;
    const QString refused = clickOnItsTab(child<QPushButton>(page.get(), qPrintable(button)));
    if (offered) {
        QCOMPARE(refused, QString());
        QCOMPARE(dialogs.seen(), BoardNotConnectedCatcher::boxAlone());
    } else {
        QVERIFY2(refused.endsWith(QLatin1String(" is not shown")), qPrintable(refused));
        QCOMPARE(dialogs.seen(), QStringList());
    }
    QCOMPARE(probesAccessed(m_emu->calls()), none());
    QCOMPARE(page->serialNumber(), 0u);
}

// The probe used with a motherboard's QenC4 module is kept with the
// motherboard ("SeggerSelected"): the user's choice, never "none" while no
// probe is current. A page made anew takes it again.
void tst_QenC4ProbePage::storedChoiceIsAlwaysAProbe()
{
    connectProbes({Lite1, Lite2, Lite3});
    auto motherboardModel = usbemu::MotherboardModel::create();
    motherboardModel->setHardwareIds(1, QenC4ModuleId, 0);
    motherboardModel->setVoltage(33);
    motherboardModel->plugIn("QENM5-QENC4");
    announce();
    // The motherboard's module item, as the plug-in lists it anew with every
    // change of boards.
    const auto moduleItem = [this]() -> QTreeWidgetItem * {
        for (int i = 0; i < m_motherboards->childCount(); ++i) {
            QTreeWidgetItem *board = m_motherboards->child(i);
            for (int j = 0; j < board->childCount(); ++j) {
                if (board->child(j)->data(0, WidgetTypeRole).toInt() == FirstId + 3)
                    return board->child(j);
            }
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(moduleItem(), Timeout);
    const int motherboardId = moduleItem()->data(0, BoardIdRole).toInt();
    const auto stored = [this, motherboardId] {
        Connectable *motherboard = m_manager->getBoardByID(motherboardId);
        return motherboard ? motherboard->read(QStringLiteral("SeggerSelected")).toString() : QString();
    };
    auto cleanup = qScopeGuard([&] {
        motherboardModel->unplug();
        announce();
    });

    std::unique_ptr<NotSupportedModule> page = pageOf(moduleItem());
    QVERIFY(page);
    QVERIFY(qobject_cast<MotherBoard *>(m_manager->getBoardByID(motherboardId)));
    QCOMPARE(chooseSecondProbe(page.get()), Lite2);
    QCOMPARE(stored(), QString::number(Lite2));

    m_emu->removeProbe(Lite2);
    announce();
    QCOMPARE(page->serialNumber(), 0u);
    QCOMPARE(stored(), QString::number(Lite2));
    QVERIFY(DialogCatcher::clickOn(child<QPushButton>(page.get(), "pushButtonRefresh")).isEmpty());
    QCOMPARE(stored(), QString::number(Lite2));
    addProbe(Lite4);
    announce();
    QCOMPARE(page->serialNumber(), 0u);
    QCOMPARE(stored(), QString::number(Lite2));

    addProbe(Lite2);
    announce();
    QCOMPARE(page->serialNumber(), Lite2);
    QCOMPARE(stored(), QString::number(Lite2));
    // A page made anew takes the stored probe rather than the first.
    page = pageOf(moduleItem());
    QVERIFY(page);
    QCOMPARE(page->serialNumber(), Lite2);

    // The last probe leaving sends the page to the overview; the stored
    // choice stays.
    QSignalSpy change(page.get(), &BaseWidget::widgetChange);
    m_emu->removeProbe(Lite2);
    announce();
    QCOMPARE(stored(), QString::number(Lite2));
    connectProbes({});
    QTRY_VERIFY_WITH_TIMEOUT(!change.isEmpty(), Timeout);
    QCOMPARE(change.last(), (QList<QVariant>{5, 0, 0}));
    QCOMPARE(stored(), QString::number(Lite2));
}

void tst_QenC4ProbePage::openListKeepsThePointedProbe_data()
{
    QTest::addColumn<bool>("keys");
    QTest::newRow("keys: F4, Down, Return") << true;
    QTest::newRow("mouse: open, click the second row") << false;
}

// The user opens the list and points at its second row; a probe arrives that
// the list would show above it. The rows stay while the list is open: the
// probe pointed at is chosen, and "Erase all" runs the programmer for it.
void tst_QenC4ProbePage::openListKeepsThePointedProbe()
{
    QFETCH(bool, keys);
    connectProbes({Lite1, Lite3});
    std::unique_ptr<NotSupportedModule> page = pageOf(m_qenc4);
    QVERIFY(page);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto *list = child<QComboBox>(page.get(), "selectSeggerComboBox");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QString::number(Lite1));
    QCOMPARE(list->itemText(1), QString::number(Lite3));

    if (keys) {
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY_WITH_TIMEOUT(list->view()->isVisible(), Timeout);
        QTest::keyClick(list->view(), Qt::Key_Down);
    } else {
        QVERIFY(comboboxchoice::openWithMouse(list));
    }
    addProbe(Lite2);
    announce();
    QVERIFY(list->view()->isVisible());
    QCOMPARE(list->count(), 2);
    if (keys) {
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!list->view()->isVisible(), Timeout);
    } else {
        QVERIFY(comboboxchoice::clickOpenListRow(list, 1));
    }

    // Once the list has closed it shows the probe that arrived.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, Timeout);
    QCOMPARE(list->currentText(), QString::number(Lite3));
    QCOMPARE(page->serialNumber(), Lite3);
    DialogCatcher catcher;
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(page.get(), "eraseAll")), QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY2(catcher.dialogs.first().details.contains(QStringLiteral("/qenjprog --snr %1 --eraseall").arg(Lite3)),
             qPrintable(catcher.dialogs.first().details));
}

void tst_QenC4ProbePage::lastProbeLeavesWhileADialogShows_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::newRow("the error dialog of a run") << "Erase all failed" << "eraseAll";
    // The chosen probe has left, the other is the last.
    QTest::newRow("the box without a probe") << "The selected board has been disconnected.\r\n"
                                                "Please reconnect the board and try again."
                                             << "revocer";
}

// The last probe leaves while a dialog of the page is open: the page asks
// for the overview, and the shell deletes it as it does, from the dialog's
// event loop. The operation ends without the page: nothing is read through
// any probe, and the program goes on.
void tst_QenC4ProbePage::lastProbeLeavesWhileADialogShows()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    const bool withProbe = button == QLatin1String("eraseAll");
    connectProbes(withProbe ? QList<uint>{Lite1} : QList<uint>{Lite1, Lite2});
    QPointer<NotSupportedModule> page(pageOf(m_qenc4).release());
    QVERIFY(page);
    // What the shell does with a page that asks for another (QenM5::disposePage).
    connect(page.data(), &BaseWidget::widgetChange, page.data(), &QObject::deleteLater);
    QSignalSpy change(page.data(), &BaseWidget::widgetChange);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.data()));
    if (!withProbe) {
        QCOMPARE(chooseSecondProbe(page.data()), Lite2);
        m_emu->removeProbe(Lite2);
        announce();
        QCOMPARE(page->serialNumber(), 0u);
    }
    m_emu->clearCalls();

    DialogCatcher catcher;
    bool goneWhileOpen = false;
    catcher.onDialog = [&](QDialog *shown) {
        const QPointer<QDialog> open(shown);
        m_emu->removeProbe(Lite1);
        announce();
        goneWhileOpen = QTest::qWaitFor([&] { return page.isNull(); }, Timeout);
        // A dialog that outlived the page is closed as a user closes it.
        if (open)
            QTest::keyClick(open.data(), Qt::Key_Escape);
    };
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(page.data(), qPrintable(button))), QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().text, dialog);
    QVERIFY(goneWhileOpen);
    QCOMPARE(change.size(), 1);
    QCOMPARE(probesAccessed(m_emu->calls()), none());
}

QTEST_MAIN(tst_QenC4ProbePage)
#include "tst_qenc4probepage.moc"
