/*
 * Describes one data pipe: a GATT property on a characteristic instance, optionally through one of
 * its descriptors. The pipe type comes from the property and from whether the instance is local.
 * That type selects the names in a fixed table. The pipe also builds its arrow-and-name direction
 * text and the suffixes and record the code generator uses. pipeByNumber looks a pipe up across
 * the profile's services, and deviceNamePipe returns pipe 1 on a lazily made GAP device-name
 * instance.
 */
#include "pipe.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "presentationformat.h"
#include "profiledescriptor.h"
#include "qenb7globals.h"
#include "service.h"
#include "serviceinstance.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// One row per pipe type: the WPI identifier, the short name and the text shown to the user.
struct PipeTypeNames
{
    int type;
    const char *wpiName;
    const char *name;
    const char *displayName; // null: none
};

// typeDisplayNames follows the row order. TxSign and RxSign have no display text, so they are left
// out of that list.
const PipeTypeNames pipeTypeNames[] = {
    {Pipe::TxBroadcast, "WPI_TX_BROADCAST", "BROADCAST", "Broadcast"},
    {Pipe::Tx, "WPI_TX", "TX", "Transmit"},
    {Pipe::TxAck, "WPI_TX_ACK", "TX_ACK", "Transmit Ack"},
    {Pipe::Rx, "WPI_RX", "RX", "Receive"},
    {Pipe::RxAck, "WPI_RX_ACK", "RX_ACK", "Receive Ack"},
    {Pipe::TxReq, "WPI_TX_REQ", "TX_REQ", "Transmit Req"},
    {Pipe::RxReq, "WPI_RX_REQ", "RX_REQ", "Receive Req"},
    {Pipe::Set, "WPI_SET", "SET", "Set"},
    {Pipe::TxSign, "WPI_TX_SIGN", "TX_SIGN", nullptr},
    {Pipe::RxSign, "WPI_RX_SIGN", "RX_SIGN", nullptr},
    {Pipe::RxAckAuto, "WPI_RX_ACK_AUTO", "RX_ACK_AUTO", "Recive Ack Auto"},
};

// Linear search. Type 0, which pipeType gives for an unknown property, has no row, so the name
// methods return an empty string for it.
const PipeTypeNames *namesOf(int type)
{
    for (const PipeTypeNames &names : pipeTypeNames) {
        if (names.type == type)
            return &names;
    }
    return nullptr;
}

QString textOf(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Every pipe of a characteristic instance: its own, then its descriptors'.
QList<Pipe> allPipesOf(const CharacteristicInstance *instance)
{
    // The instance's own pipes come first, then each descriptor's pipes in the order the
    // characteristic lists its descriptors.
    QList<Pipe> pipes = instance->pipes();
    if (instance->characteristic()) {
        for (const ProfileDescriptor *descriptor : instance->characteristic()->profileDescriptors())
            pipes += descriptor->pipes();
    }
    return pipes;
}

} // namespace

const QChar Pipe::arrowRight(0x2192);
const QChar Pipe::arrowLeft(0x2190);

Pipe::Pipe(int property, bool ackIsAuto)
    : m_property(property)
    , m_ackIsAuto(ackIsAuto)
{
}

bool Pipe::isLocal() const
{
    // A pipe with no instance counts as remote.
    return m_instance && m_instance->local;
}

bool Pipe::isWriteProperty() const
{
    return m_property == QenB7Globals::WriteWithoutResponse || m_property == QenB7Globals::Write;
}

// Example: Write on a local instance with ackIsAuto set gives RxAckAuto, and on a remote instance
// gives TxAck. Broadcast ignores the side.
int Pipe::pipeType() const
{
    const bool local = isLocal();
    switch (m_property) {
    case QenB7Globals::Read:
        return local ? Set : RxReq;
    case QenB7Globals::WriteWithoutResponse:
        return local ? Rx : Tx;
    case QenB7Globals::Write:
        return local ? (m_ackIsAuto ? RxAckAuto : RxAck) : TxAck;
    case QenB7Globals::Notify:
        return local ? Tx : Rx;
    case QenB7Globals::Indicate:
        return local ? TxAck : (m_ackIsAuto ? RxAckAuto : RxAck);
    case QenB7Globals::Broadcast:
        return TxBroadcast;
    default:
        return 0;
    }
}

// Compares the type only, so pipes of the same type are equal and sorting keeps no order among
// them.
bool Pipe::lessThan(const Pipe &a, const Pipe &b)
{
    return a.pipeType() < b.pipeType();
}

QString Pipe::wpiTypeName() const
{
    const PipeTypeNames *names = namesOf(pipeType());
    return names ? textOf(names->wpiName) : QString();
}

QString Pipe::typeName() const
{
    const PipeTypeNames *names = namesOf(pipeType());
    return names ? textOf(names->name) : QString();
}

QString Pipe::typeDisplayName() const
{
    const PipeTypeNames *names = namesOf(pipeType());
    return names ? textOf(names->displayName) : QString();
}

QString Pipe::propertyName() const
{
    switch (m_property) {
    case QenB7Globals::Read:
        return QStringLiteral("Read");
    case QenB7Globals::WriteWithoutResponse:
        return QStringLiteral("Write Without Response");
    case QenB7Globals::Write:
        return QStringLiteral("Write");
    case QenB7Globals::Notify:
        return QStringLiteral("Notify");
    case QenB7Globals::Indicate:
        return QStringLiteral("Indicate");
    case QenB7Globals::Broadcast:
        return QStringLiteral("Broadcast");
    default:
        return QString();
    }
}

QStringList Pipe::typeDisplayNames()
{
    QStringList names;
    for (const PipeTypeNames &type : pipeTypeNames) {
        if (type.displayName)
            names << textOf(type.displayName);
    }
    return names;
}

QStringList Pipe::propertyNames()
{
    QStringList names;
    // A temporary pipe per property makes the list use exactly propertyName's texts, in this
    // property order.
    for (int property : {QenB7Globals::Read, QenB7Globals::WriteWithoutResponse, QenB7Globals::Write,
                         QenB7Globals::Notify, QenB7Globals::Indicate, QenB7Globals::Broadcast})
        names << Pipe(property, false).propertyName();
    return names;
}

double Pipe::period() const
{
    // Without an instance the period is 0, and setPeriod does nothing.
    return m_instance ? m_instance->periodForProperty(m_property) : 0.0;
}

void Pipe::setPeriod(double period)
{
    if (m_instance)
        m_instance->setPeriodForProperty(m_property, period);
}

QString Pipe::directionText(int maxWidth) const
{
    const bool local = isLocal();
    // A broadcast and a local read carry no data across the link, so they show no direction.
    if (m_property == QenB7Globals::Broadcast || (local && m_property == QenB7Globals::Read))
        return QString();

    // Incoming when a local pipe is written or a remote one is not. A local Write gives "← Write",
    // a remote Notify gives "← Notify", and a local Notify gives "Notify →".
    const bool incoming = local == isWriteProperty();
    const QString pattern = incoming ? QStringLiteral("%1 %2").arg(arrowLeft)
                                     : QStringLiteral("%2 %1").arg(arrowRight);
    QString name = propertyName();
    // Measuring needs the GUI application's fonts; headless runs get the
    // whole name.
    if (maxWidth != -1 && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QFontMetrics metrics(QGuiApplication::font());
        // The width left for the name is maxWidth minus the pattern's width, measured while the
        // pattern still holds its "%2" placeholder.
        name = metrics.elidedText(name, Qt::ElideRight, maxWidth - metrics.horizontalAdvance(pattern));
    }
    return pattern.arg(name);
}

QString Pipe::instanceSuffix() const
{
    const AttributeServer *profile = AttributeServer::existingInstance();
    // Without a profile or an instance, or with an index below 1, the suffix is empty; an index of
    // 2 gives "2".
    const int index = profile && m_instance ? profile->duplicateNameIndex(m_instance) : 0;
    return index < 1 ? QString() : QString::number(index);
}

QString Pipe::descriptorSuffix() const
{
    if (!m_descriptor || !m_descriptor->characteristic())
        return QString();
    // Names that differ only where the identifiers do not (case, blank or
    // underscore) would make the same ones.
    const QList<ProfileDescriptor *> descriptors = m_descriptor->characteristic()->profileDescriptors();
    const QString stem = PipeCodeGenerator::nameStem(m_descriptor->name());
    // The suffix is the descriptor's position in its characteristic's list, and only when another
    // descriptor shares its stem. Stems matching at positions 0 and 2 give "0" and "2".
    for (const ProfileDescriptor *other : descriptors) {
        if (other != m_descriptor && PipeCodeGenerator::nameStem(other->name()) == stem)
            return QString::number(descriptors.indexOf(m_descriptor));
    }
    return QString();
}

PipeCodeGenerator Pipe::codeFragment() const
{
    PipeCodeGenerator record;
    // Without an instance the record stays default-constructed.
    if (!m_instance)
        return record;
    const ServiceInstance *serviceInstance = m_instance->serviceInstance();
    if (serviceInstance && serviceInstance->service())
        record.serviceName = serviceInstance->service()->name();
    if (const Characteristic *characteristic = m_instance->characteristic()) {
        record.characteristicName = characteristic->name();
        record.maxDataLength = characteristic->maxDataLength();
        record.usePresentationFormat = characteristic->usePresentationFormat();
        // The format index is copied whether or not usePresentationFormat is set.
        record.formatIndex = characteristic->presentationFormat->format();
    }
    record.instanceSuffix = instanceSuffix();
    record.typeName = typeName();
    record.isLocal = m_instance->local;
    record.number = m_number;
    if (m_descriptor) {
        record.descriptorName = m_descriptor->name();
        record.descriptorSuffix = descriptorSuffix();
    }
    return record;
}

// Searches the local services, then the remote ones, in allPipesOf order, and the first pipe with
// the number wins. Without a profile or a match, the result is a Read pipe with no instance.
Pipe Pipe::pipeByNumber(int number)
{
    if (const AttributeServer *profile = AttributeServer::existingInstance()) {
        for (const QList<ServiceInstance *> &side : {profile->localServices(), profile->remoteServices()}) {
            for (const ServiceInstance *service : side) {
                for (const CharacteristicInstance *instance : service->characteristicInstances()) {
                    for (const Pipe &pipe : allPipesOf(instance)) {
                        if (pipe.number() == number)
                            return pipe;
                    }
                }
            }
        }
    }
    return Pipe(QenB7Globals::Read, false);
}

Pipe Pipe::deviceNamePipe()
{
    // Made on the first call and kept for the rest of the process. Every call returns a fresh Pipe
    // on this same instance.
    static CharacteristicInstance *deviceName = nullptr;
    if (!deviceName) {
        auto *characteristic = new Characteristic(false);
        characteristic->setName(QStringLiteral("Device name"));
        Service gap(false);
        gap.setName(QStringLiteral("Gap"));
        // Neither is added anywhere: the service instance is in no profile
        // and the characteristic instance in no service's list.
        auto *gapInstance = new ServiceInstance(&gap);
        deviceName = new CharacteristicInstance(characteristic, true);
        deviceName->setServiceInstance(gapInstance);
    }
    Pipe pipe(QenB7Globals::Read, false);
    pipe.setCharacteristicInstance(deviceName);
    // The device name pipe always has number 1.
    pipe.setNumber(1);
    return pipe;
}
