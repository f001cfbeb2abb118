#pragma once

#include "uuidvireo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class QObject;
class QTextStream;
class QXmlStreamReader;
class QXmlStreamWriter;
class ServiceInstance;

// The GAP settings of the QenB7 profile: the device name and how it may be
// written and advertised, the appearance, security, the preferred connection
// parameters, and what the advertising and scan response packets of the
// three advertising modes carry. The pages write into it field by field, the
// setup generator reads it, and the profile file stores it as its
// "Gapsettings" element. One process-wide object; the GAP page deletes it.
//
// A plain value: the pages take snapshot copies. A copy shares the two
// custom AD type holders with the object it was copied from; the last
// object that holds them deletes them.
class DeviceSettings
{
public:
    // Mode and part arguments of the advertising accessors.
    enum AdvertisingMode {
        AdvertisingModeGeneral = 0,
        AdvertisingModeBonded = 1,
        AdvertisingModeBroadcast = 2
    };
    enum AdvertisingPart {
        AdvertisingPartData = 0,
        AdvertisingPartScanResponse = 1
    };
    // Bit numbers of the advertising bitmaps, as the setup library takes them.
    enum AdField {
        AdFieldServices16Complete = 0,
        AdFieldServices16Incomplete = 1,
        AdFieldServices128Complete = 2,
        AdFieldServices128Incomplete = 3,
        AdFieldCompleteLocalName = 4,
        AdFieldShortenedLocalName = 5,
        AdFieldTxPowerLevel = 6,
        AdFieldSlaveConnectionIntervalRange = 8,
        AdFieldSolicitation16 = 10,
        AdFieldSolicitation128 = 11,
        AdFieldServiceData = 12,
        AdFieldNeverSent = 13,
        AdFieldCustomAdTypes = 14
    };

    // Made on first use with the defaults; the GAP page deletes it.
    static DeviceSettings *instance();
    // The process-wide object, or null while there is none (makes nothing).
    static DeviceSettings *existingInstance();

    // Two fresh custom AD type holders, then the defaults.
    DeviceSettings();
    DeviceSettings(const DeviceSettings &) = default;
    DeviceSettings &operator=(const DeviceSettings &) = default;
    // Clears the process-wide pointer when this is the instance; a copy
    // leaves it alone.
    ~DeviceSettings();

    // Every field to its default, both service lists emptied, all twelve
    // bitmaps 0. The custom AD type holders keep their properties.
    void setDefaults();

    int deviceNameWriteLength() const { return m_deviceNameWriteLength; }
    void setDeviceNameWriteLength(int length) { m_deviceNameWriteLength = length; }
    bool localPipeOnDeviceName() const { return m_localPipeOnDeviceName; }
    void setLocalPipeOnDeviceName(bool on) { m_localPipeOnDeviceName = on; }
    qint8 txPowerLevelOffset() const { return m_txPowerLevelOffset; }
    void setTxPowerLevelOffset(qint8 offset) { m_txPowerLevelOffset = offset; }
    int authenticationReq() const { return m_authenticationReq; }
    void setAuthenticationReq(int requirement) { m_authenticationReq = requirement; }
    int ioCapabilities() const { return m_ioCapabilities; }
    void setIoCapabilities(int capabilities) { m_ioCapabilities = capabilities; }
    quint16 bondTimeout() const { return m_bondTimeout; }
    void setBondTimeout(quint16 seconds) { m_bondTimeout = seconds; }
    quint8 securityRequestDelay() const { return m_securityRequestDelay; }
    void setSecurityRequestDelay(quint8 seconds) { m_securityRequestDelay = seconds; }

    // UTF-8 of the first deviceNameShortLength characters of the name (the
    // whole name when it is shorter), and its length in bytes.
    QByteArray shortName() const;
    int shortNameLength() const;
    static QByteArray toUtf8(const QString &text);
    static int utf8Length(const QString &text);

    // The largest slave latency the preferred maximum connection interval
    // and supervision timeout allow: 255 when either has no specific value
    // (or the interval is 0), 0 when the timeout is shorter than two
    // intervals, at most 255.
    quint8 maxSlaveLatency() const;

    // Advertising fields by mode (AdvertisingMode) and part
    // (AdvertisingPart). A mode, part or custom type number out of range
    // changes nothing and gives null, false or 0.
    quint32 *advertisingBitmap(int mode, int part);
    bool isAdvertised(int mode, int part, int bit) const;
    // Note the argument order: bit, part, on, mode.
    void setAdvertised(int bit, int part, bool on, int mode);
    quint8 *customBitmap(int mode, int part);
    quint8 customBitmapValue(int mode, int part) const;
    // Custom AD types count from 1.
    bool isCustomAdvertised(int mode, int part, int n) const;
    void setCustomAdvertised(int n, int part, bool on, int mode);
    // Some packet selects custom AD type n.
    bool isCustomAdTypeUsed(int n) const;
    // The two holders, type 1 first, with the dynamic properties "adType"
    // (the AD type number) and "adValue" (the value text), each invalid
    // until first set.
    QVector<QObject *> customAdTypes() const;
    void setCustomAdType(int n, quint8 type);
    void setCustomAdValue(int n, const QString &value);

    // The services to advertise and to solicit split by UUID base: 16-bit
    // ones on the Bluetooth base, 128-bit ones on a vendor base; a service
    // whose base has left the base list is in neither.
    QList<ServiceInstance *> servicesToAdvertise16() const;
    QList<ServiceInstance *> servicesToAdvertise128() const;
    QList<ServiceInstance *> servicesToSolicit16() const;
    QList<ServiceInstance *> servicesToSolicit128() const;
    // Drops the service from both lists; the profile calls this for every
    // service it removes or deletes.
    void removeService(ServiceInstance *service);

    // The fields a stored bitmap actually sends with the current profile:
    // the service list kinds from how many local services are advertised,
    // solicitation only with services to solicit, a writable name always
    // complete, bit 13 never.
    int resolveAdFlags(int bitmap) const;
    // resolveAdFlags of the stored bitmap with bit 14 set while the
    // packet's custom bitmap is not 0.
    int effectiveAdBitmap(int mode, int part) const;
    bool isAdFieldSelected(int mode, int part, int bit) const;

    // The children of the Gapsettings element (the caller writes its start
    // and end); always true.
    bool writeToXML(QXmlStreamWriter *writer) const;
    // Reads the Gapsettings element the reader stands on, up to its end
    // tag; version 0 to 3 for profile files 1.0 to 1.3. Services are looked
    // up in the profile, so it is read after the services. False when the
    // reader stands elsewhere and when the input ends or breaks before the
    // end tag. Each message is a line of the log.
    bool readFromXML(QXmlStreamReader *reader, int version, QTextStream *log);

    QString deviceName;
    // Characters of the name that the shortened local name takes.
    int deviceNameShortLength = 6;
    // Four hexadecimal digits on the Bluetooth base.
    UUIDVireo appearance;
    int securityLevel = 0;
    int minimumKeySize = 7;
    int maximumKeySize = 16;
    // Units of 1.25 ms; 0xFFFF for no specific value.
    quint16 minimumConnectionInterval = 0xFFFF;
    quint16 maximumConnectionInterval = 0xFFFF;
    // Connection events.
    int slaveLatency = 0;
    // Supervision timeout in units of 10 ms; 0xFFFF for no specific value.
    quint16 timeoutMultiplier = 0xFFFF;
    // Local and remote services of the profile; not owned.
    QList<ServiceInstance *> servicesToAdvertise;
    QList<ServiceInstance *> servicesToSolicit;

private:
    QObject *customAdTypeHolder(int n) const;
    bool readCustomAdTypes(QXmlStreamReader *reader);
    void readServiceReference(QXmlStreamReader *reader, int version, bool advertise);

    int m_deviceNameWriteLength = 0;
    bool m_localPipeOnDeviceName = false;
    // Indexed [part][mode].
    quint32 m_adBitmaps[2][3] = {};
    quint8 m_customBitmaps[2][3] = {};
    qint8 m_txPowerLevelOffset = 0;
    QVector<std::shared_ptr<QObject>> m_customAdTypes;
    int m_authenticationReq = 0;
    int m_ioCapabilities = 0;
    quint16 m_bondTimeout = 600;
    quint8 m_securityRequestDelay = 0;
};
