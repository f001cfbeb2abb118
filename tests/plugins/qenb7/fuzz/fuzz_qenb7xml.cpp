// libFuzzer target for the XML readers of the QenB7 configuration.
//
// The first input byte chooses the reader (its value modulo 4): 0 the
// profile file, 1 a service template, 2 a characteristic template, 3 the
// base UUID file; the rest is the file. Every input starts from fresh
// process-wide objects. Whatever a reader accepts must be written into a
// document that reads again, and from then on write, read and write give
// the same bytes. A profile input is opened over a profile on a vendor base
// of its own: when it fails to load, that profile saves to the same bytes
// as before and the base list holds the same bases.
#include "fuzztarget.h"
#include "profiletestsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using fuzztarget::fail;

// Deletes every process-wide object of the model, the base list last, so
// that the next one made starts from its defaults.
void resetModel()
{
    profiletest::resetModel();
    delete BaseUUIDs::instance();
}

QString filePath(const char *name)
{
    return fuzztarget::filePath(QLatin1String(name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a written file");
    return file.readAll();
}

bool loadProfile(const QString &path, QString *log)
{
    AttributeServer *profile = AttributeServer::instance();
    profile->deviceSettings = DeviceSettings::instance();
    profile->hardwareSettings = HardwareSettings::instance();
    QTextStream stream(log);
    return profile->load(path, &stream);
}

QByteArray saveProfile(const char *name)
{
    if (!AttributeServer::instance()->save(filePath(name)))
        fail("the profile was not saved");
    return readFile(filePath(name));
}

// The profile open when an input is opened: services on a vendor base (the
// local one advertised, the remote one solicited), and every kind of
// setting away from its default.
const char openProfile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE AttributeServer>
<Profile Version="1.3">
    <SetupId>77</SetupId>
    <Device>QenB7_Dx</Device>
    <Service Type="local" PrimaryService="true">
        <Name>Open</Name>
        <Uuid BaseUUID="6E400000B5A3F393E0A9E50E24DCCA9E" BaseUUIDName="Open base">0001</Uuid>
        <Characteristic>
            <Name>Level</Name>
            <Uuid BaseUUID="6E400000B5A3F393E0A9E50E24DCCA9E" BaseUUIDName="Open base">0002</Uuid>
            <DefaultValue>05</DefaultValue>
            <Properties>
                <Read>true</Read>
                <Notify>true</Notify>
            </Properties>
            <ProfileDescriptors>
                <ProfileDescriptor Name="Range" MaxDataLength="2" DefaultValue="0102" AttributeLenType="1">
                    <Properties>
                        <Read>true</Read>
                    </Properties>
                    <Uuid>2906</Uuid>
                </ProfileDescriptor>
            </ProfileDescriptors>
            <PeriodForProperties>
                <Notify>500</Notify>
            </PeriodForProperties>
        </Characteristic>
    </Service>
    <Service Type="remote" PrimaryService="true">
        <Name>Peer</Name>
        <Uuid BaseUUID="6E400000B5A3F393E0A9E50E24DCCA9E" BaseUUIDName="Open base">0003</Uuid>
        <Characteristic>
            <Name>Peer Data</Name>
            <Uuid>2a06</Uuid>
            <Properties>
                <WriteWithoutResponse>true</WriteWithoutResponse>
            </Properties>
        </Characteristic>
    </Service>
    <Gapsettings>
        <Name>Open device</Name>
        <SecurityLevel>1</SecurityLevel>
        <MinimumConnectionInterval>16</MinimumConnectionInterval>
        <MaximumConnectionInterval>32</MaximumConnectionInterval>
        <ServiceToAdvertise>
            <Uuid BaseUUID="6E400000B5A3F393E0A9E50E24DCCA9E" BaseUUIDName="Open base">0001</Uuid>
        </ServiceToAdvertise>
        <SercieToSolicitate>
            <Uuid BaseUUID="6E400000B5A3F393E0A9E50E24DCCA9E" BaseUUIDName="Open base">0003</Uuid>
        </SercieToSolicitate>
        <CustomAdTypes>
            <AdType index="1">
                <Type>ff</Type>
                <Value>0a0b</Value>
            </AdType>
        </CustomAdTypes>
    </Gapsettings>
    <Hardwaresettings>
        <Clocksource>2</Clocksource>
        <InitialTxPower>1</InitialTxPower>
        <DcDcConverter>1</DcDcConverter>
    </Hardwaresettings>
    <CurrentInput>
        <BatteryCharge>300</BatteryCharge>
        <ConnectionInterval>40</ConnectionInterval>
        <PercentOfTimeSleeping>50</PercentOfTimeSleeping>
        <PercentOfTimeAdvertising>5</PercentOfTimeAdvertising>
    </CurrentInput>
</Profile>
)";

// Each entry of the base list with its name and digits.
QStringList baseTexts(const QList<BaseUUID *> &bases)
{
    QStringList texts;
    for (const BaseUUID *entry : bases)
        texts << entry->name + QLatin1Char('=') + entry->base;
    return texts;
}

void fuzzProfile(const QByteArray &content)
{
    QString log;
    writeFile(filePath("open.xml"), openProfile);
    if (!loadProfile(filePath("open.xml"), &log))
        fail("the open profile does not load", log);
    const QByteArray opened = saveProfile("opened.xml");
    const QList<BaseUUID *> bases = BaseUUIDs::instance()->list();
    const QStringList texts = baseTexts(bases);

    writeFile(filePath("input.xml"), content);
    if (!loadProfile(filePath("input.xml"), &log)) {
        // A failed Open changes nothing.
        const QByteArray after = saveProfile("after.xml");
        if (after != opened)
            fail("a failed load changed the profile", opened + "\n----\n" + after);
        const QList<BaseUUID *> now = BaseUUIDs::instance()->list();
        if (now != bases || baseTexts(now) != texts)
            fail("a failed load changed the base list", (texts + QStringList("----") + baseTexts(now)).join('\n'));
        return;
    }
    const QByteArray first = saveProfile("first.xml");
    if (!loadProfile(filePath("first.xml"), &log))
        fail("a written profile does not load", log.toUtf8() + "\n" + first);
    const QByteArray second = saveProfile("second.xml");
    if (second != first)
        fail("write, load and write differ", first + "\n----\n" + second);
}

// A template or the base UUID list read the way the template storage reads
// its files: from the first start element of the document.
bool readDocument(SerializableObject *object, const QByteArray &document)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    return object->readFromXML(&reader);
}

QByteArray writtenDocument(const SerializableObject *object)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    if (!object->writeToXML(&writer) || writer.hasError())
        fail("a document was not written");
    return bytes;
}

// Reads the content into an object that make() gives; what it accepts is
// written, read into a second object and written again.
void fuzzStoredObject(const QByteArray &content, const std::function<SerializableObject *()> &make)
{
    SerializableObject *object = make();
    const bool accepted = readDocument(object, content);
    const QByteArray first = accepted ? writtenDocument(object) : QByteArray();
    if (object != BaseUUIDs::instance())
        delete object;
    if (!accepted)
        return;

    resetModel();
    object = make();
    if (!readDocument(object, first))
        fail("a written document does not read", first);
    const QByteArray second = writtenDocument(object);
    if (object != BaseUUIDs::instance())
        delete object;
    if (second != first)
        fail("write, read and write differ", first + "\n----\n" + second);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    fuzztarget::start();
    // The template libraries look for the predefined templates beside the
    // program; the per-user data folder goes into a home of our own.
    fuzztarget::makeApplication<QCoreApplication>(argv);
    static QTemporaryDir home;
    if (!home.isValid())
        fail("no temporary folder");
    qputenv("HOME", home.path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), int(size - 1));
    resetModel();
    switch (data[0] % 4) {
    case 0:
        fuzzProfile(content);
        break;
    case 1:
        fuzzStoredObject(content, [] { return new Service(false); });
        break;
    case 2:
        fuzzStoredObject(content, [] { return new Characteristic(false); });
        break;
    default:
        fuzzStoredObject(content, [] { return BaseUUIDs::instance(); });
        break;
    }
    resetModel();
    return 0;
}
