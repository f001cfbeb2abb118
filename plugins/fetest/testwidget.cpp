// The front-end test page: its controls per test type, the values they
// share across pages and sessions, and the board list.
#include "testwidget.h"

#include "devicechoice.h"
#include "motherboards.h"
#include "spinbox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The QSettings group that holds every stored key of these pages.
const char settingsGroup[] = "TestWidget";

// Name of a stored value in the settings, and the value that loadDefaults or a missing key gives
// it.
struct StoredValueInfo
{
    const char *key;
    int defaultValue;
};

// In the order of TestWidget::StoredValue.
const StoredValueInfo storedValues[TestWidget::StoredValueCount] = {
    {"RXTX", 1},
    {"OutputPower", 4},
    {"Channel", 40},
    {"MinChannel", 0},
    {"MaxChannel", 80},
    {"RotationTime", 10},
    {"DataRate", 1},
    {"Modulation", 1},
};

// Item data of the TX and RX entries, which is what StoredRxTx holds; its default 1 selects TX.
constexpr int txItem = 1;
constexpr int rxItem = 2;

// What a test type shows and lets the user change.
struct TypeLayout
{
    // Untranslated text, marked for the TestWidget context; it is translated with tr() where it is
    // shown.
    const char *header;
    bool tx;                // "TX" among the TX / RX items
    bool rx;                // "RX" among them
    // Whether the user may choose between TX and RX; only the channel sweep offers both items and
    // allows it.
    bool rxTxEnabled;
    // These flags enable the matching controls, and only enabled controls write their values back
    // in valueChanged.
    bool powerEnabled;
    bool channelEnabled;
    bool sweepEnabled;      // min channel, max channel, time per channel
    bool dataRateEnabled;
    bool modulationEnabled;
};

// Any type without its own table gets the UNKNOWN layout: a TX item and every control disabled.
// TypeTxModulated has a layout here although testName gives it no name.
const TypeLayout &layoutOf(int testType)
{
    static const TypeLayout txCarrier = {QT_TRANSLATE_NOOP("TestWidget", "TX carrier wave output"),
                                         true, false, false, true, true, false, true, true};
    static const TypeLayout rxCarrier = {QT_TRANSLATE_NOOP("TestWidget", "RX constant carrier/LO leakage"),
                                         false, true, false, false, true, false, false, false};
    static const TypeLayout txModulated = {QT_TRANSLATE_NOOP("TestWidget", "TX modulated output"),
                                           true, false, false, true, false, false, true, true};
    static const TypeLayout sweep = {QT_TRANSLATE_NOOP("TestWidget", "TX/RX channel sweep"),
                                     true, true, true, true, false, true, true, false};
    static const TypeLayout rxSensitivity = {QT_TRANSLATE_NOOP("TestWidget", "RX sensitivity"),
                                             false, true, false, false, true, false, true, false};
    static const TypeLayout unknown = {QT_TRANSLATE_NOOP("TestWidget", "UNKNOWN"),
                                       true, false, false, false, false, false, false, false};
    switch (testType) {
    case TestWidget::TypeTxCarrier:
        return txCarrier;
    case TestWidget::TypeRxCarrier:
        return rxCarrier;
    case TestWidget::TypeTxModulated:
        return txModulated;
    case TestWidget::TypeChannelSweep:
        return sweep;
    case TestWidget::TypeRxSensitivity:
        return rxSensitivity;
    default:
        return unknown;
    }
}

// Selects the item with that data; none when no item has it.
void selectData(QComboBox *selector, int data)
{
    // findData gives -1 when nothing matches, which clears the selection; a stored -1 from before
    // loadSettings shows an empty selector.
    selector->setCurrentIndex(selector->findData(data));
}

// A label for the control that the label's mnemonic reaches.
QLabel *buddyLabel(const QString &text, QWidget *control)
{
    // Made without parent; the layout that takes it reparents it to the page.
    auto *label = new QLabel(text);
    label->setBuddy(control);
    return label;
}

SpinBox *spinBox(const QString &objectName, int minimum, int maximum, int value, bool enabled)
{
    auto *box = new SpinBox;
    box->setObjectName(objectName);
    // The range is set before the value, so the value is clamped into it: a stored -1 becomes 0
    // for a channel and 1 for the time per channel.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setEnabled(enabled);
    return box;
}

} // namespace

// Shared by every page and session and indexed by StoredValue; -1 until loadSettings or
// loadDefaults fills them.
int TestWidget::testSettings[StoredValueCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

TestWidget::TestWidget(int testType, QWidget *parent)
    : BaseWidget(parent)
    , testType(testType)
{
    createHeader();
    createDeviceGroup();
    createPowerGroup();
    createFrequencyGroup();
    createMiscGroup();
    createButtons();
    // Places what the calls before made, so it must come last.
    createLayout();
    // Clearing the flag lets valueChanged write control changes into testSettings.
    loadingDefaults = false;
}

TestWidget::~TestWidget() = default;

QString TestWidget::helpPage()
{
    return QStringLiteral("proprietary_fetest/doc/frontend");
}

QString TestWidget::title()
{
    // For a type without a name the title ends in the dash.
    return tr("Proprietary front end tests - %1").arg(testName(testType));
}

QString TestWidget::testName(int testType)
{
    // Only the four offered tests have a name; any other type, TypeTxModulated included, gives an
    // empty string.
    switch (testType) {
    case TypeTxCarrier:
    case TypeRxCarrier:
    case TypeChannelSweep:
    case TypeRxSensitivity:
        return tr(layoutOf(testType).header);
    default:
        return QString();
    }
}

void TestWidget::createHeader()
{
    // Unlike testName, the header shows every type's text, UNKNOWN included.
    header = createHeaderLabel(tr(layoutOf(testType).header));
}

void TestWidget::createDeviceGroup()
{
    const TypeLayout &layout = layoutOf(testType);
    deviceGroup = new QGroupBox(tr("Devices"));
    deviceSelector = new QComboBox;
    deviceSelector->setObjectName(QStringLiteral("deviceSelector"));
    deviceChoice = new DeviceChoice(deviceSelector, [] { return DeviceChoice::motherboardEntries(); });
    // Without a board the page has nothing to test: the shell shows another.
    connect(deviceChoice, &DeviceChoice::listed, this, [this] {
        if (deviceSelector->count() == 0)
            emit widgetChange(0, 0, 0);
    });
    rxTxSelector = new QComboBox;
    rxTxSelector->setObjectName(QStringLiteral("rxTxSelector"));
    // Items follow the type: RX carrier and RX sensitivity have only RX, the TX tests only TX, the
    // sweep both; a single item becomes current as it is added.
    if (layout.tx)
        rxTxSelector->addItem(tr("TX"), txItem);
    if (layout.rx)
        rxTxSelector->addItem(tr("RX"), rxItem);
    // Only a selector with a choice follows the stored value.
    if (layout.rxTxEnabled)
        selectData(rxTxSelector, testSettings[StoredRxTx]);
    // A disabled single-item selector never writes StoredRxTx in valueChanged.
    rxTxSelector->setEnabled(layout.rxTxEnabled);
    // Connected after the first selection, so setting up the page writes nothing back.
    connect(rxTxSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TestWidget::valueChanged);

    auto *row = new QHBoxLayout(deviceGroup);
    row->addWidget(buddyLabel(tr("&Device"), deviceSelector));
    row->addWidget(deviceSelector);
    row->addWidget(buddyLabel(tr("&TX / RX"), rxTxSelector));
    row->addWidget(rxTxSelector);
}

void TestWidget::createPowerGroup()
{
    powerGroup = new QGroupBox(tr("Power"));
    powerSelector = new QComboBox;
    powerSelector->setObjectName(QStringLiteral("powerSelector"));
    // The item data, not the dBm text, is what StoredOutputPower holds: 4 for 0 dBm down to 1 for
    // -18 dBm; the default 4 is 0 dBm.
    powerSelector->addItem(tr("0 dBm"), 4);
    powerSelector->addItem(tr("-6 dBm"), 3);
    powerSelector->addItem(tr("-12 dBm"), 2);
    powerSelector->addItem(tr("-18 dBm"), 1);
    // Unlike the TX / RX selector, this one follows the stored value even where it is disabled.
    selectData(powerSelector, testSettings[StoredOutputPower]);
    powerSelector->setEnabled(layoutOf(testType).powerEnabled);
    connect(powerSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TestWidget::valueChanged);

    auto *row = new QHBoxLayout(powerGroup);
    row->addWidget(buddyLabel(tr("&RF output power"), powerSelector));
    row->addWidget(powerSelector);
}

void TestWidget::createFrequencyGroup()
{
    const TypeLayout &layout = layoutOf(testType);
    frequencyGroup = new QGroupBox(tr("Frequency"));
    // Channels run from 0 to 80, and the default channel is 40.
    channel = spinBox(QStringLiteral("channel"), 0, 80, testSettings[StoredChannel], layout.channelEnabled);
    minChannel = spinBox(QStringLiteral("minChannel"), 0, 80, testSettings[StoredMinChannel],
                         layout.sweepEnabled);
    maxChannel = spinBox(QStringLiteral("maxChannel"), 0, 80, testSettings[StoredMaxChannel],
                         layout.sweepEnabled);
    // Time per channel runs from 1 to 50 ms, default 10.
    timePerChannel = spinBox(QStringLiteral("timePerChannel"), 1, 50, testSettings[StoredRotationTime],
                             layout.sweepEnabled);
    timePerChannel->setSuffix(tr(" ms"));

    auto *grid = new QGridLayout(frequencyGroup);
    const QList<QPair<QString, SpinBox *>> columns = {
        {tr("&Channel"), channel},
        {tr("Mi&n channel"), minChannel},
        {tr("Ma&x channel"), maxChannel},
        {tr("Time &per channel"), timePerChannel},
    };
    // Each column has its label in row 0 and its box in row 1.
    for (int column = 0; column < columns.size(); ++column) {
        grid->addWidget(buddyLabel(columns.at(column).first, columns.at(column).second), 0, column);
        grid->addWidget(columns.at(column).second, 1, column);
    }

    // Min and max bound each other: a min of 30 raises max's minimum to 30, pulling a lower max up
    // to 30, which in turn caps min at 30. The links start only after the initial values are set.
    connect(minChannel, QOverload<int>::of(&QSpinBox::valueChanged), this, &TestWidget::changeMinValue);
    connect(maxChannel, QOverload<int>::of(&QSpinBox::valueChanged), this, &TestWidget::changeMaxValue);
    // The range links are connected first, so Qt runs them before valueChanged stores the values.
    for (SpinBox *box : {channel, minChannel, maxChannel, timePerChannel})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &TestWidget::valueChanged);
}

void TestWidget::createMiscGroup()
{
    const TypeLayout &layout = layoutOf(testType);
    miscGroup = new QGroupBox(tr("Miscellaneous settings"));
    dataRateSelector = new QComboBox;
    dataRateSelector->setObjectName(QStringLiteral("dataRateSelector"));
    // Data 3, 1 and 2 stand for 250 kbps, 1 Mbps and 2 Mbps; the default 1 selects 1 Mbps. The
    // modulation default 1 is Modulated.
    dataRateSelector->addItem(tr("250kbps"), 3);
    dataRateSelector->addItem(tr("1Mbps"), 1);
    dataRateSelector->addItem(tr("2Mbps"), 2);
    selectData(dataRateSelector, testSettings[StoredDataRate]);
    modulationSelector = new QComboBox;
    modulationSelector->setObjectName(QStringLiteral("modulationSelector"));
    modulationSelector->addItem(tr("Modulated"), 1);
    modulationSelector->addItem(tr("Un-modulated"), 2);
    selectData(modulationSelector, testSettings[StoredModulation]);

    auto *grid = new QGridLayout(miscGroup);
    grid->addWidget(buddyLabel(tr("&Datarate"), dataRateSelector), 0, 0);
    grid->addWidget(dataRateSelector, 0, 1);
    grid->addWidget(buddyLabel(tr("&Modulation"), modulationSelector), 1, 0);
    grid->addWidget(modulationSelector, 1, 1);

    // Only the RX sensitivity page has the packet rows and the BER result.
    if (testType == TypeRxSensitivity) {
        // Row 2 stays empty.
        addressEdit = createAddressEdit();
        contentEdit = createContentEdit();
        expectedPacket = new QLabel;
        expectedPacket->setObjectName(QStringLiteral("expectedPacket"));
        // Bits line up in columns in a fixed-pitch font. Eight bytes a line
        // are wider than the page: a line goes on below, between bytes.
        expectedPacket->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        expectedPacket->setWordWrap(true);
        expectedPacket->setTextInteractionFlags(Qt::TextSelectableByMouse);
        resultLabel = new QLabel(tr("N/A"));
        resultLabel->setObjectName(QStringLiteral("resultLabel"));

        grid->addWidget(new QLabel(tr("Address")), 3, 0);
        grid->addWidget(addressEdit, 3, 1);
        grid->addWidget(new QLabel(tr("Packet content")), 4, 0, Qt::AlignTop);
        grid->addWidget(contentEdit, 4, 1);
        grid->addWidget(new QLabel(tr("Expected packet")), 5, 0, Qt::AlignTop);
        grid->addWidget(expectedPacket, 5, 1);
        grid->addWidget(new QLabel(tr("BER")), 6, 0);
        grid->addWidget(resultLabel, 6, 1);
        dataChanged();
    }

    // Enabled and connected after the rows are built and the stored values selected, so the
    // initial selection writes nothing back.
    dataRateSelector->setEnabled(layout.dataRateEnabled);
    modulationSelector->setEnabled(layout.modulationEnabled);
    connect(dataRateSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TestWidget::valueChanged);
    connect(modulationSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TestWidget::valueChanged);
}

void TestWidget::createButtons()
{
    // Without parent until createLayout adds it; the stretches on both sides keep the buttons
    // centred.
    buttonRow = new QHBoxLayout;
    auto *defaults = new QPushButton(tr("&Load Defaults"));
    auto *start = new QPushButton(tr("&Start Test"));
    auto *stop = new QPushButton(tr("Sto&p Test"));
    buttonRow->addStretch();
    buttonRow->addWidget(defaults);
    buttonRow->addWidget(start);
    buttonRow->addWidget(stop);
    buttonRow->addStretch();
    connect(defaults, &QPushButton::clicked, this, &TestWidget::loadDefaults);
    connect(start, &QPushButton::clicked, this, &TestWidget::startTest);
    connect(stop, &QPushButton::clicked, this, &TestWidget::stopTest);
}

void TestWidget::createLayout()
{
    // Relies on every member the other create functions made.
    auto *page = new QVBoxLayout(this);
    page->addWidget(header);
    page->addWidget(deviceGroup);
    page->addWidget(powerGroup);
    page->addWidget(frequencyGroup);
    page->addWidget(miscGroup);
    page->addLayout(buttonRow);
    page->addStretch();
}

void TestWidget::changeMinValue(int value)
{
    maxChannel->setMinimum(value);
}

void TestWidget::changeMaxValue(int value)
{
    minChannel->setMaximum(value);
}

void TestWidget::valueChanged()
{
    // loadDefaults sets the controls one by one; storing midway would copy a control still holding
    // an old value, say channel 12, over its fresh default 40.
    if (loadingDefaults)
        return;
    // A page never changes the values its test type does not use.
    const auto store = [](QWidget *control, StoredValue value, int current) {
        if (control->isEnabled())
            testSettings[value] = current;
    };
    // A selector with no current item gives an invalid QVariant, which is stored as 0 if the
    // selector is enabled.
    store(rxTxSelector, StoredRxTx, rxTxSelector->currentData().toInt());
    store(powerSelector, StoredOutputPower, powerSelector->currentData().toInt());
    store(channel, StoredChannel, channel->value());
    store(minChannel, StoredMinChannel, minChannel->value());
    store(maxChannel, StoredMaxChannel, maxChannel->value());
    store(timePerChannel, StoredRotationTime, timePerChannel->value());
    store(dataRateSelector, StoredDataRate, dataRateSelector->currentData().toInt());
    store(modulationSelector, StoredModulation, modulationSelector->currentData().toInt());
}

void TestWidget::loadDefaults()
{
    loadingDefaults = true;
    // Only the RX sensitivity page has the edits; the texts are reset and shown in capitals.
    if (testType == TypeRxSensitivity) {
        resetPacketTexts();
        addressEdit->setText(addressText.toUpper());
        contentEdit->setText(contentText.toUpper());
    }
    // Every value goes back to its default, also those this type does not use, and so for every
    // page.
    for (int value = 0; value < StoredValueCount; ++value)
        testSettings[value] = storedValues[value].defaultValue;

    // An RX-only selector keeps its one item.
    const int tx = rxTxSelector->findData(testSettings[StoredRxTx]);
    if (tx >= 0)
        rxTxSelector->setCurrentIndex(tx);
    selectData(powerSelector, testSettings[StoredOutputPower]);
    channel->setValue(testSettings[StoredChannel]);
    minChannel->setValue(testSettings[StoredMinChannel]);
    maxChannel->setValue(testSettings[StoredMaxChannel]);
    timePerChannel->setValue(testSettings[StoredRotationTime]);
    selectData(dataRateSelector, testSettings[StoredDataRate]);
    selectData(modulationSelector, testSettings[StoredModulation]);
    loadingDefaults = false;
    // Called after the flag is cleared, once every control shows its default.
    dataChanged();
}

void TestWidget::boardUpdate()
{
    // Relists the devices; an empty list makes the listed handler ask for another page.
    deviceChoice->refresh();
}

void TestWidget::loadSettings(QSettings *settings)
{
    settings->beginGroup(QLatin1String(settingsGroup));
    // A missing key gives its default, and a stored text that is not a number gives 0.
    for (int value = 0; value < StoredValueCount; ++value) {
        testSettings[value] = settings->value(QLatin1String(storedValues[value].key),
                                              storedValues[value].defaultValue).toInt();
    }
    // Reset first, so a text with no key keeps the reset value.
    resetPacketTexts();
    // The texts were written as bytes; they end at the first zero byte.
    const auto storedText = [settings](const QString &key, QString *text) {
        if (!settings->contains(key))
            return;
        const QByteArray bytes = settings->value(key).toByteArray();
        // For example the bytes A, B, 0, 0 give "AB"; without a zero byte all bytes count.
        const int end = bytes.indexOf('\0');
        *text = QString::fromLatin1(end >= 0 ? bytes.left(end) : bytes);
    };
    storedText(QStringLiteral("address"), &addressText);
    storedText(QStringLiteral("content"), &contentText);
    settings->endGroup();
}

void TestWidget::saveSettings(QSettings *settings)
{
    settings->beginGroup(QLatin1String(settingsGroup));
    // Every value is written, including those no page has changed.
    for (int value = 0; value < StoredValueCount; ++value)
        settings->setValue(QLatin1String(storedValues[value].key), testSettings[value]);
    // Written as Latin-1 bytes, the form that loadSettings reads back.
    settings->setValue(QStringLiteral("address"), addressText.toLatin1());
    settings->setValue(QStringLiteral("content"), contentText.toLatin1());
    settings->endGroup();
}
