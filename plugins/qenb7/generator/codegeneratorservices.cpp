// The GATT database of one side of the profile: services, their includes,
// characteristic definitions, pipes, user descriptions and profile
// descriptors, with the pipe rules of the chip revisions explained to the
// user.

#include "codegenerator.h"

#include "attributeserver.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "presentationformat.h"
#include "profiledescriptor.h"
#include "qenb7globals.h"
#include "service.h"
#include "serviceinstance.h"

#include <vireo_setup.h>

#include <QVector>

// Whose pipe is being assigned, for the messages that name it.
struct CodeGenerator::PipeOwner
{
    QString serviceName;
    QString characteristicName;
    // Decides whether the descriptor name is added to the long-value message in assignPipe.
    bool isDescriptor = false;
    QString descriptorName;
    int maxDataLength = 0;  // of the value the pipe carries
};

namespace {

// assignPipe refuses any pipe number above this.
const int maxPipeNumber = 62;
// 0x2901 sits in the upper 16 bits and base index 1 in the lower 16, the layout that the logs
// split with >> 16 and & 0xFFFF. The broadcast checks in addCharacteristic treat base index 1 as
// the 16-bit base.
const quint32 userDescriptionUuid = 0x2901u << 16 | 1u;

// Gives an empty name when the instance has no service definition.
QString serviceNameOf(const ServiceInstance *service)
{
    return service->service() ? service->service()->name() : QString();
}

QString removeLine(const QString &service, const QString &characteristic)
{
    return QStringLiteral("Remove this pipe from service: %1 characteristic: %2\n").arg(service, characteristic);
}

bool isBeforeRevisionD(const AttributeServer *profile)
{
    return profile->chipRevision() < VIREO_SETUP_REVISION_D;
}

bool isDDevice(const AttributeServer *profile)
{
    return profile->device() == QenB7Globals::QenB7_Dx;
}

} // namespace

bool CodeGenerator::addServicesWithAttributes(const QList<ServiceInstance *> &services, int location,
                                              int *nextPipeNumber, AttributeServer *profile)
{
    // Location 1 is the side shown in column 1 and location 2 the other side. Every service in the
    // list must belong to the requested side; one mismatch aborts the whole call.
    for (ServiceInstance *service : services) {
        const quint32 uuid = m_helper.setupUuid(service->uuid());
        const bool primary = service->isPrimary();
        const bool local = service->isShownInColumn(1);
        if ((local && location != 1) || (!local && location != 2)) {
            m_log << "Location of services not as expected in addServicesWithAttributes()" << Qt::endl;
            return false;
        }

        m_log << "Adding " << (primary ? "primary" : "secondary") << " service with UUID: " << (uuid >> 16)
              << " base index: " << (uuid & 0xFFFF) << " and with location set to: " << location << Qt::endl;
        // The first argument is 1 for a primary service and 2 for a secondary one.
        int status = vireo_setup_add_service(primary ? 1 : 2, uuid, static_cast<uint8_t>(location));
        if (status != VIREO_SETUP_STATUS_SUCCESS)
            return gattCallFailed("Add service failed", status, QStringLiteral("Failed to add service"));

        // The first include that fails aborts the call. The reported message depends only on
        // whether the device is a D device.
        for (ServiceInstance *included : service->includedServices()) {
            const quint32 includedUuid = m_helper.setupUuid(included->uuid());
            m_log << "Adding included service " << (includedUuid >> 16) << " base index: " << (includedUuid & 0xFFFF)
                  << Qt::endl;
            status = vireo_setup_add_included_service(includedUuid);
            if (status == VIREO_SETUP_STATUS_SUCCESS)
                continue;
            m_log << "Add include service failed.";
            if (!isDDevice(profile)) {
                m_log << " Include services is only supported on QenB7 D and newer." << Qt::endl;
                m_helper.reportError(QStringLiteral("Include services is only available on QenB7 D and newer"));
            } else {
                m_log << Qt::endl;
                m_helper.reportError(QStringLiteral("Failed to add include services"));
            }
            return false;
        }

        const QList<CharacteristicInstance *> instances = service->characteristicInstances();
        // For each characteristic in index order, its definition, pipes and user description are
        // added first, then its profile descriptors and their pipes. nextPipeNumber runs through
        // all of these calls.
        for (int index = 0; index < instances.size(); ++index) {
            if (!addCharacteristic(service, uuid, location, nextPipeNumber, profile, index)
                || !addDescriptors(service, location, nextPipeNumber, profile, index))
                return false;
        }
    }
    return true;
}

bool CodeGenerator::addCharacteristic(ServiceInstance *service, quint32 serviceUuid, int location,
                                      int *nextPipeNumber, AttributeServer *profile, int index)
{
    CharacteristicInstance *instance = service->characteristicInstances().at(index);
    const Characteristic *characteristic = instance->characteristic();
    const PresentationFormat *format = characteristic->presentationFormat;
    // Any location other than 1 counts as remote. A remote characteristic gets no default value
    // and a max length of 0.
    const bool remote = location != 1;

    int formatCode = characteristic->usePresentationFormat() ? format->formatCode() : 0;
    const QString valueText = remote ? QString() : characteristic->value();
    const int maxLength = remote ? 0 : characteristic->maxDataLength();

    // The buffer is zero-filled and sized to the max length. qMax keeps the size from going
    // negative.
    QVector<uchar> value(qMax(maxLength, 0), 0);
    int convertedLength = 0;
    // A true return from valueToBytes is treated as failure. Conversion is skipped entirely when
    // the max length is below 1.
    if (maxLength >= 1
        && m_helper.valueToBytes(characteristic->usePresentationFormat(), format->format(), valueText, value.data(),
                                 value.size(), &convertedLength)) {
        m_log << "Conversion of default value for characteristic " << characteristic->name() << " failed"
              << Qt::endl;
        m_helper.reportError(QStringLiteral("Failed to set characteristic definition"));
        return false;
    }

    const quint32 uuid = m_helper.setupUuid(characteristic->uuid());
    const int lengthType = characteristic->attributeLenType();
    // The exponent is reinterpreted as a signed 8-bit value, so 254 becomes -2.
    int exponent = static_cast<qint8>(format->exponent());
    int unit = m_helper.uuid16FromText(format->unit());
    // Only the low byte of the namespace is kept.
    int nameSpace = m_helper.uuid16FromText(format->nameSpace()) & 0xFF;
    int description = m_helper.uuid16FromText(format->description());
    // Force-open is set only for a local characteristic on a D device whose instance asks for it.
    const int forceOpen = location == 1 && isDDevice(profile) && instance->forceOpen() ? 1 : 0;
    // Without a presentation format, all format fields are sent as zero. A remote characteristic
    // additionally zeroes the format code, exponent and unit.
    if (formatCode == 0)
        exponent = unit = nameSpace = description = 0;
    if (remote)
        formatCode = exponent = unit = 0;
    // The initial length never exceeds the max length; a converted length of 5 with a max length
    // of 3 sends 3.
    const int size = qMin(convertedLength, maxLength);

    m_log << "Adding characteristic with uuid: " << (uuid >> 16) << "base: " << (uuid & 0xFFFF)
          << " maxdatalength: " << QString::number(maxLength) << " attribute_len_type:" << lengthType
          << " description format code: " << formatCode << " exponent: " << exponent << " unit: " << unit
          << " namespace: " << nameSpace << " descriptor: " << description
          << " size of default value: " << QString::number(size) << " default value: " << characteristic->value()
          << " forceToOpen " << forceOpen << Qt::endl;
    // A null value pointer is passed when there is no stored value.
    const int status = vireo_setup_add_char_definition(
        uuid, static_cast<uint16_t>(maxLength), static_cast<uint8_t>(lengthType), static_cast<uint8_t>(formatCode),
        static_cast<int8_t>(exponent), static_cast<uint16_t>(unit), static_cast<uint8_t>(nameSpace),
        static_cast<uint16_t>(description), static_cast<uint16_t>(size), maxLength > 0 ? value.constData() : nullptr,
        static_cast<uint8_t>(forceOpen));
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return gattCallFailed("Add char definition failed", status,
                              QStringLiteral("Failed to set characteristic definition"));

    PipeOwner owner;
    owner.serviceName = serviceNameOf(service);
    owner.characteristicName = characteristic->name();
    owner.maxDataLength = maxLength;
    for (const Pipe &pipe : instance->pipes()) {
        const int type = pipe.pipeType();
        // The broadcast checks run in order: primary service, then 16-bit service, then 16-bit
        // characteristic. Only the first one that fails is reported.
        if (type == Pipe::TxBroadcast) {
            QString refusal;
            if (!service->isPrimary())
                refusal = QStringLiteral("Broadcast pipe not supported on a secondary service\n")
                    + removeLine(owner.serviceName, owner.characteristicName)
                    + QStringLiteral("Or make service primary ");
            else if ((serviceUuid & 0xFFFF) != 1)
                refusal = QStringLiteral("Broadcast pipe not supported on a service with 128 bits\n")
                    + removeLine(owner.serviceName, owner.characteristicName)
                    + QStringLiteral("Or make service 16 bit ");
            else if ((uuid & 0xFFFF) != 1)
                refusal = QStringLiteral("Broadcast pipe not supported on a characteristic with 128 bits\n")
                    + removeLine(owner.serviceName, owner.characteristicName)
                    + QStringLiteral("Or make characteristic 16 bit ");
            if (!refusal.isEmpty()) {
                m_helper.reportError(refusal);
                return false;
            }
        }
        // Pipes are numbered in the order instance->pipes() lists them.
        if (!assignPipe(pipe, characteristic->uuid().value(), owner, profile->chipRevision(), nextPipeNumber))
            return false;
    }

    // An empty user description is still logged but adds no descriptor.
    if (characteristic->hasUserDescription()) {
        const QByteArray text = characteristic->userDescription().toUtf8();
        m_log << "Adding user description: " << characteristic->userDescription() << " to characteristic: "
              << characteristic->name() << " forceToOpen " << 0 << Qt::endl;
        if (!text.isEmpty()) {
            // Both the max length and the initial length are the UTF-8 byte count of the text, and
            // the length type is 1.
            const int descriptionStatus = vireo_setup_add_char_descriptor(
                userDescriptionUuid, static_cast<uint16_t>(text.size()), 1, static_cast<uint16_t>(text.size()),
                reinterpret_cast<const uint8_t *>(text.constData()), 0);
            if (descriptionStatus != VIREO_SETUP_STATUS_SUCCESS)
                return gattCallFailed("Add user description failed", descriptionStatus,
                                      QStringLiteral("Failed to set characteristic descriptor"));
        }
    }
    return true;
}

bool CodeGenerator::addDescriptors(ServiceInstance *service, int location, int *nextPipeNumber,
                                   AttributeServer *profile, int index)
{
    CharacteristicInstance *instance = service->characteristicInstances().at(index);
    const Characteristic *characteristic = instance->characteristic();
    for (ProfileDescriptor *descriptor : characteristic->profileDescriptors()) {
        const QString defaultValue = descriptor->defaultValue();
        // The buffer has at least one byte, so value.data() points to storage even for an empty
        // default. The capacity handed to valueToBytes is the text's character count.
        QVector<uchar> value(qMax(1, defaultValue.size()), 0);
        int length = 0;
        if (m_helper.valueToBytes(false, 0, defaultValue, value.data(), defaultValue.size(), &length)) {
            m_log << "Conversion of default value for characteristic " << characteristic->name() << " failed"
                  << Qt::endl;
            m_helper.reportError(QStringLiteral("Failed to set characteristic definition"));
            return false;
        }
        // The same force-open rule as for characteristics: local side, D device, and the
        // descriptor asks for it.
        const int forceOpen = location == 1 && isDDevice(profile) && descriptor->isForceOpen() ? 1 : 0;
        const quint32 uuid = m_helper.setupUuid(descriptor->uuid());
        m_log << "Calling vireo_setup_add_char_descriptor with uuid: " << (uuid >> 16) << "Base" << (uuid & 0xFFFF)
              << " max_data_len: " << descriptor->maxDataLength()
              << " attribute_len_type: " << descriptor->attributeLenType() << " init_data_len: " << length
              << " p_init_data:" << defaultValue << " forceToOpen " << forceOpen << Qt::endl;
        const int status = vireo_setup_add_char_descriptor(
            uuid, static_cast<uint16_t>(descriptor->maxDataLength()),
            static_cast<uint8_t>(descriptor->attributeLenType()), static_cast<uint16_t>(length), value.constData(),
            static_cast<uint8_t>(forceOpen));
        if (status != VIREO_SETUP_STATUS_SUCCESS)
            return gattCallFailed("", status, QStringLiteral("Failed to add char descriptor"));

        const QList<Pipe> pipes = descriptor->pipes();
        const QString serviceName = serviceNameOf(service);
        // On the remote side, a descriptor with pipes requires its characteristic to have at least
        // one pipe of its own.
        if (location == 2 && !pipes.isEmpty() && instance->pipes().isEmpty()) {
            m_helper.reportError(
                QStringLiteral("You have to add a pipe to service: %1 characteristic: %2 \n")
                    .arg(serviceName, characteristic->name())
                + QStringLiteral("Because you have a pipe in descriptor: %1\n").arg(descriptor->name()));
            return false;
        }
        PipeOwner owner;
        owner.serviceName = serviceName;
        owner.characteristicName = characteristic->name();
        owner.isDescriptor = true;
        owner.descriptorName = descriptor->name();
        owner.maxDataLength = descriptor->maxDataLength();
        for (const Pipe &pipe : pipes) {
            // Checked per pipe, so a descriptor without pipes passes on chips before revision D.
            if (isBeforeRevisionD(profile)) {
                m_helper.reportError(
                    QStringLiteral("Pipes not supported on characteristic descriptors on devices earlier than Dx.\n")
                    + QStringLiteral("Remove this pipe from service: %1 characteristic: %2 descriptor: %3\n")
                          .arg(serviceName, characteristic->name(), descriptor->name())
                    + QStringLiteral("Or use QenB7 Dx and later "));
                return false;
            }
            if (!assignPipe(pipe, descriptor->uuid().value(), owner, profile->chipRevision(), nextPipeNumber))
                return false;
        }
    }
    return true;
}

bool CodeGenerator::gattCallFailed(const char *failure, int status, const QString &message)
{
    // A "too big" status replaces the caller's message. Whatever stepDone returns is passed back
    // to the caller.
    return stepDone(status, failure,
                    status == VIREO_SETUP_STATUS_TOO_BIG ? QStringLiteral("Setup is too big.") : message);
}

bool CodeGenerator::assignPipe(const Pipe &pipe, const QString &uuidText, const PipeOwner &owner, int revision,
                               int *nextPipeNumber)
{
    const int pipeType = pipe.pipeType();
    m_log << "Defining pipe with id: " << *nextPipeNumber << "UUID: " << uuidText << "pipe type: " << pipeType
          << Qt::endl;
    quint8 number = 255;
    const int status = vireo_setup_assign_pipe(static_cast<uint16_t>(pipeType), &number);
    // A pipe-type status on revision D or later is not handled here; it falls through to the
    // generic failure below.
    if (status == VIREO_SETUP_STATUS_PIPE_TYPE && revision < VIREO_SETUP_REVISION_D) {
        m_helper.reportError(QStringLiteral("Pipe %1 not supported on Bx and Cx\n").arg(pipe.typeDisplayName())
                             + removeLine(owner.serviceName, owner.characteristicName)
                             + QStringLiteral("Or select QenB7 D as device "));
        return false;
    }
    // Likewise, the long-value status with a max length of 20 or less ends in the generic failure.
    if (status == VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE && owner.maxDataLength > 20) {
        logFailure("Assign pipe failed", status);
        QString message = QStringLiteral("It is not supported to add pipes to a characteristic with datasize higher "
                                         "then 20 bytes\n")
            + QStringLiteral("Service : ") + owner.serviceName + QStringLiteral("Characteristic: ")
            + owner.characteristicName;
        if (owner.isDescriptor)
            message += QStringLiteral("Descriptor:") + owner.descriptorName;
        m_helper.reportError(message + QStringLiteral("\n"));
        return false;
    }
    if (status != VIREO_SETUP_STATUS_SUCCESS) {
        logFailure("Assign pipe failed", status);
        m_helper.reportError(QStringLiteral("Failed to assign pipe"));
        return false;
    }
    // The number the setup library hands back must equal the running counter. Any gap fails the
    // step.
    if (number != *nextPipeNumber) {
        m_log << "The given pipenumber from assign_pipe was not as expeded. Expected: "
              << QString::number(*nextPipeNumber) << ", but got: " << int(number) << Qt::endl
              << "Return code: " << 0 << Qt::endl;
        m_helper.reportError(QStringLiteral("Failed to assign pipe"));
        return false;
    }
    // Checked only after the match with the counter, so the 63rd number (63) fails.
    if (number > maxPipeNumber) {
        m_log << "Too many pipes, maximum allowed is 62" << Qt::endl;
        m_helper.reportError(QStringLiteral("Too many pipes, maximum allowed is 62"));
        return false;
    }
    *nextPipeNumber = number + 1;
    return true;
}
