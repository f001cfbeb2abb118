/*
 * Reads the chip's information registers through the shared register map on each refresh and turns
 * them into the panel's texts: variant, region sizes, where region 1 starts, the Strata firmware
 * and read-back protection. refreshDevice first emits hwStringChanged, then sorts the chip into
 * one of three cases: no device, factory-preprogrammed or programmable. For each case it emits
 * typeOfDeviecConnected with the protect-all state before it fills the labels. The hosting page
 * reacts to that signal and to hwStringChanged by showing or hiding its own parts.
 */
#include "qenc4model.h"

#include "registermap.h"
#include "ui_qenc4model.h"

#include <QDebug>

namespace {

// FICR.PPFC of a chip whose Strata image was programmed in the factory.
constexpr uint factoryStrataMarker = 0xFFFFFF00;
// An all-ones word; here it means a register that holds no value.
constexpr uint notSet = 0xFFFFFFFF;

// Whole kilobytes, rounded down: 3000 bytes show as "2 kB".
QString sizeText(uint bytes)
{
    return QStringLiteral("%1 kB").arg(bytes / 1024);
}

// Lower-case hex with no padding: 32768 shows as "0x8000", 255 as "0xff".
QString addressText(uint address)
{
    return QStringLiteral("0x%1").arg(address, 0, 16);
}

} // namespace

QenC4Model::QenC4Model(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::QenC4Model)
    , registers(RegisterMap::instance())
{
    // Registered by name so the type can be carried by queued signal connections.
    qRegisterMetaType<TypeOfDeviceSelected>("TypeOfDeviceSelected");
    ui->setupUi(this);
    setFrameShape(QFrame::Box);
}

QenC4Model::~QenC4Model()
{
    delete ui;
}

void QenC4Model::setReader(QenC4ProbeAccess *page)
{
    registers->setReader(page);
}

// Two-line variant and package text for a known hardware id; any other id is shown in hex so it
// can still be read off the panel.
QString QenC4Model::hardwareIdText(int hwid) const
{
    switch (hwid) {
    case 0x1D:
        return QStringLiteral("QenC4A\nKP01CA");
    case 0x1E:
        return QStringLiteral("QenC4B\nKP01CA");
    case 0x15:
        return QStringLiteral("QenC4x\nKP01BA");
    default:
        return QStringLiteral("Unknown,\n hwid: 0x%1").arg(uint(hwid), 0, 16);
    }
}

QString QenC4Model::firmwareIdText(uint fwid) const
{
    switch (fwid) {
    case 1:
        return QStringLiteral("T41_QenC4A_0.6.0.alpha2");
    case 2:
        return QStringLiteral("T43_QenC4B_1.0.1.alpha_strata");
    case 0x22:
        return QStringLiteral("T41_QenC4A_1.0.0.alpha6");
    case 0x23:
        return QStringLiteral("HLFW_QenC4A_0.7.2_firmware");
    case 0x24:
        return QStringLiteral("T43_QenC4B_1.2.0.alpha");
    default:
        return QStringLiteral("Unknown, fwid: 0x%1").arg(fwid, 0, 16);
    }
}

// The note is visible only while on; its text is set again each time it turns on.
void QenC4Model::setRegion1Protected(bool on)
{
    if (on)
        ui->readBackProtectedApplication->setText(tr("Read back Protected"));
    ui->readBackProtectedApplication->setVisible(on);
}

void QenC4Model::setRegion0Protected(bool on)
{
    if (on)
        ui->readBackProtectedStrata->setText(tr("Read back Protected"));
    ui->readBackProtectedStrata->setVisible(on);
}

void QenC4Model::refreshDevice()
{
    registers->readAll();

    // Every value below is taken from the map after the single readAll call above.
    const uint ppfc = registers->value(QStringLiteral("FICR.PPFC"));
    const uint pageSize = registers->value(QStringLiteral("FICR.CODEPAGESIZE"));
    const uint pageCount = registers->value(QStringLiteral("FICR.CODESIZE"));
    // Example: 256 pages of 1024 bytes give 262144 bytes, which shows as "256 kB".
    const uint flashBytes = pageCount * pageSize;

    const uint hwid = registers->value(QStringLiteral("FICR.CONFIFID.HWID"));
    // Sent before the device check, so the variant text also changes when no device is found.
    emit hwStringChanged(hardwareIdText(int(hwid)));

    const uint pall = registers->value(QStringLiteral("UICR.RBPCONF.PALL"));
    const uint pr0 = registers->value(QStringLiteral("UICR.RBPCONF.PR0"));
    qDebug().noquote() << "Protectall =" << QString::number(pall, 16) << " Protect R0 ="
                       << QString::number(pr0, 16);

    // A protection field read as 0 means protection is on. PALL at 0 protects all flash, so it
    // counts for region 0 too.
    const bool protectAll = pall == 0;
    const bool region0Protected = protectAll || pr0 == 0;

    // Zero or unset page geometry is taken as no chip; the region labels keep whatever they showed
    // before.
    if (pageSize == 0 || pageSize == notSet || pageCount == notSet) {
        emit typeOfDeviecConnected(TypeOfDeviceSelectedNone, protectAll);
        return;
    }

    ui->region0->show();
    ui->line->show();

    // A region 0 longer than the flash leaves no room for region 1: show 0 kB
    // instead of a wrapped-around size.
    const auto region1Bytes = [flashBytes](uint length0) {
        // Example: with 262144 bytes of flash, a length0 of 32768 leaves 229376 bytes (224 kB),
        // and a length0 of 300000 leaves 0.
        return length0 < flashBytes ? flashBytes - length0 : 0u;
    };

    // For a factory-programmed chip, the region 0 length and the firmware id come from FICR, not
    // UICR.
    if (ppfc == factoryStrataMarker) {
        emit typeOfDeviecConnected(TypeOfDeviceSelectedPreprogrammed, protectAll);
        const uint length0 = registers->value(QStringLiteral("FICR.CLENR0"));
        ui->headerLabelStrata->setText(tr("Region 0"));
        ui->strataFirmware->setText(
            firmwareIdText(registers->value(QStringLiteral("FICR.CONFIFID.FWID"))));
        ui->strataSizeLabel->setText(sizeText(length0));
        ui->applicationSizeLabel->setText(sizeText(region1Bytes(length0)));
        // The address shown is region 0's length, which is where region 1 begins.
        ui->addressLabel->setText(addressText(length0));
        setRegion1Protected(protectAll);
        // A factory image is always read-back protected.
        setRegion0Protected(true);
        return;
    }

    emit typeOfDeviecConnected(TypeOfDeviceSelectedProgrammable, protectAll);
    const uint length0 = registers->value(QStringLiteral("UICR.CLENR0"));
    setRegion1Protected(protectAll);
    // An unset UICR length means no Strata image has set region 0: the whole flash counts as
    // region 1 starting at 0, and the region 0 part is hidden.
    if (length0 == notSet) {
        ui->region0->hide();
        ui->line->hide();
        ui->region1Heading->setText(tr("Region 1"));
        ui->headerLabelStrata->setText(tr("No Strata present"));
        ui->strataFirmware->setText(tr("BLANK"));
        ui->strataSizeLabel->setText(tr("N/A"));
        ui->addressLabel->setText(QStringLiteral("%1").arg(0));
        ui->applicationSizeLabel->setText(sizeText(flashBytes));
        // PR0 still decides the Strata note here, even though no Strata image is present.
        setRegion0Protected(region0Protected);
        return;
    }
    ui->headerLabelStrata->setText(tr("Region 0"));
    ui->strataFirmware->setText(firmwareIdText(registers->value(QStringLiteral("UICR.FWID"))));
    setRegion0Protected(region0Protected);
    ui->strataSizeLabel->setText(sizeText(length0));
    ui->addressLabel->setText(addressText(length0));
    ui->applicationSizeLabel->setText(sizeText(region1Bytes(length0)));
}
