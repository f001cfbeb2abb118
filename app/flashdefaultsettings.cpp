#include "flashdefaultsettings.h"
#include "ui_flashdefaultsettings.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "hexmodel.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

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

    boardUpdate();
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
    {
        // The board the user chose stays chosen while it is listed: boards
        // coming and going must not turn Program onto another board's chip.
        const QVariant chosen = ui->boardBox->currentData();
        const QSignalBlocker blocker(ui->boardBox);
        ui->boardBox->clear();
        QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
        while (boards.hasNext()) {
            Connectable *found = boards.next().value();
            if (found->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
                continue;
            const int boardId = found->getBoardID();
            ui->boardBox->addItem(tr("Board %1").arg(boardId), boardId);
        }
        const int kept = chosen.isValid() ? ui->boardBox->findData(chosen) : -1;
        ui->boardBox->setCurrentIndex(kept >= 0 ? kept : (ui->boardBox->count() > 0 ? 0 : -1));
    }
    chipTypeUpdate();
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
    targetModule = motherboard->getModule(target);
    if (!targetModule) {
        QMessageBox::warning(this, tr("Programming failed"), tr("Where not able to program"),
                             QMessageBox::Ok);
        return;
    }
    connect(targetModule, &QenModule::operationDone, this, &FlashDefaultSettings::flashCheck,
            Qt::UniqueConnection);

    // An empty image: only the information page is written.
    targetModule->getModel()->empty();

    showProgressDialog(targetModule, tr("Programming hexfile"), tr("Programming"));
    motherboard->setDefaultMode(true);
    targetModule->getInfopage()->reset();
    targetModule->setTargetMemoryType(memoryType);
    targetModule->setMemoryParts(PartInfopageAlways);
    // The flash access stays open only for the verify that follows; an OTP
    // run ends after programming.
    targetModule->keepAccess = memoryType != MemoryTypeOTP;
    targetModule->startProgramming();
}

void FlashDefaultSettings::flashCheck(quint32 operation, quint32 result)
{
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

void FlashDefaultSettings::afterProgram()
{
    if (cancelled) {
        closeKeptAccess();
        reportCancel();
        return;
    }
    if (!programOk) {
        closeKeptAccess();
        QMessageBox::warning(this, tr("Programming failed"), tr("Where not able to program"),
                             QMessageBox::Ok);
        return;
    }
    if (otpRun()) {
        QMessageBox::information(this, tr("Programming done"),
                                 tr("Infopage on the OTP circuit is done."), QMessageBox::Ok);
        return;
    }
    // The board may have gone while the program ran.
    if (!targetModule || !motherboard) {
        QMessageBox::warning(this, tr("Programming failed"), tr("Where not able to program"),
                             QMessageBox::Ok);
        return;
    }
    showProgressDialog(targetModule, tr("Verifying hexfile"), tr("Verifying"));
    targetModule->setMemoryParts(verifyParts);
    targetModule->startVerifying();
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
        QMessageBox::warning(this, tr("Programming failed"), tr("Where not able to program"),
                             QMessageBox::Ok);
    }
    if (motherboard)
        motherboard->resetDevice();
    if (targetModule)
        targetModule->setMemoryParts(verifyParts);
}
