// The steps of GenerateConfiguration: from the settings of the data objects
// to the arguments of each library call, and the call's report.
#include "generateconfiguration.h"

#include "outputpatternmodel.h"
#include "outputpatternrecord.h"
#include "pwmfrequencytable.h"
#include "qenb9data.h"
#include "qenb9globals.h"

#include <QAbstractItemModel>
#include <QDebug>

#include <cmath>
#include <limits>

using G = QenB9Globals;
using R = OutputPatternRecord;

namespace {

// With a null object this returns an invalid QVariant. The int and double settings are then 0, the
// text is empty and a bool is false, so a missing group behaves as one with everything off.
// Property names are passed as Latin-1.
QVariant setting(const QObject *object, const QString &name)
{
    return object ? object->property(name.toLatin1().constData()) : QVariant();
}

int intSetting(const QObject *object, const QString &name)
{
    return setting(object, name).toInt();
}

double doubleSetting(const QObject *object, const QString &name)
{
    return setting(object, name).toDouble();
}

QString textSetting(const QObject *object, const QString &name)
{
    return setting(object, name).toString();
}

// Rounded toward zero; a value no integer holds counts as 0.
qint64 truncated(double value)
{
    // Converting a double outside qint64's range, or a NaN, is undefined behaviour, so those
    // values give 0. Otherwise -2.7 becomes -2 and 48.48 becomes 48.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

// The low 8 or 16 bits, as the library's arguments take them.
quint8 low8(qint64 value)
{
    // Only the low byte is kept: 300 gives 44 and -1 gives 255.
    return static_cast<quint8>(value & 0xFF);
}

quint16 low16(qint64 value)
{
    // Only the low 16 bits are kept: 70000 gives 4464.
    return static_cast<quint16>(value & 0xFFFF);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// The bytes of a UTF-8 text shown as text.
QString shown(const QByteArray &bytes)
{
    // Byte texts are decoded back from UTF-8 so that the report shows what was sent.
    return QString::fromUtf8(bytes);
}

// A signal with a pin count of 0 whose four pin entries all hold the same triple. It pads the
// unused entries of a built signal and stands in for a group with no outputs.
const GenerateConfiguration::OutputSignal emptySignal = {
    0, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};

// The property-name suffixes of one output, together with the library's pin constant and the name
// used in the detail text.
struct Output
{
    const char *enabled;
    const char *polarity;
    const char *pattern;
    int pin;
    const char *name;
};

// The four outputs of an output group, in the order they fill a signal.
const Output outputs[] = {
    {"pin1enabled", "outputpolarity1", "outputpatternPin1", VIREO_SETUP_CFG_PIN_OUT1, "Pin 1"},
    {"pin2enabled", "outputpolarity2", "outputpatternPin2", VIREO_SETUP_CFG_PIN_OUT2, "Pin 2"},
    {"pin3enabled", "outputpolarity3", "outputpatternPin3", VIREO_SETUP_CFG_PIN_OUT3, "Pin 3"},
    {"pwmenabled", "outputpolaritypwm", "outputpatternPWM", VIREO_SETUP_CFG_PIN_PWMOUT, "Pin PWM"},
};

// One battery level's part of the detail text: %1 the level, %2 that level's signal description.
const char batteryDetail[] = "====================\nBatterylevel %1: %2";

} // namespace

std::unique_ptr<GenerateConfiguration::OutputSignal>
GenerateConfiguration::buildOutputSignal(QObject *object, QString *detail, const QString &prefix)
{
    // A first pass only checks whether any output is enabled, so that a group with none gives null
    // rather than a signal with a pin count of 0.
    bool any = false;
    for (const Output &output : outputs)
        any = any || setting(object, prefix + QLatin1String(output.enabled)).toBool();
    if (!any) {
        *detail += QLatin1String("No osig needed\n");
        return nullptr;
    }

    auto signal = std::make_unique<OutputSignal>();
    *signal = OutputSignal();
    int filled = 0;
    for (const Output &output : outputs) {
        if (!setting(object, prefix + QLatin1String(output.enabled)).toBool())
            continue;
        // Enabled outputs are packed from entry 0 upward in table order. With pin 2 and PWM
        // enabled, entry 0 holds OUT2, entry 1 holds PWMOUT and the pin count is 2. At most four
        // outputs exist, so filled stays below 4.
        vireo_setup_cfg_osig_pin_t &entry = signal->pins[filled];
        entry.pin = output.pin;
        entry.phase = intSetting(object, prefix + QLatin1String(output.polarity));
        // The output's pattern setting holds a pattern index, which is translated to the library's
        // id from the model. An index with no row gives 0, and the id is narrowed to a byte.
        entry.config = low8(
            outputSignalConfigId(intSetting(object, prefix + QLatin1String(output.pattern))));
        *detail += QLatin1String(output.name) + QLatin1Char('\n');
        *detail += QLatin1String("Struct pos: ") + number(filled) + QLatin1Char('\n');
        *detail += QLatin1String("Pin: ") + number(entry.pin) + QLatin1Char('\n');
        *detail += QLatin1String("Phase: ") + number(entry.phase) + QLatin1Char('\n');
        *detail += QLatin1String("Output configuration #: ") + number(entry.config);
        *detail += QLatin1Char('\n');
        *detail += QLatin1Char('\n');
        ++filled;
    }
    // The pin count equals the number of enabled outputs, so it is always between 1 and 4 here.
    signal->pin_count = filled;
    *detail += QLatin1String("Final ") + prefix + QLatin1String(" pin count: ") + number(filled)
        + QLatin1String("\n\n");
    // The entries after the last enabled output are reset to the empty signal's entries.
    for (int n = filled; n < 4; ++n)
        signal->pins[n] = emptySignal.pins[n];
    return signal;
}

void GenerateConfiguration::fillOutputSignal(QObject *object, OutputSignal &out, QString *detail,
                                             const QString &prefix)
{
    const std::unique_ptr<OutputSignal> signal = buildOutputSignal(object, detail, prefix);
    // A group with no enabled output becomes the empty signal, because this caller needs a value
    // rather than null.
    out = signal ? *signal : emptySignal;
}

int GenerateConfiguration::outputSignalConfigId(int patternIndex) const
{
    // The ids are read from the application's shared data instance, not from the data given to
    // generate(). The first row whose index column matches wins.
    const OutputPatternModel *patterns = QenB9Data::instance()->outputPatternModel();
    for (int row = 0; row < patterns->rowCount(); ++row) {
        if (patterns->data(patterns->index(row, R::Index)).toInt() == patternIndex)
            return patterns->data(patterns->index(row, R::OutputSignalId)).toInt();
    }
    return 0;
}

std::unique_ptr<GenerateConfiguration::InputTrigger> GenerateConfiguration::triggerText(int code,
                                                                                      QString *text)
{
    // A code packs the pin index as hundreds and the input type as the remainder. For example, 103
    // gives pin index 1 and type 3.
    qDebug() << code << code / 100 << code % 100;
    const int type = code % 100;
    const int pinIndex = code / 100;
    // For no input, the three placeholders read "Not in use", "Not in use" and 0, and null is
    // returned so the library receives no trigger.
    if (type == G::NoInput) {
        const QString unused = QStringLiteral("Not in use");
        *text = fill(*text, {unused, unused, number(0)});
        return nullptr;
    }

    auto trigger = std::make_unique<InputTrigger>();
    // Pin index 0 selects input pin 1, and any other index selects input pin 2.
    trigger->pin = pinIndex == 0 ? VIREO_SETUP_CFG_INPUT_PIN1 : VIREO_SETUP_CFG_INPUT_PIN2;
    // An input type the data model does not know gives a trigger number the
    // library refuses.
    trigger->trigger = type - G::InputActivation;
    static const char *const names[] = {"Edge", "Short", "Medium", "Long"};
    // The names table is indexed only when the type lies between InputActivation and InputLong.
    // Any other type is shown as "Unknown".
    const QString name = type >= G::InputActivation && type <= G::InputLong
        ? QLatin1String(names[type - G::InputActivation])
        : QStringLiteral("Unknown");
    *text = fill(*text, {number(trigger->pin), name, number(trigger->trigger)});
    return trigger;
}

void GenerateConfiguration::outputSignalText(const QString &name, const OutputSignal *signal)
{
    // Writes everything on one debug line. The loop is capped at four entries so that a larger pin
    // count cannot read past the pins array.
    QDebug debug = qDebug();
    debug << name;
    if (!signal) {
        debug << "Empty osig";
        return;
    }
    debug << "Pin count" << signal->pin_count;
    for (int n = 0; n < signal->pin_count && n < 4; ++n)
        debug << "Pin" << signal->pins[n].pin << "Phase" << signal->pins[n].phase << "Config"
              << signal->pins[n].config;
}

bool GenerateConfiguration::init(QObject *general)
{
    // The appearance is kept as text holding a hexadecimal number. Its low 16 bits are passed and
    // shown as four hex digits.
    const quint16 appearance
        = low16(hexTextToInt(textSetting(general, QStringLiteral("deviceApperance"))));
    const int securityRequest = intSetting(general, QStringLiteral("securityRequest"));
    const quint8 format = VIREO_SETUP_CFG_FORMAT;

    // The third argument is fixed at 1, and the report always shows it as "WhitelistDisable: ON".
    const int status = vireo_setup_cfg_init(format, appearance, 1, securityRequest);
    return finishStep(
        QStringLiteral("init"), status,
        fill(QStringLiteral("Configuration format: %1\nApperance: %2\nWhitelistDisable: %3"),
             {QStringLiteral("%1").arg(format, 2, 16, QLatin1Char('0')),
              QStringLiteral("%1").arg(appearance, 4, 16, QLatin1Char('0')),
              QStringLiteral("ON")}));
}

bool GenerateConfiguration::setDeviceName(QObject *general)
{
    // The name is sent as UTF-8 bytes. The length counts bytes, not characters, and is passed as
    // its low byte.
    const QByteArray name = textSetting(general, QStringLiteral("localName")).toUtf8();
    qDebug() << name;

    const int status = vireo_setup_cfg_gap_set_device_name(low8(name.size()), name.constData());
    return finishStep(
        QStringLiteral("gap_set_device_name"), status,
        fill(QStringLiteral("Length: %1\nName: %2"), {number(name.size()), shown(name)}));
}

bool GenerateConfiguration::setTxPower(QObject *general)
{
    const int position = intSetting(general, QStringLiteral("txPower"));
    // The setting holds a position in the TXPower enumeration, which is converted to that entry's
    // value. The same value is passed as both of the first two arguments.
    const int power = G::enumValueAt(QStringLiteral("TXPower"), position);

    const int status = vireo_setup_cfg_gap_set_tx_power(power, power, 0);
    return finishStep(QStringLiteral("gap_set_tx_power"), status,
                      fill(QStringLiteral("TX Power: %1 (%2)\nGain: %3 sec"),
                           {G::enumKey(QStringLiteral("TXPower"), power, QString()), number(power),
                            number(0)}));
}

bool GenerateConfiguration::setAdvertisingTimings(QObject *general)
{
    const double slowMs = doubleSetting(general, QStringLiteral("connectingSlowAdvertisement"));
    const double fastMs = doubleSetting(general, QStringLiteral("connectingFastAdvertisement"));
    // The millisecond settings are divided by 0.625 and truncated. For example, 100 ms gives 160
    // and 30.3 ms gives 48.
    const quint16 slow = low16(truncated(slowMs / 0.625));
    const quint16 fast = low16(truncated(fastMs / 0.625));
    const quint16 timeout
        = low16(intSetting(general, QStringLiteral("connectingFastAdvertisementTimeout")));

    const int status = vireo_setup_cfg_gap_set_adv_timings(slow, fast, timeout);
    return finishStep(
        QStringLiteral("gap_set_adv_timings"), status,
        fill(QStringLiteral("Slow advertisement: %1 us (%2)\nFast advertisement: %3 us (%4)\n"
                            "Fast advertisement timeout: %5"),
             {QString::number(slowMs), number(slow), QString::number(fastMs), number(fast),
              number(timeout)}));
}

bool GenerateConfiguration::setConnectionParameters(QObject *general)
{
    const double minMs = doubleSetting(general, QStringLiteral("connectedConnectionIntervalMin"));
    const double maxMs = doubleSetting(general, QStringLiteral("connectedConnectionIntervalMax"));
    PreferredConnectionParameters ppcp;
    // The intervals are divided by 1.25 and truncated: 7.5 ms gives 6. The timeout is divided by
    // 10 in integer arithmetic, so 4000 gives 400 and 4005 also gives 400.
    ppcp.min_interval = low16(truncated(minMs / 1.25));
    ppcp.max_interval = low16(truncated(maxMs / 1.25));
    ppcp.slave_latency = low16(intSetting(general, QStringLiteral("connectedSlaveLatency")));
    ppcp.timeout_multiplier
        = low16(intSetting(general, QStringLiteral("connectedConnectionTimeout")) / 10);

    const int status = vireo_setup_cfg_gap_set_ppcp(&ppcp);
    return finishStep(
        QStringLiteral("gap_set_ppcp"), status,
        fill(QStringLiteral("Minimum interval: %1ms (%2)\nMaximum interval %3ms (%4)\n"
                            "Slave latency: %5\nTimeout multiplier: %6"),
             {QString::number(minMs), number(ppcp.min_interval), QString::number(maxMs),
              number(ppcp.max_interval), number(ppcp.slave_latency),
              number(ppcp.timeout_multiplier)}));
}

bool GenerateConfiguration::setBatteryLevels(QObject *general)
{
    static const char *const names[] = {"battery80Percent", "battery60Percent", "battery40Percent",
                                        "battery20Percent"};
    uint16_t levels[4];
    QStringList values;
    for (int i = 0; i < 4; ++i) {
        // The settings are in volts and are scaled to millivolts, then divided by 3.52 and
        // truncated. For example, 2.8 V gives 2800 and a level of 795.
        const double millivolts = doubleSetting(general, QLatin1String(names[i])) * 1000;
        levels[i] = low16(truncated(millivolts / 3.52));
        // Each level adds its code and its millivolts, in that order. The eight values fill %1 to
        // %8 as 80%, 60%, 40% and then 20%.
        values << number(levels[i]) << QString::number(millivolts, 'f', 1);
    }

    const int status = vireo_setup_cfg_hw_set_batt_levels(levels);
    return finishStep(
        QStringLiteral("hw_set_batt_levels "), status,
        fill(QStringLiteral("Battery 80%: %1 (%2) 60%: %3 (%4) 40%: %5 (%6) 20%: %7 (%8)"),
             values));
}

bool GenerateConfiguration::addOutputSignalConfig(QAbstractItemModel *patterns, int row)
{
    const auto value = [patterns, row](int column) {
        return patterns->data(patterns->index(row, column));
    };
    const int type = value(R::PatternType).toInt();
    const int t1 = value(R::T1).toInt();
    const int t2 = value(R::T2).toInt();
    const int trainCount = value(R::TrainCount).toInt();
    const int sleepTime = value(R::SleepTime).toInt();
    const int pulseRepeat = value(R::PulseRepeat).toInt();
    const int frequency = value(R::PwmFrequency).toInt();
    const bool pulseForever = value(R::PulseForever).toBool();
    const bool pulseTrainForever = value(R::PulseTrainForever).toBool();

    const quint16 pwmCode = PwmFrequencyTable::code(frequency);
    // Pattern type 0 passes the times as they stand with unit 1. Any other type divides them by 50
    // with unit 0, so 500 becomes 10.
    const bool fast = type != 0;
    const quint8 on = low8(fast ? t1 / 50 : t1);
    const quint8 off = low8(fast ? t2 / 50 : t2);
    const quint8 unit = fast ? 0 : 1;
    // The forever flags turn into a count of 0.
    quint8 pulses = pulseForever ? 0 : low8(trainCount);
    quint8 repeat = pulseTrainForever ? 0 : low8(pulseRepeat);
    quint8 sleep = low8(sleepTime);
    // With no pulse count, sleep and repeat carry no meaning and are cleared.
    if (pulses == 0) {
        sleep = 0;
        repeat = 0;
    }
    // A steady output.
    if (on == 1 && off == 0) {
        pulses = 0;
        sleep = 0;
        repeat = 0;
    }

    // The id is written to the model whether or not the call succeeded. Steps that run later read
    // it through outputSignalConfigId().
    uint8_t id = 0;
    const int status
        = vireo_setup_cfg_hw_add_osig_cfg(on, off, pulses, sleep, repeat, pwmCode, unit, &id);
    qDebug() << id;
    patterns->setData(patterns->index(row, R::OutputSignalId), int(id), Qt::EditRole);

    return finishStep(
        QStringLiteral("hw_add_osig_cfg"), status,
        fill(QStringLiteral("Active time: %1ms (%2)\nInactive time: %3ms (%4)\n"
                            "Pulse count: %5\nPulse repeat: %6\nSleep time: %7 sec\n"
                            "PWM Frequency: %8\n\nSpeed: %9 (%10)\n\n"
                            "Configuration index: %11"),
             {number(t1), number(on), number(t2), number(off), number(pulses), number(repeat),
              number(sleep), number(pwmCode), number(type), number(unit), number(id)}));
}

bool GenerateConfiguration::setBatteryOutputs(QObject *battery100, QObject *battery80,
                                              QObject *battery60, QObject *battery40,
                                              QObject *battery20)
{
    // This order, from 100% down to 20%, is the order of the labels and of the array that the
    // library receives.
    QObject *const levels[] = {battery100, battery80, battery60, battery40, battery20};
    static const char *const names[] = {"100%", "80%", "60%", "40%", "20%"};
    OutputSignal signals_[5];
    QString detail;
    for (int i = 0; i < 5; ++i) {
        QString text;
        // A null level object gives the empty signal, because every enabled setting then reads
        // false.
        fillOutputSignal(levels[i], signals_[i], &text, QString());
        detail += fill(QLatin1String(batteryDetail), {QLatin1String(names[i]), text});
    }

    const int status = vireo_setup_cfg_bas_set_osigs(signals_);
    return finishStep(QStringLiteral("hw_bas_set_osigs"), status,
                      QStringLiteral("Output settings: See long log below"), detail);
}

bool GenerateConfiguration::setInputTimings(QObject *general)
{
    const int shortMs = intSetting(general, QStringLiteral("shortTime"));
    const int mediumMs = intSetting(general, QStringLiteral("mediumTime"));

    // Both times are divided by 50 in integer arithmetic, so 120 ms gives 2. Their low bytes are
    // passed.
    const int status = vireo_setup_cfg_hw_set_isig_timings(low8(shortMs / 50), low8(mediumMs / 50));
    return finishStep(QStringLiteral("hw_set_isig_timings"), status,
                      fill(QStringLiteral("Short time: %1ms (%2)\nLong time: %3ms (%4)"),
                           {number(shortMs), number(shortMs / 50), number(mediumMs),
                            number(mediumMs / 50)}));
}

bool GenerateConfiguration::addInputSignalConfig(QObject *inputPattern)
{
    const int pinNumber = intSetting(inputPattern, QStringLiteral("pinNumber"));
    // The chip's input pins are 1 and 2; an index the data model does not
    // have gives a pin the library refuses.
    const int pin = pinNumber + 1;
    const int polarity = intSetting(inputPattern, QStringLiteral("polarity"));
    QString mediumDetail;
    QString longDetail;
    // Each output property name takes a prefix here: "medium" gives names such as
    // "mediumpin1enabled". A press length with no enabled output is passed to the library as null.
    const std::unique_ptr<OutputSignal> medium =
        buildOutputSignal(inputPattern, &mediumDetail, QStringLiteral("medium"));
    const std::unique_ptr<OutputSignal> longPress =
        buildOutputSignal(inputPattern, &longDetail, QStringLiteral("long"));

    const int status
        = vireo_setup_cfg_hw_add_isig_cfg(pin, polarity, medium.get(), longPress.get());
    return finishStep(QStringLiteral("hw_add_isig_cfg"), status,
                      fill(QStringLiteral("Pin Number: %1 (%2)\nPolarity: %3 (%4)\n\n"
                                          "Output settings: See main log below"),
                           {number(pin), number(pinNumber), number(polarity), number(polarity)}),
                      mediumDetail + longDetail);
}

bool GenerateConfiguration::setStateOutputs(QObject *sleep, QObject *bonding, QObject *connecting,
                                            QObject *connected, QObject *general)
{
    struct Part
    {
        QObject *object;
        const char *prefix;
        const char *debugName;
        const char *title;
    };
    const Part parts[] = {
        {sleep, "", "Gap set osigs sleep:", "Sleep"},
        {bonding, "", "Gap set osigs bonding:", "Bonding"},
        {connecting, "", "Gap set osigs connecting:", "Connecting"},
        {connected, "", "Gap set osigs connected:", "Connected"},
        {general, "muteOutput", "Gap set osig mute", "Mute"},
    };
    // Kept as pointers so that a state with no enabled output reaches the library as null rather
    // than as an empty signal.
    std::unique_ptr<OutputSignal> built[5];
    QString detail;
    for (int i = 0; i < 5; ++i) {
        QString text;
        // The four states read their outputs without a prefix from their own objects. Mute reads
        // them from the general object under the "muteOutput" prefix.
        built[i] = buildOutputSignal(parts[i].object, &text, QLatin1String(parts[i].prefix));
        outputSignalText(QLatin1String(parts[i].debugName), built[i].get());
        detail += fill(QStringLiteral("====================\n%1: %2"),
                       {QLatin1String(parts[i].title), text});
    }

    const int status = vireo_setup_cfg_gap_set_osigs(built[0].get(), built[1].get(), built[2].get(),
                                                     built[3].get(), built[4].get());
    return finishStep(QStringLiteral("gap_set_osigs"), status,
                      QStringLiteral("Output settings: See long log below"), detail);
}

bool GenerateConfiguration::setStateInputs(QObject *general)
{
    QString sleepText = QStringLiteral("Sleep pin: %1 - Trigger %2 (%3)");
    QString bondText = QStringLiteral("Bond pin: %1 - Trigger %2 (%3)");
    QString connectText = QStringLiteral("Connect pin: %1 - Trigger %2 (%3)");
    QString muteText = QStringLiteral("Mute pin: %1 - Trigger %2 (%3)");
    // Each setting is a trigger code, split by triggerText(). Each text keeps its three
    // placeholders until then.
    const auto sleep = triggerText(intSetting(general, QStringLiteral("toSleepInput")), &sleepText);
    const auto bond = triggerText(intSetting(general, QStringLiteral("toBondingInput")), &bondText);
    const auto connect
        = triggerText(intSetting(general, QStringLiteral("toConnectingInput")), &connectText);
    const auto mute = triggerText(intSetting(general, QStringLiteral("toMute")), &muteText);

    const int status
        = vireo_setup_cfg_gap_set_isigs(sleep.get(), bond.get(), connect.get(), mute.get());
    const bool ok = finishStep(QStringLiteral("gap_set_isigs"), status,
                               fill(QStringLiteral("%1\n%2\n%3\n%4"),
                                    {sleepText, bondText, connectText, muteText}));
    // After this step the whole log so far goes to the debug output, whether or not the step
    // succeeded.
    qDebug().noquote() << m_log;
    return ok;
}

bool GenerateConfiguration::setOutputResetLevels(QObject *general)
{
    // The order is PWM, then pins 1 to 3. Both the call and the report's values use this order.
    const int levels[] = {intSetting(general, QStringLiteral("resetPWM")),
                          intSetting(general, QStringLiteral("resetPin1")),
                          intSetting(general, QStringLiteral("resetPin2")),
                          intSetting(general, QStringLiteral("resetPin3"))};
    QStringList values;
    for (int level : levels)
        values << G::enumKey(QStringLiteral("Polarity"), level, QString()) << number(level);

    const int status
        = vireo_setup_cfg_hw_set_osig_reset_levels(levels[0], levels[1], levels[2], levels[3]);
    return finishStep(
        QStringLiteral("hw_set_osig_reset_levels"), status,
        fill(QStringLiteral("PWM: %1 (%2)\nPin 1: %3 (%4)\nPin 2: %5 (%6)\nPin 3: %7 (%8)"),
             values));
}

bool GenerateConfiguration::setDeviceInformation(QObject *general)
{
    const QByteArray manufacturer
        = textSetting(general, QStringLiteral("deviceManufacturerName")).toUtf8();
    const QByteArray model = textSetting(general, QStringLiteral("deviceModelNumber")).toUtf8();
    const QByteArray revision
        = textSetting(general, QStringLiteral("deviceSoftwareRevision")).toUtf8();

    // Each string's byte length is passed as its low byte, together with its UTF-8 bytes.
    const int status = vireo_setup_cfg_dis_set_strings(
        low8(manufacturer.size()), manufacturer.constData(), low8(model.size()), model.constData(),
        low8(revision.size()), revision.constData());
    return finishStep(QStringLiteral("dis_set_strings"), status,
                      fill(QStringLiteral("Manufacturer name: %1 (%2)\nModel Number: %3 (%4)\n"
                                          "Software revision: %5 (%6)"),
                           {shown(manufacturer), number(manufacturer.size()), shown(model),
                            number(model.size()), shown(revision), number(revision.size())}));
}

bool GenerateConfiguration::setProximityOutputs(QObject *alertOff, QObject *alertMild,
                                                QObject *alertHigh, QObject *linkLossMild,
                                                QObject *linkLossHigh)
{
    QString alertOffText, alertMildText, alertHighText, linkLossMildText, linkLossHighText;
    // The library takes the link-loss signals first, while the detail text lists the
    // immediate-alert signals first.
    const auto lossMild = buildOutputSignal(linkLossMild, &linkLossMildText, QString());
    const auto lossHigh = buildOutputSignal(linkLossHigh, &linkLossHighText, QString());
    const auto off = buildOutputSignal(alertOff, &alertOffText, QString());
    const auto mild = buildOutputSignal(alertMild, &alertMildText, QString());
    const auto high = buildOutputSignal(alertHigh, &alertHighText, QString());

    const int status = vireo_setup_cfg_prox_set_osigs(lossMild.get(), lossHigh.get(), off.get(),
                                                      mild.get(), high.get());
    const QString title = QStringLiteral("====================\n%1: %2");
    return finishStep(QStringLiteral("prox_set_osigs"), status,
                      QStringLiteral("Output settings: See long log below"),
                      fill(title, {QStringLiteral("Immediate alert OFF"), alertOffText})
                          + fill(title, {QStringLiteral("Immediate alert MILD"), alertMildText})
                          + fill(title, {QStringLiteral("Immediate alert HIGH"), alertHighText})
                          + fill(title, {QStringLiteral("Link loss Mild"), linkLossMildText})
                          + fill(title, {QStringLiteral("Link loss High"), linkLossHighText}));
}

bool GenerateConfiguration::setProximityInputs(QObject *immediateOff, QObject *immediateMild,
                                               QObject *immediateHigh)
{
    QString offText = QStringLiteral("Pin: %1 - Trigger %2 (%3)");
    QString mildText = offText;
    QString highText = offText;
    const auto off
        = triggerText(intSetting(immediateOff, QStringLiteral("immediateAlertOff")), &offText);
    const auto mild
        = triggerText(intSetting(immediateMild, QStringLiteral("immediateAlertMild")), &mildText);
    const auto high
        = triggerText(intSetting(immediateHigh, QStringLiteral("immediateAlertHigh")), &highText);

    const int status = vireo_setup_cfg_prox_set_isigs(off.get(), mild.get(), high.get());
    return finishStep(
        QStringLiteral("prox_set_isigs"), status,
        fill(QStringLiteral("Off: %1\nMild: %2\nHigh %3"), {offText, mildText, highText}));
}

bool GenerateConfiguration::addAlertNotification(QObject *notification)
{
    // The detail text starts with the object's name. The output description is appended straight
    // after it.
    QString detail = notification ? notification->objectName() : QString();
    const int flags = intSetting(notification, QStringLiteral("flags"));
    const std::unique_ptr<OutputSignal> signal
        = buildOutputSignal(notification, &detail, QString());
    // A notification whose low 16 flag bits are all zero, or that has no enabled output, makes no
    // call and writes no report. Only one line goes to the log, and true is returned so the run
    // goes on.
    if ((flags & 0xFFFF) == 0 || !signal || signal->pin_count == 0) {
        m_log += QLatin1String("Skipping this alert notification, flags or pin not set.\n\n");
        return true;
    }

    // Only the low 16 bits of the flags are passed.
    const int status = vireo_setup_cfg_an_add_alert(low16(flags), signal.get());
    return finishStep(QStringLiteral("an_add_alert"), status,
                      QStringLiteral("Output settings: See long log below"), detail);
}
