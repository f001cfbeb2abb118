// The generation's steps against a recording fake of vireo_setup_cfg: what
// each library call gets from the configuration.
#include "generationfixture.h"
#include "vireosetupcfgfake.h"

#include <QTest>

#include <functional>

using G = QenB9Globals;
using R = OutputPatternRecord;
namespace fake = vireosetupcfgfake;

using Step = std::function<bool(GenerateConfiguration &, QObject *)>;
// Registers the step type so that a QTest data column can carry a callable that runs one
// generation step on a settings object.
Q_DECLARE_METATYPE(Step)

namespace {

// Converts the fake's std::string records into a QStringList so QCOMPARE can show differences.
QStringList toStrings(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

// The arguments of the last recorded call to function, one string per argument as the fake formats
// them.
QStringList lastArguments(const char *function)
{
    return toStrings(fake::lastArguments(function));
}

// Builds the fake's text for an output signal: the number of used entries, then four
// "pin,phase,config" entries, with unused ones padded as 0,1,0. For example, osig("4,0,2") gives
// "[1| 4,0,2| 0,1,0| 0,1,0| 0,1,0]", and an empty string gives the empty signal with a count of 0.
QString osig(const QString &used)
{
    // The used entries, then empty ones (pin 0, phase 1, config 0) up to four.
    const QStringList entries = used.isEmpty() ? QStringList() : used.split(QLatin1Char(' '));
    QString text = QStringLiteral("[%1").arg(entries.size());
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("| ") + entries.value(i, QStringLiteral("0,1,0"));
    return text + QLatin1Char(']');
}

// A signal as the fake records it: all four entries, used or not.
QString signalText(const GenerateConfiguration::OutputSignal *signal)
{
    // A missing signal prints as null, the way the fake records a null pointer argument.
    if (!signal)
        return QStringLiteral("null");
    QString text = QString::number(signal->pin_count);
    // Every array entry is printed, so unused entries show too and must equal the padding that
    // osig produces.
    for (const vireo_setup_cfg_osig_pin_t &pin : signal->pins)
        text += QStringLiteral("| %1,%2,%3").arg(pin.pin).arg(pin.phase).arg(pin.config);
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// Runs the whole generation; failures are kept by the reporter.
bool generate(RecordingReporter *reporter = nullptr, const QString &port = QString())
{
    // A reporter is always set, using a local one when the caller passes none, so a failure never
    // opens a dialog.
    GenerateConfiguration generation(port, 0);
    RecordingReporter own;
    generation.setReporter(reporter ? reporter : &own);
    return generation.generate(QenB9Data::instance());
}

} // namespace

// Tests what each library call receives from the configuration, one step at a time and for a whole
// generation, against the fake library.
class tst_GenerationSteps : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void defaultConfiguration();
    void emptyConfiguration();
    void patternRows_data();
    void patternRows();
    void triggerCodes_data();
    void triggerCodes();
    void outputSignals_data();
    void outputSignals();
    void generalSettings_data();
    void generalSettings();
    void idsStayAfterAFailure();
    void inputPatternLoopCountsIndexes();
    void skippedNotifications_data();
    void skippedNotifications();
    void statusTexts_data();
    void statusTexts();
};

void tst_GenerationSteps::init()
{
    // QTest runs this before each test function, so statuses and ids set on the fake by one test
    // start from the reset state in the next.
    fake::reset();
}

void tst_GenerationSteps::defaultConfiguration()
{
    QVERIFY(loadDefaults());
    RecordingReporter reporter;
    QVERIFY(generate(&reporter));
    QVERIFY(reporter.reports.isEmpty());

    // Patterns get the ids 1 to 12 in row order; a group's pattern index n
    // therefore plays id n + 1.
    const QString none = osig(QString());
    // The full recorded call sequence for the defaults, one line per call as the fake prints it.
    // The twelve hw_add_osig_cfg calls come before the signal steps that play their ids.
    const QStringList expected = {
        QStringLiteral("init(1, 65535, 1, 0)"),
        QStringLiteral("gap_set_device_name(5, \"QenB9\")"),
        QStringLiteral("gap_set_tx_power(3, 3, 0)"),
        QStringLiteral("gap_set_adv_timings(2048, 64, 40)"),
        QStringLiteral("gap_set_ppcp({400, 800, 0, 600})"),
        QStringLiteral("hw_set_batt_levels({681, 667, 639, 625})"),
        QStringLiteral("hw_add_osig_cfg(1, 0, 0, 0, 0, 65280, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(1, 1, 0, 0, 0, 7936, 1, 0)"),
        QStringLiteral("hw_add_osig_cfg(1, 3, 0, 0, 0, 65280, 1, 0)"),
        QStringLiteral("hw_add_osig_cfg(1, 1, 1, 7, 0, 7936, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(30, 10, 5, 11, 1, 7936, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(6, 10, 3, 4, 2, 7936, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(10, 6, 4, 5, 2, 8064, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(2, 2, 1, 1, 1, 10080, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(2, 2, 2, 1, 1, 8064, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(6, 4, 5, 3, 1, 7936, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(4, 10, 3, 8, 1, 7936, 0, 0)"),
        QStringLiteral("hw_add_osig_cfg(1, 80, 1, 5, 1, 7936, 0, 0)"),
        QStringLiteral("bas_set_osigs({%1, %1, %1, %1, %1})").arg(none),
        QStringLiteral("hw_set_isig_timings(20, 100)"),
        QStringLiteral("hw_add_isig_cfg(1, 0, %1, %2)").arg(osig("3,0,8"), osig("3,0,9")),
        QStringLiteral("hw_add_isig_cfg(2, 0, %1, %2)").arg(osig("3,0,8"), osig("3,0,9")),
        QStringLiteral("gap_set_osigs(%1, %2, %3, %4, %5)")
            .arg(osig("4,1,1 5,1,1 6,1,1 3,1,1"), osig("4,0,2"), osig("4,0,3"), osig("4,0,4"),
                 osig("3,1,1")),
        QStringLiteral("gap_set_isigs((1,2), (1,3), (1,1), (2,0))"),
        QStringLiteral("hw_set_osig_reset_levels(0, 0, 0, 0)"),
        QStringLiteral("dis_set_strings(12, \"your company\", 10, \"your model\", 3, \"1.0\")"),
        QStringLiteral("prox_set_osigs(%1, %2, %3, %4, %5)")
            .arg(osig("3,0,6"), osig("3,0,5"), osig("3,1,1"), osig("3,0,6"), osig("3,0,5")),
        QStringLiteral("prox_set_isigs((2,1), (2,2), (2,3))"),
        QStringLiteral("an_add_alert(32, %1)").arg(osig("6,0,10")),
        QStringLiteral("an_add_alert(8, %1)").arg(osig("6,0,11")),
        QStringLiteral("gen_cmds(1, 8000, zeroed, null)"),
    };
    const QStringList calls = toStrings(fake::callTexts());
    // Calls are compared one by one for a readable difference, then the count is compared.
    for (int i = 0; i < std::min(calls.size(), expected.size()); ++i)
        QCOMPARE(calls.at(i), expected.at(i));
    QCOMPARE(calls.size(), expected.size());

    // The ids are the rows' output-signal ids now.
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    // Generation writes each returned id back into its row; here the fake returned 1 to 12 in call
    // order.
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->data(model->index(row, R::OutputSignalId)).toInt(), row + 1);
}

void tst_GenerationSteps::emptyConfiguration()
{
    clearConfiguration();
    QVERIFY(generate());
    const QStringList expected = {"init", "gap_set_device_name", "gap_set_tx_power",
                                  "gap_set_adv_timings", "gap_set_ppcp", "hw_set_batt_levels",
                                  "bas_set_osigs", "hw_set_isig_timings", "gap_set_osigs",
                                  "gap_set_isigs", "hw_set_osig_reset_levels", "dis_set_strings",
                                  "prox_set_osigs", "prox_set_isigs", "gen_cmds"};
    // Per-item steps (pattern rows, input patterns, notifications) make no call when there are no
    // items, while every fixed step still runs.
    QCOMPARE(toStrings(fake::functions()), expected);
    // Missing settings read as 0, false or empty.
    QCOMPARE(lastArguments("gap_set_device_name"), QStringList({"0", "\"\""}));
    // With no triggers and no output settings, every pointer argument is null.
    QCOMPARE(lastArguments("gap_set_isigs"), QStringList({"null", "null", "null", "null"}));
    QCOMPARE(lastArguments("gap_set_osigs"), QStringList({"null", "null", "null", "null", "null"}));
}

void tst_GenerationSteps::patternRows_data()
{
    QTest::addColumn<QList<int>>("fields"); // type, t1, t2, train count, sleep, repeat
    QTest::addColumn<bool>("pulseForever");
    QTest::addColumn<bool>("pulseTrainForever");
    QTest::addColumn<QString>("arguments"); // on, off, pulses, sleep, repeat, PWM code, unit

    // With t2 of 0 the output is steady, and the off time and all train fields go as 0. Fast type
    // 1 sends unit 0, and 50 ms is one 50 ms step.
    QTest::newRow("steady fast output") << QList<int>{1, 50, 0, 1, 1, 1} << false << false
                                        << "1, 0, 0, 0, 0, 7936, 0";
    // Pulsing forever zeroes the pulse count, sleep and repeat. Slow type 0 sends unit 1.
    QTest::newRow("slow, pulses for ever") << QList<int>{0, 1, 1, 1, 2, 1} << true << true
                                           << "1, 1, 0, 0, 0, 7936, 1";
    // Fast times go in 50 ms steps (1500 gives 30, 500 gives 10); the train fields pass through.
    QTest::newRow("five long beeps") << QList<int>{1, 1500, 500, 5, 11, 1} << false << false
                                     << "30, 10, 5, 11, 1, 7936, 0";
    // Trains forever keep the pulse count and sleep but send repeat 0.
    QTest::newRow("trains for ever") << QList<int>{1, 50, 50, 1, 7, 1} << false << true
                                     << "1, 1, 1, 7, 0, 7936, 0";
    QTest::newRow("three short beeps twice") << QList<int>{1, 300, 500, 3, 4, 2} << false << false
                                             << "6, 10, 3, 4, 2, 7936, 0";
    // Slow with t2 of 0 is also steady: t1 of 1 goes as 1 and the train fields are dropped.
    QTest::newRow("slow steady output") << QList<int>{0, 1, 0, 3, 3, 2} << false << false
                                        << "1, 0, 0, 0, 0, 7936, 1";
}

void tst_GenerationSteps::patternRows()
{
    QFETCH(QList<int>, fields);
    QFETCH(bool, pulseForever);
    QFETCH(bool, pulseTrainForever);
    QFETCH(QString, arguments);

    clearConfiguration();
    const int row = addPattern(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                               pulseForever, pulseTrainForever, 4032.26);
    // The fake returns id 7 for the first hw_add_osig_cfg call.
    fake::setConfigId(1, 7);
    GenerateConfiguration generation(QString(), 0);
    // Runs the single-row step directly, without the rest of the generation.
    QVERIFY(generation.addOutputSignalConfig(QenB9Data::instance()->outputPatternModel(), row));
    QCOMPARE(lastArguments("hw_add_osig_cfg").mid(0, 7).join(QStringLiteral(", ")), arguments);
    // The id is 0 on entry and stored in the row after the call.
    QCOMPARE(lastArguments("hw_add_osig_cfg").at(7), QStringLiteral("0"));
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    // The id 7 the library returned is now stored in the row.
    QCOMPARE(model->data(model->index(row, R::OutputSignalId)).toInt(), 7);
    QVERIFY(generation.log().endsWith(QStringLiteral("Configuration index: 7\n\n"
                                                     "\n===================================\n")));
}

void tst_GenerationSteps::triggerCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("text");

    // The rows fit pin = code / 100 + 1 and trigger = code % 100 - 1 with truncating integer
    // division, except that 0 and 300 give no trigger. So 204 is pin 2, trigger 3, and -1 gives
    // pin 1, trigger -2.
    QTest::newRow("0: none") << 0 << "null" << "Not in use - Not in use (0)";
    QTest::newRow("3: pin 1 medium") << 3 << "(1,2)" << "1 - Medium (2)";
    QTest::newRow("101: pin 2 edge") << 101 << "(2,0)" << "2 - Edge (0)";
    QTest::newRow("204: pin 2 long") << 204 << "(2,3)" << "2 - Long (3)";
    QTest::newRow("2: pin 1 short") << 2 << "(1,1)" << "1 - Short (1)";
    QTest::newRow("300: none") << 300 << "null" << "Not in use - Not in use (0)";
    // Input types the data model does not have give a trigger the library
    // refuses.
    QTest::newRow("105: unknown type") << 105 << "(2,4)" << "2 - Unknown (4)";
    QTest::newRow("-1: unknown type") << -1 << "(1,-2)" << "1 - Unknown (-2)";
}

void tst_GenerationSteps::triggerCodes()
{
    QFETCH(int, code);
    QFETCH(QString, trigger);
    QFETCH(QString, text);

    GenerateConfiguration generation(QString(), 0);
    // triggerText fills the pin, the trigger name and the trigger number into this pattern, in
    // place.
    QString filled = QStringLiteral("%1 - %2 (%3)");
    // made is null when the code means no trigger.
    const auto made = generation.triggerText(code, &filled);
    QCOMPARE(made ? QStringLiteral("(%1,%2)").arg(made->pin).arg(made->trigger)
                  : QStringLiteral("null"),
             trigger);
    QCOMPARE(filled, text);
}

void tst_GenerationSteps::outputSignals_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("detail");

    // The four letters enable Pin 1, Pin 2, Pin 3 and PWM in that order, and the lists give each
    // output's polarity and pattern index. The hardware pins are 4, 5, 6 and 3, the phase is the
    // polarity, and the configuration is the id of the indexed row. So Pin 2 with pattern 1 plays
    // id 2, and PWM with pattern 2 plays id 3.
    QTest::newRow("pin 2 and PWM")
        << outputGroup("FTFT", {0, 1, 0, 0}, {0, 1, 0, 2}) << QString() << osig("5,1,2 3,0,3")
        << "Pin 2\nStruct pos: 0\nPin: 5\nPhase: 1\nOutput configuration #: 2\n\n"
           "Pin PWM\nStruct pos: 1\nPin: 3\nPhase: 0\nOutput configuration #: 3\n\n"
           "Final  pin count: 2\n\n";
    // With a prefix, the group's settings are read under that prefix, and the prefix appears in
    // the count line.
    QTest::newRow("all four, medium press")
        << outputGroup("TTTT", {1, 0, 1, 0}, {2, 1, 0, 2}, QStringLiteral("medium"))
        << QStringLiteral("medium") << osig("4,1,3 5,0,2 6,1,1 3,0,3")
        << "Pin 1\nStruct pos: 0\nPin: 4\nPhase: 1\nOutput configuration #: 3\n\n"
           "Pin 2\nStruct pos: 1\nPin: 5\nPhase: 0\nOutput configuration #: 2\n\n"
           "Pin 3\nStruct pos: 2\nPin: 6\nPhase: 1\nOutput configuration #: 1\n\n"
           "Pin PWM\nStruct pos: 3\nPin: 3\nPhase: 0\nOutput configuration #: 3\n\n"
           "Final medium pin count: 4\n\n";
    // Pattern index 9 has no row, so that entry plays configuration 0.
    QTest::newRow("a pattern index without a row")
        << outputGroup("TFFF", {0}, {9}) << QString() << osig("4,0,0")
        << "Pin 1\nStruct pos: 0\nPin: 4\nPhase: 0\nOutput configuration #: 0\n\nFinal  pin count: "
           "1\n\n";
    // With no output enabled there is no signal, and the text is only "No osig needed".
    QTest::newRow("nothing enabled") << outputGroup("FFFF", {1, 1, 1, 1}, {1, 1, 1, 1}) << QString()
                                     << "null" << "No osig needed\n";
    // The settings were stored without the prefix, so nothing is found under "long".
    QTest::newRow("enabled without the prefix")
        << outputGroup("TTTT", {}, {}) << QStringLiteral("long") << "null" << "No osig needed\n";
    // Texts such as "true" and "1", as they come from a loaded file, count the same as bool and
    // int values.
    QTest::newRow("settings as loaded texts") << QVariantMap{{"pin3enabled", "true"},
                                                             {"outputpolarity3", "1"},
                                                             {"outputpatternPin3", "1"},
                                                             {"pwmenabled", "false"}}
                                              << QString() << osig("6,1,2")
                                              << "Pin 3\nStruct pos: 0\nPin: 6\nPhase: 1\nOutput "
                                                 "configuration #: 2\n\nFinal  pin count: 1\n\n";
}

void tst_GenerationSteps::outputSignals()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QString, prefix);
    QFETCH(QString, signal);
    QFETCH(QString, detail);

    // Three patterns with the ids 1, 2 and 3.
    clearConfiguration();
    GenerateConfiguration generation(QString(), 0);
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    // Three rows with ids 1 to 3, so that pattern indexes 0 to 2 resolve and index 9 does not.
    for (int row = 0; row < 3; ++row) {
        QenB9Data::instance()->addOutputPattern();
        model->setData(model->index(row, R::OutputSignalId), row + 1);
    }
    QObject object;
    setProperties(&object, settings);

    // The detail is appended to the text, not written over it.
    QString text = QStringLiteral("before\n");
    const auto built = generation.buildOutputSignal(&object, &text, prefix);
    QCOMPARE(signalText(built.get()), signal);
    QCOMPARE(text, QStringLiteral("before\n") + detail);

    // Filled, an enabled-less group is the empty signal.
    GenerateConfiguration::OutputSignal filled;
    QString ignored;
    // For the groups with nothing enabled, fillOutputSignal leaves the empty signal, where
    // buildOutputSignal returned null.
    generation.fillOutputSignal(&object, filled, &ignored, prefix);
    QCOMPARE(signalText(&filled), built ? signal : osig(QString()));
}

void tst_GenerationSteps::generalSettings_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("parameters");

    // Each step is wrapped so that a data row can name the method to run on the settings object.
    const Step txPower = [](GenerateConfiguration &generation, QObject *general) {
        return generation.setTxPower(general);
    };
    const Step commands = [](GenerateConfiguration &generation, QObject *general) {
        return generation.generateCommands(general);
    };
    const Step name = [](GenerateConfiguration &generation, QObject *general) {
        return generation.setDeviceName(general);
    };
    const Step advertising = [](GenerateConfiguration &generation, QObject *general) {
        return generation.setAdvertisingTimings(general);
    };

    QTest::newRow("tx power -18 dBm")
        << QVariantMap{{"txPower", 0}} << txPower << "gap_set_tx_power"
        << "0, 0, 0"
        << "TX Power: TXPower__18dBm (0)\nGain: 0 sec";
    QTest::newRow("tx power 0 dBm, as text")
        << QVariantMap{{"txPower", "3"}} << txPower << "gap_set_tx_power"
        << "3, 3, 0"
        << "TX Power: TXPower0dBm (3)\nGain: 0 sec";
    // Position 9 is past the named powers: the library gets -1 and the log an empty name.
    QTest::newRow("tx power position 9")
        << QVariantMap{{"txPower", 9}} << txPower << "gap_set_tx_power"
        << "-1, -1, 0"
        << "TX Power:  (-1)\nGain: 0 sec";
    // A text that is not a number reads as 0.
    QTest::newRow("tx power not a number")
        << QVariantMap{{"txPower", "high"}} << txPower << "gap_set_tx_power"
        << "0, 0, 0"
        << "TX Power: TXPower__18dBm (0)\nGain: 0 sec";

    // Every command row expects three bytes from the fake against the 8000-byte buffer.
    const QString size = QStringLiteral("\nSize: 3 (Max: 8000)\nCom port: ");
    // Only memoryType 1, as a number or as text, selects storage 2. A missing value, empty text or
    // any other number gives 1.
    QTest::newRow("OTP") << QVariantMap{{"memoryType", 1}} << commands << "gen_cmds"
                         << "2, 8000, zeroed, null"
                         << "Data storage: 2" + size;
    QTest::newRow("OTP as loaded text")
        << QVariantMap{{"memoryType", "1"}} << commands << "gen_cmds"
        << "2, 8000, zeroed, null"
        << "Data storage: 2" + size;
    QTest::newRow("RAM") << QVariantMap{{"memoryType", 0}} << commands << "gen_cmds"
                         << "1, 8000, zeroed, null"
                         << "Data storage: 1" + size;
    QTest::newRow("storage unset") << QVariantMap() << commands << "gen_cmds"
                                   << "1, 8000, zeroed, null"
                                   << "Data storage: 1" + size;
    QTest::newRow("storage empty text") << QVariantMap{{"memoryType", ""}} << commands << "gen_cmds"
                                        << "1, 8000, zeroed, null" << "Data storage: 1" + size;
    QTest::newRow("storage another number")
        << QVariantMap{{"memoryType", 2}} << commands << "gen_cmds"
        << "1, 8000, zeroed, null"
        << "Data storage: 1" + size;

    // 300 bytes of UTF-8: the library gets the low 8 bits of the length (44,
    // so 22 characters), the report the whole name and length.
    const QString longName(150, QChar(0xE9));
    QTest::newRow("name of 300 bytes")
        << QVariantMap{{"localName", longName}} << name << "gap_set_device_name"
        << "44, \"" + QString(22, QChar(0xE9)) + "\""
        << "Length: 300\nName: " + longName;
    // Intervals beyond 16 bits go as their low 16 bits.
    QTest::newRow("advertising beyond 16 bits")
        << QVariantMap{{"connectingSlowAdvertisement", 50000},
                       {"connectingFastAdvertisement", "20.1"},
                       {"connectingFastAdvertisementTimeout", 65537}}
        << advertising << "gap_set_adv_timings"
        << "14464, 32, 1"
        << "Slow advertisement: 50000 us (14464)\nFast advertisement: 20.1 us (32)\nFast "
           "advertisement timeout: 1";
}

void tst_GenerationSteps::generalSettings()
{
    QFETCH(QVariantMap, settings);
    QFETCH(Step, step);
    QFETCH(QString, function);
    QFETCH(QString, arguments);
    QFETCH(QString, parameters);

    QObject general;
    setProperties(&general, settings);
    GenerateConfiguration generation(QString(), 0);
    QVERIFY(step(generation, &general));
    QCOMPARE(lastArguments(function.toLatin1().constData()).join(QStringLiteral(", ")), arguments);
    // A step run on its own logs exactly one report followed by the separator.
    QCOMPARE(generation.log(),
             QStringLiteral("Function: ") + function
                 + QStringLiteral("\nError code: Successfully completed the API\nParameters:\n")
                 + parameters + QStringLiteral("\n\n\n===================================\n"));
}

void tst_GenerationSteps::idsStayAfterAFailure()
{
    QVERIFY(loadDefaults());
    // The second row's call fails with status 2 and returns id 42.
    fake::setStatus("hw_add_osig_cfg", 2, 2);
    fake::setConfigId(2, 42);
    RecordingReporter reporter;
    QVERIFY(!generate(&reporter));
    OutputPatternModel *model = QenB9Data::instance()->outputPatternModel();
    // The first row keeps the id 1 from its successful call.
    QCOMPARE(model->data(model->index(0, R::OutputSignalId)).toInt(), 1);
    // The failing row's id is still written back to the row and appears in the report.
    QCOMPARE(model->data(model->index(1, R::OutputSignalId)).toInt(), 42);
    QVERIFY(reporter.reports.value(0).contains(QStringLiteral("Configuration index: 42")));
}

void tst_GenerationSteps::inputPatternLoopCountsIndexes()
{
    // Only key 1: the loop asks for index 0, which makes an empty object
    // there, and stops before key 1.
    clearConfiguration();
    QenB9Data *data = QenB9Data::instance();
    QObject *second = data->dataObject(G::InputPattern, 1);
    setProperties(second, {{"pinNumber", 1}, {"polarity", 1}});
    QVERIFY(generate());
    QCOMPARE(toStrings(fake::functions()).count(QStringLiteral("hw_add_isig_cfg")), 1);
    // The only call comes from the empty object at index 0: pin number 0 goes to the library as 1,
    // with polarity 0 and no signals.
    QCOMPARE(lastArguments("hw_add_isig_cfg"), QStringList({"1", "0", "null", "null"}));
    // Looking up index 0 created it, so there are now two objects.
    QCOMPARE(data->dataObjectCount(G::InputPattern), 2);
    QVERIFY(data->dataObject(G::InputPattern, 0)->dynamicPropertyNames().isEmpty());
}

void tst_GenerationSteps::skippedNotifications_data()
{
    QTest::addColumn<QVariant>("flags");
    QTest::addColumn<QString>("outputs");
    QTest::addColumn<QString>("call"); // empty: skipped

    // Flags 0 means no categories, so the notification is skipped even though an output is
    // enabled.
    QTest::newRow("no categories") << QVariant(0) << "FFTF" << QString();
    QTest::newRow("categories, no outputs") << QVariant(40) << "FFFF" << QString();
    QTest::newRow("no flags at all") << QVariant() << "TFFF" << QString();
    // Only the low 16 bits count: 0x10000 leaves 0 and is skipped, while 0x10008 leaves 8.
    QTest::newRow("only bits above 16") << QVariant(0x10000) << "TFFF" << QString();
    QTest::newRow("bits above 16 dropped") << QVariant(0x10008) << "TFFF"
                                           << "an_add_alert(8, " + osig("4,0,0") + ")";
    // A loaded text "512" is read as the number 512.
    QTest::newRow("loaded text") << QVariant("512") << "FTFF"
                                 << "an_add_alert(512, " + osig("5,0,0") + ")";
}

void tst_GenerationSteps::skippedNotifications()
{
    QFETCH(QVariant, flags);
    QFETCH(QString, outputs);
    QFETCH(QString, call);

    clearConfiguration();
    QObject notification;
    notification.setProperty("flags", flags);
    // Empty lists give polarity 0 and pattern index 0, and with no rows the entry plays
    // configuration 0.
    setProperties(&notification, outputGroup(outputs, {}, {}));
    GenerateConfiguration generation(QString(), 0);
    // The step reports success even when it skips the notification.
    QVERIFY(generation.addAlertNotification(&notification));
    if (call.isEmpty()) {
        QVERIFY(fake::calls().empty());
        QCOMPARE(generation.log(),
                 QStringLiteral("Skipping this alert notification, flags or pin not set.\n\n"));
    } else {
        QCOMPARE(toStrings(fake::callTexts()), QStringList(call));
        QVERIFY(generation.log().startsWith(QStringLiteral("Function: an_add_alert\n")));
    }
}

void tst_GenerationSteps::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    // Statuses 0 to 9 each have their own text; 10 and any value outside that range give "Unknown
    // error".
    QTest::newRow("0") << 0 << "Successfully completed the API";
    QTest::newRow("1") << 1 << "Unknown failure in API";
    QTest::newRow("2") << 2 << "Invalid parameters";
    QTest::newRow("3") << 3 << "Acceptable length exceeded";
    QTest::newRow("4") << 4 << "Invalid state, library not initialized correctly";
    QTest::newRow("5") << 5 << "Feature unsupported for the chosen setup format";
    QTest::newRow("6") << 6 << "Unreferenced secondary service";
    QTest::newRow("7") << 7 << "Unacceptable parameters";
    QTest::newRow("8") << 8 << "Operation is not allowed";
    QTest::newRow("9") << 9 << "Not found";
    QTest::newRow("10") << 10 << "Unknown error";
    QTest::newRow("42") << 42 << "Unknown error";
    QTest::newRow("-1") << -1 << "Unknown error";
}

void tst_GenerationSteps::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(GenerateConfiguration::statusText(status), text);
}

QTEST_MAIN(tst_GenerationSteps)
#include "tst_generationsteps.moc"
