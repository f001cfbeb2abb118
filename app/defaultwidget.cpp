/*
 * Runs the connected-boards overview page and the firmware update that its Upgrade buttons start.
 * The page is built once from a snapshot of the connection manager's board list and changes only
 * by asking the shell for a fresh page; a watcher on the firmware folder keeps the shared newest
 * firmware number current. An update runs inside startBootloader in nested event loops: the board
 * jumps to its bootloader, the page waits for it to be reported, then the external programmer
 * flashes the newest file. The updating flag and the board library's creatable kinds are shared
 * state, so every exit restores them, also when the page dies meanwhile.
 */
#include "defaultwidget.h"

#include "boardfactory.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Relative to the process's working folder, so firmware is found only when the program runs from
// the folder that holds hex/.
const char firmwareFolder[] = "./hex/";
const char firmwarePrefix[] = "CorvoFirmware_";
const char firmwareSuffix[] = ".hex";
const char programmerName[] = "dfu-programmer";
const char programmerChip[] = "at90usb1287";
// The programmer gets the chip, this command and then the firmware file path as its three
// arguments.
const char programmerCommand[] = "flash";

// Limit on waiting for the manager's bootloaderConnected report after the board's jump.
constexpr int bootloaderTimeoutMs = 20000;
constexpr int programmerStartTimeoutMs = 5000;
// How long the manager may take to list a bootloader it has announced.
constexpr int bootloaderListingMs = 2000;

// Handed back to the board library at every end of an update, undoing its narrowing to bootloader
// boards.
const QFlags<Connectable::TypeConnected> allBoardKinds(0xFFFF);

// Processes events until done() holds or the page has gone.
template<typename Done>
bool waitWhileAlive(const QPointer<DefaultWidget> &page, Done done)
{
    // The && keeps done() from running once the page is gone, which matters because the callers'
    // done() reads members of the page. WaitForMoreEvents sleeps until an event arrives rather
    // than spinning.
    while (page && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !page.isNull();
}

} // namespace

bool DefaultWidget::updating = false;
// Shared by all pages; 0 means either not scanned yet or no firmware found, and the constructor
// scans only on 0.
unsigned DefaultWidget::s_newestFirmwareId = 0;

DefaultWidget::DefaultWidget(QWidget *parent)
    : BaseWidget(parent)
    , watcher(new QFileSystemWatcher)
    , groupBox(new QGroupBox(tr("Corvo MotherBoard firmwares")))
    , outerLayout(new QVBoxLayout)
    , bootloaderTimer(new QTimer(this))
{
    updating = false;
    bootloaderTimer->setSingleShot(true);
    bootloaderTimer->setTimerType(Qt::PreciseTimer);
    bootloaderTimer->setInterval(bootloaderTimeoutMs);
    connect(bootloaderTimer, &QTimer::timeout, this, &DefaultWidget::bootloaderConnectTimeout);

    // Listen to the board manager before its board list is read: a change
    // announced while the page is being built and bound would otherwise
    // reach nobody, and the page would go on showing the list it read. The
    // shell makes the same connection when it binds the page; being the
    // same signature, it stays the only one.
    connect(ConnectionManager::Instance(), SIGNAL(updated()), this, SLOT(boardUpdate()),
            Qt::UniqueConnection);
    buildContent();
    if (QLayoutItem *first = outerLayout->takeAt(0)) {
        delete first->widget();
        delete first;
    }
    outerLayout->addWidget(groupBox);
    setLayout(outerLayout);

    // The watcher has no parent and is deleted in the destructor; any change inside the folder
    // triggers a rescan.
    watcher->addPath(QLatin1String(firmwareFolder));
    connect(watcher, &QFileSystemWatcher::directoryChanged, this,
            &DefaultWidget::updateCurrentFirmwareID);
    // Only the first page scans here; later pages show the value already held, which the watcher
    // keeps current.
    if (s_newestFirmwareId == 0)
        updateCurrentFirmwareID();
}

DefaultWidget::~DefaultWidget()
{
    delete watcher;
}

QString DefaultWidget::title()
{
    return tr("Connected boards overview");
}

QString DefaultWidget::helpPage()
{
    return QStringLiteral("general/doc/index");
}

unsigned DefaultWidget::newestFirmwareId()
{
    return s_newestFirmwareId;
}

void DefaultWidget::buildContent()
{
    auto *content = new QVBoxLayout(groupBox);
    if (!latestFirmwareLabel)
        latestFirmwareLabel = new QLabel;
    showNewestFirmwareId();
    content->addWidget(latestFirmwareLabel);
    content->addWidget(new QLabel(tr("Boards connected:")));

    // Button ids are board ids, so idClicked hands startBootloader the board to update.
    upgradeButtons = new QButtonGroup(this);
    // One snapshot of the board list for the rows and the empty case.
    QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
    bool anyBoard = false;
    while (boards.hasNext()) {
        // Set for any listed board, also one that gets no row, so "No boards connected" appears
        // only when the manager lists none.
        anyBoard = true;
        Connectable *board = boards.next().value();
        auto *motherBoard = qobject_cast<MotherBoard *>(board);
        if (!motherBoard || board->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
            continue;
        const int boardId = board->getBoardID();
        const int firmwareId = motherBoard->getBoardFirmwareID();

        auto *row = new QHBoxLayout;
        auto *label = new QLabel(tr("Board %1 - Firmware %2").arg(boardId).arg(firmwareId));
        label->setToolTip(tr("Starts an external application that automatically updates the Corvo Motherboard"));
        row->addWidget(label);
        auto *upgrade = new QPushButton(tr("Upgrade"));
        // Both sides are widened to qint64: an int of -1 compared with an unsigned 3 would turn
        // into 4294967295 and disable the button, while here -1 < 3 enables it.
        upgrade->setEnabled(qint64(firmwareId) < qint64(s_newestFirmwareId));
        row->addWidget(upgrade);
        upgradeButtons->addButton(upgrade, boardId);
        content->addLayout(row);
    }
    if (!anyBoard)
        content->addWidget(new QLabel(tr("No boards connected")));
    content->addStretch();

    connect(upgradeButtons, &QButtonGroup::idClicked, this,
            &DefaultWidget::startBootloader);
}

void DefaultWidget::showNewestFirmwareId()
{
    if (latestFirmwareLabel)
        latestFirmwareLabel->setText(tr("Latest motherboard firmware: %1").arg(s_newestFirmwareId));
}

unsigned DefaultWidget::scanFirmwareFolder()
{
    const QStringList names = QDir(QLatin1String(firmwareFolder))
                                  .entryList({QStringLiteral("*.hex")}, QDir::Files);
    unsigned newest = 0;
    for (QString name : names) {
        // Removes prefix and suffix wherever they occur: the prefix, "12" and the suffix become
        // "12", while "notes.hex" stays "notes", fails toUInt and is ignored.
        name.remove(QLatin1String(firmwarePrefix), Qt::CaseSensitive);
        name.remove(QLatin1String(firmwareSuffix), Qt::CaseSensitive);
        bool ok = false;
        const unsigned number = name.toUInt(&ok, 10);
        if (ok && number > newest)
            newest = number;
    }
    // 0 when no name parses as a number.
    return newest;
}

void DefaultWidget::lookForFirmware()
{
    s_newestFirmwareId = scanFirmwareFolder();
}

void DefaultWidget::updateCurrentFirmwareID()
{
    const unsigned newest = scanFirmwareFolder();
    // The label is rewritten only when the number has changed.
    if (newest != s_newestFirmwareId) {
        s_newestFirmwareId = newest;
        showNewestFirmwareId();
    }
}

void DefaultWidget::boardUpdate()
{
    // The switch this asks for replaces (and may delete) the page: nothing of
    // the page is touched after the emit.
    if (!updating)
        emit widgetChange(CorvoStudio::WidgetTypeDefault, 0, 0);
}

void DefaultWidget::bootloaderConnected(bool connected)
{
    bootloaderIsConnected = connected;
}

void DefaultWidget::bootloaderConnectTimeout()
{
    if (bootloaderIsConnected)
        return;
    // Marking it connected ends startBootloader's wait loop, and timedOut tells that caller the
    // bootloader never appeared.
    bootloaderIsConnected = true;
    timedOut = true;
}

void DefaultWidget::finished(int exitCode)
{
    // A crashed programmer arrives here as -1 through startBootloader's lambda.
    programmerFinished = true;
    programmerExitCode = exitCode;
}

void DefaultWidget::avrdisconnected()
{
    // Keeps startBootloader from calling renew on a bootloader that has disconnected.
    avrBootloader = nullptr;
}

Connectable *DefaultWidget::findAvrBootloader()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A fresh iterator each pass, so boards the manager lists meanwhile are seen.
        QMapIterator<int, Connectable *> boards = manager->getBoardIterator();
        while (boards.hasNext()) {
            Connectable *board = boards.next().value();
            if (board->getTypeConnected() == Connectable::TypeConnectedAVRBootloader)
                return board;
        }
        if (waited.elapsed() >= bootloaderListingMs)
            return nullptr;
        // A 20 ms nested loop lets the manager process its events between polls: a bootloader
        // listed 50 ms in is found on about the fourth pass, and after 2000 ms without one the
        // result is null.
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

QString DefaultWidget::programmerPath()
{
    // Only absolute folders of PATH: never the current folder, also not
    // through an empty or "." entry.
    QStringList folders;
    const QStringList path = QString::fromLocal8Bit(qgetenv("PATH"))
                                 .split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &folder : path) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    if (folders.isEmpty())
        return QString();
    // Searches only the given folders, so the program's own folder and the working folder are not
    // searched.
    return QStandardPaths::findExecutable(QLatin1String(programmerName), folders);
}

void DefaultWidget::startBootloader(int boardId)
{
    ConnectionManager *manager = ConnectionManager::Instance();
    // Disconnecting first keeps a single connection however many updates this page starts.
    disconnect(manager, &ConnectionManager::bootloaderConnected, this,
               &DefaultWidget::bootloaderConnected);
    connect(manager, &ConnectionManager::bootloaderConnected, this,
            &DefaultWidget::bootloaderConnected);

    Connectable *board = manager->getBoardByID(boardId);
    if (!board) {
        emit logmessage(CorvoStudio::LogStatus,
                        tr("Connection to the board was lost. Please reconnect the board and try again"));
        return;
    }
    auto *motherBoard = qobject_cast<MotherBoard *>(board);
    // Other board kinds are ignored without a message.
    if (!motherBoard || board->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
        return;
    // One update at a time: the other Upgrade buttons stay clickable while
    // an update waits.
    if (updating)
        return;

    if (QAbstractButton *button = upgradeButtons ? upgradeButtons->button(boardId) : nullptr) {
        button->setText(tr("Updating..."));
        button->setEnabled(false);
    }
    emit logmessage(CorvoStudio::LogStatus, tr("Starting bootloader on board %1").arg(boardId));

    // Set before the jump, so the board's disappearance makes boardUpdate request no rebuild of
    // this page.
    updating = true;
    bootloaderIsConnected = false;
    timedOut = false;

    // Paused around the jump and the narrowing of the board library, then resumed so the
    // bootloader's arrival is reported.
    manager->disableAutomaticDeviceUpdateNotifications();
    motherBoard->jumpToBootloader();
    // The board object is dropped by the manager from here on.
    motherBoard = nullptr;
    board = nullptr;
    // From here the library creates only bootloader boards, until allBoardKinds is restored on
    // every exit below.
    BoardFactory::setCreatableBoards(Connectable::TypeConnectedAVRBootloader);
    manager->enableAutomaticDeviceUpdateNotifications();

    const QPointer<DefaultWidget> self(this);
    bootloaderTimer->start();
    // Ends on a bootloaderConnected(true) report or on the timer's timeout; a false report keeps
    // the wait going.
    if (!waitWhileAlive(self, [this] { return bootloaderIsConnected; })) {
        // The page went away under the update: put the board library back.
        BoardFactory::setCreatableBoards(allBoardKinds);
        updating = false;
        return;
    }
    bootloaderTimer->stop();

    // updating is cleared first so that boardUpdate below does request a fresh overview.
    if (timedOut) {
        emit logmessage(CorvoStudio::LogError, tr("Could not start the bootloader on the QenM5."));
        emit logmessage(CorvoStudio::LogStatus,
                        tr("Please toggle power of board %1 to reset it.").arg(boardId));
        updating = false;
        BoardFactory::setCreatableBoards(allBoardKinds);
        boardUpdate();
        return;
    }

    avrBootloader = findAvrBootloader();
    // findAvrBootloader ran its own event loop, so the page may have gone meanwhile.
    if (!self) {
        BoardFactory::setCreatableBoards(allBoardKinds);
        updating = false;
        return;
    }
    if (avrBootloader)
        connect(avrBootloader, &Connectable::disconnected, this, &DefaultWidget::avrdisconnected);
    // Paused again for the whole flash.
    manager->disableAutomaticDeviceUpdateNotifications();

    // E.g. a newest number of 12 joins folder, prefix, "12" and suffix; the number read now is
    // used, not the one that enabled the button.
    const QString firmwareFile = QStringLiteral("%1%2%3%4")
                                     .arg(QLatin1String(firmwareFolder), QLatin1String(firmwarePrefix))
                                     .arg(s_newestFirmwareId)
                                     .arg(QLatin1String(firmwareSuffix));
    programmerFinished = false;
    programmerExitCode = 0;
    // On the stack: the wait below returns only after the process has stopped, so it is never
    // destroyed while running.
    QProcess process;
    // A crashed programmer has no exit code that could mean success.
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                finished(status == QProcess::NormalExit ? exitCode : -1);
            });
    const QString program = programmerPath();
    bool started = false;
    // No programmer on PATH counts as a failed start.
    if (!program.isEmpty()) {
        process.start(program,
                      {QLatin1String(programmerChip), QLatin1String(programmerCommand), firmwareFile},
                      QIODevice::ReadWrite);
        started = process.waitForStarted(programmerStartTimeoutMs);
    }

    if (started) {
        emit logmessage(CorvoStudio::LogStatus, tr("Starting update of board %1").arg(boardId));
        // No time limit: the flash is never cut short.
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Read from the process itself, with a crash mapped to -1, so a crash or any nonzero code
        // is reported as a failure.
        const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // avrBootloader is a member, readable only while the page exists; it is also null when the
        // bootloader disconnected or was never found.
        if (self && avrBootloader) {
            avrBootloader->renew();
            avrBootloader = nullptr;
        }
        // Restored before the page check, since both are shared beyond this page.
        BoardFactory::setCreatableBoards(allBoardKinds);
        manager->enableAutomaticDeviceUpdateNotifications();
        // With the page gone, only the static flag is cleared and no signal is emitted.
        if (!self) {
            updating = false;
            return;
        }
        if (exitCode != 0)
            emit logmessage(CorvoStudio::LogError, tr("Could not update board %1").arg(boardId));
        else
            emit logmessage(CorvoStudio::LogStatus, tr("Board %1 is updated").arg(boardId));
    } else {
        BoardFactory::setCreatableBoards(allBoardKinds);
        manager->enableAutomaticDeviceUpdateNotifications();
        emit logmessage(CorvoStudio::LogError, tr("Could not start the updating of the QenM5."));
        emit logmessage(CorvoStudio::LogStatus,
                        tr("Please toggle power of board %1 to reset it.").arg(boardId));
    }

    // Clearing first lets boardUpdate request the new overview; that request may delete this page,
    // so nothing follows it.
    updating = false;
    boardUpdate();
}
