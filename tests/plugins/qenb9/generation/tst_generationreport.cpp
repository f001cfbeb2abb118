// The generation's report and long log, the failure path with its dialog,
// and the command bytes it keeps, against a recording fake of
// vireo_setup_cfg.
#include "dialogcatcher.h"
#include "generationfixture.h"
#include "vireosetupcfgfake.h"

#include <QTest>

using G = QenB9Globals;
namespace fake = vireosetupcfgfake;

namespace {

// Ends every call's report in the log, after the report's own blank line. The equals signs must
// match the generation's exactly, because the log is compared byte for byte.
const QString separator = QStringLiteral("\n===================================\n");

// Rebuilds one call's entry as the generation writes it: the function, the status text, the
// parameter lines and a blank line. The status defaults to the text for status 0, so successful
// steps need only two arguments. The caller appends the separator, because some entries put
// long-log sections right after it.
QString report(const QString &function, const QString &parameters,
               const QString &status = QStringLiteral("Successfully completed the API"))
{
    return QStringLiteral("Function: ") + function + QStringLiteral("\nError code: ") + status
        + QStringLiteral("\nParameters:\n") + parameters + QStringLiteral("\n\n");
}

// Rebuilds the block logged for one used entry of an output signal: the output's name, its slot in
// the pins array, the hardware pin, the phase and the configuration id. For example,
// signalDetail("Pin 1", 0, 4, 1, 1) is Pin 1 in slot 0 on pin 4, with phase 1, playing pattern id
// 1.
QString signalDetail(const QString &name, int position, int pin, int phase, int config)
{
    return name
        + QStringLiteral("\nStruct pos: %1\nPin: %2\nPhase: %3\nOutput configuration #: %4\n\n")
              .arg(position)
              .arg(pin)
              .arg(phase)
              .arg(config);
}

// A small configuration that reaches every step and both kinds of every
// argument (a signal or none, a trigger or none).
void buildSmallConfiguration()
{
    // Starts from an empty model, so only the settings set below reach the library calls.
    clearConfiguration();
    QenB9Data *data = QenB9Data::instance();
    QObject *general = data->dataObject(G::GeneralData, 0);
    setProperties(general,
                  {{"localName", "Tag"},
                   {"deviceApperance", "0240"},
                   {"securityRequest", 1},
                   {"txPower", 2},
                   {"connectingSlowAdvertisement", 1000},
                   {"connectingFastAdvertisement", 100},
                   {"connectingFastAdvertisementTimeout", 30},
                   {"connectedConnectionIntervalMin", 100},
                   {"connectedConnectionIntervalMax", 200},
                   {"connectedSlaveLatency", 2},
                   {"connectedConnectionTimeout", 4000},
                   {"battery80Percent", 3.0},
                   {"battery60Percent", 2.8},
                   {"battery40Percent", 2.6},
                   {"battery20Percent", 2.4},
                   {"shortTime", 500},
                   {"mediumTime", 2000},
                   {"toSleepInput", 0},
                   {"toBondingInput", 104},
                   {"toConnectingInput", 1},
                   {"toMute", 0},
                   {"resetPWM", 3},
                   {"resetPin1", 1},
                   {"resetPin2", 2},
                   {"resetPin3", 0},
                   {"deviceManufacturerName", "Corvo"},
                   {"deviceModelNumber", "T1"},
                   {"deviceSoftwareRevision", "2.0"},
                   {"memoryType", 1}});
    // This is the only pattern row, so generation gives it configuration id 1. Every output entry
    // below plays that id, because their pattern indexes are 0 or missing, and a missing index
    // reads as 0.
    addPattern(1, 100, 200, 2, 3, 1, false, false, 4032.26);
    // Only the 20% level gets an output, so bas_set_osigs logs four levels as "No osig needed" and
    // one with Pin 1.
    setProperties(data->dataObject(G::BatteryOutput, G::Battery20Percent),
                  outputGroup("TFFF", {1}, {0}));
    QObject *input = data->dataObject(G::InputPattern, 0);
    setProperties(input, {{"pinNumber", 0}, {"polarity", 1}});
    // Only the group under the "medium" prefix is set, with only PWM enabled. The long-press
    // signal stays absent and reaches hw_add_isig_cfg as null.
    setProperties(input, outputGroup("FFFT", {}, {}, QStringLiteral("medium")));
    setProperties(data->stateDataObject(G::StateBonding, G::DataOutput),
                  outputGroup("TFFF", {0}, {0}));
    setProperties(data->dataObject(G::AlertOutput, G::Mild), outputGroup("FTFF", {0, 1}, {}));
    setProperties(data->dataObject(G::LinkLossOutput, G::High),
                  outputGroup("FFTT", {0, 0, 1, 0}, {}));
    // Off is 0, so it has no trigger. 103 and 204 come out as pin 2 Medium and pin 2 Long in
    // prox_set_isigs.
    data->dataObject(G::ImmediateAlert, G::Off)->setProperty("immediateAlertOff", 0);
    data->dataObject(G::ImmediateAlert, G::Mild)->setProperty("immediateAlertMild", 103);
    data->dataObject(G::ImmediateAlert, G::High)->setProperty("immediateAlertHigh", 204);
    QObject *notification = data->dataObject(G::AlertNotification, 0);
    // Flags 5 with PWM enabled makes this notification call an_add_alert. The second notification,
    // with flags 0, is skipped and only logs a line.
    notification->setProperty("flags", 5);
    setProperties(notification, outputGroup("FFFT", {0, 0, 0, 1}, {}));
    data->dataObject(G::AlertNotification, 1)->setProperty("flags", 0);
}

} // namespace

// Tests the text that generation logs and reports, its error dialog and the command bytes it
// keeps. Each test runs against the fake library.
class tst_GenerationReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void logIsByteExact();
    void failureAtThirdPatternRow();
    void unknownStatuses_data();
    void unknownStatuses();
    void lengthBeyondTheBuffer();
    void commandBytes_data();
    void commandBytes();
    void failedCommandsKeepEarlierBytes();
    void placeholdersInSettings();
};

void tst_GenerationReport::init()
{
    // QTest runs this before each test function, so every test starts from the fake's reset state,
    // whatever statuses or commands the previous test set.
    fake::reset();
}

void tst_GenerationReport::logIsByteExact()
{
    buildSmallConfiguration();
    GenerateConfiguration generation(QString(), 0);
    RecordingReporter reporter;
    generation.setReporter(&reporter);
    QVERIFY(generation.generate(QenB9Data::instance()));
    QVERIFY(reporter.reports.isEmpty());

    const QString none = QStringLiteral("No osig needed\n");
    const QString bar = QStringLiteral("====================\n");
    // The expected text is built in the order the generation calls the library. Its spacing is
    // copied as the log has it, including the space after "hw_set_batt_levels" and the double
    // space in "Final  pin count", because the comparison is exact.
    QString expected;
    expected += report("init", "Configuration format: 01\nApperance: 0240\nWhitelistDisable: ON")
        + separator;
    expected += report("gap_set_device_name", "Length: 3\nName: Tag") + separator;
    // The power position 2 is logged by name, with the position in brackets.
    expected += report("gap_set_tx_power", "TX Power: TXPower__6dBm (2)\nGain: 0 sec") + separator;
    // Advertising intervals reach the library multiplied by 1.6: 1000 gives 1600 and 100 gives
    // 160. The timeout passes unchanged.
    expected += report("gap_set_adv_timings",
                       "Slow advertisement: 1000 us (1600)\n"
                       "Fast advertisement: 100 us (160)\nFast advertisement timeout: 30")
        + separator;
    // Connection intervals are multiplied by 0.8 (100 gives 80, 200 gives 160). The timeout is
    // divided by 10 (4000 gives 400).
    expected += report("gap_set_ppcp",
                       "Minimum interval: 100ms (80)\nMaximum interval 200ms (160)\n"
                       "Slave latency: 2\nTimeout multiplier: 400")
        + separator;
    // Each battery level is logged in millivolts beside the converted value, so 3.0 shows as
    // 3000.0.
    expected
        += report("hw_set_batt_levels ",
                  "Battery 80%: 852 (3000.0) 60%: 795 (2800.0) 40%: 738 (2600.0) 20%: 681 (2400.0)")
        + separator;
    // Pattern times go in 50 ms steps: 100 ms is 2 and 200 ms is 4. Pattern type 1 logs speed 1
    // with the code 0.
    expected += report("hw_add_osig_cfg",
                       "Active time: 100ms (2)\nInactive time: 200ms (4)\nPulse count: 2\n"
                       "Pulse repeat: 1\nSleep time: 3 sec\nPWM Frequency: 7936\n\n"
                       "Speed: 1 (0)\n\nConfiguration index: 1")
        + separator;
    // Signal steps log "See long log below", then one bar-headed section per slot after the
    // separator. A slot with no enabled output is only "No osig needed".
    expected += report("hw_bas_set_osigs", "Output settings: See long log below") + separator + bar
        + "Batterylevel 100%: " + none + bar + "Batterylevel 80%: " + none + bar
        + "Batterylevel 60%: " + none + bar + "Batterylevel 40%: " + none + bar
        + "Batterylevel 20%: " + signalDetail("Pin 1", 0, 4, 1, 1) + "Final  pin count: 1\n\n";
    // Input timings also use 50 ms steps: 500 gives 10 and 2000 gives 40.
    expected += report("hw_set_isig_timings", "Short time: 500ms (10)\nLong time: 2000ms (40)")
        + separator;
    // The input pattern's report comes first, then its signal sections without bars: the
    // medium-press PWM entry, then "No osig needed" for the absent long-press group, with no
    // separator after it.
    expected += report("hw_add_isig_cfg",
                       "Pin Number: 1 (0)\nPolarity: 1 (1)\n\nOutput settings: See main log below")
        + separator + signalDetail("Pin PWM", 0, 3, 0, 1) + "Final medium pin count: 1\n\n" + none;
    expected += report("gap_set_osigs", "Output settings: See long log below") + separator + bar
        + "Sleep: " + none + bar + "Bonding: " + signalDetail("Pin 1", 0, 4, 0, 1)
        + "Final  pin count: 1\n\n" + bar + "Connecting: " + none + bar + "Connected: " + none + bar
        + "Mute: " + none;
    // Trigger code 0 is not in use. 104 becomes pin 2, Long (3), and 1 becomes pin 1, Edge (0).
    expected += report("gap_set_isigs",
                       "Sleep pin: Not in use - Trigger Not in use (0)\n"
                       "Bond pin: 2 - Trigger Long (3)\nConnect pin: 1 - Trigger Edge (0)\n"
                       "Mute pin: Not in use - Trigger Not in use (0)")
        + separator;
    // Only reset levels 0 and 1 have a name in the log; levels 2 and 3 show only their number.
    expected += report("hw_set_osig_reset_levels",
                       "PWM:  (3)\nPin 1: ActiveVcc (1)\nPin 2:  (2)\nPin 3: ActiveVss (0)")
        + separator;
    // The numbers in brackets are the byte lengths of the strings.
    expected
        += report("dis_set_strings",
                  "Manufacturer name: Corvo (5)\nModel Number: T1 (2)\nSoftware revision: 2.0 (3)")
        + separator;
    // There are five slots: three immediate-alert levels and two link-loss levels. High link loss
    // enables Pin 3 and PWM, so PWM takes struct position 1.
    expected += report("prox_set_osigs", "Output settings: See long log below") + separator + bar
        + "Immediate alert OFF: " + none + bar
        + "Immediate alert MILD: " + signalDetail("Pin 2", 0, 5, 1, 1) + "Final  pin count: 1\n\n"
        + bar + "Immediate alert HIGH: " + none + bar + "Link loss Mild: " + none + bar
        + "Link loss High: " + signalDetail("Pin 3", 0, 6, 1, 1)
        + signalDetail("Pin PWM", 1, 3, 0, 1) + "Final  pin count: 2\n\n";
    expected += report("prox_set_isigs",
                       "Off: Pin: Not in use - Trigger Not in use (0)\n"
                       "Mild: Pin: 2 - Trigger Medium (2)\nHigh Pin: 2 - Trigger Long (3)")
        + separator;
    expected += report("an_add_alert", "Output settings: See long log below") + separator
        + signalDetail("Pin PWM", 0, 3, 1, 1) + "Final  pin count: 1\n\n";
    // The second notification has flags 0, so no call is made and only this line is logged.
    expected += QStringLiteral("Skipping this alert notification, flags or pin not set.\n\n");
    // memoryType 1 becomes data storage 2. The port is empty because the generation was built with
    // an empty port.
    expected += report("gen_cmds", "Data storage: 2\nSize: 3 (Max: 8000)\nCom port: ") + separator;

    const QString log = generation.log();
    // Line by line first, for a readable difference.
    const QStringList logLines = log.split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    // The loop stops at the shorter list, so a difference in line count is left to the full
    // comparison below.
    for (int i = 0; i < std::min(logLines.size(), expectedLines.size()); ++i)
        QCOMPARE(logLines.at(i), expectedLines.at(i));
    // Only the whole-string comparison catches extra or missing text at the end.
    QCOMPARE(log, expected);

    // The calls the log describes, where a signal or trigger is absent.
    QCOMPARE(QString::fromStdString(fake::lastArguments("gap_set_isigs").at(0)),
             QStringLiteral("null"));
    // The bond trigger 104 reaches the library as pin 2, trigger 3.
    QCOMPARE(QString::fromStdString(fake::lastArguments("gap_set_isigs").at(1)),
             QStringLiteral("(2,3)"));
    QCOMPARE(QString::fromStdString(fake::lastArguments("hw_add_isig_cfg").at(3)),
             QStringLiteral("null"));
    QCOMPARE(QString::fromStdString(fake::lastArguments("init").at(1)), QStringLiteral("576"));
}

void tst_GenerationReport::failureAtThirdPatternRow()
{
    QVERIFY(loadDefaults());
    // The third hw_add_osig_cfg call returns status 7, which the log shows as "Unacceptable
    // parameters".
    fake::setStatus("hw_add_osig_cfg", 3, 7);

    // No reporter: the error dialog shows, and the catcher's timer closes it.
    DialogCatcher catcher;
    GenerateConfiguration generation(QString(), 0);
    // generate returns false as soon as a step fails.
    QVERIFY(!generation.generate(QenB9Data::instance()));

    // Steps 1 to 6 and three rows ran; nothing from step 8 on.
    std::vector<std::string> functions = fake::functions();
    // Six single-call steps plus three pattern rows make nine calls; nothing runs after the
    // failing row.
    QCOMPARE(int(functions.size()), 9);
    QCOMPARE(QString::fromStdString(functions.back()), QStringLiteral("hw_add_osig_cfg"));

    const QString log = generation.log();
    QCOMPARE(log.count(QStringLiteral("Function: ")), 9);
    QCOMPARE(log.count(QStringLiteral("Function: hw_add_osig_cfg\n")), 3);
    // The failing row's report is both the dialog's informative text and the last entry of the
    // log.
    const QString failing = report("hw_add_osig_cfg",
                                   "Active time: 1ms (1)\nInactive time: 3ms (3)\nPulse count: 0\n"
                                   "Pulse repeat: 0\nSleep time: 0 sec\nPWM Frequency: 65280\n\n"
                                   "Speed: 0 (1)\n\nConfiguration index: 3",
                                   QStringLiteral("Unacceptable parameters"));
    QVERIFY(log.endsWith(failing + separator));

    QCOMPARE(catcher.dialogs.size(), 1);
    const DialogCatcher::Seen &seen = catcher.dialogs.first();
    QCOMPARE(seen.title, QStringLiteral("Generation failed"));
    QCOMPARE(seen.text, QStringLiteral("Generation of configuration failed"));
    QCOMPARE(seen.informative, failing);
    // The dialog's details hold the whole log up to and including the failure.
    QCOMPARE(seen.details, log);
    // Generation stops before gen_cmds, so no command bytes are kept.
    QVERIFY(generation.configuration().isEmpty());
}

// One status above the known range and one below it.
void tst_GenerationReport::unknownStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("42") << 42;
    QTest::newRow("-1") << -1;
}

void tst_GenerationReport::unknownStatuses()
{
    QFETCH(int, status);
    QVERIFY(loadDefaults());
    // The first gap_set_ppcp call returns the unknown status.
    fake::setStatus("gap_set_ppcp", 1, status);
    RecordingReporter reporter;
    GenerateConfiguration generation(QString(), 0);
    generation.setReporter(&reporter);
    QVERIFY(!generation.generate(QenB9Data::instance()));
    // With a reporter set, the failure goes to the reporter exactly once instead of opening a
    // dialog.
    QCOMPARE(reporter.reports.size(), 1);
    QVERIFY(reporter.reports.first().startsWith(
        QStringLiteral("Function: gap_set_ppcp\nError code: Unknown error\nParameters:\n")));
    // The reporter receives the log as it stands at the failure.
    QCOMPARE(reporter.logs.first(), generation.log());
    // No step runs after the failing one.
    QCOMPARE(QString::fromStdString(fake::functions().back()), QStringLiteral("gap_set_ppcp"));
}

void tst_GenerationReport::lengthBeyondTheBuffer()
{
    // A library that claims more bytes than the buffer holds: the step fails
    // as a stream too long, and nothing past the buffer is read.
    clearConfiguration();
    // The fake writes three bytes but reports 9000, which is over the 8000-byte maximum the log
    // shows.
    fake::setCommands({1, 2, 3}, 9000);
    RecordingReporter reporter;
    GenerateConfiguration generation(QString(), 0);
    generation.setReporter(&reporter);
    QVERIFY(!generation.generate(QenB9Data::instance()));
    // value(0) gives an empty string when nothing was reported, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(reporter.reports.value(0),
             report("gen_cmds", "Data storage: 1\nSize: 9000 (Max: 8000)\nCom port: ",
                    QStringLiteral("Acceptable length exceeded")));
    QVERIFY(generation.configuration().isEmpty());
}

void tst_GenerationReport::commandBytes_data()
{
    // Columns: the bytes the fake writes, the count it reports (-1 means the written size, as
    // commandBytes expects), the port given to the generation, and how the fake records that port
    // in gen_cmds.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("portArgument");

    // Six bytes are written but four are reported, so only 05 00 01 02 are kept.
    QTest::newRow("reported count")
        << QByteArray("\x05\x00\x01\x02\x03\x04", 6) << 4 << QString() << "null";
    // The bytes include a zero, so the configuration must be taken by count and not up to a
    // terminator.
    QTest::newRow("all written") << QByteArray("\xFF\xFE\x00", 3) << -1 << QString() << "null";
    QTest::newRow("with a port") << QByteArray("\x05\x00", 2) << -1 << "/dev/ttyUSB0"
                                 << "\"/dev/ttyUSB0\"";
    // Exactly the buffer size, the largest length the library may report.
    QTest::newRow("the whole buffer") << QByteArray(8000, '\x5A') << -1 << QString() << "null";
}

void tst_GenerationReport::commandBytes()
{
    QFETCH(QByteArray, written);
    QFETCH(int, reported);
    QFETCH(QString, port);
    QFETCH(QString, portArgument);

    clearConfiguration();
    fake::setCommands(std::vector<uint8_t>(written.begin(), written.end()), reported);
    GenerateConfiguration generation(port, 0);
    QVERIFY(generation.generate(QenB9Data::instance()));
    // The expected bytes are the first `reported` bytes when a count is given, or else everything
    // written.
    QCOMPARE(generation.configuration(), written.left(reported >= 0 ? reported : written.size()));
    // An empty port reaches the library as null; a set port reaches it as a quoted string.
    QCOMPARE(QString::fromStdString(fake::lastArguments("gen_cmds").at(3)), portArgument);
    QVERIFY(generation.log().endsWith(QStringLiteral("\nCom port: ") + port + QStringLiteral("\n\n")
                                      + separator));
}

void tst_GenerationReport::failedCommandsKeepEarlierBytes()
{
    clearConfiguration();
    // The first run succeeds and keeps the three bytes 07.
    fake::setCommands({7, 7, 7});
    GenerateConfiguration generation(QString(), 0);
    RecordingReporter reporter;
    generation.setReporter(&reporter);
    QVERIFY(generation.generate(QenB9Data::instance()));

    // A second run on the same object appends to the log; its failing
    // gen_cmds leaves the bytes of the first.
    fake::setStatus("gen_cmds", 2, 1);
    fake::setCommands({9});
    QVERIFY(!generation.generate(QenB9Data::instance()));
    // The failed second run leaves the first run's bytes in place.
    QCOMPARE(generation.configuration(), QByteArray("\x07\x07\x07"));
    // Each run logs its own init, so the log holds two.
    QCOMPARE(generation.log().count(QStringLiteral("Function: init\n")), 2);
    // The first report is the second run's failure, because the first run reported nothing.
    QVERIFY(reporter.reports.value(0).startsWith(
        QStringLiteral("Function: gen_cmds\nError code: Unknown failure in API\n")));
}

void tst_GenerationReport::placeholdersInSettings()
{
    // Texts of the user that look like placeholders stay as they are.
    clearConfiguration();
    QObject *general = QenB9Data::instance()->dataObject(G::GeneralData, 0);
    setProperties(general, {{"localName", "%1 %2"}, {"deviceManufacturerName", "%3%2"},
                            {"deviceModelNumber", "M%1"}, {"deviceSoftwareRevision", "%6"}});
    GenerateConfiguration generation(QString(), 0);
    QVERIFY(generation.generate(QenB9Data::instance()));
    // "%1 %2" is 5 bytes and is logged literally, not filled in. The lengths 4, 3 and 2 below
    // likewise count the raw texts.
    QVERIFY(generation.log().contains(QStringLiteral("Length: 5\nName: %1 %2\n\n")));
    QVERIFY(generation.log().contains(QStringLiteral(
        "Manufacturer name: %3%2 (4)\nModel Number: M%1 (3)\nSoftware revision: %6 (2)\n\n")));
}

QTEST_MAIN(tst_GenerationReport)
#include "tst_generationreport.moc"
