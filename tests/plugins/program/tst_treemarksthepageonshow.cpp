// The device and feature trees of the main window, with the programming and
// front-end test plug-ins loaded as the program loads them, while the
// devices of the page on show come and go: the trees mark the item of the
// page on show, also when the page gave way to the overview without a press,
// and a press on an item whose page is not on show shows that page.
#include "programfixture.h"

#include "basewidget.h"
#include "defaultwidget.h"
#include "deviceview.h"
#include "evaluationview.h"
#include "menuview.h"
#include "pageitems.h"
#include "pluginhelpers.h"
#include "qenm5.h"
#include "shellwindow.h"

#include "jlinkstandin.h"

#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>

using programfixture::ModalWatcher;

namespace {

constexpr uint Lite1 = 408011111u;
constexpr uint Lite2 = 408022222u;

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("none");
}

// One emulated motherboard with a QenL3 in its module socket, as the board
// library knows it by its serial number.
struct Board
{
    std::shared_ptr<usbemu::MotherboardModel> model = usbemu::MotherboardModel::create();
    QByteArray serial;

    bool plugIn(const QByteArray &serialNumber)
    {
        serial = serialNumber;
        model->setHardwareIds(1, programfixture::QenL3Id, 0);
        model->setVoltage(33);
        for (int connector = 0; connector < usbemu::MotherboardModel::ConnectorCount; ++connector)
            qenl3chip::makeFactoryFresh(model->chip(connector));
        model->plugIn(serial.toStdString());
        ConnectionManager::Instance()->update();
        return QTest::qWaitFor([this] { return find() != nullptr; }, 10000);
    }

    // Until the board library has announced and deleted the board.
    bool unplug()
    {
        const QPointer<Connectable> gone = find();
        model->unplug();
        ConnectionManager::Instance()->update();
        return QTest::qWaitFor([&] { return !gone && !find(); }, 10000);
    }

    Connectable *find() const { return ConnectionManager::Instance()->getBoardBySerialNumber(serial); }
    int id() const { return find() ? find()->getBoardID() : -1; }
};

} // namespace

class TestTreeMarksThePageOnShow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageGivesWayAndItsDevicesReturn_data();
    void pageGivesWayAndItsDevicesReturn();
    void itemStaysMarkedWhileOtherBoardsComeAndGo_data();
    void itemStaysMarkedWhileOtherBoardsComeAndGo();

private:
    // The item of the page: "fetest" the front-end test "TX carrier wave
    // output", "qenc4" the "QenC4 Programming" group, "board" the first
    // board, "module" its module socket; null while it is not there.
    QTreeWidgetItem *itemOf(const QString &page) const;
    QTreeWidgetItem *motherboards() const;
    // The items selected in both trees.
    QList<QTreeWidgetItem *> marked() const;
    // The first `count` devices of a kind: "boards" motherboards, "probes"
    // J-Link Lites.
    bool plugIn(const QString &devices, int count);
    bool unplug(const QString &devices, int count);

    QTemporaryDir temp;
    QenM5 *window = nullptr;
    EvaluationView *features = nullptr;
    DeviceView *devices = nullptr;
    Board boards[2];
};

void TestTreeMarksThePageOnShow::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QVERIFY(jlinkStandIn());
    jlinkStandIn()->reset();
    QVERIFY(temp.isValid());
    // The probe page copies the programmer into the temporary folder.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo dll")).clear();
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    QCOMPARE(shellwindow::loadPlugin(QStringLiteral(PROGRAM_PLUGIN_PATH)), QString());
    QCOMPARE(shellwindow::loadPlugin(QStringLiteral(FETEST_PLUGIN_PATH)), QString());
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    features = window->findChild<EvaluationView *>();
    devices = window->findChild<DeviceView *>();
    QVERIFY(features && devices);
    QCOMPARE(className(shellwindow::shownPage(window)), QStringLiteral("DefaultWidget"));
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{motherboards()});
}

void TestTreeMarksThePageOnShow::cleanupTestCase()
{
    jlinkStandIn()->reset();
    // The window ends the board library with it.
    delete window;
}

void TestTreeMarksThePageOnShow::cleanup()
{
    for (Board &board : boards) {
        if (board.find())
            QVERIFY(board.unplug());
    }
    jlinkStandIn()->reset();
    ConnectionManager::Instance()->update();
    // Every row begins on the overview, as the program does.
    QTRY_COMPARE(className(shellwindow::shownPage(window)), QStringLiteral("DefaultWidget"));
}

QTreeWidgetItem *TestTreeMarksThePageOnShow::itemOf(const QString &page) const
{
    if (page == QLatin1String("fetest"))
        return childNamed(childNamed(features->rootItem(0), QStringLiteral("Front-End Tests")),
                          QStringLiteral("TX carrier wave output"));
    if (page == QLatin1String("qenc4"))
        return devices->rootItem(14);
    QTreeWidgetItem *board = childNamed(motherboards(), QStringLiteral("Board %1").arg(boards[0].id()));
    if (page == QLatin1String("board"))
        return board;
    return board && board->childCount() > 0 ? board->child(0) : nullptr;
}

QTreeWidgetItem *TestTreeMarksThePageOnShow::motherboards() const
{
    return devices->rootItem(3);
}

QList<QTreeWidgetItem *> TestTreeMarksThePageOnShow::marked() const
{
    return features->selectedItems() + devices->selectedItems();
}

bool TestTreeMarksThePageOnShow::plugIn(const QString &kind, int count)
{
    for (int i = 0; i < count; ++i) {
        if (kind == QLatin1String("probes")) {
            jlinkStandIn()->addProbe(i == 0 ? Lite1 : Lite2);
            continue;
        }
        if (!boards[i].plugIn("QENM5-TREE-" + QByteArray::number(i)))
            return false;
    }
    ConnectionManager::Instance()->update();
    return true;
}

bool TestTreeMarksThePageOnShow::unplug(const QString &kind, int count)
{
    for (int i = 0; i < count; ++i) {
        if (kind == QLatin1String("probes"))
            jlinkStandIn()->removeProbe(i == 0 ? Lite1 : Lite2);
        else if (!boards[i].unplug())
            return false;
    }
    ConnectionManager::Instance()->update();
    return true;
}

void TestTreeMarksThePageOnShow::pageGivesWayAndItsDevicesReturn_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pageClass");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");

    QTest::newRow("front-end test, its one board") << "fetest" << "TestWidget" << "boards" << 1;
    QTest::newRow("front-end test, two boards") << "fetest" << "TestWidget" << "boards" << 2;
    QTest::newRow("QenC4 programming, two probes") << "qenc4" << "NotSupportedModule" << "probes" << 2;
    QTest::newRow("module page, its board") << "module" << "ProgrammingWidget" << "boards" << 1;
}

// The user presses the page's item; all its devices leave, so the page gives
// way to the overview, and the trees mark "Motherboards" as at start. The
// first device comes back, and its plug-in puts the page's item up anew:
// the item is not marked. A press on it shows its page again.
void TestTreeMarksThePageOnShow::pageGivesWayAndItsDevicesReturn()
{
    QFETCH(QString, page);
    QFETCH(QString, pageClass);
    QFETCH(QString, kind);
    QFETCH(int, count);
    ModalWatcher watcher;

    QVERIFY(plugIn(kind, count));
    QTRY_VERIFY(itemOf(page) && (itemOf(page)->flags() & Qt::ItemIsEnabled) && !itemOf(page)->isHidden());
    QVERIFY(pressPageItem(itemOf(page)->treeWidget(), itemOf(page)));
    QPointer<QWidget> shown = shellwindow::shownPage(window);
    QCOMPARE(className(shown), pageClass);
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});

    QVERIFY(unplug(kind, count));
    QTRY_COMPARE(className(shellwindow::shownPage(window)), QStringLiteral("DefaultWidget"));
    QTRY_VERIFY(!shown);
    QCOMPARE(MenuView::currentItem, motherboards());
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{motherboards()});

    QVERIFY(plugIn(kind, 1));
    QTRY_VERIFY(itemOf(page) && (itemOf(page)->flags() & Qt::ItemIsEnabled) && !itemOf(page)->isHidden());
    // Long enough for any deferred taking up of the old item.
    QTest::qWait(100);
    QCOMPARE(className(shellwindow::shownPage(window)), QStringLiteral("DefaultWidget"));
    QCOMPARE(MenuView::currentItem, motherboards());
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{motherboards()});

    QVERIFY(pressPageItem(itemOf(page)->treeWidget(), itemOf(page)));
    QTRY_COMPARE(className(shellwindow::shownPage(window)), pageClass);
    QCOMPARE(MenuView::currentItem, itemOf(page));
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});
    QVERIFY(watcher.boxes.isEmpty());
}

void TestTreeMarksThePageOnShow::itemStaysMarkedWhileOtherBoardsComeAndGo_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("pageClass");

    QTest::newRow("module page") << QStringList{"module"} << "ProgrammingWidget";
    // The board's item sits right below "Motherboards": put up anew, it
    // once left that group marked too.
    QTest::newRow("board page") << QStringList{"board"} << "BoardWidget";
    // The device tree keeps its own current item, the board's, unmarked,
    // while the feature tree's item is marked.
    QTest::newRow("front-end test page after a board page") << QStringList{"board", "fetest"} << "TestWidget";
}

// A board arrives and leaves while a page is on show: the plug-in puts its
// items up anew each time, and the item of the page on show stays the only
// one marked; a press on it makes no new page.
void TestTreeMarksThePageOnShow::itemStaysMarkedWhileOtherBoardsComeAndGo()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, pageClass);
    const QString page = presses.last();
    ModalWatcher watcher;
    QVERIFY(plugIn(QStringLiteral("boards"), 1));
    for (const QString &pressed : qAsConst(presses)) {
        QTRY_VERIFY(itemOf(pressed));
        QVERIFY(pressPageItem(itemOf(pressed)->treeWidget(), itemOf(pressed)));
    }
    QPointer<QWidget> shown = shellwindow::shownPage(window);
    QCOMPARE(className(shown), pageClass);
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});

    QVERIFY(boards[1].plugIn("QENM5-TREE-1"));
    QTRY_COMPARE(motherboards()->childCount(), 2);
    QTRY_COMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});
    // Long enough for any deferred taking up of the old item.
    QTest::qWait(100);
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});
    QVERIFY(boards[1].unplug());
    QTRY_COMPARE(motherboards()->childCount(), 1);
    QTRY_COMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});
    QTest::qWait(100);
    QCOMPARE(marked(), QList<QTreeWidgetItem *>{itemOf(page)});
    QCOMPARE(MenuView::currentItem, itemOf(page));

    QVERIFY(pressPageItem(itemOf(page)->treeWidget(), itemOf(page)));
    QCoreApplication::processEvents();
    QCOMPARE(shellwindow::shownPage(window), shown.data());
    QVERIFY(watcher.boxes.isEmpty());
}

QTEST_MAIN(TestTreeMarksThePageOnShow)
#include "tst_treemarksthepageonshow.moc"
