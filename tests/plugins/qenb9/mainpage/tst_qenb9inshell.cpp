// The qenb9 plug-in inside the GUI program: the plug-in library in the
// shell's plug-in host and main window, its feature-tree item and menu
// actions showing the configuration page, the close check of the window,
// the plug-in's help pages in the shell's help browser, the wizard's
// master-dongle page on what the program sets up (the stand-in FTDI driver
// beside the test, motherboards on the emulated USB bus), and the program
// closing during an upload to a QenB9 on a pseudo-terminal.
#include "dialogcatcher.h"
#include "shellwindow.h"

#include "basewidget.h"
#include "evaluationview.h"
#include "helpbrowser.h"
#include "logview.h"
#include "pluginhelpers.h"
#include "processresources.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "ftd2xxemulator.h"
#include "motherboardmodel.h"
#include "qenb9responder.h"
#include "usbemulator.h"
#include "wizardwalk.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QWizard>
#include <QtTest>

namespace {

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// The action "text" in the submenu "submenu" of the menu bar's "menu".
QAction *menuAction(QMainWindow *window, const QString &menu, const QString &submenu, const QString &text)
{
    for (QAction *top : window->menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction *sub : top->menu()->actions()) {
            if (sub->text() != submenu || !sub->menu())
                continue;
            for (QAction *action : sub->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
    }
    return nullptr;
}

using wizardwalk::ftdiDriver;

bool hasFtdiBoard()
{
    return wizardwalk::listsBoardOfType(Connectable::TypeConnectedFTDIBoard);
}

} // namespace

class tst_QenB9InShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void treeItemShowsThePage();
    void menuActionsShowThePage_data();
    void menuActionsShowThePage();
    void closingAsksAboutChanges();
    void helpPagesInTheHelpBrowser();
    void wizardWaitsForTheMasterDongle();
    void closingDuringAnUploadCancelsIt();

private:
    QWidget *shownPage() const;
    QWizard *openWizard();

    QenM5 *window = nullptr;
};

void tst_QenB9InShell::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    const QString loadFailure = shellwindow::loadPlugin(QStringLiteral(QENB9_PLUGIN_PATH));
    QVERIFY2(loadFailure.isEmpty(), qPrintable(loadFailure));
    // The user switched the wizard off on an earlier run.
    shellwindow::setUserSetting(QStringLiteral("QenB9/showWizard"), false);
    window = new QenM5(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

QWizard *tst_QenB9InShell::openWizard()
{
    QAction *action = menuAction(window, QStringLiteral("&View"), QStringLiteral("&Open tutorial ..."),
                                 QStringLiteral("&QenB9"));
    if (!action)
        return nullptr;
    action->trigger();
    const QList<QWizard *> wizards = window->findChildren<QWizard *>();
    QWizard *wizard = wizards.size() == 1 ? wizards.first() : nullptr;
    return wizard && QTest::qWaitForWindowExposed(wizard) ? wizard : nullptr;
}

void tst_QenB9InShell::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

QWidget *tst_QenB9InShell::shownPage() const
{
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    return area ? area->widget() : nullptr;
}

void tst_QenB9InShell::treeItemShowsThePage()
{
    auto *features = window->findChild<EvaluationView *>();
    QVERIFY(features);
    QTreeWidgetItem *bluetooth = features->rootItem(4);
    QTreeWidgetItem *item = childNamed(bluetooth, QStringLiteral("QenB9"));
    QVERIFY(item);
    QCOMPARE(features->rootItem(0)->childCount(), 0);

    emit features->itemPressed(item, 0);
    QTRY_COMPARE(className(shownPage()), QStringLiteral("QenB9Widget"));
    QCOMPARE(window->windowTitle().contains(QLatin1String("QenB9")), true);
    // The page hides the log and offers Save.
    const QList<QDockWidget *> docks = window->findChildren<QDockWidget *>();
    QVERIFY(std::any_of(docks.begin(), docks.end(), [](QDockWidget *dock) { return dock->isHidden(); }));
}

void tst_QenB9InShell::menuActionsShowThePage_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("submenu");
    QTest::newRow("File, New") << "&File" << "&New";
    QTest::newRow("File, Open") << "&File" << "&Open";
    QTest::newRow("View, tutorial") << "&View" << "&Open tutorial ...";
}

void tst_QenB9InShell::menuActionsShowThePage()
{
    QFETCH(QString, menu);
    QFETCH(QString, submenu);
    QWidget *page = shownPage();
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    // Another page first: the shell's own.
    WidgetSignalBridge::instance()->emitWidgetChange(0, 0, 0);
    QTRY_VERIFY(shownPage() != page);

    QAction *action = menuAction(window, menu, submenu, QStringLiteral("&QenB9"));
    QVERIFY(action);
    DialogCatcher catcher;
    action->trigger();
    QTRY_COMPARE(shownPage(), page);
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_QenB9InShell::closingAsksAboutChanges()
{
    QWidget *page = shownPage();
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    page->findChild<QSpinBox *>(QStringLiteral("connectedSlaveLatency"))->setValue(23);
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().text, QStringLiteral("The QenB9 Configuration may have unsaved changes."));
}

void tst_QenB9InShell::helpPagesInTheHelpBrowser()
{
    QTreeWidgetItem contents;
    WidgetFactory::addHelpContents(&contents);
    QTreeWidgetItem *help = childNamed(&contents, QStringLiteral("Corvo Studio help"));
    QVERIFY(help);
    QTreeWidgetItem *top = childNamed(help, QStringLiteral("QenB9 configuration"));
    QVERIFY(top);
    QCOMPARE(top->childCount(), 9);

    HelpBrowser browser;
    for (int i = 0; i < top->childCount(); ++i) {
        const QString url = top->child(i)->data(0, HelpUrlRole).toString();
        browser.setSource(QUrl(url));
        QVERIFY2(!browser.toPlainText().trimmed().isEmpty(), qPrintable(url));
    }
}

void tst_QenB9InShell::wizardWaitsForTheMasterDongle()
{
    ftd2xxemu::Control *driver = ftdiDriver();
    QVERIFY(driver);
    driver->reset();
    ConnectionManager *manager = ConnectionManager::Instance();
    QWizard *wizard = openWizard();
    QVERIFY(wizard);
    // The getting-started guide up to the page that asks for the dongle,
    // the QenB9 board plugged in on the way.
    wizardwalk::Devices devices;
    QCOMPARE(wizardwalk::walkTo(wizard, 4, devices), QString());
    wizard->currentPage()->repaint();
    QCOMPARE(wizard->currentId(), 4);

    // A motherboard is no dongle.
    auto motherboard = usbemu::MotherboardModel::create();
    motherboard->plugIn("QENM5-WIZARD");
    manager->update();
    QTRY_VERIFY(manager->getBoardBySerialNumber("QENM5-WIZARD"));
    QTest::qWait(100);
    wizard->currentPage()->repaint();
    QCOMPARE(wizard->currentId(), 4);

    // Nor is the QenB9 kit's own FTDI cable (the board page 1 asks for), on
    // the USB bus and on the FTDI driver alike.
    usbemu::DeviceSpec kit;
    kit.vendorId = 0x0403;
    kit.productId = 0x91C1;
    kit.serialNumber = "QENB9WIZ";
    const int kitCable = usbemu::addDevice(kit);
    driver->addDevice(kit.serialNumber, -1, kit.productId);
    manager->update();
    QTRY_VERIFY(manager->getBoardBySerialNumber("QENB9WIZ"));
    QTest::qWait(100);
    wizard->currentPage()->repaint();
    QCOMPARE(wizard->currentId(), 4);
    QVERIFY(!hasFtdiBoard());

    // The dongle on its FTDI cable: on to page 5 at the board list's update.
    driver->addDevice("QX1WIZA", -1, 0x91C0);
    manager->update();
    QTRY_COMPARE(wizard->currentId(), 5);
    QVERIFY(hasFtdiBoard());

    // Back from 5 passes over page 4; a board-list update on page 3 does not
    // move the wizard.
    QCOMPARE(DialogCatcher::turnPage(wizard, QWizard::BackButton), QString());
    QCOMPARE(wizard->currentId(), 3);
    driver->addDevice("QX1WIZB", -1, 0x91C0);
    manager->update();
    QTest::qWait(200);
    QCOMPARE(wizard->currentId(), 3);

    // With the dongle already there, page 4 is passed at its first paint.
    QCOMPARE(DialogCatcher::turnPage(wizard), QString());
    QTRY_COMPARE(wizard->currentId(), 5);

    wizard->close();
    motherboard->unplug();
    usbemu::removeDevice(kitCable);
    driver->reset();
}

void tst_QenB9InShell::closingDuringAnUploadCancelsIt()
{
    QWidget *page = shownPage();
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    // A QenB9 on the kit's cable whose answer trickles in and never ends:
    // the library would wait 5568 ms for it.
    QenB9Responder device;
    QVERIFY2(device.isOpen(), qPrintable(device.errorText()));
    device.setLine(QenB9Responder::Line::Trickle);
    const QString port = device.portName();
    const std::string kit = "QENB9KIT";
    ftd2xxemu::Control *driver = ftdiDriver();
    driver->reset();
    driver->addDevice(kit, port.mid(port.lastIndexOf(QLatin1Char('/')) + 1).toLong(), 0x91C1);
    page->findChild<QComboBox *>(QStringLiteral("comPortListing"))->setEditText(port);
    // A configuration the library takes (an earlier case left the latency
    // above what the intervals allow); closing may ask about changes: they
    // are dropped.
    page->findChild<QSpinBox *>(QStringLiteral("connectedSlaveLatency"))->setValue(0);
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Discard;
    const auto uploadThreads = [] { return processresources::threadNames().filter(QStringLiteral("QenB9")); };
    page->findChild<QPushButton *>(QStringLiteral("uploadConfiguration"))->click();
    QVERIFY(device.waitForFrames(1, 5000));
    QVERIFY(!uploadThreads().isEmpty());

    // The program closes: its event loop ends within 1 s, and nothing of the
    // upload is left running.
    QTimer::singleShot(0, window, &QWidget::close);
    QElapsedTimer clock;
    clock.start();
    QApplication::exec();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY(!window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(uploadThreads().isEmpty(), 1000);
    QCOMPARE(processresources::descriptorsOn(port), 1); // the device's own end
    std::vector<unsigned> pins;
    for (const ftd2xxemu::BitModeChange &change : driver->bitModeChanges(kit))
        pins.push_back(change.mask);
    QCOMPARE(pins, (std::vector<unsigned>{0xC4, 0xCC, 0xC4, 0x40}));

    // The log tells of the failure, and of no success.
    auto *log = window->findChild<LogView *>();
    QVERIFY(log);
    QStringList lines;
    for (int i = 0; i < log->count(); ++i)
        lines << log->item(i)->text();
    const QString failed =
        QStringLiteral("Upload of the configuration to %1 failed: the upload was cancelled.").arg(port);
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.endsWith(failed); }),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("successfully")));
    QCOMPARE(device.frames().size(), std::size_t(1));
    driver->reset();
}

QTEST_MAIN(tst_QenB9InShell)
#include "tst_qenb9inshell.moc"
