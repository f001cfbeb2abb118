// Pipes: their types and names, the pipes of characteristic instances and
// profile descriptors, direction texts, numbering over the profile, the
// suffixes that tell same-named pipes apart, and the code record.
#include "modeltestsupport.h"
#include "presentationformat.h"
#include "profiletestsupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

using namespace profiletest;

namespace {

using G = QenB7Globals;

// The arrow characters as strings, used to build expected direction texts.
const QString toPeer = QString(Pipe::arrowRight);
const QString fromPeer = QString(Pipe::arrowLeft);

// The type names of pipes in list order, so whole pipe sets compare as string lists.
QStringList typeNames(const QList<Pipe> &pipes)
{
    QStringList names;
    for (const Pipe &pipe : pipes)
        names << pipe.typeName();
    return names;
}

// The numbers of pipes in list order.
QList<int> numbers(const QList<Pipe> &pipes)
{
    QList<int> result;
    for (const Pipe &pipe : pipes)
        result << pipe.number();
    return result;
}

// Builds a lone pipe owned by one of two function-local static instances, local or remote, so its
// type depends only on side, property and ackIsAuto. The statics outlive each call, so the pointer
// held by the returned pipe stays valid.
Pipe pipeOf(bool local, int property, bool ackIsAuto)
{
    static CharacteristicInstance localInstance(nullptr, true);
    static CharacteristicInstance remoteInstance(nullptr, false);
    Pipe pipe(property, ackIsAuto);
    pipe.setCharacteristicInstance(local ? &localInstance : &remoteInstance);
    return pipe;
}

} // namespace

class TestPipes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void pipeType_data();
    void pipeType();
    void characteristicPipes_data();
    void characteristicPipes();
    void flagsAloneKeepThePipes();
    void descriptorPipes_data();
    void descriptorPipes();
    void directionText_data();
    void directionText();
    void directionTextElided();
    void numbering_data();
    void numbering();
    void limits_data();
    void limits();
    void instanceSuffixes();
    void descriptorSuffixes();
    void pipeByNumber();
    void deviceNamePipe();
    void codeFragment();
    void periodsSharedWithDescriptors();
};

void TestPipes::cleanup()
{
    // Qt Test calls cleanup after every test function, so resetModel runs between them;
    // deviceNamePipe checks that the profile holds no services.
    resetModel();
}

void TestPipes::cleanupTestCase()
{
    // Runs once after all test functions, deleting the BaseUUIDs singleton.
    delete BaseUUIDs::instance();
}

void TestPipes::pipeType_data()
{
    // Each row gives a lone pipe's side, property bit and ackIsAuto flag, then the pipe type
    // number and its four names. The sides swap direction: a local notify is TX and a remote one
    // is RX. ackIsAuto matters only for a local write (RX_ACK_AUTO 1024, else RX_ACK 16) and a
    // remote indicate; a remote write and a local indicate give TX_ACK either way.
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("wpiName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("propertyName");

    QTest::newRow("local read") << true << 1 << true << 128 << "WPI_SET" << "SET" << "Set" << "Read";
    QTest::newRow("remote read") << false << 1 << true << 64 << "WPI_RX_REQ" << "RX_REQ" << "Receive Req" << "Read";
    QTest::newRow("local write without response")
        << true << 2 << true << 8 << "WPI_RX" << "RX" << "Receive" << "Write Without Response";
    QTest::newRow("remote write without response")
        << false << 2 << true << 2 << "WPI_TX" << "TX" << "Transmit" << "Write Without Response";
    QTest::newRow("local write, ack auto")
        << true << 4 << true << 1024 << "WPI_RX_ACK_AUTO" << "RX_ACK_AUTO" << "Recive Ack Auto" << "Write";
    QTest::newRow("local write") << true << 4 << false << 16 << "WPI_RX_ACK" << "RX_ACK" << "Receive Ack" << "Write";
    QTest::newRow("remote write, ack auto")
        << false << 4 << true << 4 << "WPI_TX_ACK" << "TX_ACK" << "Transmit Ack" << "Write";
    QTest::newRow("remote write") << false << 4 << false << 4 << "WPI_TX_ACK" << "TX_ACK" << "Transmit Ack" << "Write";
    QTest::newRow("local notify") << true << 8 << true << 2 << "WPI_TX" << "TX" << "Transmit" << "Notify";
    QTest::newRow("remote notify") << false << 8 << true << 8 << "WPI_RX" << "RX" << "Receive" << "Notify";
    QTest::newRow("local indicate, ack auto")
        << true << 16 << true << 4 << "WPI_TX_ACK" << "TX_ACK" << "Transmit Ack" << "Indicate";
    QTest::newRow("local indicate")
        << true << 16 << false << 4 << "WPI_TX_ACK" << "TX_ACK" << "Transmit Ack" << "Indicate";
    QTest::newRow("remote indicate, ack auto")
        << false << 16 << true << 1024 << "WPI_RX_ACK_AUTO" << "RX_ACK_AUTO" << "Recive Ack Auto" << "Indicate";
    QTest::newRow("remote indicate")
        << false << 16 << false << 16 << "WPI_RX_ACK" << "RX_ACK" << "Receive Ack" << "Indicate";
    QTest::newRow("local broadcast")
        << true << 64 << true << 1 << "WPI_TX_BROADCAST" << "BROADCAST" << "Broadcast" << "Broadcast";
    QTest::newRow("remote broadcast")
        << false << 64 << false << 1 << "WPI_TX_BROADCAST" << "BROADCAST" << "Broadcast" << "Broadcast";
    // Signed write and no property give type 0 and null names. A characteristic with signed write
    // alone gets only its SET pipe, as characteristicPipes_data shows.
    QTest::newRow("signed write") << true << 32 << true << 0 << QString() << QString() << QString() << QString();
    QTest::newRow("no property") << false << 0 << true << 0 << QString() << QString() << QString() << QString();
}

void TestPipes::pipeType()
{
    QFETCH(bool, local);
    QFETCH(int, property);
    QFETCH(bool, ackIsAuto);
    const Pipe pipe = pipeOf(local, property, ackIsAuto);
    QTEST(pipe.pipeType(), "type");
    QTEST(pipe.wpiTypeName(), "wpiName");
    QTEST(pipe.typeName(), "name");
    QTEST(pipe.typeDisplayName(), "displayName");
    QTEST(pipe.propertyName(), "propertyName");
    // A null type name comes exactly with type 0, never an empty one.
    QCOMPARE(pipe.typeName().isNull(), pipe.pipeType() == 0);
    // Only Write Without Response (2) and Write (4) count as write properties; signed write (32)
    // does not.
    QCOMPARE(pipe.isWriteProperty(), property == 2 || property == 4);
}

void TestPipes::characteristicPipes_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("properties");
    QTest::addColumn<bool>("setPipe");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<QStringList>("types");

    // Every property flag at once.
    const int all = int(G::Read | G::WriteWithoutResponse | G::Write | G::Notify | G::Indicate | G::SignedWrite
                        | G::Broadcast);
    // Types come in ascending pipe-type number. Local everything with ack auto gives BROADCAST 1,
    // TX 2, TX_ACK 4, RX 8, SET 128, RX_ACK_AUTO 1024; without ack auto, RX_ACK 16 lands before
    // SET. A local read adds no pipe of its own; SET comes only from the set-pipe flag.
    QTest::newRow("local read and notify") << true << int(G::Read | G::Notify) << false << true << QStringList{"TX"};
    QTest::newRow("local read and notify, set pipe")
        << true << int(G::Read | G::Notify) << true << true << QStringList{"TX", "SET"};
    QTest::newRow("local set pipe only") << true << 0 << true << true << QStringList{"SET"};
    QTest::newRow("remote read, write, indicate, ack auto")
        << false << int(G::Read | G::Write | G::Indicate) << false << true
        << QStringList{"TX_ACK", "RX_REQ", "RX_ACK_AUTO"};
    QTest::newRow("remote read, write, indicate")
        << false << int(G::Read | G::Write | G::Indicate) << false << false << QStringList{"TX_ACK", "RX_ACK", "RX_REQ"};
    // On a remote instance the set-pipe flag adds nothing.
    QTest::newRow("remote set pipe gives nothing") << false << 0 << true << true << QStringList();
    QTest::newRow("signed write only") << true << int(G::SignedWrite) << true << true << QStringList{"SET"};
    QTest::newRow("local, everything, ack auto")
        << true << all << true << true << QStringList{"BROADCAST", "TX", "TX_ACK", "RX", "SET", "RX_ACK_AUTO"};
    QTest::newRow("local, everything")
        << true << all << true << false << QStringList{"BROADCAST", "TX", "TX_ACK", "RX", "RX_ACK", "SET"};
}

// Pipes come in type order, numbered on from the instance's first number.
void TestPipes::characteristicPipes()
{
    QFETCH(bool, local);
    QFETCH(int, properties);
    QFETCH(bool, setPipe);
    QFETCH(bool, ackIsAuto);
    QFETCH(QStringList, types);
    ServiceInstance *service = makeService("S", uuid("1820"), local);
    AttributeServer::instance()->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a10"), 0, setPipe, ackIsAuto);
    // With first number 5, the expected numbers run 5, 6, ... one per type in list order.
    instance->setFirstPipeNumber(5);
    instance->setProperties(properties);
    const QList<Pipe> pipes = instance->pipes();
    QCOMPARE(typeNames(pipes), types);
    QList<int> expectedNumbers;
    for (int i = 0; i < types.size(); ++i)
        expectedNumbers << 5 + i;
    QCOMPARE(numbers(pipes), expectedNumbers);
    for (const Pipe &pipe : pipes) {
        QCOMPARE(pipe.characteristicInstance(), instance);
        // Pipes of an instance carry no profile descriptor.
        QVERIFY(!pipe.profileDescriptor());
    }
}

void TestPipes::flagsAloneKeepThePipes()
{
    // With the flags it starts with, a local Read | Write instance gives RX_ACK_AUTO only.
    // Changing setPipe and ackIsAuto leaves pipes() as it was; the new set, RX_ACK then SET
    // numbered 3 and 4, shows only after setFirstPipeNumber.
    ServiceInstance *service = makeService("S", uuid("1821"), true);
    AttributeServer::instance()->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a11"), G::Read | G::Write);
    QCOMPARE(typeNames(instance->pipes()), QStringList{"RX_ACK_AUTO"});
    instance->setSetPipe(true);
    instance->setAckIsAuto(false);
    QCOMPARE(typeNames(instance->pipes()), QStringList{"RX_ACK_AUTO"});
    instance->setFirstPipeNumber(3);
    QCOMPARE(typeNames(instance->pipes()), (QStringList{"RX_ACK", "SET"}));
    QCOMPARE(numbers(instance->pipes()), (QList<int>{3, 4}));
}

void TestPipes::descriptorPipes_data()
{
    // The owner is "local" or "remote" for a descriptor of an instance in such a service, or
    // "template" for one of a bare Characteristic with no instance. A remote read and write give
    // RX_REQ before TX_ACK, the reverse of type-number order. A local read gives nothing without
    // the set pipe, and a local set pipe comes before RX_ACK_AUTO. A template descriptor acts as
    // remote, set-pipe flag included.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("properties");
    QTest::addColumn<bool>("setPipe");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("remote read and write") << "remote" << int(G::Read | G::Write) << false << true
                                           << QStringList{"RX_REQ", "TX_ACK"};
    QTest::newRow("local read without set pipe") << "local" << int(G::Read) << false << true << QStringList();
    QTest::newRow("local set pipe") << "local" << 0 << true << true << QStringList{"SET"};
    QTest::newRow("local set pipe and write")
        << "local" << int(G::Read | G::Write) << true << true << QStringList{"SET", "RX_ACK_AUTO"};
    QTest::newRow("local write") << "local" << int(G::Write) << false << false << QStringList{"RX_ACK"};
    QTest::newRow("template read and write")
        << "template" << int(G::Read | G::Write) << true << true << QStringList{"RX_REQ", "TX_ACK"};
}

void TestPipes::descriptorPipes()
{
    QFETCH(QString, owner);
    QFETCH(int, properties);
    QFETCH(bool, setPipe);
    QFETCH(bool, ackIsAuto);
    // Template descriptors hang off this stack Characteristic and have no instance, so their pipes
    // report a null instance.
    Characteristic templateOwner(false);
    Characteristic *characteristic = &templateOwner;
    CharacteristicInstance *instance = nullptr;
    if (owner != "template") {
        ServiceInstance *service = makeService("S", uuid("1822"), owner == "local");
        AttributeServer::instance()->addService(service);
        instance = addCharacteristic(service, "C", uuid("2a12"), 0);
        characteristic = instance->characteristic();
    }
    auto *descriptor = new ProfileDescriptor(characteristic, "D", uuid("2b00"), QString(), 2, 1);
    characteristic->addProfileDescriptor(descriptor);
    descriptor->setProperties(G::CharacteristicProperties(properties));
    descriptor->setHasSetPipe(setPipe);
    descriptor->setAckIsAuto(ackIsAuto);
    descriptor->setFirstPipeNumber(7);
    // A descriptor is local only when owned by a local instance; a template descriptor is never
    // local.
    QCOMPARE(descriptor->isLocal(), owner == "local");
    // Force-open follows a force-open instance, whatever the own flag says.
    QVERIFY(!descriptor->isForceOpen());
    if (instance) {
        instance->setForceOpen(true);
        QVERIFY(descriptor->instanceForceOpen());
        QVERIFY(descriptor->isForceOpen());
        // The XML still writes the descriptor's own false flag, while isForceOpen reports the
        // instance's.
        QVERIFY(modeltest::written([&](QXmlStreamWriter *writer) { descriptor->writeToXML(writer); })
                    .contains("<ForceOpen>false</ForceOpen>"));
    }

    const QList<Pipe> pipes = descriptor->pipes();
    QTEST(typeNames(pipes), "types");
    // Numbers run on from 7. Each pipe names its descriptor and the owning instance, which is null
    // for a template.
    for (int i = 0; i < pipes.size(); ++i) {
        QCOMPARE(pipes.at(i).number(), 7 + i);
        QCOMPARE(pipes.at(i).profileDescriptor(), descriptor);
        QCOMPARE(pipes.at(i).characteristicInstance(), instance);
    }
    // Only a local descriptor writes its pipe flags.
    const QByteArray element = modeltest::written([&](QXmlStreamWriter *writer) { descriptor->writeToXML(writer); });
    QCOMPARE(element.contains("<SetPipe>"), owner == "local");
    QCOMPARE(element.contains("<AckIsAuto>"), owner == "local");
}

void TestPipes::directionText_data()
{
    // Local notify and indicate put the arrow after the name, local writes put it first, and the
    // remote side reverses both. A local read, and broadcast on either side, have no direction
    // text and give a null string.
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("text");

    QTest::newRow("local notify") << true << 8 << "Notify " + toPeer;
    QTest::newRow("local indicate") << true << 16 << "Indicate " + toPeer;
    QTest::newRow("local write without response") << true << 2 << fromPeer + " Write Without Response";
    QTest::newRow("local write") << true << 4 << fromPeer + " Write";
    QTest::newRow("local read") << true << 1 << QString();
    QTest::newRow("remote notify") << false << 8 << fromPeer + " Notify";
    QTest::newRow("remote read") << false << 1 << fromPeer + " Read";
    QTest::newRow("remote write") << false << 4 << "Write " + toPeer;
    QTest::newRow("local broadcast") << true << 64 << QString();
    QTest::newRow("remote broadcast") << false << 64 << QString();
}

void TestPipes::directionText()
{
    QFETCH(bool, local);
    QFETCH(int, property);
    QFETCH(QString, text);
    // A width of -1 sets no limit. The null check tells "no text" from an empty text, and a width
    // of 10000 leaves every text whole.
    const QString shown = pipeOf(local, property, true).directionText(-1);
    QCOMPARE(shown, text);
    QCOMPARE(shown.isNull(), text.isNull());
    QCOMPARE(pipeOf(local, property, true).directionText(10000), text);
}

// A width limit elides the name, never the arrow.
void TestPipes::directionTextElided()
{
    const Pipe pipe = pipeOf(true, G::WriteWithoutResponse, true);
    const QFontMetrics metrics(QGuiApplication::font());
    // Leaves room for the arrow and blank plus "Write Wi", too narrow for the whole "Write Without
    // Response". The result keeps the arrow and "Write", ends in the ellipsis U+2026, and fits the
    // width.
    const int width = metrics.horizontalAdvance(fromPeer + " %2") + metrics.horizontalAdvance("Write Wi");
    const QString shown = pipe.directionText(width);
    QVERIFY(shown.startsWith(fromPeer + " Write"));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(shown.size() < pipe.directionText(-1).size());
    QVERIFY(metrics.horizontalAdvance(shown) <= width);
}

void TestPipes::numbering_data()
{
    // With the device-name pipe on, that pipe takes number 1 and every other pipe moves up by one.
    QTest::addColumn<bool>("deviceNamePipe");
    QTest::addColumn<QList<int>>("local");
    QTest::addColumn<QList<int>>("remote");

    QTest::newRow("device-name pipe off") << false << QList<int>{1, 2, 3} << QList<int>{4, 5};
    QTest::newRow("device-name pipe on") << true << QList<int>{2, 3, 4} << QList<int>{5, 6};
}

// The remote service stands first in the list, yet the local pipes get the
// lower numbers; each instance's own pipes come before its descriptors'.
void TestPipes::numbering()
{
    QFETCH(bool, deviceNamePipe);
    DeviceSettings::instance()->setLocalPipeOnDeviceName(deviceNamePipe);
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *remote = makeService("Remote", uuid("1823", addVendorBase()), false);
    ServiceInstance *local = makeService("Local", uuid("1824"), true);
    profile->addService(remote);
    profile->addService(local);
    // The remote service is first in service order, so the numbering shown below follows side, not
    // list position.
    QCOMPARE(profile->serviceAt(0), remote);
    CharacteristicInstance *remoteInstance = addCharacteristic(remote, "R", uuid("2a13"), G::Read | G::Notify);
    CharacteristicInstance *first = addCharacteristic(local, "A", uuid("2a14"), G::Notify);
    addDescriptor(first, "D", uuid("2b01"), G::Read | G::Write);
    CharacteristicInstance *second = addCharacteristic(local, "B", uuid("2a15"), G::Write);

    // numberPipes returns error flags, 0 here. Local pipes come first: A's notify TX gets 1, its
    // descriptor's read and write a single RX_ACK_AUTO 2, and B's write RX_ACK_AUTO 3. The remote
    // read and notify give RX 4 and RX_REQ 5. Each number shifts up by one with the device-name
    // pipe.
    QCOMPARE(int(profile->numberPipes()), 0);
    QList<Pipe> localPipes = first->pipes() + first->characteristic()->profileDescriptors().first()->pipes()
                             + second->pipes();
    QTEST(numbers(localPipes), "local");
    QTEST(numbers(remoteInstance->pipes()), "remote");

    // The profile lists the pipes in service order; sorted, by number.
    const QList<Pipe> listed = profile->pipes();
    // The listed order follows services, remote first, with the device-name pipe at the head when
    // on. With it off this gives 4, 5, 1, 2, 3, which sorts to 1 through 5.
    QList<int> expected = numbers(remoteInstance->pipes()) + numbers(localPipes);
    if (deviceNamePipe)
        expected.prepend(1);
    QCOMPARE(numbers(listed), expected);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(numbers(profile->sortedPipes()), expected);
    // The first listed pipe is the remote RX pipe, or the device-name SET pipe when that is on.
    QCOMPARE(listed.first().typeName(), deviceNamePipe ? QStringLiteral("SET") : QStringLiteral("RX"));
}

void TestPipes::limits_data()
{
    // Errors are numberPipes flags. 10 remote services pass and 11 fail. Every instance has RX and
    // RX_REQ, so 31 instances make 62 pipes and pass, while the device-name pipe (63) or 32
    // instances (64) fail. For rows, 2 × (1 + 30) = 62 pass, 3 × (1 + 20) = 63 fail, and 3 × (1 +
    // 19 + 1) = 63 with user descriptions fail.
    QTest::addColumn<int>("remoteServices");
    QTest::addColumn<int>("instances");
    QTest::addColumn<int>("descriptors");
    QTest::addColumn<bool>("userDescription");
    QTest::addColumn<bool>("deviceNamePipe");
    QTest::addColumn<int>("errors");

    // Each instance has two pipes and one row, and one more row per
    // descriptor (which have no pipes here) and for a user description.
    QTest::newRow("within every limit") << 10 << 31 << 0 << false << false << 0;
    QTest::newRow("eleven remote services") << 11 << 1 << 0 << false << false << int(G::TooManyRemoteServices);
    QTest::newRow("63 pipes with the device name") << 1 << 31 << 0 << false << true << int(G::TooManyPipes);
    QTest::newRow("64 pipes") << 1 << 32 << 0 << false << false << int(G::TooManyPipes);
    QTest::newRow("62 rows") << 1 << 2 << 30 << false << true << 0;
    QTest::newRow("63 rows") << 1 << 3 << 20 << false << false << int(G::TooManyAttributes);
    QTest::newRow("63 rows with user descriptions") << 1 << 3 << 19 << true << false << int(G::TooManyAttributes);
}

void TestPipes::limits()
{
    QFETCH(int, remoteServices);
    QFETCH(int, instances);
    QFETCH(int, descriptors);
    QFETCH(bool, userDescription);
    QFETCH(bool, deviceNamePipe);
    DeviceSettings::instance()->setLocalPipeOnDeviceName(deviceNamePipe);
    AttributeServer *profile = AttributeServer::instance();
    for (int i = 0; i < remoteServices; ++i)
        profile->addService(makeService("R", uuid(QString::number(0x1900 + i, 16)), false));
    // All instances go into the first service added.
    ServiceInstance *service = profile->serviceAt(0);
    for (int i = 0; i < instances; ++i) {
        CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a16"), G::Read | G::Notify);
        for (int d = 0; d < descriptors; ++d)
            addDescriptor(instance, "D", uuid("2b02"), {});
        if (userDescription)
            instance->characteristic()->setUserDescription("Described");
    }
    // The whole flag set is compared, so each row expects exactly the listed error and no other.
    QTEST(int(profile->numberPipes()), "errors");
}

void TestPipes::instanceSuffixes()
{
    // Three instances named "Heart Rate Measurement" get "", "1" and "2", and "Other" gets none.
    // Each local notify instance has one TX pipe, so list position matches instance, and the
    // suffixes are read after numberPipes. The code record carries the same suffix, and the
    // device-name pipe has none.
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *service = makeService("Heart Rate", uuid("180d"), true);
    profile->addService(service);
    QStringList suffixes;
    for (int i = 0; i < 3; ++i)
        addCharacteristic(service, "Heart Rate Measurement", uuid("2a37"), G::Notify);
    addCharacteristic(service, "Other", uuid("2a38"), G::Notify);
    profile->numberPipes();
    for (const Pipe &pipe : profile->pipes())
        suffixes << pipe.instanceSuffix();
    QCOMPARE(suffixes, (QStringList{"", "1", "2", ""}));
    QCOMPARE(profile->pipes().at(2).codeFragment().instanceSuffix, QStringLiteral("2"));
    QCOMPARE(Pipe::deviceNamePipe().instanceSuffix(), QString());
}

// Descriptors whose names make the same C names (case, blank or underscore
// aside) get their positions as suffixes, which stay valid in C names.
void TestPipes::descriptorSuffixes()
{
    ServiceInstance *service = makeService("S", uuid("1825"), false);
    AttributeServer::instance()->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a17"), G::Read);
    // A descriptor whose C name clashes gets its index in the list, the first one included. So
    // "Range" at 0 gets "0" while "Unique" at 1 and "Other" get none; "range" clashes by case, and
    // "Top End" with "top_end" by blank against underscore. Each remote read descriptor has an
    // RX_REQ pipe, so first() exists.
    for (const QString &name : QStringList{"Range", "Unique", "Range", "range", "Top End", "top_end", "Other"})
        addDescriptor(instance, name, uuid("2b03"), G::Read);
    QStringList suffixes;
    for (const ProfileDescriptor *descriptor : instance->characteristic()->profileDescriptors())
        suffixes << descriptor->pipes().first().descriptorSuffix();
    QCOMPARE(suffixes, (QStringList{"0", "", "2", "3", "4", "5", ""}));
    // The instance's own pipe has no descriptor suffix.
    QCOMPARE(instance->pipes().first().descriptorSuffix(), QString());
}

void TestPipes::pipeByNumber()
{
    // With the device-name pipe on, the local instance's TX gets 2, its descriptor's write
    // RX_ACK_AUTO 3, and the remote RX 4.
    DeviceSettings::instance()->setLocalPipeOnDeviceName(true);
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *remote = makeService("Remote", uuid("1826"), false);
    ServiceInstance *local = makeService("Local", uuid("1827"), true);
    profile->addService(remote);
    profile->addService(local);
    CharacteristicInstance *remoteInstance = addCharacteristic(remote, "R", uuid("2a18"), G::Notify);
    CharacteristicInstance *localInstance = addCharacteristic(local, "L", uuid("2a19"), G::Notify);
    ProfileDescriptor *descriptor = addDescriptor(localInstance, "D", uuid("2b04"), G::Write);
    profile->numberPipes();

    const Pipe found = Pipe::pipeByNumber(3);
    QCOMPARE(found.number(), 3);
    QCOMPARE(found.profileDescriptor(), descriptor);
    QCOMPARE(found.characteristicInstance(), localInstance);
    QCOMPARE(Pipe::pipeByNumber(4).characteristicInstance(), remoteInstance);

    // Number 1 belongs to the device-name pipe, which pipeByNumber does not return; 5 is past the
    // end and 0 matches no pipe. A miss yields a default pipe: number 0, property Read, ackIsAuto
    // off and no owners.
    for (int missing : {1, 5, 0}) {
        const Pipe none = Pipe::pipeByNumber(missing);
        QCOMPARE(none.number(), 0);
        QCOMPARE(none.property(), int(G::Read));
        QVERIFY(!none.ackIsAuto());
        QVERIFY(!none.characteristicInstance());
        QVERIFY(!none.profileDescriptor());
    }
}

void TestPipes::deviceNamePipe()
{
    const Pipe pipe = Pipe::deviceNamePipe();
    QCOMPARE(pipe.number(), 1);
    QCOMPARE(pipe.wpiTypeName(), QStringLiteral("WPI_SET"));
    QVERIFY(!pipe.profileDescriptor());
    // Both calls give the same instance pointer, so the device-name pipe keeps one owner across
    // calls.
    QCOMPARE(Pipe::deviceNamePipe().characteristicInstance(), pipe.characteristicInstance());
    const PipeCodeGenerator record = pipe.codeFragment();
    QCOMPARE(record.serviceName, QStringLiteral("Gap"));
    QCOMPARE(record.characteristicName, QStringLiteral("Device name"));
    QCOMPARE(record.typeName, QStringLiteral("SET"));
    QVERIFY(record.isLocal);
    QCOMPARE(record.number, 1);
    QVERIFY(record.instanceSuffix.isEmpty());
    // It stays out of the profile, which may come and go.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 0);
    QVERIFY(AttributeServer::instance()->pipes().isEmpty());
}

// A descriptor's pipe carries its characteristic's size and format.
void TestPipes::codeFragment()
{
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *service = makeService("Heart Rate", uuid("180d"), true);
    profile->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "Sensor Location", uuid("2a38"), G::Notify);
    Characteristic *characteristic = instance->characteristic();
    // With the format on, the record reports maxDataLength 3 and formatIndex 6 rather than the
    // stored 9, for the instance's pipe and the descriptor's pipe alike.
    characteristic->setUsePresentationFormat(true);
    characteristic->presentationFormat->setFormat(6);
    characteristic->storedMaxDataLength = 9;
    // Two local write descriptors share a name. The pipes are TX 1, then RX_ACK_AUTO 2 and 3, and
    // the second descriptor takes suffix "1" from its position.
    addDescriptor(instance, "Valid Range", uuid("2906"), G::Write);
    addDescriptor(instance, "Valid Range", uuid("2907"), G::Write);
    profile->numberPipes();

    const QList<Pipe> pipes = profile->pipes();
    QCOMPARE(pipes.size(), 3);
    const PipeCodeGenerator own = pipes.at(0).codeFragment();
    const PipeCodeGenerator ofDescriptor = pipes.at(2).codeFragment();
    for (const PipeCodeGenerator &record : {own, ofDescriptor}) {
        QCOMPARE(record.serviceName, QStringLiteral("Heart Rate"));
        QCOMPARE(record.characteristicName, QStringLiteral("Sensor Location"));
        QCOMPARE(record.maxDataLength, 3);
        QVERIFY(record.usePresentationFormat);
        QCOMPARE(record.formatIndex, 6);
        QVERIFY(record.isLocal);
        QVERIFY(record.instanceSuffix.isEmpty());
    }
    QCOMPARE(own.typeName, QStringLiteral("TX"));
    QCOMPARE(own.number, 1);
    // An instance's own pipe leaves both descriptor fields null, not empty.
    QVERIFY(own.descriptorName.isNull());
    QVERIFY(own.descriptorSuffix.isNull());
    QCOMPARE(ofDescriptor.typeName, QStringLiteral("RX_ACK_AUTO"));
    QCOMPARE(ofDescriptor.number, 3);
    QCOMPARE(ofDescriptor.descriptorName, QStringLiteral("Valid Range"));
    QCOMPARE(ofDescriptor.descriptorSuffix, QStringLiteral("1"));
}

void TestPipes::periodsSharedWithDescriptors()
{
    ServiceInstance *service = makeService("S", uuid("1828"), false);
    AttributeServer::instance()->addService(service);
    CharacteristicInstance *instance = addCharacteristic(service, "C", uuid("2a1a"), G::Read | G::Notify);
    ProfileDescriptor *descriptor = addDescriptor(instance, "D", uuid("2b05"), G::Read);
    // The descriptor's read pipe and the instance's read pipe share one period per property.
    // Setting 250.5 through a copy returned by pipes() reaches periodForProperty(Read) and the
    // instance's last pipe, RX_REQ after RX, while Notify stays 0.
    QCOMPARE(descriptor->pipes().first().period(), 0.0);
    descriptor->pipes().first().setPeriod(250.5);
    QCOMPARE(instance->periodForProperty(G::Read), 250.5);
    QCOMPARE(instance->pipes().last().period(), 250.5);
    QCOMPARE(instance->periodForProperty(G::Notify), 0.0);
    // A pipe built without an instance ignores setPeriod and still reads 0.
    Pipe loose(G::Read, true);
    loose.setPeriod(3);
    QCOMPARE(loose.period(), 0.0);
}

// QTEST_MAIN makes a GUI application here, which QGuiApplication::font and QFontMetrics in
// directionTextElided need.
QTEST_MAIN(TestPipes)
#include "tst_pipes.moc"
