#include "attributeserver.h"

#include "baseuuids.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "characteristics.h"
#include "currentinput.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "modelnotifier.h"
#include "pipecodegenerator.h"
#include "profileadapterfactory.h"
#include "profiledescriptor.h"
#include "service.h"
#include "serviceinstance.h"
#include "services.h"
#include "xmlfaultlocator.h"
#include "xmltext.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QVariant>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

AttributeServer *theInstance = nullptr;

const int maxRemoteServices = 10;
const int maxAttributeRows = 62;
const int maxPipes = 62;

const char profileElement[] = "Profile";
const char profileFileVersion[] = "1.3";

// Deletes a service the profile no longer holds. The GAP settings point to
// the services they advertise and solicit; the process-wide settings forget
// it first (a settings object the page already deleted is no longer the
// instance, so it is not touched).
void deleteService(ServiceInstance *service)
{
    if (DeviceSettings *settings = DeviceSettings::existingInstance())
        settings->removeService(service);
    delete service;
}

// Deletes includers before the services they include (the service order
// puts included services first), so that no row outlives a service it
// points to.
void deleteServices(const QList<ServiceInstance *> &services)
{
    for (auto it = services.crbegin(); it != services.crend(); ++it)
        deleteService(*it);
}

// The values of a custom AD type holder. Copies of the GAP settings share
// the holders, so a copy does not keep their values.
struct CustomAdTypeValues
{
    QVariant type;
    QVariant value;
};

QVector<CustomAdTypeValues> customAdTypeValues(const DeviceSettings &settings)
{
    QVector<CustomAdTypeValues> values;
    for (const QObject *holder : settings.customAdTypes())
        values.append({holder->property("adType"), holder->property("adValue")});
    return values;
}

void setCustomAdTypeValues(const DeviceSettings &settings, const QVector<CustomAdTypeValues> &values)
{
    const QVector<QObject *> holders = settings.customAdTypes();
    for (int i = 0; i < holders.size() && i < values.size(); ++i) {
        holders.at(i)->setProperty("adType", values.at(i).type);
        holders.at(i)->setProperty("adValue", values.at(i).value);
    }
}

// The characteristic or one of its profile descriptors is on the base.
bool isOnBase(const Characteristic *characteristic, const BaseUUID *base)
{
    if (characteristic->uuid().base == base)
        return true;
    for (const ProfileDescriptor *descriptor : characteristic->profileDescriptors()) {
        if (descriptor->uuid().base == base)
            return true;
    }
    return false;
}

// Some template of the libraries there are is on the base.
bool templatesUse(const BaseUUID *base)
{
    if (Services *services = Services::existingInstance()) {
        for (const Service *service : services->services()) {
            if (service->uuid().base == base)
                return true;
        }
    }
    if (Characteristics *characteristics = Characteristics::existingInstance()) {
        for (const Characteristic *characteristic : characteristics->characteristics()) {
            if (isOnBase(characteristic, base))
                return true;
        }
    }
    return false;
}

void append(QTextStream *log, const QString &text)
{
    if (log)
        *log << text << '\n';
}

void appendCannotOpen(QTextStream *log, const QString &fileName)
{
    append(log, QStringLiteral("AttributeServer::load: cannot open file %1 for reading").arg(fileName));
}

// Visits the characteristic instances of the services in list order until
// visit returns false.
void forEachInstance(const QList<ServiceInstance *> &services,
                     const std::function<bool(ServiceInstance *, CharacteristicInstance *)> &visit)
{
    for (ServiceInstance *service : services) {
        for (CharacteristicInstance *instance : service->characteristicInstances()) {
            if (!visit(service, instance))
                return;
        }
    }
}

QList<ProfileDescriptor *> descriptorsOf(const CharacteristicInstance *instance)
{
    return instance->characteristic() ? instance->characteristic()->profileDescriptors()
                                      : QList<ProfileDescriptor *>();
}

// "<service name> <characteristic name>" of an instance.
QString instanceNames(const ServiceInstance *service, const CharacteristicInstance *instance)
{
    const QString serviceName = service && service->service() ? service->service()->name() : QString();
    const QString characteristicName = instance->characteristic() ? instance->characteristic()->name() : QString();
    return serviceName + QLatin1Char(' ') + characteristicName;
}

// The key by which instance suffixes have always been counted: both names
// with case and every blank aside. Code written against the generated
// names relies on the suffixes it gives.
QString duplicateNameKey(const QString &names)
{
    return names.trimmed().toLower().remove(QLatin1Char(' '));
}

// The rank of a service that nobody includes: vendor-specific services
// with only vendor-specific characteristics first, then those with some,
// then those with none, then the services on the Bluetooth base.
int vendorRank(const ServiceInstance *service)
{
    if (!service->uuid().isVendorSpecific())
        return 3;
    if (!service->hasVendorSpecificCharacteristic())
        return 2;
    return service->hasOnlyVendorSpecificCharacteristics() ? 0 : 1;
}

QString serviceName(const ServiceInstance *service)
{
    return service->service() ? service->service()->name() : QString();
}

// For every service of the list, the length of the longest chain of
// includes below it within the list (0 for a service that includes none).
// Walked without recursion, so a long chain cannot exhaust the stack; an
// include that leads back to a service on the walk is left out and logged.
QHash<const ServiceInstance *, int> includeDepths(const QList<ServiceInstance *> &services)
{
    const QSet<const ServiceInstance *> listed(services.cbegin(), services.cend());
    QHash<const ServiceInstance *, int> depths;
    QSet<const ServiceInstance *> onWalk;
    struct Step
    {
        const ServiceInstance *service;
        QList<ServiceInstance *> includes;
        int next;
    };
    for (const ServiceInstance *start : services) {
        if (depths.contains(start))
            continue;
        QVector<Step> walk{{start, start->includedServices(), 0}};
        onWalk.insert(start);
        while (!walk.isEmpty()) {
            Step &step = walk.last();
            if (step.next < step.includes.size()) {
                const ServiceInstance *included = step.includes.at(step.next++);
                if (!listed.contains(included) || depths.contains(included))
                    continue;
                if (onWalk.contains(included)) {
                    qWarning("AttributeServer: service \"%s\" includes itself; that include does not order the "
                             "services",
                             qUtf8Printable(serviceName(included)));
                    continue;
                }
                onWalk.insert(included);
                walk.append({included, included->includedServices(), 0});
                continue;
            }
            int depth = 0;
            for (const ServiceInstance *included : qAsConst(step.includes)) {
                const auto found = depths.constFind(included);
                if (found != depths.cend())
                    depth = qMax(depth, *found + 1);
            }
            depths.insert(step.service, depth);
            onWalk.remove(step.service);
            walk.removeLast();
        }
    }
    return depths;
}

} // namespace

AttributeServer *AttributeServer::instance()
{
    if (!theInstance)
        new AttributeServer;
    return theInstance;
}

AttributeServer *AttributeServer::existingInstance()
{
    return theInstance;
}

AttributeServer::AttributeServer()
{
    if (!theInstance)
        theInstance = this;
}

AttributeServer::~AttributeServer()
{
    deleteServices(std::exchange(m_services, {}));
    delete m_adapter.data();
    delete m_localCurrentAdapter.data();
    delete m_remoteCurrentAdapter.data();
    if (theInstance == this)
        theInstance = nullptr;
}

void AttributeServer::notifyDataChanged()
{
    emit dataChanged();
}

int AttributeServer::chipRevision() const
{
    switch (m_device) {
    case QenB7Globals::QenB7_Bx:
        return 1;
    case QenB7Globals::QenB7_Cx:
        return 2;
    default:
        return 3;
    }
}

QMap<int, QString> AttributeServer::deviceNames()
{
    return {{QenB7Globals::QenB7_Bx, QStringLiteral("QenB7_Bx")},
            {QenB7Globals::QenB7_Cx, QStringLiteral("QenB7_Cx")},
            {QenB7Globals::QenB7_Dx, QStringLiteral("QenB7_Dx")}};
}

CurrentInput *AttributeServer::currentInput() const
{
    return CurrentInput::instance();
}

bool AttributeServer::addService(ServiceInstance *service)
{
    // Added a second time it would be deleted twice.
    if (!service || m_services.contains(service))
        return false;
    if (!service->isLocal()) {
        for (const ServiceInstance *other : qAsConst(m_services)) {
            if (!other->isLocal() && other->service() == service->service()) {
                ModelNotifier::show(ModelNotifier::Information, tr("Can not add same service twice"),
                                    tr("It is not supported to add the same services twice to the remote side"));
                delete service;
                return false;
            }
        }
    }
    m_services.append(service);
    sortServices();
    service->setParent(this);
    emit dataChanged();
    return true;
}

bool AttributeServer::removeServiceAt(int index)
{
    ServiceInstance *service = m_services.at(index);
    if (service->isIncludedByAnother())
        return false;
    m_services.removeAt(index);
    deleteService(service);
    emit dataChanged();
    return true;
}

void AttributeServer::clear()
{
    deleteServices(std::exchange(m_services, {}));
    emit dataChanged();
}

void AttributeServer::sortServices()
{
    // Each service gets a key of two numbers: included services first,
    // ordered by how deep their own includes reach (so every one comes
    // after the services it includes), then the services nobody includes,
    // by the kind of their UUIDs. Plain keys give a well-defined sort
    // whatever the includes are, and services with equal keys keep their
    // order.
    const QSet<const ServiceInstance *> listed(m_services.cbegin(), m_services.cend());
    QSet<const ServiceInstance *> included;
    for (const ServiceInstance *service : qAsConst(m_services)) {
        for (const ServiceInstance *other : service->includedServices()) {
            if (other != service && listed.contains(other))
                included.insert(other);
        }
    }
    const QHash<const ServiceInstance *, int> depths = includeDepths(m_services);
    QHash<const ServiceInstance *, QPair<int, int>> keys;
    for (const ServiceInstance *service : qAsConst(m_services)) {
        keys.insert(service, included.contains(service) ? qMakePair(0, depths.value(service))
                                                        : qMakePair(1, vendorRank(service)));
    }
    std::stable_sort(m_services.begin(), m_services.end(),
                     [&keys](const ServiceInstance *a, const ServiceInstance *b) {
                         return keys.value(a) < keys.value(b);
                     });
    emit dataChanged();
}

bool AttributeServer::serviceLessThan(ServiceInstance *a, ServiceInstance *b)
{
    if (b->isIncludedByAnother())
        return b->includes(a);
    if (a->isIncludedByAnother())
        return true;
    return vendorRank(a) < vendorRank(b);
}

bool AttributeServer::isLocalServiceAt(int index) const
{
    return index >= 0 && index < m_services.size() && m_services.at(index)->isLocal();
}

QList<ServiceInstance *> AttributeServer::localServices() const
{
    QList<ServiceInstance *> result;
    for (ServiceInstance *service : m_services) {
        if (service->isLocal())
            result.append(service);
    }
    return result;
}

QList<ServiceInstance *> AttributeServer::remoteServices() const
{
    QList<ServiceInstance *> result;
    for (ServiceInstance *service : m_services) {
        if (!service->isLocal())
            result.append(service);
    }
    return result;
}

ServiceInstance *AttributeServer::findLocalService(const UUIDVireo &uuid) const
{
    for (ServiceInstance *service : m_services) {
        if (service->isLocal() && service->uuid() == uuid)
            return service;
    }
    return nullptr;
}

ServiceInstance *AttributeServer::findRemoteService(const UUIDVireo &uuid) const
{
    for (ServiceInstance *service : m_services) {
        if (!service->isLocal() && service->uuid() == uuid)
            return service;
    }
    return nullptr;
}

ServiceInstance *AttributeServer::findService(const UUIDVireo &uuid) const
{
    for (ServiceInstance *service : m_services) {
        if (service->uuid() == uuid)
            return service;
    }
    return nullptr;
}

bool AttributeServer::isServiceInUse(Service *service) const
{
    return std::any_of(m_services.cbegin(), m_services.cend(),
                       [service](const ServiceInstance *instance) { return instance->service() == service; });
}

bool AttributeServer::isCharacteristicInUse(Characteristic *characteristic) const
{
    return !characteristicInstancesOf(characteristic).isEmpty();
}

bool AttributeServer::isCharacteristicListed(Characteristic *characteristic) const
{
    return std::any_of(m_services.cbegin(), m_services.cend(), [characteristic](const ServiceInstance *instance) {
        return instance->service() && instance->service()->hasCharacteristic(characteristic);
    });
}

QList<CharacteristicInstance *> AttributeServer::characteristicInstancesOf(Characteristic *characteristic) const
{
    QList<CharacteristicInstance *> result;
    forEachInstance(m_services, [&](ServiceInstance *, CharacteristicInstance *instance) {
        if (instance->characteristic() == characteristic)
            result.append(instance);
        return true;
    });
    return result;
}

void AttributeServer::sortCharacteristicInstancesOf(Characteristic *characteristic)
{
    for (CharacteristicInstance *instance : characteristicInstancesOf(characteristic)) {
        if (instance->serviceInstance())
            instance->serviceInstance()->sortCharacteristicInstances();
    }
}

bool AttributeServer::isBaseUuidInUse(BaseUUID *base) const
{
    for (const ServiceInstance *service : m_services) {
        if (service->uuid().base == base)
            return true;
        for (const CharacteristicInstance *instance : service->characteristicInstances()) {
            if (instance->characteristic() && isOnBase(instance->characteristic(), base))
                return true;
        }
    }
    return false;
}

QList<BaseUUID *> AttributeServer::usedVendorBases() const
{
    QList<BaseUUID *> result;
    const QList<BaseUUID *> &bases = BaseUUIDs::instance()->list();
    for (int i = 1; i < bases.size(); ++i) {
        if (isBaseUuidInUse(bases.at(i)))
            result.append(bases.at(i));
    }
    return result;
}

int AttributeServer::countServices(bool local, bool vendor) const
{
    return int(std::count_if(m_services.cbegin(), m_services.cend(), [=](const ServiceInstance *service) {
        const int base = service->uuid().indexOfBaseUUID();
        return service->isLocal() == local && (vendor ? base > 0 : base == 0);
    }));
}

int AttributeServer::localVendorServiceCount() const
{
    return countServices(true, true);
}

int AttributeServer::localSigServiceCount() const
{
    return countServices(true, false);
}

int AttributeServer::remoteVendorServiceCount() const
{
    return countServices(false, true);
}

int AttributeServer::remoteSigServiceCount() const
{
    return countServices(false, false);
}

int AttributeServer::duplicateNameIndex(CharacteristicInstance *instance) const
{
    // Every instance up to the given one gets its number in turn: the count
    // of the instances before it with its key, unless an instance before it
    // of the same stem (whose identifiers are the same but for the suffix)
    // already has that number; then the next number no such instance has.
    QHash<QString, int> keyCounts;
    QHash<QString, QSet<int>> stemNumbers;
    int number = 0;
    bool found = false;
    forEachInstance(m_services, [&](ServiceInstance *service, CharacteristicInstance *other) {
        const QString names = instanceNames(service, other);
        number = keyCounts[duplicateNameKey(names)]++;
        QSet<int> &taken = stemNumbers[PipeCodeGenerator::nameStem(names)];
        while (taken.contains(number))
            ++number;
        taken.insert(number);
        found = other == instance;
        return !found;
    });
    return found ? number : 0;
}

QList<Pipe> AttributeServer::pipes() const
{
    QList<Pipe> result;
    if (DeviceSettings::instance()->localPipeOnDeviceName())
        result.append(Pipe::deviceNamePipe());
    forEachInstance(m_services, [&](ServiceInstance *, CharacteristicInstance *instance) {
        result += instance->pipes();
        for (const ProfileDescriptor *descriptor : descriptorsOf(instance))
            result += descriptor->pipes();
        return true;
    });
    return result;
}

QList<Pipe> AttributeServer::sortedPipes() const
{
    QList<Pipe> result = pipes();
    std::stable_sort(result.begin(), result.end(), pipeNumberLessThan);
    return result;
}

bool AttributeServer::pipeNumberLessThan(const Pipe &a, const Pipe &b)
{
    return a.number() < b.number();
}

QenB7Globals::ErrorsInAttributeServerModel AttributeServer::numberPipes()
{
    int next = DeviceSettings::instance()->localPipeOnDeviceName() ? 2 : 1;
    const QList<ServiceInstance *> remote = remoteServices();
    forEachInstance(localServices() + remote, [&](ServiceInstance *, CharacteristicInstance *instance) {
        instance->setFirstPipeNumber(next);
        next += instance->pipes().size();
        for (ProfileDescriptor *descriptor : descriptorsOf(instance)) {
            descriptor->setFirstPipeNumber(next);
            next += descriptor->pipes().size();
        }
        return true;
    });

    int attributeRows = 0;
    for (const ServiceInstance *service : qAsConst(m_services))
        attributeRows += service->attributeItemCount();

    QenB7Globals::ErrorsInAttributeServerModel errors = QenB7Globals::NoErrors;
    if (remote.size() > maxRemoteServices)
        errors |= QenB7Globals::TooManyRemoteServices;
    if (attributeRows > maxAttributeRows)
        errors |= QenB7Globals::TooManyAttributes;
    if (next - 1 > maxPipes)
        errors |= QenB7Globals::TooManyPipes;
    return errors;
}

QObject *AttributeServer::adapter()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    if (!m_adapter && factory)
        m_adapter = factory->createProfileAdapter(this);
    return m_adapter;
}

QObject *AttributeServer::currentAdapter(QPointer<QObject> *adapter, int side)
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    if (!*adapter && factory)
        *adapter = factory->createCurrentProfileAdapter(this, side);
    return *adapter;
}

QObject *AttributeServer::localCurrentAdapter()
{
    return currentAdapter(&m_localCurrentAdapter, 0);
}

QObject *AttributeServer::remoteCurrentAdapter()
{
    return currentAdapter(&m_remoteCurrentAdapter, 1);
}

DeviceSettings *AttributeServer::gapSettings() const
{
    return deviceSettings ? deviceSettings : DeviceSettings::instance();
}

HardwareSettings *AttributeServer::hwSettings() const
{
    return hardwareSettings ? hardwareSettings : HardwareSettings::instance();
}

bool AttributeServer::load(const QString &fileName, QTextStream *log)
{
    if (fileName.isEmpty()) {
        append(log, QStringLiteral("AttributeServer::load: given file name is empty"));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        appendCannotOpen(log, fileName);
        return false;
    }

    // A load that fails changes nothing. The file is read into an emptied
    // profile while what it would replace waits aside: thrown away once the
    // whole file has read, put back otherwise.
    DeviceSettings *gap = gapSettings();
    HardwareSettings *hardware = hwSettings();
    CurrentInput *input = currentInput();
    const QList<ServiceInstance *> previousServices = std::exchange(m_services, {});
    const int previousDevice = m_device;
    const unsigned int previousSetupId = m_setupId;
    const DeviceSettings previousGap = *gap;
    const QVector<CustomAdTypeValues> previousAdTypes = customAdTypeValues(*gap);
    const HardwareSettings previousHardware = *hardware;
    const CurrentInput previousInput = *input;
    // The Uuid elements append the bases they name that the list lacks.
    const QList<BaseUUID *> previousBases = BaseUUIDs::instance()->list();

    if (readFile(&file, log) && isSavable(log)) {
        deleteServices(previousServices);
        return true;
    }
    deleteServices(std::exchange(m_services, previousServices));
    m_device = previousDevice;
    m_setupId = previousSetupId;
    *gap = previousGap;
    setCustomAdTypeValues(*gap, previousAdTypes);
    *hardware = previousHardware;
    *input = previousInput;
    takeBackBases(previousBases);
    emit dataChanged();
    return false;
}

void AttributeServer::takeBackBases(const QList<BaseUUID *> &previous)
{
    // The services read, which held the bases the file brought, are gone;
    // a template library first made during the load (a file of version 1.1
    // or 1.2 asks it) keeps the bases its templates brought from the
    // user's own files. The entries there were before stay as they were.
    BaseUUIDs *bases = BaseUUIDs::instance();
    for (int row = bases->list().size() - 1; row > 0; --row) {
        BaseUUID *entry = bases->list().at(row);
        if (!previous.contains(entry) && !isBaseUuidInUse(entry) && !templatesUse(entry))
            bases->removeAt(row);
    }
}

bool AttributeServer::isSavable(QTextStream *log)
{
    const QString field = XmlFaultLocator::unwritableField([this](QXmlStreamWriter *writer) { writeDocument(writer); });
    if (field.isEmpty())
        return true;
    append(log, QStringLiteral("AttributeServer::load: ") + XmlText::uncarriableMessage(field));
    return false;
}

bool AttributeServer::readFile(QFile *file, QTextStream *log)
{
    m_device = QenB7Globals::QenB7_Bx;
    int version = QenB7Globals::ProfileXMLVersion1_0;
    bool profileRead = false;
    QXmlStreamReader reader(file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String(profileElement))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!attributes.hasAttribute(QLatin1String("Version"))) {
            append(log, QStringLiteral("No version attribute found, assuming version 1.0"));
            version = QenB7Globals::ProfileXMLVersion1_0;
        } else {
            const QStringRef text = attributes.value(QLatin1String("Version"));
            if (text == QLatin1String("1.1")) {
                version = QenB7Globals::ProfileXMLVersion1_1;
            } else if (text == QLatin1String("1.2")) {
                version = QenB7Globals::ProfileXMLVersion1_2;
            } else if (text == QLatin1String(profileFileVersion)) {
                version = QenB7Globals::ProfileXMLVersion1_3;
            } else {
                append(log, QStringLiteral("Unknown version attribute of Profile tag."));
                return false;
            }
        }
        // A further Profile element in the file is read again from scratch.
        profileRead = readFromXML(&reader, version, log);
    }
    file->close();

    const bool settingsRead = loadGapAndHwSetup(file->fileName(), version, log);
    // The connection interval may stand after the services in the file.
    holdPeriodsToConnectionInterval(log);
    return profileRead && settingsRead;
}

void AttributeServer::holdPeriodsToConnectionInterval(QTextStream *log)
{
    // Nothing in a run happens more often than once per connection
    // interval: the periods the estimate shows, writes back and simulates
    // are those.
    const double interval = currentInput()->connectionInterval();
    forEachInstance(m_services, [interval, log](ServiceInstance *service, CharacteristicInstance *instance) {
        if (instance->raisePeriodsTo(interval)) {
            append(log, QStringLiteral("Characteristic \"%1\" of service \"%2\": periods below the connection "
                                       "interval of %3 ms raised to it")
                            .arg(instance->characteristic() ? instance->characteristic()->name() : QString(),
                                 service->service() ? service->service()->name() : QString())
                            .arg(interval));
        }
        return true;
    });
}

bool AttributeServer::readFromXML(QXmlStreamReader *reader, int version, QTextStream *log)
{
    clear();
    for (;;) {
        if (reader->atEnd()) {
            append(log, QStringLiteral("Unexpectedly reached end of function"));
            return false;
        }
        reader->readNext();
        if (reader->isEndElement() && reader->name() == QLatin1String(profileElement))
            return true;
        if (!reader->isStartElement())
            continue;

        const QStringRef name = reader->name();
        if (name == QLatin1String("Service")) {
            auto *service = new ServiceInstance(nullptr);
            if (!service->readFromXML(reader, version, log)) {
                delete service;
                return false;
            }
            // Sorts the list and tells the views.
            addService(service);
        } else if (name == QLatin1String("SetupId")) {
            m_setupId = reader->readElementText().toUInt();
        } else if (name == QLatin1String("Device")) {
            const QString text = reader->readElementText();
            const QMap<int, QString> names = deviceNames();
            m_device = names.key(text, QenB7Globals::QenB7_Bx);
        }
    }
}

bool AttributeServer::loadGapAndHwSetup(const QString &fileName, int version, QTextStream *log)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        appendCannotOpen(log, fileName);
        return false;
    }
    DeviceSettings *gap = gapSettings();
    HardwareSettings *hardware = hwSettings();
    gap->setDefaults();
    // setDefaults keeps the custom AD types (copies of the settings share
    // them); a file without them must not take over those of the profile
    // loaded before.
    for (QObject *holder : gap->customAdTypes()) {
        holder->setProperty("adType", QVariant());
        holder->setProperty("adValue", QVariant());
    }
    hardware->setDefaults();

    bool gapRead = false;
    bool hardwareRead = false;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("Gapsettings"))
            gapRead = gap->readFromXML(&reader, version, log);
        else if (name == QLatin1String("CurrentInput"))
            currentInput()->readFromXML(&reader, log);
        else if (name == QLatin1String("Hardwaresettings"))
            hardwareRead = hardware->readFromXML(&reader, log);
    }

    if (!gapRead)
        append(log, QStringLiteral("AttributeServer: loadGapAndHwSetup() in AttributeServer Did not read devicesettings"));
    if (!hardwareRead) {
        append(log,
               QStringLiteral("AttributeServer: loadGapAndHwSetup() in AttributeServer Did not read hardwaresettigns"));
    }
    return gapRead && hardwareRead;
}

bool AttributeServer::writeToXML(QIODevice *device)
{
    QXmlStreamWriter writer(device);
    return writeDocument(&writer);
}

bool AttributeServer::writeDocument(QXmlStreamWriter *writer)
{
    writer->setAutoFormatting(true);
    writer->writeStartDocument();
    writer->writeDTD(QStringLiteral("<!DOCTYPE AttributeServer>"));
    writer->writeStartElement(QLatin1String(profileElement));
    writer->writeAttribute(QStringLiteral("Version"), QLatin1String(profileFileVersion));
    writer->writeTextElement(QStringLiteral("SetupId"), QString::number(m_setupId));
    writer->writeTextElement(QStringLiteral("Device"), deviceNames().value(m_device));
    for (const ServiceInstance *service : qAsConst(m_services)) {
        if (!service->writeToXML(writer))
            return false;
    }
    writer->writeStartElement(QStringLiteral("Gapsettings"));
    gapSettings()->writeToXML(writer);
    writer->writeEndElement();
    writer->writeStartElement(QStringLiteral("Hardwaresettings"));
    hwSettings()->writeToXML(writer);
    writer->writeEndElement();
    writer->writeStartElement(QStringLiteral("CurrentInput"));
    currentInput()->writeToXML(writer);
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndDocument();
    return !writer->hasError();
}

bool AttributeServer::save(const QString &fileName, QString *error)
{
    QString failure;
    const bool saved = saveFile(fileName, &failure);
    if (!saved) {
        qCritical("AttributeServer::save: %s", qUtf8Printable(failure));
        if (error)
            *error = failure;
    }
    return saved;
}

bool AttributeServer::saveFile(const QString &fileName, QString *failure)
{
    if (fileName.isEmpty()) {
        *failure = QStringLiteral("given file name is empty");
        return false;
    }
    // The file is replaced only when the whole profile is in it: a failed
    // save keeps the user's old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *failure = QStringLiteral("cannot open file \"%1\" for writing").arg(fileName);
        return false;
    }
    XmlFaultLocator locator(&file);
    QXmlStreamWriter writer(&locator);
    locator.setWriter(&writer);
    if (writeDocument(&writer) && file.commit())
        return true;
    QString cause = file.errorString();
    if (!locator.targetFailed() && !locator.faultyField().isEmpty())
        cause = QStringLiteral("%1 holds a character that an XML file cannot carry (a control character, say)")
                    .arg(locator.faultyField());
    *failure = QStringLiteral("cannot write file \"%1\": %2").arg(fileName, cause);
    return false;
}
