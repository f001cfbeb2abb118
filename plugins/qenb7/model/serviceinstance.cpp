/*
 * Holds one placed service. Its service object is either an owned copy or, after a version 1.0
 * read, the library template itself; m_ownsService tells which, and setService frees only owned
 * ones. It also keeps its characteristic instances with vendor-specific ones first, and its
 * included services with one include adapter per entry at the same index. Changes to the
 * characteristic list are reported to the profile when one exists. Adapters are made on demand
 * through the installed ProfileAdapterFactory, the service adapter before any include adapter.
 * readFromXML picks the service object by file version: the library template (1.0), a new object
 * filled from the element (1.3) or a copy of the library template (other versions).
 */
#include "serviceinstance.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "profileadapterfactory.h"
#include "service.h"
#include "services.h"
#include "xmltext.h"

#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

bool isVendorSpecific(const CharacteristicInstance *instance)
{
    // An instance without a characteristic counts as not vendor specific, so it sorts behind
    // vendor-specific ones and makes hasOnlyVendorSpecificCharacteristics false.
    return instance->characteristic() && instance->characteristic()->uuid().isVendorSpecific();
}

// Walks the includes without recursion, so that a long chain of includes
// cannot exhaust the stack; each service is visited once, which also ends
// the walk should the includes ever form a loop.
bool includesVia(const ServiceInstance *service, const ServiceInstance *other)
{
    // The start service is marked seen up front so a loop back to it is not walked again; other is
    // tested before the seen check, so it is found even when reached twice. Example: A includes B
    // and B includes C; includesVia(A, C) pops A, queues B, pops B and meets C, so the result is
    // true.
    QSet<const ServiceInstance *> seen{service};
    QList<const ServiceInstance *> pending{service};
    while (!pending.isEmpty()) {
        for (const ServiceInstance *included : pending.takeLast()->includedServices()) {
            if (included == other)
                return true;
            if (!seen.contains(included)) {
                seen.insert(included);
                pending.append(included);
            }
        }
    }
    return false;
}

} // namespace

// The template is copied, so edits to this instance's service never reach the library template; a
// null template leaves m_service null until readFromXML sets one.
ServiceInstance::ServiceInstance(Service *serviceTemplate)
    : m_profile(AttributeServer::instance())
{
    if (serviceTemplate)
        setService(new Service(*serviceTemplate), true);
}

ServiceInstance::~ServiceInstance()
{
    // The include adapters are Qt children of the service adapter.
    delete m_adapter.data();
    // The include adapters went with the service adapter above; m_includeAdapters holds QPointers,
    // which are now null, so nothing is deleted twice.
    delete m_currentAdapter.data();
    qDeleteAll(m_characteristicInstances);
    setService(nullptr, false);
}

void ServiceInstance::setService(Service *service, bool owned)
{
    // The identity check keeps a re-set of the same object from deleting it: setService(m_service,
    // true) only changes ownership.
    if (m_ownsService && m_service != service)
        delete m_service;
    m_service = service;
    m_ownsService = owned;
}

UUIDVireo ServiceInstance::uuid() const
{
    return m_service ? m_service->uuid() : UUIDVireo();
}

bool ServiceInstance::isShownInColumn(int column) const
{
    if (column == 1)
        return m_local;
    if (column == 3)
        return !m_local;
    return false;
}

void ServiceInstance::detachFromTemplate(Service *libraryTemplate)
{
    // Only a borrowed pointer to that exact template is replaced; an owned copy is a different
    // object and stays.
    if (m_service == libraryTemplate && !m_ownsService)
        setService(new Service(*libraryTemplate), true);
}

void ServiceInstance::notifyProfile()
{
    // Only an existing profile is told; with none, the change goes unreported.
    if (AttributeServer *profile = AttributeServer::existingInstance())
        profile->notifyDataChanged();
}

void ServiceInstance::addCharacteristicInstance(CharacteristicInstance *instance)
{
    m_characteristicInstances.append(instance);
    // The back pointer is set before sorting, and stable_sort keeps insertion order within the
    // vendor-specific group and within the rest.
    instance->setServiceInstance(this);
    sortCharacteristicInstances();
    notifyProfile();
}

void ServiceInstance::removeCharacteristicInstance(CharacteristicInstance *instance)
{
    // removeAll drops every occurrence and returns how many; the profile hears of it only when at
    // least one was there. The instance is neither deleted nor told it left.
    if (m_characteristicInstances.removeAll(instance) > 0)
        notifyProfile();
}

void ServiceInstance::sortCharacteristicInstances()
{
    std::stable_sort(m_characteristicInstances.begin(), m_characteristicInstances.end(), characteristicLessThan);
}

bool ServiceInstance::characteristicLessThan(CharacteristicInstance *a, CharacteristicInstance *b)
{
    // A strict weak order with two ranks, vendor-specific before the rest and equal within a rank.
    // Example: [std1, vend1, std2, vend2] sorts to [vend1, vend2, std1, std2].
    return isVendorSpecific(a) && !isVendorSpecific(b);
}

bool ServiceInstance::hasVendorSpecificCharacteristic() const
{
    return std::any_of(m_characteristicInstances.cbegin(), m_characteristicInstances.cend(), isVendorSpecific);
}

bool ServiceInstance::hasOnlyVendorSpecificCharacteristics() const
{
    // The emptiness test is needed because all_of is true on an empty range.
    return !m_characteristicInstances.isEmpty()
           && std::all_of(m_characteristicInstances.cbegin(), m_characteristicInstances.cend(), isVendorSpecific);
}

int ServiceInstance::attributeItemCount() const
{
    // One row per characteristic plus its descriptor rows. Example: two characteristics with 1 and
    // 3 descriptor rows give 2 + 1 + 3 = 6.
    int rows = m_characteristicInstances.size();
    for (const CharacteristicInstance *instance : m_characteristicInstances)
        rows += instance->descriptorRowCount();
    return rows;
}

void ServiceInstance::updateCharacterstics()
{
    // Iterates over a copy because the loop removes from m_characteristicInstances. With no
    // service object every instance is deleted, and the profile is told once per deletion.
    const QList<CharacteristicInstance *> instances = m_characteristicInstances;
    for (CharacteristicInstance *instance : instances) {
        if (m_service && m_service->hasCharacteristic(instance->characteristic()))
            continue;
        m_characteristicInstances.removeAll(instance);
        delete instance;
        notifyProfile();
    }
}

QList<QObject *> ServiceInstance::includedServiceAdapters() const
{
    QList<QObject *> adapters;
    // An adapter already destroyed appears as a null entry rather than being skipped.
    for (const QPointer<QObject> &adapter : m_includeAdapters)
        adapters.append(adapter.data());
    return adapters;
}

bool ServiceInstance::includes(ServiceInstance *other) const
{
    return includesVia(this, other);
}

bool ServiceInstance::isIncludedByAnother() const
{
    // Scans every service of an existing profile for a direct include of this one; with no profile
    // the answer is false.
    const AttributeServer *profile = AttributeServer::existingInstance();
    if (!profile)
        return false;
    for (int i = 0; i < profile->serviceCount(); ++i) {
        const ServiceInstance *other = profile->serviceAt(i);
        if (other != this && other->m_includedServices.contains(const_cast<ServiceInstance *>(this)))
            return true;
    }
    return false;
}

bool ServiceInstance::setIncludedServices(const QList<ServiceInstance *> &services)
{
    // Every candidate is checked before anything changes, because including this or a service that
    // already includes this would close a loop. Example: B includes A, so
    // A.setIncludedServices({B}) returns false and A keeps its includes.
    for (ServiceInstance *service : services) {
        if (service == this || service->includes(this))
            return false;
    }
    // The adapters are rebuilt from scratch so each include adapter sits at the index of its
    // service.
    deleteIncludeAdapters();
    m_includedServices = services;
    makeIncludeAdapters();
    return true;
}

void ServiceInstance::removeIncludedService(int index)
{
    if (index < 0 || index >= m_includedServices.size())
        return;
    m_includedServices.removeAt(index);
    // The adapter list can be shorter, and is empty when no factory was installed, so it gets its
    // own bound check.
    if (index < m_includeAdapters.size())
        delete m_includeAdapters.takeAt(index).data();
}

void ServiceInstance::makeIncludeAdapters()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    if (!factory)
        return;
    // Called for its side effect: the service adapter must exist before the include adapters,
    // which the destructor relies on being its children.
    adapter();
    for (ServiceInstance *included : qAsConst(m_includedServices))
        m_includeAdapters.append(factory->createIncludedServiceAdapter(this, included));
}

void ServiceInstance::deleteIncludeAdapters()
{
    for (const QPointer<QObject> &adapter : qAsConst(m_includeAdapters))
        delete adapter.data();
    m_includeAdapters.clear();
}

QObject *ServiceInstance::adapter()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    if (!m_adapter && factory)
        m_adapter = factory->createServiceAdapter(this, m_profile ? m_profile->adapter() : nullptr, false);
    return m_adapter;
}

QObject *ServiceInstance::currentAdapter()
{
    ProfileAdapterFactory *factory = ProfileAdapterFactory::installed();
    // Made only once, so a later setLocal does not move an existing current adapter to the other
    // side's root.
    if (!m_currentAdapter && factory)
        // Under the current-consumption root of the instance's own side.
        m_currentAdapter = factory->createCurrentServiceAdapter(
                this, m_profile ? (isLocal() ? m_profile->localCurrentAdapter() : m_profile->remoteCurrentAdapter())
                                : nullptr);
    return m_currentAdapter;
}

bool ServiceInstance::writeToXML(QXmlStreamWriter *writer) const
{
    // m_service must be set; an instance made with a null template and never read has none. Name
    // and Uuid go out as child elements, not as the Uuid attribute of version 1.0.
    writer->writeStartElement(QStringLiteral("Service"));
    writer->writeAttribute(QStringLiteral("Type"), m_local ? QStringLiteral("local") : QStringLiteral("remote"));
    writer->writeAttribute(QStringLiteral("PrimaryService"), XmlText::flag(m_primary));
    XmlText::writeTextElement(writer, QStringLiteral("Name"), m_service->name());
    m_service->uuid().writeToXML(writer);
    // Included services are written by UUID only; readIncludedServices resolves them back through
    // the profile.
    if (!m_includedServices.isEmpty()) {
        writer->writeStartElement(QStringLiteral("IncludedServices"));
        for (const ServiceInstance *included : m_includedServices)
            included->uuid().writeToXML(writer);
        writer->writeEndElement();
    }
    for (const CharacteristicInstance *instance : m_characteristicInstances)
        instance->writeToXML(writer);
    writer->writeEndElement();
    return true;
}

bool ServiceInstance::readFromXML(QXmlStreamReader *reader, int version, QTextStream *log)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("Service")) {
        *log << "ServiceInstance::readFromXML: expected \"service\" but got " << reader->name() << '\n';
        return false;
    }
    const QXmlStreamAttributes attributes = reader->attributes();

    // In version 1.0 the UUID is an attribute, and Uuid child elements are ignored below.
    if (version == QenB7Globals::ProfileXMLVersion1_0) {
        if (!attributes.hasAttribute(QLatin1String("Uuid"))) {
            *log << "ServiceInstance::readFromXML: service element is missing mandatory \"uuid\" attribute\n";
            return false;
        }
        const QString text = attributes.value(QLatin1String("Uuid")).toString();
        if (text.isEmpty()) {
            *log << "ServiceInstance::readFromXML: service element has empty mandatory \"uuid\" attribute\n";
            return false;
        }
        // A version 1.0 instance refers to the library's template itself.
        Service *libraryTemplate = Services::instance()->serviceByUuid(UUIDVireo(text));
        if (!libraryTemplate) {
            *log << "ServiceInstance::readFromXML: no service declaration available for UUID " << text << '\n';
            return false;
        }
        // Borrowed, not copied: detachFromTemplate replaces it before the library deletes the
        // template.
        setService(libraryTemplate, false);
    }

    if (!attributes.hasAttribute(QLatin1String("Type"))) {
        *log << "ServiceInstance::readFromXML: service element is missing mandatory \"type\" attribute\n";
        return false;
    }
    // Primary unless the attribute reads false. The text is trimmed and lower-cased, so " FALSE "
    // gives a secondary service, while any text other than true or false is logged and the service
    // stays primary.
    m_primary = true;
    if (!attributes.hasAttribute(QLatin1String("PrimaryService"))) {
        *log << "ServiceInstance::readFromXML: Did not find PrimaryService attribute. Setting service instance to "
                "Primary.\n";
    } else {
        const QString primary = attributes.value(QLatin1String("PrimaryService")).toString().toLower().trimmed();
        if (primary == QLatin1String("false"))
            m_primary = false;
        else if (primary != QLatin1String("true"))
            *log << "ServiceInstance::readFromXML: Invalid string for PrimaryService attribute. Setting serice "
                    "instance to Primary.\n";
    }
    const QString type = attributes.value(QLatin1String("Type")).toString();
    if (type.isEmpty()) {
        *log << "ServiceInstance::readFromXML: servic element has empty mandatory \"type\" attribute\n";
        return false;
    }
    // Any other type text, such as "Remote" or "peer", makes the service remote.
    m_local = type.toLower() == QLatin1String("local");

    // Version 1.3 carries its own description: an empty, non-predefined service object that the
    // Name and Uuid elements fill in either order, since it exists before the loop.
    if (version == QenB7Globals::ProfileXMLVersion1_3)
        setService(new Service(false), true);

    bool uuidRead = false;
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement() && reader->name() == QLatin1String("Service"))
            break;
        if (!reader->isStartElement())
            continue;
        const QString name = reader->name().toString();
        if (name == QLatin1String("Uuid") && version != QenB7Globals::ProfileXMLVersion1_0) {
            UUIDVireo uuid;
            if (!uuid.readFromXML(reader, log))
                return false;
            uuidRead = true;
            if (version == QenB7Globals::ProfileXMLVersion1_3) {
                m_service->setUuid(uuid);
                continue;
            }
            const Service *libraryTemplate = Services::instance()->serviceByUuid(uuid);
            if (!libraryTemplate) {
                *log << "ServiceInstance::readFromXML: no service declaration available for UUID: " << uuid.value()
                     << " base index:" << uuid.indexOfBaseUUID() << '\n';
                return false;
            }
            // A second Uuid element replaces the earlier copy, which setService frees.
            setService(new Service(*libraryTemplate), true);
        } else if (name == QLatin1String("Name") && version == QenB7Globals::ProfileXMLVersion1_3) {
            // Only version 1.3 takes the name from the file; other versions keep the template's
            // name.
            m_service->setName(reader->readElementText());
        } else if (name == QLatin1String("IncludedServices")) {
            if (!readIncludedServices(reader, log))
                return false;
        } else if (name == QLatin1String("Characteristic")) {
            // Each characteristic is read with the service's side. On failure only that one is
            // deleted; those already appended stay owned by this instance.
            auto *instance = new CharacteristicInstance(nullptr, m_local);
            if (!instance->readFromXML(reader, version, log)) {
                delete instance;
                return false;
            }
            instance->setServiceInstance(this);
            // Appended without sorting or notifying the profile, so file order is kept.
            m_characteristicInstances.append(instance);
        }
    }

    // Writer, editor and generator all need the service object. A version
    // 1.3 service without its UUID would be written with an empty one,
    // which no reader takes: the saved file would not open again.
    if (!m_service || (version == QenB7Globals::ProfileXMLVersion1_3 && !uuidRead)) {
        *log << "ServiceInstance::readFromXML: service element is missing mandatory \"Uuid\" element\n";
        return false;
    }
    return true;
}

bool ServiceInstance::readIncludedServices(QXmlStreamReader *reader, QTextStream *log)
{
    QList<ServiceInstance *> included;
    // Children other than Uuid are skipped. Every Uuid must match a service the profile finds, or
    // reading fails with the includes unchanged.
    while (XmlText::nextChild(reader, QLatin1String("IncludedServices"))) {
        if (reader->name() != QLatin1String("Uuid"))
            continue;
        UUIDVireo uuid;
        if (!uuid.readFromXML(reader, log))
            return false;
        AttributeServer *profile = AttributeServer::existingInstance();
        ServiceInstance *found = profile ? profile->findService(uuid) : nullptr;
        if (!found) {
            *log << "ServiceInstance::readFromXML: Cound not find Service instance with uuid " << uuid.value()
                 << " base index:" << uuid.indexOfBaseUUID() << '\n';
            return false;
        }
        included.append(found);
    }
    // An empty IncludedServices element clears the includes; a file that makes a service include
    // itself, directly or through another, fails here.
    if (!setIncludedServices(included)) {
        *log << "ServiceInstance::readFromXML: service \"" << (m_service ? m_service->name() : QString())
             << "\" would include itself\n";
        return false;
    }
    return true;
}
