/*
 * Holds the process-wide GAP settings of the profile: device name, appearance, security and key
 * sizes, connection parameters, the advertising and scan-response bitmaps of each advertising
 * mode, two custom AD types and the services to advertise or solicit. The bitmaps are kept as
 * [part][mode] arrays, while the accessors take (mode, part) and the setters take (bit, part, on,
 * mode); every accessor rejects indices out of range. effectiveAdBitmap derives the fields
 * actually sent from a stored bitmap, using the profile's service counts. readFromXML matches each
 * Gapsettings child against a table of parsers and setters, and it resolves service references
 * against the profile, so a reference is kept only if the profile already has that service.
 */
#include "devicesettings.h"

#include "attributeserver.h"
#include "serviceinstance.h"
#include "xmltext.h"

#include <QObject>
#include <QTextStream>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

// Set by instance(); the destructor clears it only when it points at the object being destroyed.
DeviceSettings *theInstance = nullptr;

// Sizes of the [part][mode] bitmap arrays and the number of custom AD type holders; validPacket
// and validCustomType check indices against them.
const int modeCount = 3;
const int partCount = 2;
const int customAdTypeCount = 2;
// Default of the connection intervals and of the timeout; maxSlaveLatency treats it as no limit.
const quint16 noSpecificValue = 0xFFFF;

// The element names exactly as the profile file spells them; writer and reader share them, so a
// changed spelling would stop existing files from reading back.
const char gapSettingsElement[] = "Gapsettings";
const char customAdTypesElement[] = "CustomAdTypes";
const char adTypeElement[] = "AdType";
const char advertiseElement[] = "ServiceToAdvertise";
const char solicitElement[] = "SercieToSolicitate";
const char conversionFailed[] = "DeviceSettings: A conversion failed in devecisettings readFromXML()";

// The advertising bitmaps as the file names them, in the order it holds
// them; the custom bitmaps add "Custom" to the name.
struct BitmapElement
{
    const char *name;
    int mode;
    int part;
};
// This order fixes the write order: writeToXML emits all six plain bitmaps first, then the six
// custom ones.
const BitmapElement bitmapElements[] = {
    {"AdvertisingDataBondedBitmap", DeviceSettings::AdvertisingModeBonded, DeviceSettings::AdvertisingPartData},
    {"AdvertisingDataGeneralBitmap", DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartData},
    {"AdvertisingDataBrodcastBitmap", DeviceSettings::AdvertisingModeBroadcast, DeviceSettings::AdvertisingPartData},
    {"AdvertisingDataBondedScanResponseBitmap", DeviceSettings::AdvertisingModeBonded,
     DeviceSettings::AdvertisingPartScanResponse},
    {"AdvertisingDataGeneralScanResponseBitmap", DeviceSettings::AdvertisingModeGeneral,
     DeviceSettings::AdvertisingPartScanResponse},
    {"AdvertisingDataBrodcastScanResponseBitmap", DeviceSettings::AdvertisingModeBroadcast,
     DeviceSettings::AdvertisingPartScanResponse},
};

// Example: "AdvertisingDataBondedBitmap" becomes "AdvertisingDataBondedBitmapCustom".
QString customName(const char *bitmapName)
{
    return QLatin1String(bitmapName) + QLatin1String("Custom");
}

bool validPacket(int mode, int part)
{
    return mode >= 0 && mode < modeCount && part >= 0 && part < partCount;
}

bool validBit(int bit)
{
    // Limits the bit to the 32 bits of a quint32 bitmap, which also keeps 1u << bit defined.
    return bit >= 0 && bit < 32;
}

bool validCustomType(int n)
{
    // Custom AD types are numbered from 1: type n uses bit n - 1 of a custom bitmap and holder n -
    // 1.
    return n >= 1 && n <= customAdTypeCount;
}

quint32 withBit(quint32 bits, int bit, bool on)
{
    // Example: withBit(0b0101, 1, true) is 0b0111, and withBit(0b0101, 0, false) is 0b0100.
    return on ? bits | (1u << bit) : bits & ~(1u << bit);
}

void append(QTextStream *log, const QString &text)
{
    // With a null log the message is dropped.
    if (log)
        *log << text << '\n';
}

QList<ServiceInstance *> servicesOnBase(const QList<ServiceInstance *> &services, bool vendor)
{
    QList<ServiceInstance *> result;
    for (ServiceInstance *service : services) {
        const int base = service->uuid().indexOfBaseUUID();
        // Index 0 selects the 16-bit list and a positive index the vendor (128-bit) list; a
        // service with a negative index is in neither list.
        if (vendor ? base > 0 : base == 0)
            result.append(service);
    }
    return result;
}

// A number element of the Gapsettings element: how its text is read, and
// whether a text that does not convert is reported.
struct NumberElement
{
    // Decimal parses a base-10 int, Hexadecimal a base-16 unsigned int without a prefix, and
    // SignedShort a base-10 16-bit signed value.
    enum Kind { Decimal, Hexadecimal, SignedShort };

    QString name;
    Kind kind;
    bool reportsFailure;
    // Receives the parsed value, or 0 when the text did not convert.
    std::function<void(qint64)> store;
};

// Example: "1f" read as Hexadecimal gives 31; "40000" read as SignedShort is outside the short
// range, so ok is false.
qint64 parseNumber(const QString &text, NumberElement::Kind kind, bool *ok)
{
    switch (kind) {
    case NumberElement::Decimal:
        return text.toInt(ok, 10);
    case NumberElement::Hexadecimal:
        return text.toUInt(ok, 16);
    case NumberElement::SignedShort:
        return text.toShort(ok, 10);
    }
    // Reached only for a kind outside the enum; ok is then left as the caller set it.
    return 0;
}

} // namespace

DeviceSettings *DeviceSettings::instance()
{
    // Made on first use and never deleted here.
    if (!theInstance)
        theInstance = new DeviceSettings;
    return theInstance;
}

DeviceSettings *DeviceSettings::existingInstance()
{
    return theInstance;
}

DeviceSettings::DeviceSettings()
{
    // The two custom AD type holders are made once; setDefaults does not touch them, so their
    // adType and adValue properties survive a reset.
    for (int i = 0; i < customAdTypeCount; ++i)
        m_customAdTypes.append(std::make_shared<QObject>());
    setDefaults();
}

DeviceSettings::~DeviceSettings()
{
    if (theInstance == this)
        theInstance = nullptr;
}

void DeviceSettings::setDefaults()
{
    deviceName = QStringLiteral("My Device");
    m_deviceNameWriteLength = 0;
    m_localPipeOnDeviceName = false;
    deviceNameShortLength = 6;
    appearance = UUIDVireo(QStringLiteral("0000"));
    securityLevel = 0;
    minimumKeySize = 7;
    maximumKeySize = 16;
    for (int part = 0; part < partCount; ++part) {
        for (int mode = 0; mode < modeCount; ++mode) {
            m_adBitmaps[part][mode] = 0;
            m_customBitmaps[part][mode] = 0;
        }
    }
    m_txPowerLevelOffset = 0;
    // 0xFFFF means the peripheral asks for no specific interval or timeout.
    minimumConnectionInterval = noSpecificValue;
    maximumConnectionInterval = noSpecificValue;
    slaveLatency = 0;
    timeoutMultiplier = noSpecificValue;
    // Both service lists are emptied, but the custom AD type holders keep their values.
    servicesToAdvertise.clear();
    servicesToSolicit.clear();
    m_authenticationReq = 0;
    m_ioCapabilities = 0;
    m_bondTimeout = 600;
    m_securityRequestDelay = 0;
}

QByteArray DeviceSettings::shortName() const
{
    // Takes the first deviceNameShortLength characters (a negative length counts as 0), then
    // encodes them: with "My Device" and 6 this gives "My Dev". A non-ASCII character can make the
    // byte count larger than the character count.
    return toUtf8(deviceName.left(qMax(0, deviceNameShortLength)));
}

int DeviceSettings::shortNameLength() const
{
    return shortName().size();
}

QByteArray DeviceSettings::toUtf8(const QString &text)
{
    return text.toUtf8();
}

int DeviceSettings::utf8Length(const QString &text)
{
    return text.toUtf8().size();
}

quint8 DeviceSettings::maxSlaveLatency() const
{
    // With an unknown interval or timeout there is no bound, so 255 is returned; a zero interval
    // would divide by zero below.
    if (maximumConnectionInterval == noSpecificValue || timeoutMultiplier == noSpecificValue
        || maximumConnectionInterval == 0)
        return 255;
    // The timeout in ms is 10 x its units, the interval 1.25 x its units;
    // their ratio is 8 x timeout units / interval units, kept in integers so
    // that an exact multiple is seen as one.
    const qint64 scaledTimeout = qint64(timeoutMultiplier) * 8;
    const qint64 intervals = scaledTimeout / maximumConnectionInterval;
    // A timeout of at most one interval leaves no room for latency.
    if (intervals <= 1)
        return 0;
    // Example: timeout 100 units (1000 ms) and interval 80 units (100 ms) give 800 / 80 = 10, an
    // exact multiple, so the latency is 8. An interval of 90 units gives 8 with a remainder, so
    // the latency is 7.
    const qint64 latency = scaledTimeout == intervals * maximumConnectionInterval ? intervals - 2 : intervals - 1;
    // Capped at 255 because the result is a quint8.
    return quint8(qMin<qint64>(latency, 255));
}

quint32 *DeviceSettings::advertisingBitmap(int mode, int part)
{
    // Returns a pointer that editors write through; it is null for indices out of range. The array
    // is indexed [part][mode] while the arguments come as (mode, part).
    return validPacket(mode, part) ? &m_adBitmaps[part][mode] : nullptr;
}

bool DeviceSettings::isAdvertised(int mode, int part, int bit) const
{
    return validPacket(mode, part) && validBit(bit) && (m_adBitmaps[part][mode] >> bit) & 1u;
}

// The argument order differs from the getters: bit, part, on, mode.
void DeviceSettings::setAdvertised(int bit, int part, bool on, int mode)
{
    if (validPacket(mode, part) && validBit(bit))
        m_adBitmaps[part][mode] = withBit(m_adBitmaps[part][mode], bit, on);
}

quint8 *DeviceSettings::customBitmap(int mode, int part)
{
    // A custom bitmap is one byte, in which type n is bit n - 1.
    return validPacket(mode, part) ? &m_customBitmaps[part][mode] : nullptr;
}

quint8 DeviceSettings::customBitmapValue(int mode, int part) const
{
    return validPacket(mode, part) ? m_customBitmaps[part][mode] : 0;
}

bool DeviceSettings::isCustomAdvertised(int mode, int part, int n) const
{
    // Example: n = 2 tests bit 1 of the packet's custom bitmap.
    return validCustomType(n) && (customBitmapValue(mode, part) >> (n - 1)) & 1u;
}

void DeviceSettings::setCustomAdvertised(int n, int part, bool on, int mode)
{
    if (validPacket(mode, part) && validCustomType(n))
        m_customBitmaps[part][mode] = quint8(withBit(m_customBitmaps[part][mode], n - 1, on));
}

// True when any of the six packets turns custom type n on.
bool DeviceSettings::isCustomAdTypeUsed(int n) const
{
    for (int part = 0; part < partCount; ++part) {
        for (int mode = 0; mode < modeCount; ++mode) {
            if (isCustomAdvertised(mode, part, n))
                return true;
        }
    }
    return false;
}

QVector<QObject *> DeviceSettings::customAdTypes() const
{
    // Bare pointers for callers; the settings keep ownership through the shared pointers.
    QVector<QObject *> holders;
    for (const std::shared_ptr<QObject> &holder : m_customAdTypes)
        holders.append(holder.get());
    return holders;
}

QObject *DeviceSettings::customAdTypeHolder(int n) const
{
    return validCustomType(n) ? m_customAdTypes.at(n - 1).get() : nullptr;
}

void DeviceSettings::setCustomAdType(int n, quint8 type)
{
    // Stored as the dynamic property "adType" (an int); writeToXML reads it back as a byte.
    if (QObject *holder = customAdTypeHolder(n))
        holder->setProperty("adType", int(type));
}

void DeviceSettings::setCustomAdValue(int n, const QString &value)
{
    if (QObject *holder = customAdTypeHolder(n))
        holder->setProperty("adValue", value);
}

QList<ServiceInstance *> DeviceSettings::servicesToAdvertise16() const
{
    return servicesOnBase(servicesToAdvertise, false);
}

QList<ServiceInstance *> DeviceSettings::servicesToAdvertise128() const
{
    return servicesOnBase(servicesToAdvertise, true);
}

QList<ServiceInstance *> DeviceSettings::servicesToSolicit16() const
{
    return servicesOnBase(servicesToSolicit, false);
}

QList<ServiceInstance *> DeviceSettings::servicesToSolicit128() const
{
    return servicesOnBase(servicesToSolicit, true);
}

void DeviceSettings::removeService(ServiceInstance *service)
{
    // Drops every occurrence from both lists, so neither list keeps the pointer.
    servicesToAdvertise.removeAll(service);
    servicesToSolicit.removeAll(service);
}

int DeviceSettings::resolveAdFlags(int bitmap) const
{
    quint32 flags = quint32(bitmap);
    const quint32 serviceLists = 0xF;
    // Any of bits 0-3 set means service lists are wanted. All four bits are cleared, then for each
    // UUID size one bit is set, chosen by how many services of that size are advertised. Example:
    // with 3 local SIG services, advertising 2 sets the incomplete 16-bit field and advertising 3
    // sets the complete one; advertising none of a size sets no bit for that size.
    if (flags & serviceLists) {
        const AttributeServer *profile = AttributeServer::instance();
        flags &= ~serviceLists;
        // For each UUID size: the complete list when every local service of
        // that size is advertised, the incomplete one when only some are.
        const int advertised16 = servicesToAdvertise16().size();
        if (advertised16 > 0) {
            flags |= 1u << (advertised16 >= profile->localSigServiceCount() ? AdFieldServices16Complete
                                                                            : AdFieldServices16Incomplete);
        }
        const int advertised128 = servicesToAdvertise128().size();
        if (advertised128 > 0) {
            flags |= 1u << (advertised128 >= profile->localVendorServiceCount() ? AdFieldServices128Complete
                                                                              : AdFieldServices128Incomplete);
        }
    }
    // Solicitation fields are dropped whenever there is nothing to solicit, whatever the stored
    // bitmap says.
    if (servicesToSolicit16().isEmpty())
        flags = withBit(flags, AdFieldSolicitation16, false);
    if (servicesToSolicit128().isEmpty())
        flags = withBit(flags, AdFieldSolicitation128, false);
    // A name the peer may write is always advertised complete.
    if ((flags & (1u << AdFieldShortenedLocalName)) && m_deviceNameWriteLength != 0) {
        flags = withBit(flags, AdFieldShortenedLocalName, false);
        flags = withBit(flags, AdFieldCompleteLocalName, true);
    }
    // This field is cleared from every resolved bitmap.
    flags = withBit(flags, AdFieldNeverSent, false);
    return int(flags);
}

int DeviceSettings::effectiveAdBitmap(int mode, int part) const
{
    if (!validPacket(mode, part))
        return 0;
    const quint32 flags = quint32(resolveAdFlags(int(m_adBitmaps[part][mode])));
    // The custom-types field follows the packet's custom bitmap: any custom type on (for example
    // 0b10) sets it, and none clears it, whatever was stored.
    return int(withBit(flags, AdFieldCustomAdTypes, m_customBitmaps[part][mode] != 0));
}

bool DeviceSettings::isAdFieldSelected(int mode, int part, int bit) const
{
    return validPacket(mode, part) && validBit(bit) && (quint32(effectiveAdBitmap(mode, part)) >> bit) & 1u;
}

bool DeviceSettings::writeToXML(QXmlStreamWriter *writer) const
{
    // Numbers are written in decimal; bitmaps go out as lowercase hexadecimal without a prefix, so
    // 0x1A is written as "1a".
    const auto number = [writer](const char *name, qint64 value) {
        writer->writeTextElement(QLatin1String(name), QString::number(value));
    };
    const auto hex = [writer](const QString &name, quint32 value) {
        writer->writeTextElement(name, QString::number(value, 16));
    };

    XmlText::writeTextElement(writer, QStringLiteral("Name"), deviceName);
    number("DeviceNameWriteLength", m_deviceNameWriteLength);
    writer->writeTextElement(QStringLiteral("LocalPipeOnDeviceName"), XmlText::flag(m_localPipeOnDeviceName));
    number("DeviceNameShortLength", deviceNameShortLength);
    XmlText::writeTextElement(writer, QStringLiteral("Apperance"), appearance.value());
    number("SecurityLevel", securityLevel);
    number("AuthenticationReq", m_authenticationReq);
    number("IoCapabilities", m_ioCapabilities);
    number("BondTimeout", m_bondTimeout);
    number("SecurityRequestDelay", m_securityRequestDelay);
    number("MinimumKeySize", minimumKeySize);
    number("MaximumKeySize", maximumKeySize);
    for (const BitmapElement &element : bitmapElements)
        hex(QLatin1String(element.name), m_adBitmaps[element.part][element.mode]);
    for (const BitmapElement &element : bitmapElements)
        hex(customName(element.name), m_customBitmaps[element.part][element.mode]);
    number("TxPowerLevelOffset", m_txPowerLevelOffset);
    number("MinimumConnectionInterval", minimumConnectionInterval);
    number("MaximumConnectionInterval", maximumConnectionInterval);
    number("SlaveLatency", slaveLatency);
    number("TimeoutMultipler", timeoutMultiplier);
    // One element per service, each with the service's UUID inside; the advertised services are
    // written first, then the solicited ones.
    for (const auto &list : {std::make_pair(advertiseElement, &servicesToAdvertise),
                             std::make_pair(solicitElement, &servicesToSolicit)}) {
        for (const ServiceInstance *service : *list.second) {
            writer->writeStartElement(QLatin1String(list.first));
            service->uuid().writeToXML(writer);
            writer->writeEndElement();
        }
    }

    writer->writeStartElement(QLatin1String(customAdTypesElement));
    // A holder with neither property set is skipped. The type is written as a hexadecimal byte, so
    // 255 becomes "ff". The CustomAdTypes element is written even when it has no children.
    for (int n = 1; n <= customAdTypeCount; ++n) {
        const QObject *holder = customAdTypeHolder(n);
        const QVariant type = holder->property("adType");
        const QVariant value = holder->property("adValue");
        if (!type.isValid() && !value.isValid())
            continue;
        writer->writeStartElement(QLatin1String(adTypeElement));
        writer->writeAttribute(QStringLiteral("index"), QString::number(n));
        writer->writeTextElement(QStringLiteral("Type"), QString::number(quint8(type.toUInt()), 16));
        XmlText::writeTextElement(writer, QStringLiteral("Value"), value.toString());
        writer->writeEndElement();
    }
    writer->writeEndElement();
    return true;
}

bool DeviceSettings::readFromXML(QXmlStreamReader *reader, int version, QTextStream *log)
{
    // The reader must stand on the Gapsettings start element. Fields the file leaves out keep
    // their current values, because nothing is reset here.
    if (!reader->isStartElement() || reader->name() != QLatin1String(gapSettingsElement)) {
        append(log, QStringLiteral("DeviceSettings::readFromXML: expected \"gapsettings\" but got ")
                        + reader->name().toString());
        return false;
    }

    using Kind = NumberElement::Kind;
    // One row per number element: its name, how its text parses, whether a failed conversion is
    // logged, and where the value goes.
    QList<NumberElement> numbers = {
        {QStringLiteral("DeviceNameWriteLength"), Kind::Decimal, false,
         [this](qint64 v) { m_deviceNameWriteLength = int(v); }},
        {QStringLiteral("DeviceNameShortLength"), Kind::Decimal, false,
         [this](qint64 v) { deviceNameShortLength = int(v); }},
        {QStringLiteral("SecurityLevel"), Kind::Decimal, true, [this](qint64 v) { securityLevel = int(v); }},
        {QStringLiteral("AuthenticationReq"), Kind::Decimal, false,
         [this](qint64 v) { m_authenticationReq = int(v); }},
        {QStringLiteral("IoCapabilities"), Kind::Decimal, false, [this](qint64 v) { m_ioCapabilities = int(v); }},
        {QStringLiteral("BondTimeout"), Kind::Decimal, false, [this](qint64 v) { m_bondTimeout = quint16(v); }},
        {QStringLiteral("SecurityRequestDelay"), Kind::Decimal, false,
         [this](qint64 v) { m_securityRequestDelay = quint8(v); }},
        {QStringLiteral("MinimumKeySize"), Kind::Decimal, true, [this](qint64 v) { minimumKeySize = int(v); }},
        {QStringLiteral("MaximumKeySize"), Kind::Decimal, true, [this](qint64 v) { maximumKeySize = int(v); }},
        {QStringLiteral("TxPowerLevelOffset"), Kind::SignedShort, true,
         [this](qint64 v) { m_txPowerLevelOffset = qint8(v); }},
        {QStringLiteral("MinimumConnectionInterval"), Kind::Decimal, true,
         [this](qint64 v) { minimumConnectionInterval = quint16(v); }},
        {QStringLiteral("MaximumConnectionInterval"), Kind::Decimal, true,
         [this](qint64 v) { maximumConnectionInterval = quint16(v); }},
        {QStringLiteral("SlaveLatency"), Kind::Decimal, true, [this](qint64 v) { slaveLatency = int(v); }},
        {QStringLiteral("TimeoutMultipler"), Kind::Decimal, true,
         [this](qint64 v) { timeoutMultiplier = quint16(v); }},
    };
    // The lambdas capture pointers into this object's arrays; they are used only during this call.
    for (const BitmapElement &element : bitmapElements) {
        quint32 *bitmap = &m_adBitmaps[element.part][element.mode];
        quint8 *custom = &m_customBitmaps[element.part][element.mode];
        numbers.append({QLatin1String(element.name), Kind::Hexadecimal, true,
                        [bitmap](qint64 v) { *bitmap = quint32(v); }});
        numbers.append({customName(element.name), Kind::Hexadecimal, true, [custom](qint64 v) { *custom = quint8(v); }});
    }

    while (!reader->atEnd()) {
        reader->readNext();
        // This is the only successful exit; running out of input falls through to false.
        if (reader->isEndElement() && reader->name() == QLatin1String(gapSettingsElement))
            return true;
        if (!reader->isStartElement())
            continue;

        const QString name = reader->name().toString();
        if (name == QLatin1String("Name")) {
            // readElementText also consumes the end element, so the next readNext moves on to the
            // next sibling.
            deviceName = reader->readElementText();
        } else if (name == QLatin1String("Apperance")) {
            appearance = UUIDVireo(reader->readElementText());
        } else if (name == QLatin1String("LocalPipeOnDeviceName")) {
            const QString text = reader->readElementText();
            // "true" and "false" match in any case; any other text reads as false and is logged.
            m_localPipeOnDeviceName = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            if (!m_localPipeOnDeviceName && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
                append(log, QStringLiteral("Unknown string in LocalPipeOnDeviceName: ") + text);
        } else if (name == QLatin1String(advertiseElement) || name == QLatin1String(solicitElement)) {
            readServiceReference(reader, version, name == QLatin1String(advertiseElement));
        } else if (name == QLatin1String(customAdTypesElement)) {
            if (!readCustomAdTypes(reader))
                return false;
        } else {
            // An element that matches no name is passed over without its text being read, so the
            // loop goes on into its children.
            for (const NumberElement &number : qAsConst(numbers)) {
                if (name != number.name)
                    continue;
                bool ok = false;
                const qint64 value = parseNumber(reader->readElementText(), number.kind, &ok);
                // A failed conversion stores 0: for example "abc" as SecurityLevel gives 0 and a
                // log line, while DeviceNameWriteLength fails without a log line.
                number.store(ok ? value : 0);
                if (!ok && number.reportsFailure)
                    append(log, QLatin1String(conversionFailed));
                break;
            }
        }
    }
    return false;
}

// One ServiceToAdvertise or SercieToSolicitate element: the service it
// names, looked up on the local or remote side of the profile. A UUID no
// such service has adds nothing.
void DeviceSettings::readServiceReference(QXmlStreamReader *reader, int version, bool advertise)
{
    UUIDVireo uuid;
    // Version 1.0 holds the UUID as the element's text; versions 1.1 to 1.3 hold it in a Uuid
    // child. Elements of any other version add nothing.
    if (version == QenB7Globals::ProfileXMLVersion1_0) {
        uuid = UUIDVireo(reader->readElementText());
    } else if (version >= QenB7Globals::ProfileXMLVersion1_1 && version <= QenB7Globals::ProfileXMLVersion1_3) {
        const QLatin1String element(advertise ? advertiseElement : solicitElement);
        bool found = false;
        // Walks the element's children until one named Uuid is found.
        while (!found && XmlText::nextChild(reader, element))
            found = reader->name() == QLatin1String("Uuid");
        // Reports its own errors on Qt's critical channel.
        if (!found || !uuid.readFromXML(reader))
            return;
    } else {
        return;
    }

    const AttributeServer *profile = AttributeServer::instance();
    // Advertised services are looked up among the local services, solicited ones among the remote
    // services. A service named twice is appended twice.
    ServiceInstance *service = advertise ? profile->findLocalService(uuid) : profile->findRemoteService(uuid);
    if (service)
        (advertise ? servicesToAdvertise : servicesToSolicit).append(service);
}

bool DeviceSettings::readCustomAdTypes(QXmlStreamReader *reader)
{
    // Returns true at the closing CustomAdTypes element and false if the input ends before it.
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isEndElement() && reader->name() == QLatin1String(customAdTypesElement))
            return true;
        if (!reader->isStartElement() || reader->name() != QLatin1String(adTypeElement))
            continue;

        bool ok = false;
        // The index is read in decimal; an element without a valid index 1 or 2 is skipped whole.
        const int n = reader->attributes().value(QLatin1String("index")).toInt(&ok, 10);
        // The settings hold exactly two custom AD types.
        if (!ok || !validCustomType(n)) {
            reader->skipCurrentElement();
            continue;
        }
        while (XmlText::nextChild(reader, QLatin1String(adTypeElement))) {
            if (reader->name() == QLatin1String("Type")) {
                // Example: "ff" gives 255. Text that fails to parse leaves the previous type in
                // place.
                const uint type = reader->readElementText().toUInt(&ok, 16);
                if (ok)
                    setCustomAdType(n, quint8(type));
            } else if (reader->name() == QLatin1String("Value")) {
                setCustomAdValue(n, reader->readElementText());
            }
        }
    }
    return false;
}
