#include "flashdefaultsettings.h"
#include "ui_flashdefaultsettings.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "devicechoice.h"
#include "hexmodel.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSignalBlocker>

namespace {

// The chip kinds of the ISP connector with their module ids.
const struct {
    const char *name;
    int moduleId;
} ispChipKinds[] = {
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenL3 - QFN48"), 13},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenL3 - QFN32"), 25},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenL3 - QFN24"), 34},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenU3+"), 37},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenB2"), 125},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenS1 - QFN24"), 4},
    {QT_TRANSLATE_NOOP("FlashDefaultSettings", "QenS1 - QFN28"), 5},
};

// Information page when it differs from the wanted one, and the main block.
const ProgrammableMemoryParts verifyParts = PartInfopage | PartMainBlock;

} // namespace

FlashDefaultSettings::FlashDefaultSettings(QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui_FlashDefaultSettings)
{
    ui->setupUi(this);

    connect(ui->programButton, &QPushButton::clicked, this, &FlashDefaultSettings::startFlash);
    connect(ui->boardBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FlashDefaultSettings::chipTypeUpdate);
    connect(ui->QenModule, &QRadioButton::clicked, this, &FlashDefaultSettings::targetChanged);
    connect(ui->QenISP, &QRadioButton::clicked, this, &FlashDefaultSettings::targetChanged);
    connect(ui->extensionBoard, &QRadioButton::clicked, this, &FlashDefaultSettings::targetChanged);
    connect(ui->exitButton, &QPushButton::clicked, qApp, &QCoreApplication::quit);

    for (const auto &kind : ispChipKinds)
        ui->deviceTypeSelector->addItem(tr(kind.name), kind.moduleId);

    // Lists the boards now, and again on every boardUpdate.
    boardChoice = new DeviceChoice(ui->boardBox, [] { return DeviceChoice::motherboardEntries(); });
    connect(boardChoice, &DeviceChoice::listed, this, &FlashDefaultSettings::chipTypeUpdate);
    chipTypeUpdate();
    targetChanged();
}

FlashDefaultSettings::~FlashDefaultSettings()
{
    delete ui;
}

void FlashDefaultSettings::setBoard(int boardId)
{
    BaseWidget::setBoard(boardId);
    board = ConnectionManager::Instance()->getBoardByID(boardId);
    motherboard = nullptr;
    if (!board)
        return;
    // The board library deletes a board that has gone; the page forgets it first.
    connect(board, &Connectable::disconnected, this, &BaseWidget::boardDisconnected,
            Qt::UniqueConnection);
    if (board->getTypeConnected() == Connectable::TypeConnectedMotherBoard)
        motherboard = qobject_cast<MotherBoard *>(board);
}

void FlashDefaultSettings::boardUpdate()
{
    // The shell calls it from the base's constructor on: the list exists
    // only once the form does.
    if (boardChoice)
        boardChoice->refresh();
}

bool FlashDefaultSettings::bindListedBoard()
{
    // Only a board the list shows is bound: with the list empty the page
    // holds none, whatever board the library has under some id.
    if (ui->boardBox->currentIndex() < 0) {
        releaseBoard();
        return false;
    }
    setBoard(ui->boardBox->currentData().toInt());
    return motherboard != nullptr;
}

void FlashDefaultSettings::chipTypeUpdate()
{
    if (!bindListedBoard()) {
        ui->chipTypeLabel->setText(tr("No board selected"));
        ui->chipTypeExtensionLabel->setText(tr("No board selected"));
        return;
    }
    QenModule *socket = motherboard->getModule(QenM5Ctrl::FlashTargetModule);
    QenModule *extension = motherboard->getModule(QenM5Ctrl::FlashTargetExtension);
    ui->chipTypeLabel->setText(socket ? socket->moduleName() : QString());
    ui->chipTypeExtensionLabel->setText(extension ? extension->moduleName() : QString());
}

void FlashDefaultSettings::targetChanged()
{
    target = QenM5Ctrl::FlashTargetUnknown;
    if (ui->QenModule->isChecked())
        target = QenM5Ctrl::FlashTargetModule;
    ui->chipTypeLabel->setEnabled(ui->QenModule->isChecked());
    if (ui->QenISP->isChecked())
        target = QenM5Ctrl::FlashTargetISP;
    ui->deviceTypeSelector->setEnabled(ui->QenISP->isChecked());
    if (ui->extensionBoard->isChecked())
        target = QenM5Ctrl::FlashTargetExtension;
    ui->otpSelector->setEnabled(ui->extensionBoard->isChecked());
    ui->chipTypeExtensionLabel->setEnabled(ui->extensionBoard->isChecked());
}

bool FlashDefaultSettings::otpRun() const
{
    return ui->extensionBoard->isChecked() && ui->otpSelector->isChecked();
}

void FlashDefaultSettings::startFlash()
{
    // A cancelled run's operation goes on until it reports back, and the
    // run ends then, with its cancel. A module runs one operation at a
    // time: no run starts before that.
    if (awaitingOperation)
        return;
    if (!bindListedBoard()) {
        showBoardNotConnected();
        return;
    }
    emit logmessage(CorvoStudio::LogStatus, tr("Checking HEX file"));

    MemoryType memoryType = MemoryTypeFlash;
    if (ui->QenISP->isChecked())
        motherboard->flashSetISPDeviceType(ui->deviceTypeSelector->currentData().toInt());
    else if (otpRun())
        memoryType = MemoryTypeOTP;

    if (targetModule)
        disconnect(targetModule, &QenModule::operationDone, this, &FlashDefaultSettings::flashCheck);
    runBoard = motherboard;
    targetModule = runBoard->getModule(target);
    // An id that names no chip gets the library's shared stand-in, which
    // sits on no board: there is nothing to program, and the stand-in is
    // left as it is.
    if (!targetModule || targetModule == QenModuleFactory::QenModuleInstance
            || targetModule == QenModuleFactory::QenExtensionModuleInstance) {
        targetModule = nullptr;
        reportFailure();
        return;
    }
    connect(targetModule, &QenModule::operationDone, this, &FlashDefaultSettings::flashCheck,
            Qt::UniqueConnection);

    // An empty image: only the information page is written.
    targetModule->getModel()->empty();

    showProgressDialog(targetModule, tr("Programming hexfile"), tr("Programming"));
    runBoard->setDefaultMode(true);
    targetModule->getInfopage()->reset();
    targetModule->setTargetMemoryType(memoryType);
    targetModule->setMemoryParts(PartInfopageAlways);
    // The flash access stays open only for the verify that follows; an OTP
    // run ends after programming.
    targetModule->keepAccess = memoryType != MemoryTypeOTP;
    startOperation(false);
}

void FlashDefaultSettings::startOperation(bool verify)
{
    awaitingOperation = true;
    if (verify)
        targetModule->startVerifying();
    else
        targetModule->startProgramming();
}

void FlashDefaultSettings::flashCheck(quint32 operation, quint32 result)
{
    awaitingOperation = false;
    closeProgressDialog();
    switch (operation) {
    case QenModule::OperationProgram:
        finished = true;
        programOk = result == 0;
        afterProgram();
        break;
    case QenModule::OperationVerify:
        finished = true;
        verifyOk = result == 0;
        afterVerify();
        break;
    default:
        break;
    }
}

void FlashDefaultSettings::closeKeptAccess()
{
    // The module clears keepAccess once it has closed the access itself.
    if (targetModule && targetModule->keepAccess) {
        targetModule->keepAccess = false;
        targetModule->tearDownAccess(SetUpProgram);
    }
}

void FlashDefaultSettings::reportCancel()
{
    if (targetModule)
        targetModule->abort();
    QMessageBox::information(this, tr("Operation canceled"), tr("User canceled the operation"),
                             QMessageBox::Ok);
    emit logmessage(CorvoStudio::LogStatus, tr("User canceled the operation"));
}

void FlashDefaultSettings::reportFailure()
{
    QMessageBox::warning(this, tr("Programming failed"), tr("Where not able to program"),
                         QMessageBox::Ok);
}

void FlashDefaultSettings::afterProgram()
{
    if (cancelled) {
        closeKeptAccess();
        reportCancel();
        return;
    }
    if (!programOk) {
        closeKeptAccess();
        reportFailure();
        return;
    }
    if (otpRun()) {
        QMessageBox::information(this, tr("Programming done"),
                                 tr("Infopage on the OTP circuit is done."), QMessageBox::Ok);
        return;
    }
    // The board may have gone while the program ran: the verify is for the
    // programmed chip alone.
    if (!runBoard || !targetModule) {
        reportFailure();
        return;
    }
    showProgressDialog(targetModule, tr("Verifying hexfile"), tr("Verifying"));
    targetModule->setMemoryParts(verifyParts);
    startOperation(true);
}

void FlashDefaultSettings::afterVerify()
{
    if (cancelled) {
        reportCancel();
        return;
    }
    if (verifyOk) {
        QMessageBox::information(this, tr("Programming done"),
                                 tr("The programming went well. Everything should work as normal"),
                                 QMessageBox::Ok);
    } else {
        reportFailure();
    }
    // The verified chip starts again, while its board is there; the box
    // above lets boards come and go.
    if (runBoard)
        runBoard->resetDevice();
    if (targetModule)
        targetModule->setMemoryParts(verifyParts);
}
