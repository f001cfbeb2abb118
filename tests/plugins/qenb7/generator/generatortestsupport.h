#pragma once

// Fixtures of the QenB7 code generator tests: profiles that together cover
// every pipe type on both sides, each value kind, instance and descriptor
// suffixes and the device-name pipe; a reporter that keeps what it was
// told; and a catcher of what the process writes to standard error.

#include "codegenerationreporter.h"
#include "codegenerator.h"
#include "modeltestsupport.h"
#include "presentationformat.h"
#include "profiletestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace generatortest {

using namespace profiletest;
using G = QenB7Globals;

const unsigned int fixtureSetupId = 0x1267;

// Keeps what the generator reported while it is installed.
class RecordingReporter : public CodeGenerationReporter
{
public:
    struct Failure
    {
        QString headline;
        QString message;
        QString log;
    };

    RecordingReporter() { install(this); }
    ~RecordingReporter() override { install(nullptr); }

    void generationFailed(const QString &headline, const QString &message, const QString &log) override
    {
        failures.append({headline, message, log});
    }
    void filesGenerated(const QString &text, const QString &files) override
    {
        generated.append(text + files);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const Failure &failure : failures)
            texts << failure.message;
        return texts;
    }

    QList<Failure> failures;
    QStringList generated;
};

// Everything written to standard error while it exists.
class StandardErrorCatcher
{
public:
    StandardErrorCatcher()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCatcher() { restore(); }

    QString text()
    {
        restore();
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// The profile's files, by name.
inline QByteArray fileIn(const QString &folder, const QString &name)
{
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh profile of that device with the fixtures' setup id and default
// GAP and hardware settings; everything of the previous one is deleted.
inline AttributeServer *newProfile(int device = G::QenB7_Dx)
{
    resetModel();
    auto *profile = new AttributeServer;
    profile->setDevice(device);
    profile->setSetupId(fixtureSetupId);
    DeviceSettings::instance()->deviceName = QStringLiteral("Corvo");
    return profile;
}

inline ServiceInstance *addService(AttributeServer *profile, const QString &name, const UUIDVireo &uuid, bool local)
{
    ServiceInstance *service = makeService(name, uuid, local);
    profile->addService(service);
    return service;
}

// The characteristic's value: a maximum length and a default value, and a
// presentation format when formatCode is not 0.
inline CharacteristicInstance *withValue(CharacteristicInstance *instance, int maxLength, const QString &value,
                                         int formatCode = 0)
{
    Characteristic *characteristic = instance->characteristic();
    characteristic->storedMaxDataLength = maxLength;
    characteristic->setValue(value);
    if (formatCode != 0) {
        characteristic->setUsePresentationFormat(true);
        characteristic->presentationFormat->setFormatCode(formatCode);
    }
    instance->updatePipes();
    return instance;
}

// Presentation format codes.
enum FormatCode { Uint8 = 4, Uint16 = 6, Uint48 = 9, Float32 = 20, Utf8s = 25, Utf16s = 26 };

// The row index of a format code.
inline int formatIndexOf(int code)
{
    for (int index = 0; index < presentationFormatTypeCount; ++index) {
        if (presentationFormatTypes[index].code == code)
            return index;
    }
    return -1;
}

// The device-name pipe and local services: SET, TX, TX_ACK, RX, RX_ACK,
// RX_ACK_AUTO and BROADCAST pipes, a second same-named instance, a vendor
// service and descriptors with pipes, two of them of one name.
inline void buildLocalFixture()
{
    AttributeServer *profile = newProfile();
    DeviceSettings *gap = DeviceSettings::instance();
    gap->setDeviceNameWriteLength(12);
    gap->setLocalPipeOnDeviceName(true);

    ServiceInstance *heartRate = addService(profile, "Heart Rate", uuid("180D"), true);
    withValue(addCharacteristic(heartRate, "Heart Rate Measurement", uuid("2A37"), G::Notify), 8, "0a0b");
    withValue(addCharacteristic(heartRate, "Body Sensor Location", uuid("2A38"), G::Read, true), 1, "1", Uint8);
    withValue(addCharacteristic(heartRate, "Heart Rate Control Point", uuid("2A39"), G::Write, false, false), 1,
              "00");
    withValue(addCharacteristic(heartRate, "Heart Rate Measurement", uuid("2A37"), G::Indicate), 6, "7", Uint48);
    withValue(addCharacteristic(heartRate, "Energy", uuid("2A3A"), G::Notify | G::Broadcast), 2, "300", Uint16);
    withValue(addCharacteristic(heartRate, "Beat", uuid("2A3B"), G::Read, true), 1, "05");

    BaseUUID *vendor = addVendorBase();
    ServiceInstance *sensor = addService(profile, "Sensor Data", uuid("0001", vendor), true);
    withValue(addCharacteristic(sensor, "Label", uuid("0002", vendor), G::Notify | G::Read, true), 20, "Corvo",
              Utf8s);
    withValue(addCharacteristic(sensor, "Command", uuid("0003", vendor), G::WriteWithoutResponse | G::Write), 4,
              "");
    CharacteristicInstance *config
        = withValue(addCharacteristic(sensor, "Config", uuid("0004", vendor), G::Notify), 2, "0100", Float32);
    ProfileDescriptor *range = addDescriptor(config, "Valid Range", uuid("2906"), G::Write);
    range->setHasSetPipe(true);
    range->setAckIsAuto(false);
    addDescriptor(config, "Trigger", uuid("290D"), G::Write);
    addDescriptor(config, "Trigger", uuid("290E"), G::Write);
    profile->numberPipes();
}

// Remote services: RX_REQ, RX, TX, TX_ACK, RX_ACK and RX_ACK_AUTO pipes
// and a remote descriptor's pipes.
inline void buildRemoteFixture()
{
    AttributeServer *profile = newProfile();
    ServiceInstance *battery = addService(profile, "Battery Service", uuid("180F"), false);
    CharacteristicInstance *level
        = withValue(addCharacteristic(battery, "Battery Level", uuid("2A19"), G::Read | G::Notify), 1, "", Uint8);
    addDescriptor(level, "Level Alarm", uuid("2910"), G::Read | G::Write);
    ServiceInstance *alert = addService(profile, "Immediate Alert", uuid("1802"), false);
    withValue(addCharacteristic(alert, "Alert Level", uuid("2A06"), G::Write | G::WriteWithoutResponse), 1, "",
              Uint8);
    withValue(addCharacteristic(alert, "Alert Status", uuid("2A3F"), G::Indicate, false, false), 12, "");
    withValue(addCharacteristic(alert, "Alert Text", uuid("2A3D"), G::Indicate | G::Write), 20, "", Utf16s);
    profile->numberPipes();
}

// A revision-C profile on both sides, without what only revision D offers.
inline void buildRevisionCFixture()
{
    AttributeServer *profile = newProfile(G::QenB7_Cx);
    ServiceInstance *local = addService(profile, "Health Thermometer", uuid("1809"), true);
    withValue(addCharacteristic(local, "Temperature Measurement", uuid("2A1C"), G::Indicate), 4, "1.5", Float32);
    withValue(addCharacteristic(local, "Measurement Interval", uuid("2A21"), G::Read | G::Write, true, false), 2,
              "60", Uint16);
    ServiceInstance *remote = addService(profile, "Current Time", uuid("1805"), false);
    withValue(addCharacteristic(remote, "Current Time", uuid("2A2B"), G::Read | G::Notify | G::Write), 10, "");
    profile->numberPipes();
}

// Names that differ only where the C names do not: a blank or an
// underscore between service and characteristic name, case, and descriptor
// names of one characteristic.
inline void buildNameClashFixture()
{
    AttributeServer *profile = newProfile();
    ServiceInstance *joined = addService(profile, "A_B", uuid("1830"), true);
    withValue(addCharacteristic(joined, "C", uuid("2a40"), G::Notify | G::Write), 2, "0102");
    ServiceInstance *split = addService(profile, "A", uuid("1831"), true);
    withValue(addCharacteristic(split, "B_C", uuid("2a41"), G::Notify | G::Write), 2, "0304");
    withValue(addCharacteristic(split, "b c", uuid("2a42"), G::Notify), 1, "05");
    CharacteristicInstance *control
        = withValue(addCharacteristic(split, "Control", uuid("2a43"), G::Notify), 4, "");
    addDescriptor(control, "CCC", uuid("2906"), G::Write);
    addDescriptor(control, "ccc", uuid("2907"), G::Write);
    addDescriptor(control, "C_C_C", uuid("2908"), G::Write);
    addDescriptor(control, "c c c", uuid("2909"), G::Write);
    profile->numberPipes();
}

// Names that count as the same with case and blanks aside, which have
// always been told apart by instance suffixes, beside names that make the
// same C names only where a blank stands for an underscore.
inline void buildEarlierNamesFixture()
{
    AttributeServer *profile = newProfile();
    const struct
    {
        const char *service;
        const char *characteristic;
        const char *uuid;
    } instances[] = {{"Heart Rate", "X", "1840"}, {"HeartRate", "X", "1841"}, {"AB", "C", "1842"},
                     {"A B", "C", "1843"},        {"A_B", "C", "1844"}};
    for (const auto &instance : instances) {
        ServiceInstance *service = addService(profile, instance.service, uuid(instance.uuid), true);
        withValue(addCharacteristic(service, instance.characteristic, uuid("2a40"), G::Notify), 1, "05");
    }
    profile->numberPipes();
}

using Builder = std::function<void()>;

struct FixtureProfile
{
    const char *name;
    std::function<void()> build;
};

// Every fixture profile, the empty one first.
inline QList<FixtureProfile> fixtureProfiles()
{
    return {{"empty", [] { newProfile(); }},
            {"local", buildLocalFixture},
            {"remote", buildRemoteFixture},
            {"revision-c", buildRevisionCFixture},
            {"name-clashes", buildNameClashFixture},
            {"earlier-names", buildEarlierNamesFixture}};
}

// A profile at the generator's limits: 62 pipes, 10 remote services (each
// with a 16-bit UUID of its own), the rest local.
inline void buildLimitFixture()
{
    AttributeServer *profile = newProfile();
    int pipes = 0;
    for (int s = 0; s < 10; ++s) {
        ServiceInstance *remote = addService(profile, QStringLiteral("Remote %1").arg(s),
                                             uuid(QStringLiteral("18%1").arg(s + 0x20, 2, 16)), false);
        withValue(addCharacteristic(remote, "Value", uuid("2A19"), G::Read | G::Notify), 4, "");
        pipes += 2;
    }
    ServiceInstance *local = addService(profile, "Local", uuid("1900"), true);
    for (int c = 0; pipes < 62; ++c) {
        withValue(addCharacteristic(local, QStringLiteral("Value %1").arg(c),
                                    uuid(QStringLiteral("2B%1").arg(c, 2, 16, QLatin1Char('0'))),
                                    G::Notify | G::Write),
                  20, "0102030405060708090a0b0c0d0e0f1011121314");
        pipes += 2;
    }
    profile->numberPipes();
}

// A generation of the current profile with the process-wide settings.
inline int generateInto(const QString &folder, int codeGenVersion = 0, bool quiet = false)
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    return generator.generate(folder, profile, DeviceSettings::instance(), HardwareSettings::instance(), quiet,
                              codeGenVersion);
}

inline int estimate()
{
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    return generator.estimateSetupSize(profile, DeviceSettings::instance(), HardwareSettings::instance());
}

} // namespace generatortest

Q_DECLARE_METATYPE(generatortest::Builder)
