// The front-end test page: its controls per test type, the values the pages
// share and store, Load Defaults, the board list, titles and settings.
#include "fetestfixture.h"

#include "spinbox.h"

#include <QGroupBox>
#include <QSignalSpy>

using namespace fetestfixture;

namespace {

// Non-default values of every stored value, in settings order.
const int Edited[TestWidget::StoredValueCount] = {2, 1, 17, 5, 60, 25, 3, 2};
// Stored values after Load Defaults, in the same order as Edited; loadDefaults and the "no group"
// row of settingsRead expect these same numbers.
const int Defaults[TestWidget::StoredValueCount] = {1, 4, 40, 0, 80, 10, 1, 1};

// Copies the shared static TestWidget::testSettings into a list, so that QCOMPARE can match it
// against a QList<int> literal and print both sides when they differ.
QList<int> storedValues()
{
    QList<int> values;
    for (int value : TestWidget::testSettings)
        values << value;
    return values;
}

// TestWidget::testSettings is static, so every page built afterwards starts from these values;
// init() restores the defaults before each test function.
void setStoredValues(const int (&values)[TestWidget::StoredValueCount])
{
    for (int i = 0; i < TestWidget::StoredValueCount; ++i)
        TestWidget::testSettings[i] = values[i];
}

// The controls of a page, by their labels.
struct Controls
{
    // Looks up each control by its label text, mnemonic ampersand included. complete() then checks
    // that every lookup returned a non-null pointer.
    explicit Controls(QWidget *page)
        : device(control<QComboBox>(page, QStringLiteral("&Device")))
        , rxTx(control<QComboBox>(page, QStringLiteral("&TX / RX")))
        , power(control<QComboBox>(page, QStringLiteral("&RF output power")))
        , channel(control<SpinBox>(page, QStringLiteral("&Channel")))
        , minChannel(control<SpinBox>(page, QStringLiteral("Mi&n channel")))
        , maxChannel(control<SpinBox>(page, QStringLiteral("Ma&x channel")))
        , timePerChannel(control<SpinBox>(page, QStringLiteral("Time &per channel")))
        , dataRate(control<QComboBox>(page, QStringLiteral("&Datarate")))
        , modulation(control<QComboBox>(page, QStringLiteral("&Modulation")))
    {
    }

    // Every test calls this before enabled() or any control, because those dereference the
    // pointers without checking them.
    bool complete() const
    {
        return device && rxTx && power && channel && minChannel && maxChannel && timePerChannel && dataRate
               && modulation;
    }

    // Which controls are enabled, in the order of the enabling table.
    QString enabled() const
    {
        // Gives one character per control; device is not included. For the TX carrier page the
        // result is "01100011": power, channel, data rate and modulation are enabled.
        QString flags;
        for (QWidget *widget : QList<QWidget *>{rxTx, power, channel, minChannel, maxChannel, timePerChannel,
                                                dataRate, modulation})
            flags += widget->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }

    QComboBox *device;
    QComboBox *rxTx;
    QComboBox *power;
    SpinBox *channel;
    SpinBox *minChannel;
    SpinBox *maxChannel;
    SpinBox *timePerChannel;
    QComboBox *dataRate;
    QComboBox *modulation;
};

// Collects the titles of every QGroupBox below the page, nested ones included.
QStringList groupTitles(QWidget *page)
{
    QStringList titles;
    for (QGroupBox *group : page->findChildren<QGroupBox *>())
        titles << group->title();
    return titles;
}

} // namespace

class tst_TestWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void controlsPerType_data();
    void controlsPerType();
    void pageStartsWithStoredValues_data();
    void pageStartsWithStoredValues();
    void storedValueMatchingNoItem();
    void channelCoupling();
    void onlyEnabledControlsStore_data();
    void onlyEnabledControlsStore();
    void loadDefaults_data();
    void loadDefaults();
    void titleAndHelp_data();
    void titleAndHelp();
    void deviceListFollowsBoards();
    void noMotherboardLeavesPage();
    void settingsRead_data();
    void settingsRead();
    void settingsWritten();
};

// Fails at once unless the USB layer is the emulator, because deviceListFollowsBoards plugs in
// emulated motherboards.
void tst_TestWidget::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
}

// Runs before each test function. Tests such as pageStartsWithStoredValues and channelCoupling
// write into the shared static settings, and this keeps one test's values from leaking into the
// next.
void tst_TestWidget::init()
{
    loadDefaultSettings();
}

// Stops the connection manager after the last test; deviceListFollowsBoards plugs emulated
// motherboards into it.
void tst_TestWidget::cleanupTestCase()
{
    stopManager();
}

// type is passed to the TestWidget constructor. enabled uses the flag order of Controls::enabled.
// packetRows says whether the address, content, expected-packet and result widgets exist.
void tst_TestWidget::controlsPerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("rxTxItems");
    // rxTx, power, channel, min, max, time, data rate, modulation
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("packetRows");

    const QStringList tx{QStringLiteral("TX")};
    const QStringList rx{QStringLiteral("RX")};
    QTest::newRow("TX carrier") << 1 << "TX carrier wave output" << tx << "01100011" << false;
    QTest::newRow("RX carrier") << 2 << "RX constant carrier/LO leakage" << rx << "00100000" << false;
    QTest::newRow("TX modulated") << 3 << "TX modulated output" << tx << "01000011" << false;
    // The sweep page enables rxTx, power, min, max, time and data rate, but not channel or
    // modulation.
    QTest::newRow("sweep") << 4 << "TX/RX channel sweep" << QStringList{"TX", "RX"} << "11011110" << false;
    QTest::newRow("RX sensitivity") << 5 << "RX sensitivity" << rx << "00100010" << true;
    // An unrecognised type still builds every control and a one-item TX selector, but it disables
    // all of them.
    QTest::newRow("unknown") << 9 << "UNKNOWN" << tx << "00000000" << false;
}

void tst_TestWidget::controlsPerType()
{
    QFETCH(int, type);
    QFETCH(QString, header);
    QFETCH(QStringList, rxTxItems);
    QFETCH(QString, enabled);
    QFETCH(bool, packetRows);

    // No boardUpdate() runs here, so the device list is still empty (checked below).
    TestWidget page(type);
    Controls controls(&page);
    QVERIFY(controls.complete());
    QCOMPARE(controls.enabled(), enabled);
    QCOMPARE(itemTexts(controls.rxTx), rxTxItems);
    QCOMPARE(controls.rxTx->currentText(), rxTxItems.first());
    QCOMPARE(itemTexts(controls.power), QStringList({"0 dBm", "-6 dBm", "-12 dBm", "-18 dBm"}));
    QCOMPARE(itemTexts(controls.dataRate), QStringList({"250kbps", "1Mbps", "2Mbps"}));
    QCOMPARE(itemTexts(controls.modulation), QStringList({"Modulated", "Un-modulated"}));
    QCOMPARE(controls.device->count(), 0);
    QCOMPARE(controls.timePerChannel->suffix(), QStringLiteral(" ms"));
    QCOMPARE(controls.timePerChannel->minimum(), 1);
    QCOMPARE(controls.timePerChannel->maximum(), 50);
    for (SpinBox *box : {controls.channel, controls.minChannel, controls.maxChannel}) {
        QCOMPARE(box->minimum(), 0);
        QCOMPARE(box->maximum(), 80);
    }

    QCOMPARE(groupTitles(&page),
             QStringList({"Devices", "Power", "Frequency", "Miscellaneous settings"}));
    // Passes if any label has both the header text and a bold font.
    bool headerFound = false;
    for (QLabel *label : page.findChildren<QLabel *>())
        headerFound = headerFound || (label->text() == header && label->font().bold());
    QVERIFY2(headerFound, qPrintable(header));

    // Only type 5 (RX sensitivity) has the packet rows.
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("addressEdit")) != nullptr, packetRows);
    QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("contentEdit")) != nullptr, packetRows);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("expectedPacket")) != nullptr, packetRows);
    auto *result = page.findChild<QLabel *>(QStringLiteral("resultLabel"));
    QCOMPARE(result != nullptr, packetRows);
    if (result)
        QCOMPARE(result->text(), QStringLiteral("N/A"));

    for (const QString &text : {QStringLiteral("&Load Defaults"), QStringLiteral("&Start Test"),
                                QStringLiteral("Sto&p Test")})
        QVERIFY2(button(&page, text), qPrintable(text));
}

void tst_TestWidget::pageStartsWithStoredValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rxTx");

    // Only the sweep page's selector follows the stored RX.
    QTest::newRow("TX carrier") << 1 << "TX";
    QTest::newRow("sweep") << 4 << "RX";
    QTest::newRow("RX sensitivity") << 5 << "RX";
}

void tst_TestWidget::pageStartsWithStoredValues()
{
    QFETCH(int, type);
    QFETCH(QString, rxTx);

    // The power combo's items carry data values: stored power 1 selects "-18 dBm", while the
    // default 4 selects "0 dBm". Data rate 3 selects "250kbps", and modulation 2 selects
    // "Un-modulated".
    setStoredValues(Edited);
    TestWidget page(type);
    Controls controls(&page);
    QCOMPARE(controls.rxTx->currentText(), rxTx);
    QCOMPARE(controls.power->currentText(), QStringLiteral("-18 dBm"));
    QCOMPARE(controls.channel->value(), 17);
    QCOMPARE(controls.minChannel->value(), 5);
    QCOMPARE(controls.maxChannel->value(), 60);
    QCOMPARE(controls.timePerChannel->value(), 25);
    QCOMPARE(controls.dataRate->currentText(), QStringLiteral("250kbps"));
    QCOMPARE(controls.modulation->currentText(), QStringLiteral("Un-modulated"));
    // Building the page stores nothing.
    QCOMPARE(storedValues(), QList<int>({2, 1, 17, 5, 60, 25, 3, 2}));
}

// Power 7 and data rate 0 match no item's data, so those combos end up with no selection (index
// -1). Modulation keeps its default 1, which is "Modulated".
void tst_TestWidget::storedValueMatchingNoItem()
{
    TestWidget::testSettings[TestWidget::StoredOutputPower] = 7;
    TestWidget::testSettings[TestWidget::StoredDataRate] = 0;
    TestWidget page(1);
    Controls controls(&page);
    QCOMPARE(controls.power->currentIndex(), -1);
    QCOMPARE(controls.dataRate->currentIndex(), -1);
    QCOMPARE(controls.modulation->currentText(), QStringLiteral("Modulated"));
}

void tst_TestWidget::channelCoupling()
{
    // Uses type 4 because min and max channel are enabled only on the sweep page.
    TestWidget page(4);
    Controls controls(&page);
    // The full range until the first change.
    QCOMPARE(controls.maxChannel->minimum(), 0);
    QCOMPARE(controls.minChannel->maximum(), 80);

    // Trace: setting min to 30 raises max's minimum to 30, so asking max for 10 clamps it to 30.
    controls.minChannel->setValue(30);
    QCOMPARE(controls.maxChannel->minimum(), 30);
    controls.maxChannel->setValue(10);
    QCOMPARE(controls.maxChannel->value(), 30);

    // Max 50, min 0, then max 20 lowers min's maximum to 20, so asking min for 70 clamps it to 20.
    controls.maxChannel->setValue(50);
    controls.minChannel->setValue(0);
    controls.maxChannel->setValue(20);
    QCOMPARE(controls.minChannel->maximum(), 20);
    controls.minChannel->setValue(70);
    QCOMPARE(controls.minChannel->value(), 20);
    // The stored values are the clamped values, because each change is stored as it happens.
    QCOMPARE(TestWidget::testSettings[TestWidget::StoredMinChannel], 20);
    QCOMPARE(TestWidget::testSettings[TestWidget::StoredMaxChannel], 20);
}

void tst_TestWidget::onlyEnabledControlsStore_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("stored");

    // Every control is changed; the values of disabled ones stay as stored.
    QTest::newRow("TX carrier") << 1 << QList<int>{1, 1, 17, 0, 80, 10, 3, 2};
    QTest::newRow("RX carrier") << 2 << QList<int>{1, 4, 17, 0, 80, 10, 1, 1};
    QTest::newRow("TX modulated") << 3 << QList<int>{1, 1, 40, 0, 80, 10, 3, 2};
    // Sweep: rxTx, power, min, max, time and data rate store their new values, while channel (40)
    // and modulation (1) keep the defaults.
    QTest::newRow("sweep") << 4 << QList<int>{2, 1, 40, 5, 60, 25, 3, 1};
    QTest::newRow("RX sensitivity") << 5 << QList<int>{1, 4, 17, 0, 80, 10, 3, 1};
    // Every control is disabled on an unknown type, so nothing at all is stored.
    QTest::newRow("unknown") << 9 << QList<int>{1, 4, 40, 0, 80, 10, 1, 1};
}

void tst_TestWidget::onlyEnabledControlsStore()
{
    QFETCH(int, type);
    QFETCH(QList<int>, stored);

    TestWidget page(type);
    Controls controls(&page);
    // Items are picked by their data value, not their position: 2 is RX, and for power 1 is "-18
    // dBm".
    controls.rxTx->setCurrentIndex(controls.rxTx->findData(2));
    controls.power->setCurrentIndex(controls.power->findData(1));
    controls.channel->setValue(17);
    controls.minChannel->setValue(5);
    controls.maxChannel->setValue(60);
    controls.timePerChannel->setValue(25);
    controls.dataRate->setCurrentIndex(controls.dataRate->findData(3));
    controls.modulation->setCurrentIndex(controls.modulation->findData(2));
    QCOMPARE(storedValues(), stored);
}

void tst_TestWidget::loadDefaults_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rxTx");

    QTest::newRow("TX carrier") << 1 << "TX";
    // An RX-only selector keeps its item, and RXTX is stored as 1 anyway.
    QTest::newRow("RX carrier") << 2 << "RX";
    // The default RXTX value 1 selects TX on the two-item sweep selector.
    QTest::newRow("sweep") << 4 << "TX";
    QTest::newRow("RX sensitivity") << 5 << "RX";
}

void tst_TestWidget::loadDefaults()
{
    QFETCH(int, type);
    QFETCH(QString, rxTx);

    setStoredValues(Edited);
    TestWidget page(type);
    Controls controls(&page);
    // Confirms that the page picked up the edited values before Load Defaults is clicked.
    QCOMPARE(controls.power->currentText(), QStringLiteral("-18 dBm"));
    QCOMPARE(controls.maxChannel->minimum(), 0);
    // Gives Load Defaults a control value to reset even where min channel is disabled. The
    // setValue still takes effect on a disabled control.
    controls.minChannel->setValue(30);

    button(&page, QStringLiteral("&Load Defaults"))->click();
    // Every stored value returns to the defaults on every page type, including values whose
    // controls are disabled.
    QCOMPARE(storedValues(), QList<int>({1, 4, 40, 0, 80, 10, 1, 1}));
    QCOMPARE(controls.rxTx->currentText(), rxTx);
    QCOMPARE(controls.power->currentText(), QStringLiteral("0 dBm"));
    QCOMPARE(controls.channel->value(), 40);
    QCOMPARE(controls.minChannel->value(), 0);
    QCOMPARE(controls.maxChannel->value(), 80);
    QCOMPARE(controls.timePerChannel->value(), 10);
    QCOMPARE(controls.dataRate->currentText(), QStringLiteral("1Mbps"));
    QCOMPARE(controls.modulation->currentText(), QStringLiteral("Modulated"));

    // The page stores edits again afterwards.
    if (controls.channel->isEnabled()) {
        controls.channel->setValue(3);
        QCOMPARE(TestWidget::testSettings[TestWidget::StoredChannel], 3);
    }
}

void tst_TestWidget::titleAndHelp_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");

    QTest::newRow("1") << 1 << "Proprietary front end tests - TX carrier wave output";
    QTest::newRow("2") << 2 << "Proprietary front end tests - RX constant carrier/LO leakage";
    // Type 3 has a header ("TX modulated output") but its title ends right after the dash, just as
    // it does for type 0.
    QTest::newRow("3") << 3 << "Proprietary front end tests - ";
    QTest::newRow("4") << 4 << "Proprietary front end tests - TX/RX channel sweep";
    QTest::newRow("5") << 5 << "Proprietary front end tests - RX sensitivity";
    QTest::newRow("other") << 0 << "Proprietary front end tests - ";
}

void tst_TestWidget::titleAndHelp()
{
    QFETCH(int, type);
    QFETCH(QString, title);

    TestWidget page(type);
    QCOMPARE(page.title(), title);
    // Every type gets the same help page.
    QCOMPARE(page.helpPage(), QStringLiteral("proprietary_fetest/doc/frontend"));
    QVERIFY(page.deleteWhenLeft());
    QCOMPARE(page.maximumWidth(), 800);
}

void tst_TestWidget::deviceListFollowsBoards()
{
    // Two emulated motherboards; the plugIn strings differ, and the check below requires the two
    // board ids to differ.
    Motherboard first;
    Motherboard second;
    QVERIFY(first.plugIn("FE-LIST-A"));
    QVERIFY(second.plugIn("FE-LIST-B"));
    QVERIFY(first.boardId != second.boardId);

    TestWidget page(1);
    // The spy is attached before the first boardUpdate(), so it also sees a widgetChange the first
    // update might send.
    QSignalSpy leave(&page, &BaseWidget::widgetChange);
    Controls controls(&page);
    page.boardUpdate();
    const QString firstText = QStringLiteral("Board %1").arg(first.boardId);
    const QString secondText = QStringLiteral("Board %1").arg(second.boardId);
    // Each board appears as "Board <id>" with its id as item data, and the first one is selected
    // at first.
    QCOMPARE(itemTexts(controls.device), QStringList({firstText, secondText}));
    QCOMPARE(controls.device->currentText(), firstText);
    QCOMPARE(controls.device->currentData().toInt(), first.boardId);

    // The chosen board stays chosen while others come and go.
    controls.device->setCurrentIndex(1);
    QVERIFY(first.unplug());
    page.boardUpdate();
    QCOMPARE(itemTexts(controls.device), QStringList({secondText}));
    QCOMPARE(controls.device->currentText(), secondText);
    QVERIFY(first.plugIn("FE-LIST-A"));
    page.boardUpdate();
    QCOMPARE(controls.device->count(), 2);
    QCOMPARE(controls.device->currentText(), secondText);
    QVERIFY(leave.isEmpty());

    // With no motherboard left, the device list empties and widgetChange is sent once, with (0, 0,
    // 0).
    QVERIFY(first.unplug());
    QVERIFY(second.unplug());
    page.boardUpdate();
    QCOMPARE(controls.device->count(), 0);
    QCOMPARE(leave.count(), 1);
    QCOMPARE(leave.first(), QVariantList({0, 0, 0}));
}

void tst_TestWidget::noMotherboardLeavesPage()
{
    // This test plugs in no motherboard, and the one before it unplugged both of its boards, so
    // the first update already finds none and leaves.
    TestWidget page(5);
    QSignalSpy leave(&page, &BaseWidget::widgetChange);
    page.boardUpdate();
    QCOMPARE(leave.count(), 1);
    QCOMPARE(leave.first(), QVariantList({0, 0, 0}));
}

void tst_TestWidget::settingsRead_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QList<int>>("stored");

    // Keys outside [TestWidget] are ignored, so every value returns to its default even though
    // Edited was stored first.
    QTest::newRow("no group") << "[Other]\nChannel=3\n" << QList<int>{1, 4, 40, 0, 80, 10, 1, 1};
    QTest::newRow("stored values")
        << "[TestWidget]\nRXTX=2\nOutputPower=1\nChannel=17\nMinChannel=5\nMaxChannel=60\n"
           "RotationTime=25\nDataRate=3\nModulation=2\n"
        << QList<int>{2, 1, 17, 5, 60, 25, 3, 2};
    QTest::newRow("some values") << "[TestWidget]\nChannel=12\n" << QList<int>{1, 4, 12, 0, 80, 10, 1, 1};
    // Unparseable text reads as 0 rather than the default: Channel=abc gives 0, and an empty
    // DataRate gives 0.
    QTest::newRow("not numbers") << "[TestWidget]\nChannel=abc\nDataRate=\n"
                                 << QList<int>{1, 4, 0, 0, 80, 10, 0, 1};
}

void tst_TestWidget::settingsRead()
{
    QFETCH(QString, ini);
    QFETCH(QList<int>, stored);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The INI text is ASCII, so Latin-1 writes the file byte for byte.
    file.write(ini.toLatin1());
    file.close();
    // Edited is stored first, so each expected value must come from the file or a default, not
    // from leftovers.
    setStoredValues(Edited);
    auto settings = settingsFile(fileName);
    TestWidget::loadSettings(settings.get());
    QCOMPARE(storedValues(), stored);
    // Loading the settings also resets both packet texts to their defaults.
    QCOMPARE(TestWidget::addressText, QLatin1String(DefaultAddressText));
    QCOMPARE(TestWidget::contentText, QLatin1String(DefaultContentText));
}

void tst_TestWidget::settingsWritten()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("settings.ini"));
    setStoredValues(Edited);
    {
        // The inner scope destroys the writing QSettings object, so its contents reach the file
        // before a second object reads it.
        auto settings = settingsFile(fileName);
        TestWidget::saveSettings(settings.get());
    }
    auto settings = settingsFile(fileName);
    settings->beginGroup(QStringLiteral("TestWidget"));
    QStringList keys = settings->childKeys();
    keys.sort();
    // Eight stored values plus the two packet texts; the list is sorted so the comparison does not
    // depend on key order.
    QCOMPARE(keys, QStringList({"Channel", "DataRate", "MaxChannel", "MinChannel", "Modulation", "OutputPower",
                                "RXTX", "RotationTime", "address", "content"}));
    QCOMPARE(settings->value(QStringLiteral("RXTX")).toInt(), 2);
    QCOMPARE(settings->value(QStringLiteral("OutputPower")).toInt(), 1);
    QCOMPARE(settings->value(QStringLiteral("Channel")).toInt(), 17);
    QCOMPARE(settings->value(QStringLiteral("MinChannel")).toInt(), 5);
    QCOMPARE(settings->value(QStringLiteral("MaxChannel")).toInt(), 60);
    QCOMPARE(settings->value(QStringLiteral("RotationTime")).toInt(), 25);
    QCOMPARE(settings->value(QStringLiteral("DataRate")).toInt(), 3);
    QCOMPARE(settings->value(QStringLiteral("Modulation")).toInt(), 2);
    // The packet texts as bytes.
    QCOMPARE(settings->value(QStringLiteral("address")).userType(), int(QMetaType::QByteArray));
    QCOMPARE(settings->value(QStringLiteral("address")).toByteArray(), QByteArray("e3b2aae553"));
}

// The pages are widgets, so the test needs a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(tst_TestWidget)
#include "tst_testwidget.moc"
