/*
 * Programs a chip behind a motherboard connector from up to three hex files: primary, secondary
 * and NV data. Each file is parsed into its own layer of the module's shared model, and the page
 * parses again whenever a path is edited, browsed or set, or a watched file changes on disk.
 * Construction resolves the board, fills the per-slot maps and connects the widgets; setTarget
 * then picks the connector, restores the paths stored for it and parses them. updateModule
 * re-binds the module for the current target and shows only the options that module and its info
 * page allow. Once the board disconnects, the page drops its module and info-page pointers and no
 * longer touches the hardware.
 */
#include "programmingwidget.h"
#include "ui_programmingwidget.h"

#include "hexedit.h"

#include "abstracthexfileparser.h"
#include "connectable.h"
#include "encryptedhexparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QFileSystemWatcher>
#include <QScopedPointer>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QThread>

namespace {

// The layer (column) of the module's image that a file slot fills. The
// highest layer wins where files overlap: NV data overrides every other file,
// and the secondary file yields to the primary one.
int imageLayer(int slot)
{
    switch (slot) {
    case ProgrammingWidget::SlotNVData:
        return 3;
    case ProgrammingWidget::SlotPrimary:
        return 2;
    default:
        // Any other slot, the secondary one included, gets the lowest layer.
        return 1;
    }
}

} // namespace

ProgrammingWidget::ProgrammingWidget(int boardId, QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui::ProgrammingWidget)
    , fileMapper(new QSignalMapper(this))
    , target(QenM5Ctrl::FlashTargetModule)
    , fileWatcher(new QFileSystemWatcher(this))
{
    module = nullptr;
    // All three slots start unparsed, so allFilesParsed is false until flashFileChanged has run.
    fileParsed.insert(SlotNVData, false);
    fileParsed.insert(SlotPrimary, false);
    fileParsed.insert(SlotSecondary, false);

    ui->setupUi(this);
    BaseWidget::setHeaderFont(ui->headerLabel);

    targetRestored = false;
    boardGone = false;
    parseAttempts = 0;

    // Order matters: updateModule needs the motherboard that setBoard resolves, and the maps
    // filled by setupFileSlots must exist before connectWidgets and flashFileChanged iterate them.
    setBoard(boardId);
    setupFileSlots();
    connectWidgets();
    updateModule();
    // Changes on disk go through watchedFileChanged, which holds them back while an operation
    // runs.
    connect(fileWatcher, &QFileSystemWatcher::fileChanged, this, &ProgrammingWidget::watchedFileChanged);
}

ProgrammingWidget::~ProgrammingWidget()
{
    // A board that has gone is not touched any more.
    if (!boardGone) {
        // Leaving the page turns the 16 kB option off and the target voltage back on, undoing what
        // cyclePower switched off.
        if (module)
            module->set16kBMemory(false);
        if (motherboard)
            motherboard->turnVTGOn(true);
    }
    delete ui;
}

void ProgrammingWidget::setupFileSlots()
{
    fileEdits.insert(SlotNVData, ui->nvFile);
    fileEdits.insert(SlotPrimary, ui->flashFile1);
    fileEdits.insert(SlotSecondary, ui->flashFile2);
    fileStatus.insert(SlotNVData, ui->nvStatus);
    fileStatus.insert(SlotPrimary, ui->file1Status);
    fileStatus.insert(SlotSecondary, ui->file2Status);
    fileBrowseButtons.insert(SlotNVData, ui->nvFileBrowse);
    fileBrowseButtons.insert(SlotPrimary, ui->flashFile1Browse);
    fileBrowseButtons.insert(SlotSecondary, ui->flashFile2Browse);
    for (QLineEdit *edit : qAsConst(fileEdits))
        BaseWidget::addPathCompleter(this, edit);

    // The item data is the module id passed to flashSetISPDeviceType. The text is what gets stored
    // under ISPDeviceType and looked up in restoreTarget, so renaming an entry loses a stored
    // choice.
    ui->deviceType->addItem(tr("QenL3"), 13);
    ui->deviceType->addItem(tr("QenU3+"), 37);
    ui->deviceType->addItem(tr("QenB2"), 125);
    ui->deviceType->addItem(tr("QenB"), 1);
}

void ProgrammingWidget::connectWidgets()
{
    for (QLineEdit *edit : qAsConst(fileEdits))
        connect(edit, &QLineEdit::editingFinished, this, &ProgrammingWidget::flashFileChanged);
    for (auto it = fileBrowseButtons.cbegin(); it != fileBrowseButtons.cend(); ++it) {
        // Each browse button is mapped to its slot, so findFile receives the slot number.
        connect(it.value(), &QPushButton::clicked, fileMapper,
                static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
        fileMapper->setMapping(it.value(), it.key());
    }
    connect(fileMapper, &QSignalMapper::mappedInt, this, &ProgrammingWidget::findFile);
    connect(ui->programButton, &QPushButton::clicked, this, &ProgrammingWidget::flash);
    connect(ui->verifyButton, &QPushButton::clicked, this, &ProgrammingWidget::verify);
    connect(ui->readButton, &QPushButton::clicked, this, &ProgrammingWidget::read);
    connect(ui->QenResetButton, &QPushButton::clicked, this, &ProgrammingWidget::reset);
    connect(ui->externalDevice, &QCheckBox::toggled, this, &ProgrammingWidget::externalDeviceEnable);
    connect(ui->editNVdata, &QPushButton::clicked, this, &ProgrammingWidget::hexEdit);
    connect(ui->deviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProgrammingWidget::chipTypeChanged);
    connect(ui->cyclePower, &QCheckBox::stateChanged, this, &ProgrammingWidget::powerStateChanged);
    connect(ui->protectedMemorySize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ProgrammingWidget::protectedMemorySizeChanged);
}

void ProgrammingWidget::setBoard(int boardId)
{
    BaseWidget::setBoard(boardId);
    requestedBoardId = boardId;
    // With no motherboard, the header keeps its designer text.
    if (!motherboard) {
        QMessageBox::information(this, tr("Board not connected"),
                                 tr("The selected board has been disconnected.\r\n"
                                    "Please reconnect the board and try again."),
                                 QMessageBox::Ok);
        return;
    }
    emit logmessage(CorvoStudio::LogDebug, QStringLiteral("board: %1 motherboard: %2")
                                               .arg(identity(board), identity(motherboard)));
    // At construction target is still FlashTargetModule, so the module wording is used.
    const QString header = target == QenM5Ctrl::FlashTargetExtension
                               ? tr("Programming device in Adapter Module on Board %1")
                               : tr("Programming QenModule on Board %1");
    ui->headerLabel->setText(header.arg(reportedBoardId()));
}

void ProgrammingWidget::setTarget(quint8 subId)
{
    restoreTarget(subId);
}

void ProgrammingWidget::restoreTarget(quint8 subId)
{
    // Target, hardware selection and prefix are updated on every call; the widget setup below runs
    // only on the first.
    target = subId;
    if (motherboard)
        motherboard->flashSetTarget(target);
    targetPrefix = target == QenM5Ctrl::FlashTargetDongle ? tr("dongle on ") : QString();
    if (targetRestored)
        return;
    targetRestored = true;

    ui->externalDevice->hide();
    ui->programOTP->hide();
    ui->deviceTypeLabel->hide();
    ui->deviceType->hide();

    if (target == QenM5Ctrl::FlashTargetISP) {
        targetPrefix = tr("external circuit on ");
        ui->deviceTypeLabel->show();
        ui->deviceType->show();
        // A missing or unknown stored name falls back to index 0 (QenL3). Signals are blocked so
        // that chipTypeChanged runs exactly once, explicitly.
        const QString stored = board ? board->read(QStringLiteral("ISPDeviceType"), QStringLiteral("QenL3")).toString()
                                     : QStringLiteral("QenL3");
        int index = ui->deviceType->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        {
            const QSignalBlocker blocker(ui->deviceType);
            ui->deviceType->setCurrentIndex(index < 0 ? 0 : index);
        }
        chipTypeChanged();
        // targetName is set only after updateModule, so the flashFileChanged calls it triggers
        // store nothing and cannot overwrite the stored paths with the still-empty edits.
        targetName = QStringLiteral("ISP");
    } else if (target == QenM5Ctrl::FlashTargetExtension) {
        updateModule();
        targetName = QStringLiteral("EXT");
    } else {
        targetPrefix.clear();
        QenModule *socketModule = motherboard ? motherboard->getModule(target) : nullptr;
        if (socketModule && socketModule->hasExternalModule()) {
            ui->externalDevice->show();
            const bool external = board->read(QStringLiteral("ExternalModule"), false).toBool();
            // Checking the box switches to the dongle through its toggled() signal.
            ui->externalDevice->setChecked(external);
        }
        updateModule();
        targetName = QStringLiteral("Module");
    }

    if (board) {
        // With targetName "ISP", the NV slot's key is "FlashFileISPNV"; the other slots append
        // their slot number.
        for (int slot : {int(SlotPrimary), int(SlotSecondary), int(SlotNVData)}) {
            if (board->contains(fileKey(slot)))
                fileEdits.value(slot)->setText(board->read(fileKey(slot)).toString());
        }
    }
    // Stores the restored paths under the new keys and parses them.
    flashFileChanged();
}

QString ProgrammingWidget::fileKey(int slot) const
{
    if (slot == SlotNVData)
        return QStringLiteral("FlashFile%1NV").arg(targetName);
    return QStringLiteral("FlashFile%1%2").arg(targetName, QString::number(slot));
}

void ProgrammingWidget::updateModule()
{
    // The previous module is disconnected, so results from a connector no longer targeted do not
    // reach operationUpdate.
    if (module)
        disconnect(module, &QenModule::operationDone, this, &ProgrammingWidget::operationUpdate);
    module = motherboard ? motherboard->getModule(target) : nullptr;
    // Runs even without a module; in that case every named file fails to parse.
    flashFileChanged();
    if (!module) {
        infopage = nullptr;
        return;
    }
    connect(module, &QenModule::operationDone, this, &ProgrammingWidget::operationUpdate);
    infopage = module->getInfopage();

    // An option is offered only when the info page allows any value or on/off for it.
    const auto modifiable = [this](QenM5Ctrl::InfopageValue value) {
        if (!infopage)
            return false;
        const QenM5Ctrl::InfopageModifiable kind = infopage->getModifiable(value);
        return kind == QenM5Ctrl::InfopageAnyvalue || kind == QenM5Ctrl::InfopageOnOff;
    };
    ui->enableHardwareDebug->setVisible(modifiable(QenM5Ctrl::EnableHWDebug));
    ui->blockReadbackOfInfopage->setVisible(modifiable(QenM5Ctrl::ReadDisableInfopage));
    ui->blockReadbackOfMainMemory->setVisible(modifiable(QenM5Ctrl::ReadDisableMainblock));
    ui->protectedMemoryGroupBox->setVisible(modifiable(QenM5Ctrl::NumberOfUnprotectedPages));
    ui->enableDAEN->setVisible(modifiable(QenM5Ctrl::DAEN));

    // The spin box counts bytes, up to the module's whole flash.
    ui->protectedMemorySize->setMaximum(module->getFlashSize());

    const bool nvArea = hasNVArea();
    for (QWidget *widget : {static_cast<QWidget *>(ui->verifyNVDataBox), static_cast<QWidget *>(ui->nvLabel),
                            static_cast<QWidget *>(ui->nvFile), static_cast<QWidget *>(ui->nvFileBrowse),
                            static_cast<QWidget *>(ui->editNVdata), static_cast<QWidget *>(ui->nvStatus)})
        widget->setVisible(nvArea);

    ui->cyclePower->setVisible(module->hasPowerCycleNeed());

    ui->memory16kB->hide();
    if (module->hasOTPCapabilities())
        ui->programOTP->show();
    if (module->has16kBAlternativeMemeoryOption())
        ui->memory16kB->show();
}

bool ProgrammingWidget::hasNVArea() const
{
    // Both the base and the size must be non-zero after truncation to 16 bits, the width the NV
    // editor takes them in.
    return module && quint16(module->getNVBaseAddress()) != 0 && quint16(module->getNVSize()) != 0;
}

bool ProgrammingWidget::allFilesParsed() const
{
    // A slot missing from the map counts as not parsed.
    return fileParsed.value(SlotNVData, false) && fileParsed.value(SlotPrimary, false)
           && fileParsed.value(SlotSecondary, false);
}

void ProgrammingWidget::externalDeviceEnable(bool on)
{
    // The dongle is chosen only when the current module reports an external module; unchecking
    // returns to the module socket.
    target = on && module && module->hasExternalModule() ? QenM5Ctrl::FlashTargetDongle
                                                         : QenM5Ctrl::FlashTargetModule;
    updateModule();
}

void ProgrammingWidget::chipTypeChanged()
{
    // For example, QenB2 sends module id 125.
    const int moduleId = ui->deviceType->currentData(Qt::UserRole).toInt();
    if (motherboard)
        motherboard->flashSetISPDeviceType(moduleId);
    if (board)
        board->store(QStringLiteral("ISPDeviceType"), ui->deviceType->currentText());
    updateModule();
}

void ProgrammingWidget::findFile(int slot)
{
    QLineEdit *edit = fileEdits.value(slot);
    if (!edit)
        return;
    const QString fileName =
        BaseWidget::getOpenFileName(this, tr("HEX file"), edit->text(),
                                    tr("Hex (*.hex);;Scrambled Hex (*.ehex);;Any file (*.*)"));
    // Cancelling the dialog leaves the path and the parse state as they were.
    if (fileName.isEmpty())
        return;
    edit->setText(fileName);
    flashFileChanged();
}

void ProgrammingWidget::setNVFile(const QString &path)
{
    ui->nvFile->setText(path);
    flashFileChanged();
}

void ProgrammingWidget::watchedFileChanged()
{
    // During an operation the change is only noted; the next flashFileChanged clears the flag.
    if (operationRunning)
        filesChangedMeanwhile = true;
    else
        flashFileChanged();
}

void ProgrammingWidget::flashFileChanged()
{
    filesChangedMeanwhile = false;
    // The model is emptied once, and then every slot is read back into its layer, so a removed
    // file leaves no bytes behind.
    if (module)
        module->getModel()->empty();

    // The watch list is rebuilt from the current paths; empty edits are not watched.
    const QStringList watched = fileWatcher->files();
    if (!watched.isEmpty())
        fileWatcher->removePaths(watched);
    for (QLineEdit *edit : qAsConst(fileEdits)) {
        if (!edit->text().isEmpty())
            fileWatcher->addPath(edit->text());
    }

    // Before the first setTarget there is no connector to keep the files for.
    if (board && !targetName.isEmpty()) {
        for (int slot : {int(SlotPrimary), int(SlotSecondary), int(SlotNVData)})
            board->store(fileKey(slot), fileEdits.value(slot)->text());
    }

    for (auto it = fileEdits.cbegin(); it != fileEdits.cend(); ++it) {
        const int slot = it.key();
        // Set before the skip, so an NV slot on a module without an NV area counts as parsed.
        fileParsed[quint8(slot)] = true;
        if (slot == SlotNVData && (!module || module->getNVSize() == 0))
            continue;
        fileParsed[quint8(slot)] = parseFileWithRetry(it.value()->text(), fileStatus.value(slot), imageLayer(slot));
    }
}

bool ProgrammingWidget::parseFileWithRetry(const QString &fileName, StatusWidget *indicator, int layer)
{
    if (fileName.isEmpty()) {
        indicator->setStatus(StatusWidget::NOT_OK, tr("No file defined"));
        // An empty slot shows NOT_OK but still counts as parsed.
        return true;
    }
    // The counters start over for each file. First failure: parseAttempts is 0, so a retry waits
    // one second. Second failure: it is 1, so another retry. Third failure: it is 2, so the status
    // becomes NOT_OK and the loop ends. That makes three tries and up to two seconds of waiting.
    retryDelay = 0;
    parseAttempts = 0;
    for (;;) {
        // A file being written by another program gets a second and a third
        // chance; the wait blocks the page on purpose.
        if (retryDelay > 0)
            QThread::msleep(ulong(retryDelay));
        const bool result = parseFile(fileName, indicator, layer);
        ++parseAttempts;
        if (parseAttempts > 2 || result)
            return result;
    }
}

bool ProgrammingWidget::parseFile(const QString &fileName, StatusWidget *indicator, int layer)
{
    indicator->setStatus(StatusWidget::UNKNOWN, tr("Parsing HEX file: %1").arg(fileName));
    bool ok = false;
    QString failure = tr("Could not read the file %1").arg(fileName);
    bool padRefused = false;
    // The factory chooses the parser from the file name; with no parser, or no module, the failure
    // stays "Could not read the file".
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    if (parser && module) {
        parser->setModel(module->getModel());
        QFile file(fileName);
        ok = parser->read(file, layer);
        const auto *scrambled = qobject_cast<EncryptedHexParser *>(parser.data());
        if (!ok && scrambled && !scrambled->padError().isEmpty()) {
            // A scrambled file cannot be read without its pad: what is wrong
            // is the pad file, which the log names too.
            failure = scrambled->padError();
            padRefused = true;
        } else if (ok && module->getModel()->nextUsedAddress(0, parser->getColumnInModel(file)) < 0) {
            // Programming it would only erase the chip. (A file that another
            // program is still writing may hold nothing yet: it gets the
            // retries too.)
            ok = false;
            failure = tr("The file %1 holds no data").arg(fileName);
        } else if (ok && !parser->hasEndOfFileRecord()) {
            emit logmessage(CorvoStudio::LogStatus,
                            tr("The file %1 ends without an end-of-file record").arg(fileName));
        }
    }
    if (ok) {
        indicator->setStatus(StatusWidget::OK, tr("%1 is a legal HEX file").arg(fileName));
        return true;
    }
    // parseAttempts has not been incremented for this attempt yet, so the first two failures ask
    // for a retry.
    if (parseAttempts < 2) {
        indicator->setStatus(StatusWidget::UNKNOWN, tr("Error in parsing, trying again in a second"));
        retryDelay = 1000;
    } else {
        indicator->setStatus(StatusWidget::NOT_OK, failure);
        // A pad error reaches the log only on the final attempt.
        if (padRefused)
            emit logmessage(CorvoStudio::LogError, failure);
    }
    return false;
}

void ProgrammingWidget::hexEdit()
{
    // The region is set before load, as HexEdit requires; without a module the editor keeps its
    // default region.
    HexEdit editor(this);
    if (module) {
        editor.setStartAddress(quint16(module->getNVBaseAddress()));
        editor.setSize(quint16(module->getNVSize()));
    }
    QFile file(ui->nvFile->text());
    editor.load(file);
    editor.exec();
}

void ProgrammingWidget::powerStateChanged(int state)
{
    // Checking cyclePower switches the target voltage off.
    if (motherboard)
        motherboard->turnVTGOn(state != Qt::Checked);
}

void ProgrammingWidget::protectedMemorySizeChanged(int bytes)
{
    if (!ui->enableProtectedMemory->isChecked() || !module) {
        ui->numberOfUnprotectedPages->setText(tr("No pages protected"));
        return;
    }
    // Example: 32768 bytes of flash give 64 pages; a visible, checked DAEN leaves 62; protecting
    // 4096 bytes removes 8, giving 54.
    int pages = module->getFlashSize() / 512;
    if (!ui->enableDAEN->isHidden() && ui->enableDAEN->isChecked())
        pages -= 2;
    pages -= bytes / 512;
    ui->numberOfUnprotectedPages->setText(tr("Unprotected pages (NUPP): %1").arg(pages));
}

QString ProgrammingWidget::helpPage()
{
    return QStringLiteral("programming/doc/programming");
}

QString ProgrammingWidget::title()
{
    QString connector;
    switch (target) {
    case QenM5Ctrl::FlashTargetModule:
        connector = tr("Qen Module");
        break;
    case QenM5Ctrl::FlashTargetExtension:
        connector = tr("Extension");
        break;
    case QenM5Ctrl::FlashTargetISP:
        connector = tr("ISP");
        break;
    default:
        connector = tr("UNKNOWN");
        break;
    }
    return tr("Programming device on %1 connector on board %2").arg(connector).arg(reportedBoardId());
}

void ProgrammingWidget::boardUpdate()
{
}

void ProgrammingWidget::boardDisconnected()
{
    // Reported once, however often the board's signal reaches the page.
    if (boardGone)
        return;
    boardGone = true;
    // The board library deletes the board and may free its modules: the
    // page keeps no pointer to them.
    if (module)
        disconnect(module, nullptr, this, nullptr);
    // Cleared even when no module was connected, so no later call reaches a freed module.
    module = nullptr;
    infopage = nullptr;
    BaseWidget::boardDisconnected();
    emit widgetChange(CorvoStudio::WidgetTypeDefault, 0, 0);
}

quint8 ProgrammingWidget::storedBoardId() const
{
    // Falls back to the requested id, truncated to 8 bits like the board's own id.
    return board ? quint8(board->Connectable::getBoardID()) : quint8(requestedBoardId);
}

uint ProgrammingWidget::reportedBoardId() const
{
    return motherboard ? uint(quint8(motherboard->getBoardID())) : uint(quint8(requestedBoardId));
}

QString ProgrammingWidget::identity(const void *object)
{
    // The pointer as a decimal number, used only to tell objects apart in the debug log.
    return QString::number(quintptr(object));
}

QString ProgrammingWidget::lastFailureReport() const
{
    return failureReport;
}
