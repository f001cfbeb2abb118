#include "notsupportedmodule.h"
#include "qenc4model.h"
#include "qenc4programming.h"

#include "connectionmanager.h"
#include "seggerboard.h"

#include "comboboxchoice.h"
#include "dialogcatcher.h"
#include "jlinkemulator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

// The QenC4 probe page over the board library's J-Link probe boards and the
// stand-in J-Link library, with the real programmer as its tool. The
// stand-in lies on the loader path only (LD_LIBRARY_PATH), not beside the
// program.
namespace {

constexpr int Timeout = 5000;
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

private:
    void connectProbes(const QList<uint> &serials);
    int boardIdOf(uint serial);

    jlinkemu::Control *m_emu = nullptr;
    ConnectionManager *m_manager = nullptr;
    QTemporaryDir m_temp;
};

void tst_QenC4ProbePage::initTestCase()
{
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libjlinkarm.so")));
    m_emu = jlinkemu::attach(QFile::encodeName(libraryPath()).toStdString());
    QVERIFY(m_emu);
    // Probes are found through the library on the loader path.
    QCOMPARE(SeggerBoard::jlinkLibraryPath(), libraryPath());
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    m_manager = ConnectionManager::Instance();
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
    // The probe current afterwards, by its place in the list before: the
    // chosen one, else the first.
    QTest::addColumn<QString>("current");
    QTest::newRow("a fourth probe arrives") << QList<uint>{Lite1, Lite2, Lite3, Lite4} << "chosen";
    QTest::newRow("the probe listed before the chosen one leaves") << QList<uint>{Lite2, Lite3} << "chosen";
    QTest::newRow("the probe listed after the chosen one leaves") << QList<uint>{Lite1, Lite2} << "chosen";
    QTest::newRow("the chosen probe leaves") << QList<uint>{Lite1, Lite3} << "first";
}

// The user chooses the second of three probes in the list; probes then come
// and go. The chosen probe stays the page's while it is listed, and it is
// the one the programmer is run for.
void tst_QenC4ProbePage::chosenProbeStaysWhileProbesComeAndGo()
{
    QFETCH(QList<uint>, probes);
    QFETCH(QString, current);
    connectProbes({Lite1, Lite2, Lite3});
    NotSupportedModule page(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *list = child<QComboBox>(&page, "selectSeggerComboBox");
    QCOMPARE(list->count(), 3);
    const uint first = list->itemText(0).toUInt();
    const uint chosen = list->itemText(1).toUInt();
    QVERIFY(comboboxchoice::chooseWithMouse(list, 1));
    QCOMPARE(page.serialNumber(), chosen);

    connectProbes(probes);
    const uint expected = current == QLatin1String("chosen") ? chosen : first;
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), probes.size(), Timeout);
    QCOMPARE(list->currentText(), QString::number(expected));
    QCOMPARE(page.serialNumber(), expected);

    DialogCatcher catcher;
    QCOMPARE(DialogCatcher::clickOn(child<QPushButton>(&page, "eraseAll")), QString());
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY2(catcher.dialogs.first().details.contains(QStringLiteral("/qenjprog --snr %1 --eraseall").arg(expected)),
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

QTEST_MAIN(tst_QenC4ProbePage)
#include "tst_qenc4probepage.moc"
