// The setup call sequence: one vireo_setup call per setting group, in the
// order the library expects, each logged before or after the call as the
// log's readers know it.

#include "codegenerator.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "serviceinstance.h"

#include <vireo_setup.h>

#include <QObject>
#include <QVariant>
#include <QVector>

namespace {

// Every step that leaves older chips out compares profile->chipRevision() against this value.
// AttributeServer::chipRevision returns 1 for Bx, 2 for Cx and 3 for any other device.
const int revisionD = VIREO_SETUP_REVISION_D;

// Lengths and counts go to vireo_setup as single bytes: larger ones are
// passed as 255, which the library refuses, rather than wrapped round to a
// smaller value it would take.
quint8 byteCount(int count)
{
    // qBound clamps before the cast, so -3 becomes 0 and 300 becomes 255; a plain cast would turn
    // 300 into 44 (300 & 0xFF).
    return static_cast<quint8>(qBound(0, count, 255));
}

// The six advertising packets in the order the selection calls take them.
struct Packet
{
    int mode;
    int part;
};

// The index order matters. Both select calls and selectFields read indices 0-1 as bonded, 2-3 as
// general and 4-5 as broadcast, each pair as data then scan response.
const Packet packets[6] = {
    {DeviceSettings::AdvertisingModeBonded, DeviceSettings::AdvertisingPartData},
    {DeviceSettings::AdvertisingModeBonded, DeviceSettings::AdvertisingPartScanResponse},
    {DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartData},
    {DeviceSettings::AdvertisingModeGeneral, DeviceSettings::AdvertisingPartScanResponse},
    {DeviceSettings::AdvertisingModeBroadcast, DeviceSettings::AdvertisingPartData},
    {DeviceSettings::AdvertisingModeBroadcast, DeviceSettings::AdvertisingPartScanResponse},
};

} // namespace

void CodeGenerator::logFailure(const char *failure, int code)
{
    // This only writes to m_log. Callers report the error to the user separately through m_helper.
    m_log << failure << " Return code: " << code << Qt::endl;
}

// This is the common tail of most steps. It returns true on success; otherwise it logs the failure
// with its status and reports message. The false return stops runSetup's && chain, so no later
// step is called.
bool CodeGenerator::stepDone(int status, const char *failure, const QString &message)
{
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    logFailure(failure, status);
    m_helper.reportError(message);
    return false;
}

bool CodeGenerator::runSetup(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware)
{
    // The order of this chain is the order in which the library receives the calls. The ||
    // short-circuits, so a failed step leaves every later step uncalled.
    if (!setupInit(profile, gap, hardware) || !setupDeviceNamePipe(profile, gap) || !setupWhitelist(profile, gap)
        || !setupDeviceName(gap) || !setupSecurity(profile, gap) || !setupWindowLimit(profile, hardware)
        || !setupActiveSignalAndTxPower(gap, hardware) || !setupPpcp(gap) || !setupVendorUuids(profile))
        return false;
    // When the device name has a local pipe it takes pipe 1, and characteristic pipes start at 2;
    // otherwise they start at 1. AttributeServer::numberPipes uses the same rule, so both sides
    // agree on the numbers.
    int nextPipeNumber = gap->localPipeOnDeviceName() ? 2 : 1;
    // Local services are added before remote ones, and both calls get the same nextPipeNumber by
    // pointer, so they draw on one running count. The advertising steps come only after every
    // service is in.
    return addServicesWithAttributes(profile->localServices(), 1, &nextPipeNumber, profile)
        && addServicesWithAttributes(profile->remoteServices(), 2, &nextPipeNumber, profile)
        && setupCustomAdTypes(profile, gap) && setupCustomAdFields(profile, gap) && setupServiceUuids(gap)
        && setupAdFields(gap);
}

bool CodeGenerator::setupInit(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware)
{
    const int revision = profile->chipRevision();
    m_log << "Generating code" << Qt::endl;
    m_log << "Calling init with format code set to:" << revision << " Security set to:  " << gap->securityLevel
          << Qt::endl;
    // The appearance text becomes a 16-bit UUID, which is logged and then narrowed to uint16_t for
    // init.
    const int appearance = m_helper.uuid16FromText(gap->appearance.value());
    m_log << "Init called with apperance:" << appearance << Qt::endl;
    m_log << "Init called with with clocksource:  " << hardware->clockSource
          << " Clock accuracy: " << hardware->clockAccuracy
          << " 16MHz clock bypass setting set to " << hardware->hfClkSource << Qt::endl;
    m_log << "Init called with dcdc converter enable set to " << hardware->dcDcConverter << Qt::endl;
    m_log << "Init called with devicenamewritelength " << gap->deviceNameWriteLength() << Qt::endl;

    // The array order matches the order of the log lines above: clock source, accuracy, 16MHz
    // bypass, then DC/DC.
    const int words[4] = {hardware->clockSource, hardware->clockAccuracy, hardware->hfClkSource,
                          hardware->dcDcConverter};
    // The revision and security level are narrowed by a plain cast. Only the name write length
    // goes through byteCount, so a length of 300 is sent as 255.
    const int status = vireo_setup_init(static_cast<uint8_t>(revision), static_cast<uint8_t>(gap->securityLevel),
                                        static_cast<uint16_t>(appearance), words,
                                        byteCount(gap->deviceNameWriteLength()));
    return stepDone(status, "Init failed", QStringLiteral("Failed to init."));
}

bool CodeGenerator::setupDeviceNamePipe(AttributeServer *profile, DeviceSettings *gap)
{
    if (profile->chipRevision() < revisionD) {
        m_log << "Not calling assignPipeex on chips earlier then D revision" << Qt::endl;
        return true;
    }
    // A pipe is assigned only when the name is writable (length > 0) and a local pipe is asked
    // for. Those are the same conditions under which runSetup starts numbering at 2.
    if (gap->deviceNameWriteLength() <= 0 || !gap->localPipeOnDeviceName())
        return true;

    // The 16-bit UUID goes in the upper half and type 1 in the lower: 0x2A00 << 16 | 1 =
    // 0x2A000001. setupServiceUuids logs packed UUIDs by the same two halves.
    const quint32 deviceNameUuid = 0x2A00u << 16 | 1u;
    quint8 number = 0;
    // number starts at 0 and is logged even when the call fails.
    const int status = vireo_setup_assign_pipe_ex(deviceNameUuid, VIREO_SETUP_PIPE_SET, &number);
    m_log << "Calling assign_pipe_ex with uuid.type " << 1 << " uuid.value " << 0x2A00 << "pipe type "
          << VIREO_SETUP_PIPE_SET << " got number: " << int(number) << Qt::endl;
    return stepDone(status, "Assign pipe to deviceName failed", QStringLiteral("Failed to add pipe to device name."));
}

bool CodeGenerator::setupWhitelist(AttributeServer *profile, DeviceSettings *gap)
{
    if (profile->chipRevision() < revisionD) {
        m_log << "Not calling whitelistdisable on chips earlier then D revision" << Qt::endl;
        return true;
    }
    // Security level 0 skips the call. Any other level disables the whitelist with the argument 1.
    if (gap->securityLevel == 0)
        return true;
    m_log << "Calling whitelistdisable with:" << 1 << Qt::endl;
    const int status = vireo_setup_gap_set_whitelist_disable(1);
    return stepDone(status, "Set whitelistdisable failed", QStringLiteral("Failed to call whitelist disable."));
}

bool CodeGenerator::setupDeviceName(DeviceSettings *gap)
{
    // The length sent is the UTF-8 byte count, not the character count: "Café" is 5 bytes. Above
    // 255 bytes the length is clamped while the pointer still covers the whole name.
    const QByteArray name = gap->deviceName.toUtf8();
    m_log << "gap_set_device_name name: " << name << "short length: " << gap->shortNameLength()
          << "length: " << name.size() << Qt::endl;
    const int status = vireo_setup_gap_set_device_name(byteCount(name.size()), byteCount(gap->shortNameLength()),
                                                       reinterpret_cast<const uint8_t *>(name.constData()));
    return stepDone(status, "gap_set_device_name failed", QStringLiteral("Failed to set the device name"));
}

bool CodeGenerator::setupSecurity(AttributeServer *profile, DeviceSettings *gap)
{
    // Before revision D, the auth, io, bond-timeout and request-delay values are sent as 0. The
    // key sizes are always sent, and oob is 0 in every case.
    const bool revisionDSettings = profile->chipRevision() >= revisionD;
    const int authentication = revisionDSettings ? gap->authenticationReq() : 0;
    const int ioCapabilities = revisionDSettings ? gap->ioCapabilities() : 0;
    const int bondTimeout = revisionDSettings ? gap->bondTimeout() : 0;
    const int requestDelay = revisionDSettings ? gap->securityRequestDelay() : 0;
    m_log << "vireo_setup_sec_set_params called with: " << " auth_req: " << authentication
          << " io caps: " << ioCapabilities << " oob: " << 0 << " minimum size: " << gap->minimumKeySize
          << " maximum key size: " << gap->maximumKeySize << " bond timeout: " << bondTimeout
          << " security request delay: " << requestDelay << Qt::endl;
    const int status = vireo_setup_sec_set_params(
        static_cast<uint8_t>(authentication), static_cast<uint8_t>(ioCapabilities), 0,
        static_cast<uint8_t>(gap->minimumKeySize), static_cast<uint8_t>(gap->maximumKeySize),
        static_cast<uint16_t>(bondTimeout), static_cast<uint8_t>(requestDelay));
    return stepDone(status, "vireo_setup_sec_set_params failed", QStringLiteral("Failed to set security parameters"));
}

bool CodeGenerator::setupWindowLimit(AttributeServer *profile, HardwareSettings *hardware)
{
    if (profile->chipRevision() < revisionD)
        return true;
    // With limiting off, both limit and threshold stay 255. The third argument, logged as the auto
    // off counter, is 255 either way.
    int limit = 255;
    int threshold = 255;
    if (hardware->dynamicWindowLimitingEnabled) {
        limit = hardware->windowLimit();
        threshold = HardwareSettings::droppedPacketThreshold();
    } else {
        m_log << "Disabeling window limiting" << Qt::endl;
    }
    m_log << "vireo_setup_hw_set_window_limit called with: " << " limit set to: " << limit
          << " auto off counter set to: " << 255 << " dropedPacketThreshold set to: " << threshold << Qt::endl;
    const int status = vireo_setup_hw_set_window_limit(static_cast<uint8_t>(limit), static_cast<uint8_t>(threshold),
                                                       255);
    // Unlike stepDone, this failure path does not log the return code.
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    m_log << "vireo_setup_hw_set_window_limit failed" << Qt::endl;
    m_helper.reportError(QStringLiteral("Failed to set dynamic window limiting"));
    return false;
}

bool CodeGenerator::setupActiveSignalAndTxPower(DeviceSettings *gap, HardwareSettings *hardware)
{
    m_log << "hw_set_active_signal  called with mode: " << hardware->activeSignalModeIndex
          << " and distaceToTick: " << int(hardware->activeSignalToTickDistance) << Qt::endl;
    int status = vireo_setup_hw_set_active_signal(static_cast<uint8_t>(hardware->activeSignalModeIndex),
                                                  hardware->activeSignalToTickDistance);
    if (!stepDone(status, "vireo_setup_hw_set_active_signal failed", QStringLiteral("Failed to set active signal")))
        return false;

    // Qt::hex persists on m_log after this line. The ppcp values, vendor table bytes and other
    // integers logged later in the run therefore print in hexadecimal.
    m_log << Qt::dec << "hw_ad_set_tx_power  called with inital power: " << hardware->initialTxPower
          << " and gain set to: " << int(gap->txPowerLevelOffset()) << Qt::endl
          << Qt::hex;
    status = vireo_setup_hw_ad_set_tx_power(static_cast<uint8_t>(hardware->initialTxPower),
                                            gap->txPowerLevelOffset());
    return stepDone(status, "hw_ad_set_tx_power failed", QStringLiteral("Failed to set hardware power"));
}

bool CodeGenerator::setupPpcp(DeviceSettings *gap)
{
    // Only the low 16 bits of the slave latency are kept: 70000 becomes 4464. The array order is
    // min, max, latency, timeout multiplier, as logged below.
    const uint16_t ppcp[4] = {gap->minimumConnectionInterval, gap->maximumConnectionInterval,
                              static_cast<uint16_t>(gap->slaveLatency & 0xFFFF), gap->timeoutMultiplier};
    m_log << "vireo_setup_gap_set_ppcp  called with inital minimum: " << ppcp[0] << " maximum " << ppcp[1]
          << " slave latency: " << ppcp[2] << " timeout multiplier: " << ppcp[3] << Qt::endl;
    const int status = vireo_setup_gap_set_ppcp(ppcp);
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    logFailure("vireo_setup_gap_set_ppcp failed", status);
    // The library's status alone decides failure. The interval comparison only picks the more
    // specific message.
    if (gap->maximumConnectionInterval < gap->minimumConnectionInterval)
        m_helper.reportError(QStringLiteral("Failed to set ppcp, minimum connection interval can not be higher "
                                            "then maximum connection interval"));
    else
        m_helper.reportError(QStringLiteral("Failed to set ppcp"));
    return false;
}

bool CodeGenerator::setupVendorUuids(AttributeServer *profile)
{
    // Revision B chips, and profiles with no vendor bases, skip the call and succeed.
    if (profile->chipRevision() == VIREO_SETUP_REVISION_B || m_vendorBases.isEmpty())
        return true;

    // Row i holds base i's 32 digits read from the right, two at a time.
    QVector<uint8_t> table(m_vendorBases.size() * 16, 0);
    m_log << "Printout of table passed to " << "vireo_setup_assign_vs_uuids" << "\n";
    for (int row = 0; row < m_vendorBases.size(); ++row) {
        const QString digits = m_vendorBases.at(row)->base;
        m_log << "\tNr: " << QString::number(row) << ": ";
        for (int i = 0; i < 16; ++i) {
            // Byte i takes the two digits ending 2i from the right. For 32 digits, i = 0 reads
            // digits 30-31 and i = 15 reads digits 0-1. A shorter base leaves its high bytes 0
            // once position goes below 0. With an odd length, position -1 also gives 0, so the
            // leading digit is not taken. Non-hex digits read as 0.
            const int position = digits.size() - 2 * (i + 1);
            const uint value = position >= 0 ? digits.mid(position, 2).toUInt(nullptr, 16) : 0;
            table[row * 16 + i] = static_cast<uint8_t>(value);
            m_log << value << " ";
        }
        m_log << "\n";
    }
    // m_vendorBases.size() is clamped through byteCount. The table holds 16 bytes per base, row
    // after row.
    const int status = vireo_setup_assign_vs_uuids(byteCount(m_vendorBases.size()), table.constData());
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    // TOO_BIG gets its own log line and message, and no return code is logged. Every other status
    // goes through logFailure.
    if (status == VIREO_SETUP_STATUS_TOO_BIG) {
        m_log << "vireo_setup_assign_vs_uuids with status vireo_setup_status_too_big" << Qt::endl;
        m_helper.reportError(QStringLiteral("Too many vendors specific uuids was added."));
    } else {
        logFailure("vireo_setup_assign_vs_uuids failed", status);
        m_helper.reportError(QStringLiteral("Failed to add vendor specific uuids"));
    }
    return false;
}

bool CodeGenerator::setupCustomAdTypes(AttributeServer *profile, DeviceSettings *gap)
{
    if (profile->chipRevision() < revisionD) {
        m_log << "Not adding custom ad types on earlier then Dx revision" << Qt::endl;
        return true;
    }
    const QVector<QObject *> holders = gap->customAdTypes();
    // With fewer than two holders nothing is added. When type 2 is in use, both holders are added,
    // 1 before 2. When only type 1 is in use, only the first is added.
    if (holders.size() < 2)
        return true;
    if (gap->isCustomAdTypeUsed(2))
        return addCustomAdType(holders.at(0), 1) && addCustomAdType(holders.at(1), 2);
    if (gap->isCustomAdTypeUsed(1))
        return addCustomAdType(holders.at(0), 1);
    return true;
}

bool CodeGenerator::addCustomAdType(QObject *holder, int n)
{
    bool ok = false;
    const uint type = holder->property("adType").toUInt(&ok);
    // An adType that is not numeric or is above 0xFF is sent as 0; "300" gives 0.
    const quint8 adType = ok && type <= 0xFF ? static_cast<quint8>(type) : 0;
    const QString valueText = holder->property("adValue").toString();
    // The buffer has one zero-filled byte per character of the text, and at least one byte. length
    // starts at 0 and is passed to hexToBytes by pointer.
    QVector<uchar> value(qMax(1, valueText.size()), 0);
    int length = 0;
    m_helper.hexToBytes(valueText, value.data(), value.size(), &length);

    // The call comes before the log line, so that line is written whatever the status.
    const int status = vireo_setup_ad_add_custom_type(adType, byteCount(length), value.constData());
    m_log << "Calling: vireo_setup_ad_add_custom_type with ad type:" << int(adType) << " size: " << length
          << " value: " << valueText << Qt::endl;
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    m_log << "vireo_setup_ad_add_custom_type failed, retval:" << status << Qt::endl;
    if (status == VIREO_SETUP_STATUS_AD_TYPE)
        m_helper.reportError(QStringLiteral("Adverisement type Custom %1 has a invalid type").arg(n));
    else
        m_helper.reportError(QStringLiteral("Failed add custom ad type %1").arg(n));
    return false;
}

bool CodeGenerator::setupCustomAdFields(AttributeServer *profile, DeviceSettings *gap)
{
    if (profile->chipRevision() < revisionD) {
        m_log << "Not selecting custom ad fields on earlier then Dx revision" << Qt::endl;
        return true;
    }
    // These masks are bytes for this call. shown widens them to quint32 so that selectFields can
    // log them with the same signature as setupAdFields.
    uint8_t masks[6];
    quint32 shown[6];
    for (int i = 0; i < 6; ++i) {
        masks[i] = gap->customBitmapValue(packets[i].mode, packets[i].part);
        shown[i] = masks[i];
    }
    // The lambda passes pointers into masks while selectFields logs shown, a separate array.
    // Whatever the call leaves in masks never reaches the failure log.
    return selectFields("vireo_setup_ad_select_custom_fields", shown, [&masks] {
        return vireo_setup_ad_select_custom_fields(&masks[0], &masks[1], &masks[2], &masks[3], &masks[4], &masks[5]);
    }, QStringLiteral("Something was wrong with the custom advertising packet"));
}

bool CodeGenerator::setupServiceUuids(DeviceSettings *gap)
{
    // Each advertised or solicited service UUID is packed by setupUuid. The log below prints the
    // upper 16 bits, then the lower 16 bits after "Base:".
    QVector<quint32> local;
    QVector<quint32> remote;
    for (ServiceInstance *service : qAsConst(gap->servicesToAdvertise))
        local.append(m_helper.setupUuid(service->uuid()));
    for (ServiceInstance *service : qAsConst(gap->servicesToSolicit))
        remote.append(m_helper.setupUuid(service->uuid()));

    m_log << "vireo_setup_ad_set_svcuuids: " << Qt::endl;
    const auto logTable = [this](const char *count, const char *uuids, const QVector<quint32> &table) {
        m_log << count << QString::number(table.size()) << uuids;
        for (const quint32 uuid : table)
            m_log << " " << (uuid >> 16) << " Base: " << (uuid & 0xFFFF);
        m_log << Qt::endl;
    };
    logTable("\tNumber of local: ", " local uuids: ", local);
    logTable("\tNumber of remote: ", " remote uuids: ", remote);

    // Both counts are clamped to 255 through byteCount, while the pointers cover the full lists.
    const int status = vireo_setup_ad_set_svcuuids(byteCount(local.size()), local.constData(),
                                                   byteCount(remote.size()), remote.constData());
    return stepDone(status, "vireo_setup_ad_set_svcuuids failed", QStringLiteral("Failed to set services to soliciate and advertise"));
}

bool CodeGenerator::setupAdFields(DeviceSettings *gap)
{
    uint32_t masks[6];
    for (int i = 0; i < 6; ++i)
        masks[i] = static_cast<uint32_t>(gap->effectiveAdBitmap(packets[i].mode, packets[i].part));
    // Here the same array is logged and passed to the call. The failure log in selectFields
    // therefore shows the masks as they stand after the call.
    return selectFields("vireo_setup_ad_select_fields", masks, [&masks] {
        return vireo_setup_ad_select_fields(&masks[0], &masks[1], &masks[2], &masks[3], &masks[4], &masks[5]);
    }, QStringLiteral("Something was wrong with the advertising packet"));
}

// This is shared by both field-selection steps. It logs the six masks, runs call, and turns a
// failed status into one reported error.
bool CodeGenerator::selectFields(const char *function, const quint32 masks[6], const std::function<int()> &call,
                                 const QString &otherwise)
{
    // The packets in the log: general, bonded, broadcast.
    m_log << "Calling " << function << " with " << Qt::endl;
    // The log order is general, bonded, broadcast, so indices 2-3 print first, then 0-1, then 4-5,
    // following the packets table.
    m_log << "\t gmfields: " << masks[2] << "scan response " << masks[3] << Qt::endl;
    m_log << "\t bonded: " << masks[0] << "scan response " << masks[1] << Qt::endl;
    m_log << "\t brodcast: " << masks[4] << "scan response " << masks[5] << Qt::endl;
    const int status = call();
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        return true;
    m_log << function << " failed, gmfeilds is now: " << masks[2] << "bonded fields is now: " << masks[0]
          << " Return code: " << status << Qt::endl;
    // TOO_BIG always gets the fixed size message. Any other failure uses the caller's text.
    m_helper.reportError(status == VIREO_SETUP_STATUS_TOO_BIG ? QStringLiteral("Advertising packet was to big")
                                                              : otherwise);
    return false;
}
