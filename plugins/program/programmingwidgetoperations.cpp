// The programming page's operations (program, verify, read out, reset) and
// the handling of their results.
#include "programmingwidget.h"
#include "ui_programmingwidget.h"

#include "abstracthexfileparser.h"
#include "connectionmanager.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QFileInfo>
#include <QScopedPointer>

namespace {

// Results that name an address: a failure at address 0 has its own code,
// since 0 means success.
quint32 failingAddress(quint32 result)
{
    // A result is either a status code or, for a failed write or compare, the address where it
    // failed. Address 0 would read as success, so that case arrives as FailedAtAddressZero and is
    // turned back into 0 here. Any other value is returned as the address itself.
    return int(result) == QenM5Ctrl::FailedAtAddressZero ? 0u : result;
}

QString general(double value)
{
    // Gives up to six significant digits with no trailing zeros: 1.8 gives "1.8" and 3.25 gives
    // "3.25". Minimum voltages therefore print the way the user would set them.
    return QString::number(value, 'g', 6);
}

} // namespace

bool ProgrammingWidget::checkBoard()
{
    // Program, verify, read-out and reset all start here. With no motherboard the user is told,
    // and nothing else is touched.
    if (motherboard)
        return true;
    // The last argument parents the box to this page rather than to its parent widget.
    showBox(QMessageBox::Information, tr("Board not connected"),
            tr("The selected board has been disconnected.\r\nPlease reconnect the board and try again."),
            true);
    return false;
}

void ProgrammingWidget::showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                bool pageParent)
{
    // pageParent picks the page as the box's parent; otherwise the page's parent widget is used.
    // The box is modal and lives on the stack, so it is gone when exec() returns.
    QMessageBox box(icon, title, text, QMessageBox::Ok, pageParent ? this : parentWidget());
    box.setDefaultButton(static_cast<QPushButton *>(nullptr));
    box.exec();
}

void ProgrammingWidget::switchVTGAsChosen()
{
    // Program, verify and read-out each switch VTG on before they start. Afterwards it stays on
    // unless Cycle power is checked, in which case it is switched off here.
    if (motherboard)
        motherboard->turnVTGOn(!ui->cyclePower->isChecked());
}

void ProgrammingWidget::flash()
{
    if (!checkBoard())
        return;
    // A second start while the board still works is ignored without a message and without touching
    // the status lamp.
    if (operationRunning)
        return;
    emit logmessage(CorvoStudio::LogDebug, QStringLiteral("FLASH: board: %1 motherboard: %2 Qen: %3")
                                               .arg(identity(board), identity(motherboard), identity(module)));
    const QString primary = ui->flashFile1->text();
    // Only the primary file is checked for a name; the secondary and NV data slots may stay empty.
    if (primary.isEmpty()) {
        emit logmessage(CorvoStudio::LogError, tr("No file loaded. Programming is not started"));
        return;
    }
    // The lamp goes to in-progress before parsing, so a parse failure below replaces it with a
    // failure state.
    ui->overallStatus->setStatus(StatusWidget::UNKNOWN, tr("Programming in progress"));
    // If not every chosen file is parsed, flashFileChanged() is asked to read them again.
    // Programming stops only if they are still not all parsed after that one retry.
    if (!allFilesParsed()) {
        flashFileChanged();
        if (!allFilesParsed()) {
            emit logmessage(CorvoStudio::LogError, tr("Could not parse the file %2. Programming %3board %1 terminated")
                                                       .arg(storedBoardId())
                                                       .arg(primary, targetPrefix));
            ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("Could not parse hexfile"));
            return;
        }
    }
    if (!module) {
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("An error occured while programming"));
        return;
    }
    // This is checked before VTG is switched on, so a refused image leaves the board's voltage as
    // it was.
    if (!chipCanTakeImage())
        return;

    // VTG must be on for the reading below to mean anything. The low-voltage exit switches it back
    // as chosen, and after a start the result handlers do.
    motherboard->turnVTGOn(true);
    emit logmessage(CorvoStudio::LogDebug,
                    QStringLiteral("Pre VTG: board: %1 motherboard: %2").arg(identity(board), identity(motherboard)));
    const double minimum = module->getProgrammingVTGMin();
    const int reading = motherboard->getVoltage();
    // getVoltage() counts tenths of a volt while the module gives its minimum in volts, so the
    // minimum is scaled by ten. For example, a 1.8 V minimum gives a limit of 18, and a reading of
    // 17 (1.7 V) stops programming here.
    if (reading < int(minimum * 10)) {
        emit logmessage(CorvoStudio::LogDebug,
                        QStringLiteral("VTG: board: %1 motherboard: %2").arg(identity(board), identity(motherboard)));
        QMessageBox box(QMessageBox::Warning, tr("To low voltage"),
                        tr("The VTG voltage on the motherboard is lower than the voltage needed by the module "
                           "you try to program.\r\nPlease go to the board and set the VTG to at least %1V")
                            .arg(general(minimum)),
                        QMessageBox::Ok, this);
        box.setDefaultButton(static_cast<QPushButton *>(nullptr));
        box.exec();
        emit logmessage(CorvoStudio::LogError, tr("Programming stopped due to to low VTG voltage"));
        emit logmessage(CorvoStudio::LogDebug,
                        QStringLiteral("VTG: %1 - Min VTG: %2").arg(general(reading / 10.0), general(minimum)));
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("To low VTG voltage"));
        switchVTGAsChosen();
        ConnectionManager::Instance()->update();
        return;
    }

    emit logmessage(CorvoStudio::LogStatus, tr("Programming %3board %1 with file %2 starts")
                                                .arg(storedBoardId())
                                                .arg(primary, targetPrefix));
    // OTP memory is chosen only when the module has OTP capabilities and Program OTP is checked;
    // every other case programs flash.
    module->setTargetMemoryType(module->hasOTPCapabilities() && ui->programOTP->isChecked() ? MemoryTypeOTP
                                                                                              : MemoryTypeFlash);
    // The NV read choice and the information page values are set on the module before the dialog
    // opens and the start call, so the run that follows uses them.
    chooseReadNVData();
    // The page keeps this pointer after the run; reportInfopageFailure() reads the page's bytes
    // from it.
    infopage = module->getInfopage();
    applyInfopageValues();
    showProgressDialog(module, tr("Programming progress"), tr("Programming flash"));
    // keepAccess follows Verify after programming. When it is checked, handleProgramResult()
    // starts a verification right after a successful write.
    module->keepAccess = ui->verifyAfterProgram->isChecked();
    // This is set before the start call, so the guard above already holds while the module works.
    operationRunning = true;
    module->startProgramming();
}

bool ProgrammingWidget::chipCanTakeImage()
{
    // Nothing is erased or sent for an image that would not land whole, nor
    // for a protection the chip cannot give.
    HexModel *image = module->getModel();
    // A negative value means every address of the image lies on the chip. The message gives the
    // image's highest address in at least four lowercase hex digits: 0x3a shows as 003a and
    // 0x1ffff as 1ffff.
    if (module->firstAddressBeyondChip(image) >= 0) {
        refuseProgramming(tr("The image does not fit the chip"),
                          tr("The image ends at 0x%1, beyond the memory of the chip on %3board %2. "
                             "Programming is not started")
                              .arg(image->getHighestAddress(), 4, 16, QLatin1Char('0'))
                              .arg(storedBoardId())
                              .arg(targetPrefix));
        return false;
    }
    // requestReadbackProtection() is asked only when the option is checked. A false answer stops
    // programming before anything reaches the chip.
    if (ui->blockReadbackOfMainMemory->isChecked() && !module->requestReadbackProtection()) {
        refuseProgramming(tr("Read-back cannot be blocked"),
                          tr("The chip on %2board %1 cannot block read-back of its main memory. "
                             "Programming is not started")
                              .arg(storedBoardId())
                              .arg(targetPrefix));
        return false;
    }
    return true;
}

// The same full text goes to the log and to the warning box, while the lamp gets the short status.
void ProgrammingWidget::refuseProgramming(const QString &status, const QString &text)
{
    ui->overallStatus->setStatus(StatusWidget::NOT_OK, status);
    emit logmessage(CorvoStudio::LogError, text);
    showBox(QMessageBox::Warning, tr("Programming failed"), text);
}

// Besides the user's button, handleProgramResult() also calls this after a successful write, just
// after operationUpdate() has cleared operationRunning.
void ProgrammingWidget::verify()
{
    if (!checkBoard())
        return;
    if (operationRunning)
        return;
    const QString primary = ui->flashFile1->text();
    if (primary.isEmpty()) {
        emit logmessage(CorvoStudio::LogError, tr("No file to compare with. Programming is not started"));
        return;
    }
    ui->overallStatus->setStatus(StatusWidget::UNKNOWN, tr("Verification in progress"));
    if (!allFilesParsed()) {
        flashFileChanged();
        if (!allFilesParsed()) {
            emit logmessage(CorvoStudio::LogError, tr("Could not parse the file %2. Verification of %3board %1 terminates")
                                                       .arg(storedBoardId())
                                                       .arg(primary, targetPrefix));
            return;
        }
    }
    if (!module)
        return;
    // The 16 kB choice is passed on only while its checkbox is shown. A hidden box leaves the
    // module's setting as it was.
    if (!ui->memory16kB->isHidden())
        module->set16kBMemory(ui->memory16kB->isChecked());
    motherboard->turnVTGOn(true);
    emit logmessage(CorvoStudio::LogStatus,
                    tr("Verifying the flash memory on %2board %1").arg(storedBoardId()).arg(targetPrefix));
    showProgressDialog(module, tr("Verification progress"), tr("Verifying flash"));
    chooseReadNVData();
    // The information page of this page's module, whichever connector the
    // board ran its last operation on.
    infopage = module->getInfopage();
    applyInfopageValues();
    operationRunning = true;
    module->startVerifying();
}

void ProgrammingWidget::read()
{
    if (!checkBoard())
        return;
    if (operationRunning)
        return;
    // A read-out needs no loaded file. It asks for the destination first, and only then switches
    // VTG on and starts.
    QString fileName = BaseWidget::getSaveFileName(this, tr("Storage space"), QString(),
                                                   tr("Modified Hex (*.mhex);;Intel Hex (*.hex);;Any file (*.*)"));
    if (fileName.isEmpty())
        return;
    // The board may have gone while the file dialog was open.
    if (!checkBoard() || !module)
        return;
    // The read-out can only be stored in a format some writer knows.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // For example, if "txt" is not among the writable formats, "dump.txt" becomes "dump.txt.hex".
    if (!HexParserFactory::supportedWriteFormats().contains(suffix))
        fileName += QStringLiteral(".hex");
    // The name is kept until the result arrives, when writeReadout() stores the module's image
    // under it.
    readoutFile = fileName;
    if (!ui->memory16kB->isHidden())
        module->set16kBMemory(ui->memory16kB->isChecked());
    motherboard->turnVTGOn(true);
    showProgressDialog(module, tr("Read progress"), tr("Reading flash"));
    operationRunning = true;
    module->startReading();
}

void ProgrammingWidget::reset()
{
    if (!checkBoard())
        return;
    // The reset goes straight to the motherboard, with no module, no progress dialog and no
    // operationRunning check.
    motherboard->resetDevice();
}

void ProgrammingWidget::progressDialogCancel()
{
    // The base class handles the dialog first; abort() then asks the module to stop.
    // operationRunning stays set, so no new operation starts until the aborted one reports.
    BaseWidget::progressDialogCancel();
    if (module)
        module->abort();
}

void ProgrammingWidget::operationUpdate(quint32 operation, quint32 result)
{
    // A verify or read-out the user cancelled ends as cancelled, also when
    // the cancel reached the board only once it had read its last record:
    // nothing of it is stored, nor reported as a failure. A programming
    // that had written its last record goes on with its own result.
    const quint32 cancelledResult = cancelled ? quint32(qint32(QenM5Ctrl::UserCanceled)) : result;
    // The dialog is closed and the guard cleared before the handlers run. This lets the verify()
    // that a successful programming may start pass its own guard and open a new dialog.
    closeProgressDialog();
    operationRunning = false;
    switch (operation) {
    case QenModule::OperationProgram:
        handleProgramResult(result);
        break;
    case QenModule::OperationVerify:
        handleVerifyResult(cancelledResult);
        break;
    case QenModule::OperationRead:
        handleReadResult(cancelledResult);
        break;
    default:
        break;
    }
    // Files that changed on disk while the board thread used the image are
    // read now, unless a verification that follows programming uses it.
    if (filesChangedMeanwhile && !operationRunning)
        flashFileChanged();
}

void ProgrammingWidget::chooseReadNVData()
{
    // A module without an NV area keeps its setting untouched.
    if (!hasNVArea())
        return;
    // Always and Never force the choice. Otherwise NV data is read back only when the image to
    // program holds some.
    if (ui->verifyAlways->isChecked())
        module->setReadNVData(true);
    else if (ui->verifyNever->isChecked())
        module->setReadNVData(false);
    else
        module->setReadNVData(nvAreaHasData());
}

bool ProgrammingWidget::nvAreaHasData() const
{
    return module && module->imageHasNVData();
}

void ProgrammingWidget::applyInfopageValues()
{
    // This needs both an information page and a module; flash() and verify() fetch the page just
    // before calling it.
    if (!infopage || !module)
        return;
    // The flash is counted in 512-byte pages.
    uint pages = uint(module->getFlashSize()) / 512;
    // Cleared first, so options that are unchecked now do not keep values from the previous run.
    infopage->reset();
    if (ui->enableDAEN->isChecked()) {
        infopage->setValue(QenM5Ctrl::DAEN, 0);
        // Two pages are taken off the count only while the DAEN box is shown. A hidden but checked
        // box still sets DAEN.
        if (!ui->enableDAEN->isHidden())
            pages -= 2;
    }
    if (ui->enableProtectedMemory->isChecked())
        infopage->setValue(QenM5Ctrl::NumberOfUnprotectedPages,
                           uchar((pages - uint(ui->protectedMemorySize->value()) / 512) % 256));
    // Each checked option writes 0 to its own field of the page.
    if (ui->blockReadbackOfMainMemory->isChecked())
        infopage->setValue(QenM5Ctrl::ReadDisableMainblock, 0);
    if (ui->enableHardwareDebug->isChecked())
        infopage->setValue(QenM5Ctrl::EnableHWDebug, 0);
}

void ProgrammingWidget::handleProgramResult(quint32 result)
{
    const int code = int(result);
    const QString programmingError = tr("An error occured while programming");
    // A good write with Verify after programming hands over to verify(). Its result then sets the
    // lamp and the VTG, so nothing below runs.
    if (code == QenM5Ctrl::OperationOK && ui->verifyAfterProgram->isChecked()) {
        verify();
        return;
    }
    // Every branch below ends with switchVTGAsChosen(). Log lines name storedBoardId(), while
    // boxes name reportedBoardId().
    switch (code) {
    case QenM5Ctrl::OperationOK:
        ui->overallStatus->setStatus(StatusWidget::OK, tr("Programming finished"));
        emit logmessage(CorvoStudio::LogStatus,
                        tr("Programming of %2board %1 went well").arg(storedBoardId()).arg(targetPrefix));
        switchVTGAsChosen();
        break;
    case QenM5Ctrl::InfopageFailed:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError, tr("An error occured while programming the infopage of %2board %1")
                                                   .arg(storedBoardId())
                                                   .arg(targetPrefix));
        showBox(QMessageBox::Warning, tr("Programming failed"),
                tr("An error occured when programming the infopage of %2board %1.")
                    .arg(reportedBoardId())
                    .arg(targetPrefix));
        switchVTGAsChosen();
        // After the user closes the warning box, the failure report is built and offered. Only the
        // two information page failures lead here.
        reportInfopageFailure(code);
        break;
    case QenM5Ctrl::TooManyModules:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when programming a module in the extension port of %2board %1. "
                           "Remove any module in the module port.")
                            .arg(storedBoardId())
                            .arg(targetPrefix));
        showBox(QMessageBox::Warning, tr("A module is detected in the Module port"),
                tr("When you program a device in the extension port you need to remove any module in the "
                   "module port due to the capability of the extension port to provide higher voltages than "
                   "the QenModules are designed to handle so that the extesnion can program OTP circuits."),
                true);
        switchVTGAsChosen();
        break;
    case QenM5Ctrl::CouldNotContactBoard:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when programming the device on board %1. Could not detect the chip")
                            .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Programming failed"),
                tr("Could not detect the chip on board %1. Ensure that the device is pluged in.")
                    .arg(reportedBoardId()));
        switchVTGAsChosen();
        break;
    case QenM5Ctrl::UserCanceled:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("User canceled operation"));
        emit logmessage(CorvoStudio::LogStatus, tr("User canceled programming"));
        switchVTGAsChosen();
        break;
    case QenM5Ctrl::InfopageInsane:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when programming the device on board %1. The infopage seem to be broken.")
                            .arg(storedBoardId()));
        showBox(QMessageBox::Critical, tr("Programming failed"), tr("The infopage seems to be faulty."));
        switchVTGAsChosen();
        reportInfopageFailure(code);
        break;
    case QenM5Ctrl::CouldNotDisableInfopage:
    case QenM5Ctrl::CouldNotEnableInfopage:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when programming the device on board %1.").arg(storedBoardId()));
        showBox(QMessageBox::Information, tr("Programming failed"),
                tr("Programming aborted due to an issue with switching states. Please try again."));
        switchVTGAsChosen();
        break;
    // Any unlisted code is taken as the failing address, which this message prints in decimal.
    default: {
        const QString text = tr("Programming of %3board %1 failed at address %2")
                                 .arg(storedBoardId())
                                 .arg(failingAddress(result))
                                 .arg(targetPrefix);
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, programmingError);
        emit logmessage(CorvoStudio::LogError, text);
        showBox(QMessageBox::Warning, tr("Programming failed"), text);
        switchVTGAsChosen();
        break;
    }
    }
}

void ProgrammingWidget::handleVerifyResult(quint32 result)
{
    // A result the user cancelled arrives here already turned into UserCanceled by
    // operationUpdate().
    const int code = int(result);
    const QString verifyingError = tr("An error occured while verifying");
    switch (code) {
    case QenM5Ctrl::OperationOK:
        ui->overallStatus->setStatus(StatusWidget::OK, tr("Flash memory verified"));
        emit logmessage(CorvoStudio::LogStatus,
                        tr("The flash memory on %2board %1 was verified").arg(storedBoardId()).arg(targetPrefix));
        break;
    case QenM5Ctrl::CouldNotContactBoard:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, verifyingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when verifying the device on board %1. Could not detect the chip")
                            .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Verification failed"),
                tr("Could not detect the chip on board %1. Ensure that the device is pluged in.")
                    .arg(reportedBoardId()));
        break;
    case QenM5Ctrl::UserCanceled:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("User canceled operation"));
        emit logmessage(CorvoStudio::LogStatus, tr("User canceled verification"));
        break;
    case QenM5Ctrl::DifferentModelSize:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, verifyingError);
        emit logmessage(CorvoStudio::LogError, tr("An error occured when verifying the device on board %1. "
                                                  "The programmed size is different from expected")
                                                   .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Verification failed"), tr("The programmed size is different from expected."));
        break;
    case QenM5Ctrl::ReadbackBlocked:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, verifyingError);
        emit logmessage(CorvoStudio::LogError, tr("An error occured when verifying the device on board %1. "
                                                  "The main memory block is blocked for reading.")
                                                   .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Verification failed"), tr("The main memory block is blocked for reading."));
        break;
    default: {
        const quint32 address = failingAddress(result);
        const QString text = tr("Verification of flash memory on %3board %1 failed at address 0x%2")
                                 .arg(storedBoardId())
                                 .arg(address, 4, 16, QLatin1Char('0'))
                                 .arg(targetPrefix);
        // The log and box show the address in at least four hex digits (418 gives 0x01a2), while
        // the lamp shows it in decimal.
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("Verification failed at address %1").arg(address));
        emit logmessage(CorvoStudio::LogError, text);
        showBox(QMessageBox::Warning, tr("Verification failed"), text);
        break;
    }
    }
    // This runs after every verify result, including a verification that followed programming.
    switchVTGAsChosen();
}

void ProgrammingWidget::handleReadResult(quint32 result)
{
    const int code = int(result);
    const QString readingError = tr("An error occured while reading");
    switch (code) {
    case QenM5Ctrl::OperationOK:
        // OperationOK only means the board read the chip. The file is written here and can still
        // fail, which turns the lamp to failure.
        if (writeReadout()) {
            emit logmessage(CorvoStudio::LogStatus, tr("The flash memory on board %1 read and stored to the file %2")
                                                        .arg(storedBoardId())
                                                        .arg(readoutFile));
        } else {
            const QString text = tr("The flash memory on board %1 was read, but the file %2 could not be written")
                                     .arg(storedBoardId())
                                     .arg(readoutFile);
            ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("Could not write the file %1").arg(readoutFile));
            emit logmessage(CorvoStudio::LogError, text);
            showBox(QMessageBox::Warning, tr("Reading failed"), text);
        }
        break;
    case QenM5Ctrl::CouldNotContactBoard:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, readingError);
        emit logmessage(CorvoStudio::LogError,
                        tr("An error occured when reading the device on board %1. Could not detect the chip")
                            .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Reading failed"),
                tr("Could not detect the chip on board %1. Ensure that the device is pluged in.")
                    .arg(reportedBoardId()));
        break;
    case QenM5Ctrl::UserCanceled:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, tr("User canceled operation"));
        emit logmessage(CorvoStudio::LogStatus, tr("User canceled reading"));
        break;
    case QenM5Ctrl::ReadbackBlocked:
        ui->overallStatus->setStatus(StatusWidget::NOT_OK, readingError);
        emit logmessage(CorvoStudio::LogError, tr("An error occured when reading the device on board %1. "
                                                  "The main memory block is blocked for reading.")
                                                   .arg(storedBoardId()));
        showBox(QMessageBox::Warning, tr("Reading failed"), tr("The main memory block is blocked for reading."));
        break;
    default: {
        const QString text = tr("Reading of flash memory failed. Please check that the chip is in place.");
        emit logmessage(CorvoStudio::LogError, text);
        showBox(QMessageBox::Warning, tr("Reading failed"), text);
        break;
    }
    }
    // This runs for every read result, before the chosen files are read again.
    switchVTGAsChosen();
    // The read-out filled the image; the chosen files take it back.
    flashFileChanged();
}

bool ProgrammingWidget::writeReadout()
{
    if (!module)
        return false;
    // The factory picks the writer from the file name; with none, the read-out counts as not
    // stored. The scoped pointer deletes the parser on every return.
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(readoutFile));
    if (!parser)
        return false;
    // The information page, the sections that were read and both models are all set before write()
    // is called.
    parser->setInfopage(module->getInfopage());
    parser->setReadSections(module->getMemorySectionList());
    parser->setInfopageModel(module->getInfopageModel());
    parser->setModel(module->getModel());
    // The file is handed to the parser unopened, and the parser's answer becomes the result.
    QFile file(readoutFile);
    return parser->write(file);
}
