// The GATT database handed to the vireo_setup recorder: characteristic
// definitions on either side, user descriptions and profile descriptors,
// the pipe counter up to its limit of 62, and the pipe rules that refuse a
// profile with a message naming the service, characteristic and descriptor.

#include "generatortestsupport.h"

#include "recordedcalls.h"

using namespace generatortest;
namespace rec = vireosetuprecorder;

namespace {

// Outcome of one addServices run: whether both passes succeeded, the generator log and the
// messages the reporter collected.
struct Run
{
    bool ok = false;
    QString log;
    QStringList messages;
};

// Both passes of the current profile, as runSetup makes them.
Run addServices()
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    RecordingReporter reporter;
    // The pipe counter is shared by both passes, so remote pipes are numbered after the local
    // ones.
    int next = 1;
    Run run;
    // Local services go in at location 1 and remote ones at location 2; the && skips the remote
    // pass once the local pass fails.
    run.ok = generator.addServicesWithAttributes(profile->localServices(), 1, &next, profile)
        && generator.addServicesWithAttributes(profile->remoteServices(), 2, &next, profile);
    run.log = generator.logText();
    run.messages = reporter.messages();
    return run;
}

// Starts a new profile on the given device with one Weight Scale service, local or remote, and
// returns its Weight characteristic without a value; callers add one with withValue.
CharacteristicInstance *characteristicOn(int device, bool local, int properties = G::NoProperties)
{
    AttributeServer *profile = newProfile(device);
    ServiceInstance *service = addService(profile, "Weight Scale", uuid("181D"), local);
    return addCharacteristic(service, "Weight", uuid("2A98"), properties);
}

} // namespace

// Tests of the GATT database calls made by addServicesWithAttributes, read back from the recorder
// after each run.
class tst_ServicesSetup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void characteristicDefinition_data();
    void characteristicDefinition();
    void descriptors_data();
    void descriptors();
    void pipe62PassesAnd63Fails();
    void unexpectedPipeNumber();
    void pipeRefusals_data();
    void pipeRefusals();
    void wrongLocationStopsQuietly();
};

void tst_ServicesSetup::init()
{
    // Clears the recorder, so recorded calls and call counts start empty in every test function
    // and row.
    rec::reset();
}

void tst_ServicesSetup::cleanup()
{
    resetModel();
}

void tst_ServicesSetup::characteristicDefinition_data()
{
    // Each row expects exactly one add_char_definition call. The arguments run: UUID with base
    // index, maximum length, attribute length type, format code, exponent, unit, name space,
    // description, initial length, initial bytes and force-open flag.
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("call");

    // For a remote characteristic, the expected call has maximum and initial length 0, a null
    // value and force-open 0 although it was set. Of the format fields, only name space 1 and
    // description 262 (0x0106) remain.
    QTest::newRow("remote: no value, no format, though the template has both") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, false);
        withValue(weight, 2, "300", Uint16);
        weight->characteristic()->presentationFormat->setExponent(-1);
        weight->characteristic()->presentationFormat->setDescription("0106");
        weight->setForceOpen(true);
    }) << "add_char_definition(0x2A980001, 0, 1, 0, 0, 0, 1, 262, 0, null, 0)";
    // A maximum length of 0 gives a null value and an initial length of 0, even though a default
    // of "0102" is set.
    QTest::newRow("local, maximum length 0: no value pointer")
        << Builder([] { withValue(characteristicOn(G::QenB7_Dx, true), 0, "0102"); })
        << "add_char_definition(0x2A980001, 0, 1, 0, 0, 0, 0, 0, 0, null, 0)";
    // The hexadecimal default is cut to the 2-byte maximum: "0a0b0c0d" becomes [0A 0B].
    QTest::newRow("hexadecimal value longer than the maximum length")
        << Builder([] { withValue(characteristicOn(G::QenB7_Dx, true), 2, "0a0b0c0d"); })
        << "add_char_definition(0x2A980001, 2, 1, 0, 0, 0, 0, 0, 2, [0A 0B], 0)";
    // The text value is cut to its 3-byte maximum, giving the first three bytes of "Corvo". The
    // Utf8s format shows as format code 25, and attribute length type 2 is passed through.
    QTest::newRow("utf8s value longer than the maximum length") << Builder([] {
        CharacteristicInstance *weight = withValue(characteristicOn(G::QenB7_Dx, true), 3, "Corvo", Utf8s);
        weight->characteristic()->setAttributeLenType(2);
    }) << "add_char_definition(0x2A980001, 3, 2, 25, 0, 0, 1, 0, 3, [43 6F 72], 0)";
    // "0a0" gives two bytes, with the lone trailing 0 becoming 00. The initial length is 2
    // although the buffer holds 5.
    QTest::newRow("short value in a longer buffer")
        << Builder([] { withValue(characteristicOn(G::QenB7_Dx, true), 5, "0a0"); })
        << "add_char_definition(0x2A980001, 5, 1, 0, 0, 0, 0, 0, 2, [0A 00], 0)";
    // Worked numbers: Uint16 300 (0x012C) is written as [2C 01], least significant byte first.
    // Unit "2702" becomes 9986 and description "0106" becomes 262; format code 6 and exponent -2
    // are passed through.
    QTest::newRow("format with exponent, unit, name space, description") << Builder([] {
        CharacteristicInstance *weight = withValue(characteristicOn(G::QenB7_Dx, true), 2, "300", Uint16);
        PresentationFormat *format = weight->characteristic()->presentationFormat;
        format->setExponent(-2);
        format->setUnit("2702");
        format->setNameSpace("0103");
        format->setDescription("0106");
    }) << "add_char_definition(0x2A980001, 2, 1, 6, -2, 9986, 3, 262, 2, [2C 01], 0)";
    // Exponent and unit are set, but withValue was given no format, so all five format arguments
    // come out as 0.
    QTest::newRow("no format: its fields are 0") << Builder([] {
        CharacteristicInstance *weight = withValue(characteristicOn(G::QenB7_Dx, true), 1, "07");
        weight->characteristic()->presentationFormat->setExponent(3);
        weight->characteristic()->presentationFormat->setUnit("2702");
    }) << "add_char_definition(0x2A980001, 1, 1, 0, 0, 0, 0, 0, 1, [07], 0)";
    // On revision D a local characteristic passes the force-open flag as 1.
    QTest::newRow("force open, local on D") << Builder([] {
        CharacteristicInstance *weight = withValue(characteristicOn(G::QenB7_Dx, true), 1, "07");
        weight->setForceOpen(true);
    }) << "add_char_definition(0x2A980001, 1, 1, 0, 0, 0, 0, 0, 1, [07], 1)";
    // The same setting on revision C gives 0.
    QTest::newRow("force open, local on C") << Builder([] {
        CharacteristicInstance *weight = withValue(characteristicOn(G::QenB7_Cx, true), 1, "07");
        weight->setForceOpen(true);
    }) << "add_char_definition(0x2A980001, 1, 1, 0, 0, 0, 0, 0, 1, [07], 0)";
}

void tst_ServicesSetup::characteristicDefinition()
{
    QFETCH(Builder, build);
    QFETCH(QString, call);

    build();
    const Run run = addServices();
    QVERIFY(run.ok);
    QCOMPARE(recordedCalls("add_char_definition"), QStringList{call});
}

void tst_ServicesSetup::descriptors_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QStringList>("calls");

    // "ä" takes two bytes in UTF-8, so the 9 characters give 10 bytes, used as both the maximum
    // and the initial length under UUID 0x2901.
    QTest::newRow("user description") << Builder([] {
        characteristicOn(G::QenB7_Dx, true)->characteristic()->setUserDescription(QString::fromUtf8("Gewicht ä"));
    }) << QStringList{"add_char_descriptor(0x29010001, 10, 1, 10, [47 65 77 69 63 68 74 20 C3 A4], 0)"};
    // "0a0b0" gives 3 bytes with a trailing 00. The maximum of 4, attribute length type 2 and
    // force-open 1 (local, revision D) all appear in the call.
    QTest::newRow("descriptor: hexadecimal value, force open on D") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, true);
        ProfileDescriptor *range = addDescriptor(weight, "Valid Range", uuid("2906"), G::NoProperties);
        range->setDefaultValue("0a0b0");
        range->setMaxDataLength(4);
        range->setAttributeLenType(2);
        range->setForceOpen(true);
    }) << QStringList{"add_char_descriptor(0x29060001, 4, 2, 3, [0A 0B 00], 1)"};
    // On a remote characteristic the force-open flag drops to 0, and the descriptor keeps its
    // default maximum of 2 with no initial bytes.
    QTest::newRow("remote descriptor: not forced open") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, false, G::Notify);
        ProfileDescriptor *range = addDescriptor(weight, "Valid Range", uuid("2906"), G::NoProperties);
        range->setForceOpen(true);
    }) << QStringList{"add_char_descriptor(0x29060001, 2, 1, 0, [], 0)"};
    // The user description is sent before the profile descriptors of the same characteristic.
    QTest::newRow("user description before the profile descriptors") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, true);
        weight->characteristic()->setUserDescription("W");
        addDescriptor(weight, "Trigger", uuid("290D"), G::NoProperties);
    }) << QStringList{"add_char_descriptor(0x29010001, 1, 1, 1, [57], 0)",
                      "add_char_descriptor(0x290D0001, 2, 1, 0, [], 0)"};
}

void tst_ServicesSetup::descriptors()
{
    QFETCH(Builder, build);
    QFETCH(QStringList, calls);

    build();
    QVERIFY(addServices().ok);
    QCOMPARE(recordedCalls("add_char_descriptor"), calls);
}

void tst_ServicesSetup::pipe62PassesAnd63Fails()
{
    // The limit fixture has exactly 62 pipes, so every one of them reaches assign_pipe.
    buildLimitFixture();
    Run run = addServices();
    QVERIFY(run.ok);
    QCOMPARE(rec::callCount("assign_pipe"), 62);

    // The recorder is reset so the second run's count starts from zero.
    rec::reset();
    ServiceInstance *local = AttributeServer::instance()->localServices().first();
    // One more local Notify characteristic raises the total to 63.
    withValue(addCharacteristic(local, "One more", uuid("2BFF"), G::Notify), 1, "");
    run = addServices();
    QVERIFY(!run.ok);
    QCOMPARE(run.messages, QStringList{"Too many pipes, maximum allowed is 62"});
    // The last pipe of the last remote service is the 63rd.
    QVERIFY(run.log.endsWith("Defining pipe with id: 0x3fUUID: 2a19pipe type: 0x40\n"
                             "Too many pipes, maximum allowed is 62\n"));
    // The 63rd assign_pipe call still goes to the library before the refusal, so the count is 63,
    // not 62.
    QCOMPARE(rec::callCount("assign_pipe"), 63);
}

void tst_ServicesSetup::unexpectedPipeNumber()
{
    buildRemoteFixture();
    // Makes the third assign_pipe call hand back pipe number 7 where 3 is expected.
    rec::setPipeNumber("assign_pipe", 3, 7);
    const Run run = addServices();

    QVERIFY(!run.ok);
    QCOMPARE(run.messages, QStringList{"Failed to assign pipe"});
    // The expected number is logged in decimal and the returned one in hex.
    QVERIFY(run.log.endsWith("The given pipenumber from assign_pipe was not as expeded. Expected: 3, but got: 0x7\n"
                             "Return code: 0x0\n"));
    // No assign_pipe call follows the mismatched one.
    QCOMPARE(rec::callCount("assign_pipe"), 3);
}

void tst_ServicesSetup::pipeRefusals_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("message");

    // Returns a builder for a local Beacon service holding a broadcast characteristic; the three
    // flags choose a secondary service, a vendor (128-bit) service UUID and a vendor
    // characteristic UUID.
    const auto broadcastOn = [](bool primary, bool vendorService, bool vendorCharacteristic) {
        return Builder([=] {
            AttributeServer *profile = newProfile();
            BaseUUID *vendor = addVendorBase();
            ServiceInstance *service
                = addService(profile, "Beacon", vendorService ? uuid("0001", vendor) : uuid("1900"), true);
            service->setPrimary(primary);
            withValue(addCharacteristic(service, "Tick",
                                        vendorCharacteristic ? uuid("0002", vendor) : uuid("2B00"),
                                        G::Broadcast),
                      1, "");
        });
    };
    // Each refusal names the service and the characteristic and ends with a trailing space, which
    // is part of the compared text.
    QTest::newRow("broadcast on a secondary service, all 16-bit")
        << broadcastOn(false, false, false)
        << "Broadcast pipe not supported on a secondary service\n"
           "Remove this pipe from service: Beacon characteristic: Tick\nOr make service primary ";
    QTest::newRow("broadcast on a 128-bit service")
        << broadcastOn(true, true, false)
        << "Broadcast pipe not supported on a service with 128 bits\n"
           "Remove this pipe from service: Beacon characteristic: Tick\nOr make service 16 bit ";
    QTest::newRow("broadcast on a 128-bit characteristic")
        << broadcastOn(true, false, true)
        << "Broadcast pipe not supported on a characteristic with 128 bits\n"
           "Remove this pipe from service: Beacon characteristic: Tick\nOr make characteristic 16 bit ";
    // A primary service with 16-bit UUIDs throughout is accepted, which the empty message marks.
    QTest::newRow("broadcast on a 16-bit primary service") << broadcastOn(true, false, false) << QString();

    // The descriptor's Write property gives it a pipe, which revision C refuses.
    QTest::newRow("descriptor pipe before revision D") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Cx, true);
        addDescriptor(weight, "Valid Range", uuid("2906"), G::Write);
    }) << "Pipes not supported on characteristic descriptors on devices earlier than Dx.\n"
          "Remove this pipe from service: Weight Scale characteristic: Weight descriptor: Valid Range\n"
          "Or use QenB7 Dx and later ";
    // The Read pipe on a remote descriptor needs a pipe on its characteristic, which has no
    // properties here.
    QTest::newRow("remote descriptor pipe without a characteristic pipe") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, false);
        addDescriptor(weight, "Valid Range", uuid("2906"), G::Read);
    }) << "You have to add a pipe to service: Weight Scale characteristic: Weight \n"
          "Because you have a pipe in descriptor: Valid Range\n";
    // Once the characteristic has a Notify pipe, the descriptor pipe is accepted.
    QTest::newRow("remote descriptor pipe with a characteristic pipe") << Builder([] {
        CharacteristicInstance *weight = characteristicOn(G::QenB7_Dx, false, G::Notify);
        addDescriptor(weight, "Valid Range", uuid("2906"), G::Read);
    }) << QString();
}

void tst_ServicesSetup::pipeRefusals()
{
    QFETCH(Builder, build);
    QFETCH(QString, message);

    build();
    // Pipes are counted before the run, so an accepted profile can be checked for one assign_pipe
    // call per pipe.
    const int pipes = AttributeServer::instance()->pipes().size();
    const Run run = addServices();
    if (message.isEmpty()) {
        QVERIFY(run.ok);
        QCOMPARE(rec::callCount("assign_pipe"), pipes);
        return;
    }
    QVERIFY(!run.ok);
    QCOMPARE(run.messages, QStringList{message});
    // Refused before any of them reached the library.
    QCOMPARE(rec::callCount("assign_pipe"), 0);
}

void tst_ServicesSetup::wrongLocationStopsQuietly()
{
    buildLocalFixture();
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    RecordingReporter reporter;
    int next = 1;

    // An empty list at location 1 succeeds and makes no calls.
    QVERIFY(generator.addServicesWithAttributes({}, 1, &next, profile));
    // Local services handed over at location 2 are refused.
    QVERIFY(!generator.addServicesWithAttributes(profile->localServices(), 2, &next, profile));
    QCOMPARE(generator.logText(), "Location of services not as expected in addServicesWithAttributes()\n");
    // The refusal only writes the log line: no failure is reported, no library call is made and
    // the pipe counter stays at 1.
    QVERIFY(reporter.failures.isEmpty());
    QCOMPARE(rec::calls().size(), size_t(0));
    QCOMPARE(next, 1);
}

QTEST_GUILESS_MAIN(tst_ServicesSetup)
#include "tst_servicessetup.moc"
