// The advertising packet preview of the GAP page: for each mode the
// advertising packet and the scan response as the current settings make
// them, one table row per byte, with a warning when a packet needs more
// bytes than it has.
#include "devicesetupwidget.h"
#include "ui_devicesetupwidget.h"

#include "adpacketfullexception.h"
#include "connectionunits.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "serviceinstance.h"

#include <QPalette>

namespace {

const char *const modeTexts[] = {"General Mode", "Bonded Mode", "Broadcast Mode"};

QString lengthText(int length)
{
    return QStringLiteral("Length: %1").arg(length);
}

// "0x" and the byte in lower-case hexadecimal without leading zeros.
QString byteText(int byte)
{
    return QStringLiteral("0x%1").arg(byte & 0xFF, 0, 16);
}

// A byte of a name: quoted, lower-case hexadecimal without leading zeros.
QString nameByteText(char byte)
{
    return QStringLiteral("'%1'").arg(uint(uchar(byte)), 0, 16);
}

bool has(quint32 fields, int bit)
{
    return (fields >> bit) & 1u;
}

} // namespace

void DeviceSetupWidget::buildAdPacket()
{
    QWidget *area = ui->advPackageWidget;
    QPalette palette = area->palette();
    const QPalette::ColorRole role = area->backgroundRole();
    // The preview area's normal background, as the first rendering of the
    // process found it.
    static const QColor normalBackground = palette.brush(palette.currentColorGroup(), role).color();
    palette.setBrush(role, QBrush(normalBackground));
    area->setAutoFillBackground(false);
    area->setToolTip(QString());

    // The three advertising packets first, then the three scan responses.
    try {
        for (int part = 0; part < 2; ++part) {
            for (int mode = 0; mode < 3; ++mode)
                buildAdPacketColumn(mode, part);
        }
    } catch (const AdPacketFullException &) {
        // The packets after the full one keep their previous rendering.
        palette.setBrush(role, QBrush(QenB7Globals::warningColor));
        area->setAutoFillBackground(true);
        area->setToolTip(tr("Advertise package is to big, please reduce the size."));
    }
    area->setPalette(palette);
}

void DeviceSetupWidget::buildAdPacketColumn(int mode, int part)
{
    AdPacketTableWidget *const tables[] = {ui->adPacketFieldsGeneral, ui->adPacketFieldsBonded,
                                           ui->adPacketFieldsBrodcast};
    AdPacketTableWidget *table = tables[mode];
    const int column = part;

    for (int row = 0; row < table->rowCount(); ++row)
        table->setItem(row, column, new QTableWidgetItem);
    // Writing a row beyond the table throws: the packet is full.
    const auto put = [table, column](int row, const QString &text) { table->itemAt(row, column)->setText(text); };
    int r = 0;
    const auto append = [&put, &r](const QString &text) { put(r++, text); };
    const auto appendUuid16 = [&append](ServiceInstance *service) {
        const QString value = service->uuid().value();
        append(value.right(2));
        append(value.left(2));
    };
    const auto appendUuid128 = [&append](ServiceInstance *service) {
        const QString uuid = service->uuid().toUuid128();
        for (int i = 0; i < 16; ++i)
            append(uuid.mid(2 * i, 2));
    };

    if (part == DeviceSettings::AdvertisingPartData) {
        append(QStringLiteral("Length: 2"));
        append(QStringLiteral("AD type = Flags"));
        append(QLatin1String(modeTexts[mode]));
    }

    const quint32 fields = quint32(settings->effectiveAdBitmap(mode, part));

    const QList<ServiceInstance *> advertised16 = settings->servicesToAdvertise16();
    if ((has(fields, DeviceSettings::AdFieldServices16Complete) || has(fields, DeviceSettings::AdFieldServices16Incomplete))
        && !advertised16.isEmpty()) {
        append(lengthText(2 * advertised16.size() + 1));
        append(has(fields, DeviceSettings::AdFieldServices16Incomplete)
                   ? QStringLiteral("More 16-bit UUIDs available")
                   : QStringLiteral("Complete list of 16-bit UUIDs available"));
        for (ServiceInstance *service : advertised16)
            appendUuid16(service);
    }

    const QList<ServiceInstance *> advertised128 = settings->servicesToAdvertise128();
    if ((has(fields, DeviceSettings::AdFieldServices128Complete)
         || has(fields, DeviceSettings::AdFieldServices128Incomplete))
        && !advertised128.isEmpty()) {
        append(lengthText(16 * advertised128.size() + 1));
        append(has(fields, DeviceSettings::AdFieldServices128Incomplete)
                   ? QStringLiteral("More 128-bit UUIDs available")
                   : QStringLiteral("Complete list of 128-bit UUIDs available"));
        for (ServiceInstance *service : advertised128)
            appendUuid128(service);
    }

    // Names go on air as UTF-8: lengths and rows count its bytes.
    if (has(fields, DeviceSettings::AdFieldShortenedLocalName)) {
        const QByteArray shortName = settings->shortName();
        append(lengthText(shortName.size() + 1));
        append(QStringLiteral("AD type = Shortened local name"));
        for (char byte : shortName)
            append(nameByteText(byte));
    } else if (has(fields, DeviceSettings::AdFieldCompleteLocalName)) {
        const QByteArray name = DeviceSettings::toUtf8(settings->deviceName);
        append(lengthText(name.size() + 1));
        append(QStringLiteral("AD type = Complete local name"));
        for (char byte : name)
            append(nameByteText(byte));
        // The room a peer may fill when it writes a longer name.
        for (int i = name.size(); i < settings->deviceNameWriteLength(); ++i)
            append(QStringLiteral("'?'"));
    }

    if (has(fields, DeviceSettings::AdFieldTxPowerLevel)) {
        append(QStringLiteral("Length: 2"));
        append(QStringLiteral("AD type = TX Power Level"));
        const int initial = hardwareSettings ? hardwareSettings->initialTxPowerDbm() : 0;
        append(QStringLiteral("%1 dBm").arg(initial + ui->customTxPower->value()));
    }

    if (has(fields, DeviceSettings::AdFieldSlaveConnectionIntervalRange)) {
        append(QStringLiteral("Length: 5"));
        append(QStringLiteral("AD type = Slave Connection Interval Range"));
        for (const QDoubleSpinBox *box : {ui->minConnectionInterval, ui->maxConnectionInterval}) {
            const int units = connectionIntervalToUnits(box->value());
            append(byteText(units >> 8));
            append(byteText(units));
        }
    }

    if (has(fields, DeviceSettings::AdFieldSolicitation16) || has(fields, DeviceSettings::AdFieldSolicitation128)) {
        const QList<ServiceInstance *> solicited16 = settings->servicesToSolicit16();
        if (!solicited16.isEmpty()) {
            append(lengthText(2 * solicited16.size() + 1));
            append(QStringLiteral("AD Type = List of 16 bit Service UUIDs"));
            for (ServiceInstance *service : solicited16)
                appendUuid16(service);
        }
        const QList<ServiceInstance *> solicited128 = settings->servicesToSolicit128();
        if (!solicited128.isEmpty()) {
            append(lengthText(16 * solicited128.size() + 1));
            append(QStringLiteral("AD Type = List of 128 bit Service UUIDs"));
            for (ServiceInstance *service : solicited128)
                appendUuid128(service);
        }
    }

    if (has(fields, DeviceSettings::AdFieldCustomAdTypes)) {
        const QVector<QObject *> holders = settings->customAdTypes();
        for (int n = 1; n <= holders.size(); ++n) {
            if (!settings->isCustomAdvertised(mode, part, n))
                continue;
            bool ok = false;
            const uint number = holders.at(n - 1)->property("adType").toUInt(&ok);
            const uint type = ok ? quint8(number) : 0;
            const QString data = holders.at(n - 1)->property("adValue").toString();
            // The length row comes last: a type that does not fit leaves
            // it empty.
            const int lengthRow = r++;
            append(QStringLiteral("AD Type = %1").arg(type, 2, 16, QLatin1Char(' ')));
            for (int i = 0; i < data.size(); i += 2)
                append(data.mid(i, 2));
            put(lengthRow, lengthText(1 + (data.size() + 1) / 2));
        }
    }

    if (has(fields, DeviceSettings::AdFieldServiceData)) {
        // Takes the rest of the packet, at least its length, type and UUID.
        const int rest = table->rowCount() - r - 1;
        append(QStringLiteral("Length: (max: %1)").arg(rest));
        append(QStringLiteral("AD Type = Service data"));
        append(QStringLiteral("Uuid lsb"));
        append(QStringLiteral("Uuid msb"));
        for (int i = 0; i < rest - 3; ++i)
            append(QStringLiteral("Application data"));
    }

    if (part == DeviceSettings::AdvertisingPartData)
        advertisingPacketLengths[mode] = r;
}
