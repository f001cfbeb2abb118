// The setup call sequence against the vireo_setup recorder: which calls a
// profile makes on each chip revision, in which order and with which
// arguments, and what each step does when the library refuses it: its
// message, its log line, and no call after it.

#include "generatortestsupport.h"

#include "recordedcalls.h"

using namespace generatortest;
namespace rec = vireosetuprecorder;

namespace {

// One local service with a TX pipe and one remote service with an RX_REQ
// pipe, on the given device.
void buildSmallProfile(int device)
{
    AttributeServer *profile = newProfile(device);
    ServiceInstance *heartRate = addService(profile, "Heart Rate", uuid("180D"), true);
    withValue(addCharacteristic(heartRate, "Heart Rate Measurement", uuid("2A37"), G::Notify), 2, "0a0b");
    ServiceInstance *battery = addService(profile, "Battery Service", uuid("180F"), false);
    withValue(addCharacteristic(battery, "Battery Level", uuid("2A19"), G::Read), 1, "");
    // Pipes are numbered before the setup runs, so the generator can compare each library-assigned
    // number with the expected one.
    profile->numberPipes();
}

// Everything a step can fail on: the device-name pipe, security, window
// limiting, a vendor base, an included secondary service, a user
// description, a descriptor with a pipe, both custom AD types and services
// to advertise and solicit.
void buildFullProfile(int device)
{
    AttributeServer *profile = newProfile(device);
    DeviceSettings *gap = DeviceSettings::instance();
    gap->setDeviceNameWriteLength(12);
    gap->setLocalPipeOnDeviceName(true);
    gap->securityLevel = 1;
    gap->minimumConnectionInterval = 6;
    gap->maximumConnectionInterval = 3200;
    HardwareSettings::instance()->dynamicWindowLimitingEnabled = true;

    BaseUUID *vendor = addVendorBase();
    ServiceInstance *calibration = addService(profile, "Calibration", uuid("1901"), true);
    // Calibration is a secondary service that Sensor includes, which is what triggers the
    // add_included_service step.
    calibration->setPrimary(false);
    ServiceInstance *sensor = addService(profile, "Sensor", uuid("0001", vendor), true);
    sensor->setIncludedServices({calibration});
    CharacteristicInstance *reading
        = withValue(addCharacteristic(sensor, "Reading", uuid("0002", vendor), G::Notify), 4, "01020304");
    reading->characteristic()->setUserDescription("Temp");
    // The Write property gives the descriptor a pipe, pipe type 0x400 in the log.
    ProfileDescriptor *range = addDescriptor(reading, "Valid Range", uuid("2906"), G::Write);
    range->setDefaultValue("0a00");
    ServiceInstance *battery = addService(profile, "Battery Service", uuid("180F"), false);
    withValue(addCharacteristic(battery, "Battery Level", uuid("2A19"), G::Read), 1, "");

    gap->setCustomAdType(1, 0xFF);
    gap->setCustomAdValue(1, "0a0b0c");
    gap->setCustomAdType(2, 0x20);
    gap->setCustomAdValue(2, "01");
    *gap->customBitmap(DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartData) = 0x03;
    gap->servicesToAdvertise = {sensor};
    gap->servicesToSolicit = {battery};
    profile->numberPipes();
}

// A local characteristic of 21 bytes with a pipe.
void buildLongValueProfile(int maxLength)
{
    AttributeServer *profile = newProfile();
    ServiceInstance *service = addService(profile, "Logger", uuid("1900"), true);
    // The maximum length alone decides the value's size, so 20 and 21 fall on either side of the
    // pipe limit checked in stepFails.
    withValue(addCharacteristic(service, "Record", uuid("2B00"), G::Notify), maxLength, "");
    profile->numberPipes();
}

bool runSetup()
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    return generator.runSetup(profile, DeviceSettings::instance(), HardwareSettings::instance());
}

// The run's log as well.
bool runSetup(QString *log)
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    const bool ok = generator.runSetup(profile, DeviceSettings::instance(), HardwareSettings::instance());
    *log = generator.logText();
    return ok;
}

// Expected calls of buildSmallProfile: the local service at location 1 with a TX pipe (type 2),
// then the remote one at location 2 with an RX_REQ pipe (type 64). The remote characteristic has
// length 0 and a null value.
const QString smallServiceCalls[] = {
    "add_service(1, 0x180D0001, 1)",
    "add_char_definition(0x2A370001, 2, 1, 0, 0, 0, 0, 0, 2, [0A 0B], 0)",
    "assign_pipe(2, 255)",
    "add_service(1, 0x180F0001, 2)",
    "add_char_definition(0x2A190001, 0, 1, 0, 0, 0, 0, 0, 0, null, 0)",
    "assign_pipe(64, 255)",
};

QStringList smallServices()
{
    // Copies the array into a list so it can be concatenated with the other parts of each expected
    // sequence.
    return QStringList(std::begin(smallServiceCalls), std::end(smallServiceCalls));
}

} // namespace

class tst_SetupSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindsTheRecorder();
    void callSequence_data();
    void callSequence();
    void notCalledBeforeRevisionD();
    void servicePipesAfterTheDeviceName_data();
    void servicePipesAfterTheDeviceName();
    void logOfEachStep();
    void stepFails_data();
    void stepFails();
    void conversionsReportAndGoOn();
    void lengthsPastAByteNotWrapped();
};

void tst_SetupSequence::init()
{
    // Clears the recorder, so each test function and row sees only its own calls.
    rec::reset();
}

void tst_SetupSequence::cleanup()
{
    resetModel();
}

void tst_SetupSequence::bindsTheRecorder()
{
    // The recorder must report no unbound functions, so every setup function the generator calls
    // is captured.
    QCOMPARE(rec::unboundFunctions(), std::vector<std::string>());
}

void tst_SetupSequence::callSequence_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QStringList>("calls");

    // On revisions B and C the device name is followed by security parameters whose bond timeout
    // and request delay are 0.
    const QStringList gapB = {"gap_set_device_name(5, 5, [43 6F 72 76 6F])", "sec_set_params(0, 0, 0, 7, 16, 0, 0)"};
    // Default hardware calls shared by most rows; the PPCP values are the 0xffff defaults, written
    // in decimal.
    const QStringList hardware = {"hw_set_active_signal(0, 0)", "hw_ad_set_tx_power(3, 0)",
                                  "gap_set_ppcp({65535, 65535, 0, 65535})"};
    const QStringList advertising = {"ad_set_svcuuids(0, {}, 0, {})",
                                     "ad_select_fields(0x0, 0x0, 0x0, 0x0, 0x0, 0x0)"};
    // The custom-field selection appears on revision D only, between the services and the
    // advertising calls.
    const QString noCustomFields = "ad_select_custom_fields(0x0, 0x0, 0x0, 0x0, 0x0, 0x0)";

    // The first init argument, the format code, is 1 on B, 2 on C and 3 on D.
    QTest::newRow("revision B")
        << Builder([] { buildSmallProfile(G::QenB7_Bx); })
        << QStringList{"init(1, 0, 0, {0, 0, 0, 0}, 0)"} + gapB + hardware + smallServices() + advertising;
    QTest::newRow("revision C")
        << Builder([] { buildSmallProfile(G::QenB7_Cx); })
        << QStringList{"init(2, 0, 0, {0, 0, 0, 0}, 0)"} + gapB + hardware + smallServices() + advertising;
    // On revision D the bond timeout defaults to 600, and a window-limit call with 255 in every
    // field follows the security parameters.
    QTest::newRow("revision D, security 0")
        << Builder([] { buildSmallProfile(G::QenB7_Dx); })
        << QStringList{"init(3, 0, 0, {0, 0, 0, 0}, 0)", "gap_set_device_name(5, 5, [43 6F 72 76 6F])",
                       "sec_set_params(0, 0, 0, 7, 16, 600, 0)", "hw_set_window_limit(255, 255, 255)"}
               + hardware + smallServices() + QStringList{noCustomFields} + advertising;

    // The write length reaches init as its last argument, and assign_pipe_ex with pipe type 128
    // follows init directly.
    QTest::newRow("revision D, pipe on the device name") << Builder([] {
        buildSmallProfile(G::QenB7_Dx);
        DeviceSettings::instance()->setDeviceNameWriteLength(20);
        DeviceSettings::instance()->setLocalPipeOnDeviceName(true);
    }) << QStringList{"init(3, 0, 0, {0, 0, 0, 0}, 20)", "assign_pipe_ex(0x2A000001, 128, 0)",
                      "gap_set_device_name(5, 5, [43 6F 72 76 6F])", "sec_set_params(0, 0, 0, 7, 16, 600, 0)",
                      "hw_set_window_limit(255, 255, 255)"}
            + hardware + smallServices() + QStringList{noCustomFields} + advertising;
    QTest::newRow("revision D, every setting") << Builder([] {
        buildSmallProfile(G::QenB7_Dx);
        DeviceSettings *gap = DeviceSettings::instance();
        HardwareSettings *hw = HardwareSettings::instance();
        // "Tür" is 4 bytes in UTF-8; a short length of 2 characters gives 3 bytes, so the call is
        // gap_set_device_name(4, 3, ...).
        gap->deviceName = QString::fromUtf8("Tür");
        gap->deviceNameShortLength = 2;
        // 0x0C41 is 3137, the third init argument.
        gap->appearance = UUIDVireo("0C41");
        gap->securityLevel = 1;
        gap->setAuthenticationReq(1);
        gap->setIoCapabilities(3);
        gap->setBondTimeout(30);
        gap->setSecurityRequestDelay(5);
        gap->minimumKeySize = 8;
        gap->maximumKeySize = 12;
        gap->setDeviceNameWriteLength(12);
        gap->setTxPowerLevelOffset(-4);
        gap->minimumConnectionInterval = 6;
        gap->maximumConnectionInterval = 3200;
        // 0x10004 reaches gap_set_ppcp as 4, with only the low 16 bits kept.
        gap->slaveLatency = 0x10004;
        gap->timeoutMultiplier = 400;
        hw->clockSource = 1;
        hw->clockAccuracy = 5;
        hw->hfClkSource = 1;
        hw->dcDcConverter = 1;
        hw->initialTxPower = 2;
        hw->activeSignalModeIndex = 2;
        hw->activeSignalToTickDistance = 7;
        hw->dynamicWindowLimitingEnabled = true;
        ServiceInstance *local = AttributeServer::instance()->localServices().first();
        ServiceInstance *remote = AttributeServer::instance()->remoteServices().first();
        gap->servicesToAdvertise = {local};
        gap->servicesToSolicit = {remote};
        *gap->advertisingBitmap(DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartData) = 0x11;
        *gap->advertisingBitmap(DeviceSettings::AdvertisingModeBonded, DeviceSettings::AdvertisingPartScanResponse)
            = 0x40;
    }) << QStringList{"init(3, 1, 3137, {1, 5, 1, 1}, 12)",
                      "gap_set_whitelist_disable(1)",
                      "gap_set_device_name(4, 3, [54 C3 BC 72])",
                      "sec_set_params(1, 3, 0, 8, 12, 30, 5)",
                      "hw_set_window_limit(100, 2, 255)",
                      "hw_set_active_signal(2, 7)",
                      "hw_ad_set_tx_power(2, -4)",
                      "gap_set_ppcp({6, 3200, 4, 400})"}
            + smallServices()
            + QStringList{noCustomFields, "ad_set_svcuuids(1, {0x180D0001}, 1, {0x180F0001})",
                          "ad_select_fields(0x0, 0x40, 0x11, 0x0, 0x0, 0x0)"};

    // The value "1" gives [01], and type 1 is still added before type 2. Broadcast scan response
    // 0x02 is the last custom argument, and the plain fields get 0x4000 in that same slot.
    QTest::newRow("custom type 2 alone still adds type 1 first") << Builder([] {
        buildSmallProfile(G::QenB7_Dx);
        DeviceSettings *gap = DeviceSettings::instance();
        gap->setCustomAdType(1, 0xFF);
        gap->setCustomAdValue(1, "0a0b0c");
        gap->setCustomAdType(2, 0x20);
        gap->setCustomAdValue(2, "1");
        *gap->customBitmap(DeviceSettings::AdvertisingModeBroadcast, DeviceSettings::AdvertisingPartScanResponse)
            = 0x02;
    }) << QStringList{"init(3, 0, 0, {0, 0, 0, 0}, 0)", "gap_set_device_name(5, 5, [43 6F 72 76 6F])",
                      "sec_set_params(0, 0, 0, 7, 16, 600, 0)", "hw_set_window_limit(255, 255, 255)"}
            + hardware + smallServices()
            + QStringList{"ad_add_custom_type(255, 3, [0A 0B 0C])", "ad_add_custom_type(32, 1, [01])",
                          "ad_select_custom_fields(0x0, 0x0, 0x0, 0x0, 0x0, 0x2)", "ad_set_svcuuids(0, {}, 0, {})",
                          "ad_select_fields(0x0, 0x0, 0x0, 0x0, 0x0, 0x4000)"};

    // Revision C still accepts a vendor base. The expected call lists the 16 bytes of the base
    // string from last to first, and the service then carries base index 2.
    QTest::newRow("vendor base row, revision C") << Builder([] {
        AttributeServer *profile = newProfile(G::QenB7_Cx);
        BaseUUID *base = addVendorBase("Sig as vendor", "0000ABCD00001000800000805F9B34FB");
        addService(profile, "Vendor", uuid("1234", base), true);
    }) << QStringList{"init(2, 0, 0, {0, 0, 0, 0}, 0)"} + gapB + hardware
            + QStringList{"assign_vs_uuids(1, [FB 34 9B 5F 80 00 00 80 00 10 00 00 CD AB 00 00])",
                          "add_service(1, 0x12340002, 1)"}
            + advertising;
}

void tst_SetupSequence::callSequence()
{
    QFETCH(Builder, build);
    QFETCH(QStringList, calls);

    build();
    RecordingReporter reporter;
    QVERIFY(runSetup());
    QCOMPARE(recordedCalls(), calls);
    // A successful setup reports nothing.
    QCOMPARE(reporter.failures.size(), 0);
}

void tst_SetupSequence::notCalledBeforeRevisionD()
{
    buildFullProfile(G::QenB7_Cx);
    // What revision C refuses: the library's first service pipe would be 1,
    // not the 2 expected after the device name, and descriptors take no pipes.
    DeviceSettings::instance()->setLocalPipeOnDeviceName(false);
    for (ServiceInstance *service : AttributeServer::instance()->localServices()) {
        for (CharacteristicInstance *instance : service->characteristicInstances()) {
            for (ProfileDescriptor *descriptor : instance->characteristic()->profileDescriptors())
                descriptor->setProperties(G::NoProperties);
        }
    }
    QString log;
    RecordingReporter reporter;
    // On failure, the reporter's messages are printed to show which step refused.
    QVERIFY2(runSetup(&log), qPrintable(reporter.messages().join('\n')));
    for (const char *line : {"Not calling assignPipeex on chips earlier then D revision\n",
                             "Not calling whitelistdisable on chips earlier then D revision\n",
                             "Not adding custom ad types on earlier then Dx revision\n",
                             "Not selecting custom ad fields on earlier then Dx revision\n"})
        QVERIFY2(log.contains(line), line);
    // hw_set_window_limit is also absent on revision C, although the full profile enables window
    // limiting.
    for (const char *function : {"assign_pipe_ex", "gap_set_whitelist_disable", "hw_set_window_limit", "ad_add_custom_type",
                                 "ad_select_custom_fields"})
        QVERIFY2(rec::callCount(function) == 0, function);
}

void tst_SetupSequence::servicePipesAfterTheDeviceName_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("pipeOnName");
    QTest::addColumn<int>("firstNumber");

    // The first service pipe is 2 whenever the device name has a pipe, on every revision, and 1
    // otherwise.
    QTest::newRow("B without") << int(G::QenB7_Bx) << false << 1;
    QTest::newRow("B with") << int(G::QenB7_Bx) << true << 2;
    QTest::newRow("C with") << int(G::QenB7_Cx) << true << 2;
    QTest::newRow("D without") << int(G::QenB7_Dx) << false << 1;
    QTest::newRow("D with") << int(G::QenB7_Dx) << true << 2;
}

void tst_SetupSequence::servicePipesAfterTheDeviceName()
{
    QFETCH(int, device);
    QFETCH(bool, pipeOnName);
    QFETCH(int, firstNumber);

    buildSmallProfile(device);
    DeviceSettings::instance()->setDeviceNameWriteLength(8);
    DeviceSettings::instance()->setLocalPipeOnDeviceName(pipeOnName);
    // Before revision D only the expected numbers are handed out.
    rec::setPipeNumber("assign_pipe", 1, firstNumber);
    rec::setPipeNumber("assign_pipe", 2, firstNumber + 1);
    QString log;
    RecordingReporter reporter;

    QVERIFY(runSetup(&log));
    // Only revision D with a device-name pipe calls assign_pipe_ex.
    QCOMPARE(rec::callCount("assign_pipe_ex"), device == G::QenB7_Dx && pipeOnName ? 1 : 0);
    // Pipe ids are logged in hex; for the values 1 to 3 used here that matches decimal.
    QVERIFY(log.contains(QString("Defining pipe with id: 0x%1UUID: 2a37pipe type: 0x2\n").arg(firstNumber)));
    QVERIFY(log.contains(QString("Defining pipe with id: 0x%1UUID: 2a19pipe type: 0x40\n").arg(firstNumber + 1)));
}

void tst_SetupSequence::logOfEachStep()
{
    buildFullProfile(G::QenB7_Dx);
    DeviceSettings::instance()->setTxPowerLevelOffset(-4);
    QString log;
    QVERIFY(runSetup(&log));

    const QStringList lines = {
        "Generating code",
        "Calling init with format code set to:0x3 Security set to:  0x1",
        "Init called with apperance:0x0",
        "Init called with with clocksource:  0x0 Clock accuracy: 0x0 16MHz clock bypass setting set to 0x0",
        "Init called with dcdc converter enable set to 0x0",
        "Init called with devicenamewritelength 0xc",
        "Calling assign_pipe_ex with uuid.type 0x1 uuid.value 0x2a00pipe type 0x80 got number: 0x1",
        "Calling whitelistdisable with:0x1",
        "gap_set_device_name name: Corvoshort length: 0x5length: 0x5",
        "vireo_setup_sec_set_params called with:  auth_req: 0x0 io caps: 0x0 oob: 0x0 minimum size: 0x7 maximum "
        "key size: 0x10 bond timeout: 0x258 security request delay: 0x0",
        "vireo_setup_hw_set_window_limit called with:  limit set to: 0x14 auto off counter set to: 0xff "
        "dropedPacketThreshold set to: 0x2",
        "hw_set_active_signal  called with mode: 0x0 and distaceToTick: 0x0",
        "hw_ad_set_tx_power  called with inital power: 3 and gain set to: -4",
        "vireo_setup_gap_set_ppcp  called with inital minimum: 0x6 maximum 0xc80 slave latency: 0x0 timeout "
        "multiplier: 0xffff",
        "Printout of table passed to vireo_setup_assign_vs_uuids",
        "\tNr: 0: 0x9e 0xca 0xdc 0x24 0xe 0xe5 0xa9 0xe0 0x93 0xf3 0xa3 0xb5 0x0 0x0 0x40 0x6e ",
        "Adding secondary service with UUID: 0x1901 base index: 0x1 and with location set to: 0x1",
        "Adding primary service with UUID: 0x1 base index: 0x2 and with location set to: 0x1",
        "Adding included service 0x1901 base index: 0x1",
        "Adding characteristic with uuid: 0x2base: 0x2 maxdatalength: 4 attribute_len_type:0x1 description format "
        "code: 0x0 exponent: 0x0 unit: 0x0 namespace: 0x0 descriptor: 0x0 size of default value: 4 default value: "
        "01020304 forceToOpen 0x0",
        "Defining pipe with id: 0x2UUID: 0002pipe type: 0x2",
        "Adding user description: Temp to characteristic: Reading forceToOpen 0x0",
        "Calling vireo_setup_add_char_descriptor with uuid: 0x2906Base0x1 max_data_len: 0x2 attribute_len_type: "
        "0x1 init_data_len: 0x2 p_init_data:0a00 forceToOpen 0x0",
        "Defining pipe with id: 0x3UUID: 2906pipe type: 0x400",
        "Adding primary service with UUID: 0x180f base index: 0x1 and with location set to: 0x2",
        "Adding characteristic with uuid: 0x2a19base: 0x1 maxdatalength: 0 attribute_len_type:0x1 description "
        "format code: 0x0 exponent: 0x0 unit: 0x0 namespace: 0x0 descriptor: 0x0 size of default value: 0 default "
        "value:  forceToOpen 0x0",
        "Defining pipe with id: 0x4UUID: 2a19pipe type: 0x40",
        "Calling: vireo_setup_ad_add_custom_type with ad type:0xff size: 0x3 value: 0a0b0c",
        "Calling: vireo_setup_ad_add_custom_type with ad type:0x20 size: 0x1 value: 01",
        "Calling vireo_setup_ad_select_custom_fields with ",
        "\t gmfields: 0x3scan response 0x0",
        "\t bonded: 0x0scan response 0x0",
        "\t brodcast: 0x0scan response 0x0",
        "vireo_setup_ad_set_svcuuids: ",
        "\tNumber of local: 1 local uuids:  0x1 Base: 0x2",
        "\tNumber of remote: 1 remote uuids:  0x180f Base: 0x1",
        "Calling vireo_setup_ad_select_fields with ",
        "\t gmfields: 0x4000scan response 0x0",
        "\t bonded: 0x0scan response 0x0",
        "\t brodcast: 0x0scan response 0x0",
    };
    // The whole log must match exactly, each line ending in a newline, including the spellings it
    // carries.
    QCOMPARE(log, lines.join('\n') + '\n');
}

void tst_SetupSequence::stepFails_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");

    // Most rows fail a step of the full profile on revision D.
    const Builder full([] { buildFullProfile(G::QenB7_Dx); });
    // An empty Builder falls back to the full profile, and nth defaults to 1, the first call of
    // that function.
    const auto row = [&](const char *name, const QString &function, int status, const QString &message,
                         const QString &logLine, const Builder &build = Builder(), int nth = 1) {
        QTest::newRow(name) << (build ? build : full) << function << nth << status << message << logLine;
    };

    // Each row names the failing function, the status the recorder returns, the one reporter
    // message and the text the log must end with.
    row("init", "init", 2, "Failed to init.", "Init failed Return code: 0x2\n");
    row("device-name pipe", "assign_pipe_ex", 3, "Failed to add pipe to device name.",
        "Assign pipe to deviceName failed Return code: 0x3\n");
    row("whitelist", "gap_set_whitelist_disable", 9, "Failed to call whitelist disable.",
        "Set whitelistdisable failed Return code: 0x9\n");
    row("device name", "gap_set_device_name", 2, "Failed to set the device name",
        "gap_set_device_name failed Return code: 0x2\n");
    row("security", "sec_set_params", 2, "Failed to set security parameters",
        "vireo_setup_sec_set_params failed Return code: 0x2\n");
    // Here the log ends with the last value of the call's own line followed by a failure line
    // without a return code.
    row("window limit", "hw_set_window_limit", 9, "Failed to set dynamic window limiting",
        "0x2\nvireo_setup_hw_set_window_limit failed\n");
    row("active signal", "hw_set_active_signal", 2, "Failed to set active signal",
        "vireo_setup_hw_set_active_signal failed Return code: 0x2\n");
    row("TX power", "hw_ad_set_tx_power", 2, "Failed to set hardware power", "hw_ad_set_tx_power failed Return code: 0x2\n");
    row("PPCP", "gap_set_ppcp", 2, "Failed to set ppcp", "vireo_setup_gap_set_ppcp failed Return code: 0x2\n");
    // A maximum of 5 below the minimum of 6 extends the PPCP message.
    row("PPCP, maximum below minimum", "gap_set_ppcp", 2,
        "Failed to set ppcp, minimum connection interval can not be higher then maximum connection interval",
        "vireo_setup_gap_set_ppcp failed Return code: 0x2\n", Builder([] {
            buildFullProfile(G::QenB7_Dx);
            DeviceSettings::instance()->maximumConnectionInterval = 5;
        }));
    // Status 3 from assign_vs_uuids gives a "too many" message instead of the generic one.
    row("vendor bases, too many", "assign_vs_uuids", 3, "Too many vendors specific uuids was added.",
        "vireo_setup_assign_vs_uuids with status vireo_setup_status_too_big\n");
    row("vendor bases", "assign_vs_uuids", 2, "Failed to add vendor specific uuids",
        "vireo_setup_assign_vs_uuids failed Return code: 0x2\n");
    row("service, too big", "add_service", 3, "Setup is too big.", "Add service failed Return code: 0x3\n");
    row("service", "add_service", 2, "Failed to add service", "Add service failed Return code: 0x2\n");
    // The third add_service call is the remote Battery Service, after Calibration and Sensor, so
    // the log ends with location 2.
    row("remote service", "add_service", 2, "Failed to add service", "location set to: 0x2\nAdd service failed Return code: 0x2\n",
        Builder(), 3);
    row("include on D", "add_included_service", 2, "Failed to add include services",
        "Add include service failed.\n");
    // On revision C, status 9 from the include call gives a message about revision D.
    row("include on C", "add_included_service", 9, "Include services is only available on QenB7 D and newer",
        "Add include service failed. Include services is only supported on QenB7 D and newer.\n",
        Builder([] { buildFullProfile(G::QenB7_Cx); }));
    row("characteristic, too big", "add_char_definition", 3, "Setup is too big.",
        "Add char definition failed Return code: 0x3\n");
    row("characteristic", "add_char_definition", 2, "Failed to set characteristic definition",
        "Add char definition failed Return code: 0x2\n");
    row("pipe", "assign_pipe", 2, "Failed to assign pipe", "Assign pipe failed Return code: 0x2\n");
    // On revision B, status 5 for a TX pipe gives a refusal naming the service, and the log ends
    // with that pipe's definition line.
    row("pipe type on B", "assign_pipe", 5,
        "Pipe Transmit not supported on Bx and Cx\nRemove this pipe from service: Logger characteristic: Record\n"
        "Or select QenB7 D as device ",
        "Defining pipe with id: 0x1UUID: 2b00pipe type: 0x2\n", Builder([] {
            buildLongValueProfile(4);
            AttributeServer::instance()->setDevice(G::QenB7_Bx);
        }));
    row("pipe type on D", "assign_pipe", 5, "Failed to assign pipe", "Assign pipe failed Return code: 0x5\n");
    // With 21 bytes, status 8 gives the size message naming service and characteristic.
    row("pipe on a 21-byte value", "assign_pipe", 8,
        "It is not supported to add pipes to a characteristic with datasize higher then 20 bytes\n"
        "Service : LoggerCharacteristic: Record\n",
        "Assign pipe failed Return code: 0x8\n", Builder([] { buildLongValueProfile(21); }));
    // With 20 bytes, the same status gives only the generic message.
    row("pipe on a 20-byte value", "assign_pipe", 8, "Failed to assign pipe", "Assign pipe failed Return code: 0x8\n",
        Builder([] { buildLongValueProfile(20); }));
    // The second assign_pipe call is the descriptor's, after Reading's; with a maximum of 21 the
    // message also names the descriptor.
    row("descriptor pipe on a 21-byte descriptor", "assign_pipe", 8,
        "It is not supported to add pipes to a characteristic with datasize higher then 20 bytes\n"
        "Service : SensorCharacteristic: ReadingDescriptor:Valid Range\n",
        "Assign pipe failed Return code: 0x8\n", Builder([] {
            buildFullProfile(G::QenB7_Dx);
            for (ServiceInstance *service : AttributeServer::instance()->localServices()) {
                for (CharacteristicInstance *instance : service->characteristicInstances()) {
                    for (ProfileDescriptor *descriptor : instance->characteristic()->profileDescriptors())
                        descriptor->setMaxDataLength(21);
                }
            }
        }), 2);
    // The first add_char_descriptor call is the user description "Temp".
    row("user description, too big", "add_char_descriptor", 3, "Setup is too big.",
        "Add user description failed Return code: 0x3\n");
    row("user description", "add_char_descriptor", 2, "Failed to set characteristic descriptor",
        "Add user description failed Return code: 0x2\n");
    // The second add_char_descriptor call is the Valid Range descriptor, whose log ends with its
    // force-open flag and the return code.
    row("descriptor, too big", "add_char_descriptor", 3, "Setup is too big.", "forceToOpen 0x0\n Return code: 0x3\n",
        Builder(), 2);
    row("descriptor", "add_char_descriptor", 2, "Failed to add char descriptor",
        "forceToOpen 0x0\n Return code: 0x2\n", Builder(), 2);
    // Status 7 on the first custom type gives the invalid-type message.
    row("custom type 1 invalid", "ad_add_custom_type", 7, "Adverisement type Custom 1 has a invalid type",
        "vireo_setup_ad_add_custom_type failed, retval:0x7\n");
    // nth 2 fails the second custom type.
    row("custom type 2", "ad_add_custom_type", 3, "Failed add custom ad type 2",
        "vireo_setup_ad_add_custom_type failed, retval:0x3\n", Builder(), 2);
    row("custom fields, too big", "ad_select_custom_fields", 3, "Advertising packet was to big",
        "vireo_setup_ad_select_custom_fields failed, gmfeilds is now: 0x3bonded fields is now: 0x0 Return code: "
        "0x3\n");
    row("custom fields", "ad_select_custom_fields", 2, "Something was wrong with the custom advertising packet",
        "vireo_setup_ad_select_custom_fields failed, gmfeilds is now: 0x3bonded fields is now: 0x0 Return code: "
        "0x2\n");
    row("service UUIDs", "ad_set_svcuuids", 2, "Failed to set services to soliciate and advertise",
        "vireo_setup_ad_set_svcuuids failed Return code: 0x2\n");
    row("fields, too big", "ad_select_fields", 3, "Advertising packet was to big",
        "vireo_setup_ad_select_fields failed, gmfeilds is now: 0x4000bonded fields is now: 0x0 Return code: 0x3\n");
    row("fields", "ad_select_fields", 2, "Something was wrong with the advertising packet",
        "vireo_setup_ad_select_fields failed, gmfeilds is now: 0x4000bonded fields is now: 0x0 Return code: 0x2\n");
}

void tst_SetupSequence::stepFails()
{
    QFETCH(Builder, build);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, logLine);

    build();
    // Makes the nth call of the function return the status; earlier calls succeed.
    rec::setStatus(function.toStdString(), nth, status);
    RecordingReporter reporter;
    QString log;

    QVERIFY(!runSetup(&log));
    QCOMPARE(reporter.messages(), QStringList{message});
    QVERIFY2(log.endsWith(logLine), qPrintable(log.right(300)));
    // The reported failure carries the whole log up to that point.
    QCOMPARE(reporter.failures.first().log, log);
    // The failing call is the last one.
    const std::vector<rec::Call> calls = rec::calls();
    // The recorder stores names with the vireo_setup_ prefix.
    QCOMPARE(QString::fromStdString(calls.back().function), "vireo_setup_" + function);
    QCOMPARE(calls.back().status, status);
    // The call count equals nth, so no call of that function follows the failing one.
    QCOMPARE(rec::callCount(function.toStdString()), nth);
}

void tst_SetupSequence::conversionsReportAndGoOn()
{
    // An appearance that is no hexadecimal number, and vendor UUIDs on a
    // revision-B profile: each conversion reports, the setup goes on.
    buildSmallProfile(G::QenB7_Bx);
    // "zz" cannot be converted, so init receives appearance 0.
    DeviceSettings::instance()->appearance = UUIDVireo("zz");
    BaseUUID *vendor = addVendorBase();
    ServiceInstance *service = addService(AttributeServer::instance(), "Vendor", uuid("0001", vendor), true);
    // Advertising a vendor-base service on revision B raises the 128-bit report; that report and
    // the failed conversion both occur, and the setup still succeeds.
    DeviceSettings::instance()->servicesToAdvertise = {service};
    RecordingReporter reporter;
    QString log;

    QVERIFY(runSetup(&log));
    QCOMPARE(reporter.messages(), (QStringList{"Failed to convert a uuid.",
                                                "128 bit uuid not supported with selected device",
                                                "128 bit uuid not supported with selected device"}));
    // The conversion failure is logged right before the init line that shows appearance 0.
    QVERIFY(log.contains("Conversion off uuid: zzfailed\nInit called with apperance:0x0\n"));
    QCOMPARE(recordedCalls().first(), "init(1, 0, 0, {0, 0, 0, 0}, 0)");
    // The vendor service is still added, with base index 2.
    QVERIFY(recordedCalls().contains("add_service(1, 0x00010002, 1)"));
    // The setup runs through to its last step.
    QCOMPARE(recordedCalls().last(), "ad_select_fields(0x0, 0x0, 0x0, 0x0, 0x0, 0x0)");
}

void tst_SetupSequence::lengthsPastAByteNotWrapped()
{
    // A 300-byte name taken modulo 256 would be a 44-byte name the library
    // accepts; 255 is one it refuses.
    buildSmallProfile(G::QenB7_Dx);
    DeviceSettings *gap = DeviceSettings::instance();
    gap->deviceName = QString(300, 'n');
    // A short length of 260 is also capped at 255.
    gap->deviceNameShortLength = 260;
    gap->setDeviceNameWriteLength(300);
    gap->setCustomAdType(1, 0xFF);
    // 600 hex digits give 300 bytes of 0xAA, which the call caps at 255.
    gap->setCustomAdValue(1, QString(600, 'a'));
    *gap->customBitmap(DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartData) = 0x01;

    QVERIFY(runSetup());
    const QStringList calls = recordedCalls();
    // A write length of 300 reaches init as 255.
    QCOMPARE(calls.first(), "init(3, 0, 0, {0, 0, 0, 0}, 255)");
    QVERIFY(calls.at(1).startsWith("gap_set_device_name(255, 255, [6E 6E "));
    const int custom = calls.indexOf(QRegularExpression("^ad_add_custom_type.*"));
    QVERIFY(calls.at(custom).startsWith("ad_add_custom_type(255, 255, [AA AA "));
}

QTEST_GUILESS_MAIN(tst_SetupSequence)
#include "tst_setupsequence.moc"
