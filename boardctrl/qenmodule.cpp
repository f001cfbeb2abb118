#include "qenmodule.h"

#include "abstracthexfileparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "motherboard.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using Errors = QenM5Ctrl::ProgrammingOperationsErrorMessages;

// The motherboard's record size: the most bytes one write or read record carries.
constexpr uchar RecordSize = 16;
// How often a step on the information page is tried before it counts as failed.
constexpr int InfopageAttempts = 5;
// Status reads that contactBoard() spends waiting for a busy flash.
constexpr int ContactStatusReads = 21;
constexpr qint64 FlashReadyTimeoutMs = 1000;
// Status reads in a row without an answer that end the wait for the flash.
constexpr int MissedStatusLimit = 3;

quint32 code(Errors error)
{
    return quint32(qint32(error));
}

const QByteArray &closingRecord()
{
    static const QByteArray bytes(RecordSize, char(0xFF));
    return bytes;
}

} // namespace

const uchar QenModule::WEN = 0x20;
const uchar QenModule::RDYN = 0x10;
const uchar QenModule::INFEN = 0x08;

uchar QenModule::runningNumber = 74;
std::atomic<bool> QenModule::extendedReadoutEnabled{false};

QenModule::QenModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
                     QObject *parent)
    : QObject(parent)
    , board(board)
    , moduleId(moduleId)
    , model(new HexModel(this))
    , infopageModel(new HexModel(this))
    , target(target)
{
}

QenModule::~QenModule()
{
    // With a filter in front of the image, `model` is the filter; the image
    // itself goes with its parent, this module.
    delete model;
    delete infopageModel;
    qDeleteAll(readSections);
}

// ---- chip properties -----------------------------------------------------------------

double QenModule::getVTGMin()
{
    return vtgMin;
}

double QenModule::getVTGMax()
{
    return vtgMax;
}

double QenModule::getProgrammingVTGMin()
{
    return programmingVtgMin;
}

Infopage *QenModule::getInfopage()
{
    return &infopage;
}

bool QenModule::hasExternalModule()
{
    return false;
}

bool QenModule::hasOTPCapabilities()
{
    return false;
}

bool QenModule::canProgram()
{
    return true;
}

QString QenModule::rftestName()
{
    return QString();
}

QString QenModule::moduleName()
{
    return tr("UNKNOWN MODULE");
}

int QenModule::getNVBaseAddress()
{
    return nvBaseAddress;
}

int QenModule::getNVSize()
{
    return nvSize;
}

int QenModule::getFlashSize()
{
    return int(flashSize);
}

bool QenModule::hasPowerCycleNeed()
{
    return false;
}

bool QenModule::isVireo()
{
    return false;
}

bool QenModule::isVireoAccessory()
{
    return false;
}

bool QenModule::isVireoController()
{
    return false;
}

void QenModule::setClockSource(uchar clockSource)
{
    this->clockSource = clockSource;
}

void QenModule::setAccuracy(ushort accuracy)
{
    this->accuracy = accuracy;
}

int QenModule::readSpecialSettings(int target)
{
    Q_UNUSED(target)
    return -1;
}

uchar QenModule::getClockSource()
{
    return clockSource;
}

ushort QenModule::getAccuracy()
{
    return accuracy;
}

bool QenModule::has16kBAlternativeMemeoryOption() const
{
    return false;
}

void QenModule::set16kBMemory(bool on)
{
    Q_UNUSED(on)
}

HexModel *QenModule::getModel() const
{
    return model;
}

HexModel *QenModule::getInfopageModel() const
{
    return infopageModel;
}

uchar QenModule::getModuleID() const
{
    return moduleId;
}

QenM5Ctrl::FlashTarget QenModule::getTarget() const
{
    return target;
}

void QenModule::setTargetMemoryType(MemoryType type)
{
    targetMemoryType = type;
}

MemoryType QenModule::getTargetMemoryType() const
{
    return targetMemoryType;
}

void QenModule::setMemoryParts(ProgrammableMemoryParts parts)
{
    memoryParts = parts;
}

void QenModule::setReadNVData(bool on)
{
    readNVData = on;
}

bool QenModule::imageHasNVData()
{
    const quint64 base = quint16(getNVBaseAddress());
    const quint64 size = quint16(getNVSize());
    if (size == 0)
        return false;
    const qint64 next = model->nextUsedAddress(base);
    return next >= 0 && quint64(next) < base + size;
}

bool QenModule::hasInfopage()
{
    return infopage.getAddress(QenM5Ctrl::InfopageFinished) > 0;
}

bool QenModule::requestReadbackProtection()
{
    if (memoryParts.testFlag(PartNoInfopage) || !hasInfopage())
        return false;
    if (infopage.setValue(QenM5Ctrl::ReadDisableMainblock, 0, 0))
        return true;
    // A page that always blocks read-back needs nothing.
    return infopage.getModifiable(QenM5Ctrl::ReadDisableMainblock) == QenM5Ctrl::InfopageOnlyDefault
        && infopage.getAddress(QenM5Ctrl::ReadDisableMainblock) > 0
        && infopage.getValue(QenM5Ctrl::ReadDisableMainblock) == 0;
}

QList<QPair<quint64, quint64>> QenModule::memoryRanges()
{
    QList<QPair<quint64, quint64>> ranges;
    if (flashSize > 0)
        ranges.append({0, flashSize});
    const quint64 nvBase = quint16(getNVBaseAddress());
    const quint64 nvLength = quint16(getNVSize());
    if (nvLength > 0)
        ranges.append({nvBase, nvBase + nvLength});
    for (const QObject *section : qAsConst(readSections)) {
        if (!section->property("infopage").toBool()) {
            ranges.append({section->property("start_address").toULongLong(),
                           section->property("end_address").toULongLong()});
        }
    }
    return ranges;
}

qint64 QenModule::firstAddressBeyondChip(const HexModel *image)
{
    QList<QPair<quint64, quint64>> ranges = memoryRanges();
    if (ranges.isEmpty())
        return -1;
    std::sort(ranges.begin(), ranges.end());
    // Walk the gaps between the ranges: the first image byte in one of them
    // is the answer.
    quint64 from = 0;
    for (const auto &range : qAsConst(ranges)) {
        if (from < range.first) {
            const qint64 next = image->nextUsedAddress(from);
            if (next >= 0 && quint64(next) < range.first)
                return next;
        }
        from = std::max(from, range.second);
    }
    return image->nextUsedAddress(from);
}

QList<QObject *> QenModule::getMemorySectionList() const
{
    return readSections;
}

void QenModule::setPlaceholderIdentifier()
{
    infopage.setIdentifierSize(uchar(identifierSize));
    for (int i = 0; i < identifierSize; ++i)
        infopage.setValue(QenM5Ctrl::Identifier, uchar(i), uchar(i));
}

// ---- starting operations ---------------------------------------------------------------

void QenModule::startProgramming()
{
    start(OperationProgram);
}

void QenModule::startVerifying()
{
    start(OperationVerify);
}

void QenModule::startReading()
{
    start(OperationRead);
}

void QenModule::start(Operation operation)
{
    if (!board) {
        // The shared stand-in modules for unknown chips sit on no board.
        emit operationDone(quint32(operation), code(QenM5Ctrl::CouldNotContactBoard));
        return;
    }
    // Queued behind any operation still pending or running, never in its
    // place: each report carries the kind of the start it answers.
    {
        QMutexLocker locker(&pendingLock);
        pendingOperations.append({operation, false});
    }
    board->flashSelectTarget(target);
    if (!board->startOperation(this)) {
        // The board is leaving: its thread will never take the operation.
        // Operations are started from one thread, so the last one pending
        // is this one.
        {
            QMutexLocker locker(&pendingLock);
            pendingOperations.removeLast();
        }
        emit operationDone(quint32(operation), code(QenM5Ctrl::CouldNotContactBoard));
    }
}

void QenModule::abort()
{
    QMutexLocker locker(&pendingLock);
    for (PendingOperation &pending : pendingOperations)
        pending.cancelled = true;
    // The operation the board thread runs now, if any: each one taken from
    // the queue later starts with its own cancel.
    aborted = true;
}

void QenModule::startOperation()
{
    int pending = OperationNone;
    {
        // Taken together with its cancel: an abort() either marked it
        // while it waited or reaches it through `aborted` from here on.
        QMutexLocker locker(&pendingLock);
        bool cancelled = false;
        if (!pendingOperations.isEmpty()) {
            const PendingOperation next = pendingOperations.takeFirst();
            pending = next.kind;
            cancelled = next.cancelled;
        }
        aborted = cancelled;
        operation = pending;
    }
    quint32 result;
    switch (pending) {
    case OperationVerify:
        result = verify();
        break;
    case OperationRead:
        result = read();
        break;
    case OperationProgram:
        result = program();
        break;
    default:
        result = code(QenM5Ctrl::UnknownOperation);
        break;
    }
    operation = OperationNone;
    emit operationDone(quint32(pending), result);
}

// ---- settings ------------------------------------------------------------------------------

void QenModule::loadSettings(QSettings *settings)
{
    if (!settings)
        return;
    settings->beginGroup(QStringLiteral("Module"));
    runningNumber = uchar(settings->value(QStringLiteral("RunningNumber"), 74).toUInt());
    settings->endGroup();
}

void QenModule::saveSettings(QSettings *settings)
{
    if (!settings)
        return;
    settings->beginGroup(QStringLiteral("Module"));
    settings->setValue(QStringLiteral("RunningNumber"), uint(runningNumber));
    settings->endGroup();
}

void QenModule::setExtendedReadoutEnabled(bool on)
{
    extendedReadoutEnabled = on;
}

bool QenModule::isExtendedReadoutEnabled()
{
    return extendedReadoutEnabled;
}

// ---- program ---------------------------------------------------------------------------------

quint32 QenModule::program()
{
    if (!board)
        return code(QenM5Ctrl::CouldNotContactBoard);
    if (aborted) {
        // Cancelled before it began: nothing is sent.
        closeAccessKeptOpen();
        return code(QenM5Ctrl::UserCanceled);
    }
    if (const int refusal = sanityCheck())
        return quint32(refusal);

    setUpAccess(SetUpProgram, target);
    if (!contactBoard()) {
        keepAccess = false;
        tearDownAccess(SetUpProgram);
        return code(QenM5Ctrl::CouldNotContactBoard);
    }
    // Cancelled while setting up: the chip is left as it was.
    if (aborted) {
        keepAccess = false;
        tearDownAccess(SetUpProgram);
        return code(QenM5Ctrl::UserCanceled);
    }

    // A scrambled image must not be read back from the chip.
    if (model->isEncrypted())
        infopage.setValue(QenM5Ctrl::ReadDisableMainblock, 0, 0);

    int result = programInfopageIfNeeded();
    if (result == QenM5Ctrl::OperationOK && memoryParts.testFlag(PartMainBlock)) {
        bool disabled = false;
        for (int attempt = 0; attempt < InfopageAttempts && !disabled; ++attempt)
            disabled = enableProgramOfInfopage(false);
        if (!disabled) {
            keepAccess = false;
            tearDownAccess(SetUpProgram);
            return code(QenM5Ctrl::CouldNotDisableInfopage);
        }
        eraseChip(false);
        result = programMainblock(model);
    } else {
        keepAccess = false;
    }
    // No verify follows a failed programming (a record that could not be
    // written, an abort): the access closes, the chip is not left in it.
    if (result != QenM5Ctrl::OperationOK)
        keepAccess = false;
    tearDownAccess(SetUpProgram);
    return quint32(result);
}

int QenModule::programInfopageIfNeeded()
{
    // A chip without an information page has none to check or write.
    if (memoryParts.testFlag(PartNoInfopage) || !hasInfopage())
        return QenM5Ctrl::OperationOK;

    bool enabled = false;
    for (int attempt = 0; attempt < InfopageAttempts && !enabled; ++attempt)
        enabled = enableProgramOfInfopage(true);
    if (!enabled)
        return QenM5Ctrl::CouldNotEnableInfopage;

    const bool needed = infopageNeedsReprogramming(memoryParts);
    if (!memoryParts.testFlag(PartInfopageAlways)
            && !infopage.isSane(infopage.getLastReadInfopage())) {
        return QenM5Ctrl::InfopageInsane;
    }
    if (!needed)
        return QenM5Ctrl::OperationOK;
    return programInfopage() ? int(QenM5Ctrl::OperationOK) : int(QenM5Ctrl::InfopageFailed);
}

bool QenModule::infopageNeedsReprogramming(ProgrammableMemoryParts parts)
{
    if (parts.testFlag(PartInfopageAlways))
        return true;
    if (!parts.testFlag(PartInfopage))
        return false;
    for (int attempt = 0; attempt < InfopageAttempts; ++attempt) {
        readInfopage();
        if (infopage.isSane())
            break;
    }
    return infopage.isChanged();
}

void QenModule::readInfopage()
{
    const uchar length = infopage.getAddress(QenM5Ctrl::InfopageFinished);
    const QByteArray page = performRead(0, length);
    infopage.setChipvalues(page);
    infopage.setLastReadInfopage(page);
}

bool QenModule::programInfopage()
{
    const uchar length = infopage.getAddress(QenM5Ctrl::InfopageFinished);
    if (infopage.mustBeErasedToSet(infopage.getLastReadInfopage()))
        eraseChip(true);
    for (int attempt = 1; attempt <= InfopageAttempts; ++attempt) {
        performProgram(0, infopage.getByteArray());
        performProgram(length, closingRecord());
        if (verifyInfopage())
            return true;
        if (attempt < InfopageAttempts)
            eraseChip(true);
    }
    return false;
}

bool QenModule::verifyInfopage()
{
    const uchar length = infopage.getAddress(QenM5Ctrl::InfopageFinished);
    const QByteArray page = performRead(0, length);
    if (infopage.compare(page))
        return true;
    infopage.setLastReadInfopageWithError(page);
    return false;
}

int QenModule::programMainblock(const HexModel *image)
{
    const uint highest = modelRowCount(image);
    quint64 address = 0;
    // A cancel counts while records are left to write: once the last one
    // is written, the programming has done its work.
    bool cancelled = false;
    for (;;) {
        if (aborted) {
            cancelled = true;
            break;
        }
        address = findNextChangedAddress(image, address, highest);
        if (address > highest)
            break;
        const QByteArray line = getLine(image, uint(address), RecordSize);
        if (performProgram(uint(address), line) == 0)
            return int(failureAt(address));
        address += quint64(line.size());
        // An image with data at address 0 only has its highest address at 0.
        emit progressUpdate(highest == 0 ? 100 : int(address * 100 / highest));
        if (address > highest)
            break;
    }
    // The closing record tells the board that the stream of records ended;
    // a board that does not take it (it left the bus) has not programmed
    // the image.
    const bool closed = performProgram(uint(address), closingRecord()) != 0;
    if (cancelled)
        return QenM5Ctrl::UserCanceled;
    return closed ? int(QenM5Ctrl::OperationOK) : int(failureAt(address));
}

// ---- verify -------------------------------------------------------------------------------

quint32 QenModule::verify()
{
    if (!board)
        return code(QenM5Ctrl::CouldNotContactBoard);
    HexModel *image = model;
    HexModel *readBack = new HexModel;
    model = readBack;
    quint32 result = read();
    model = image;
    if (result == QenM5Ctrl::OperationOK) {
        storeReadout(QStringLiteral("after"), readBack);
        storeReadout(QStringLiteral("wanted"), image);
        result = compare(image, readBack);
    }
    delete readBack;
    return result;
}

quint32 QenModule::compare(const HexModel *wanted, const HexModel *readBack)
{
    const uint highest = modelRowCount(wanted);
    if (highest != modelRowCount(readBack)) {
        const uchar readDisable = getValueAtAddress(
            infopageModel, infopage.getAddress(QenM5Ctrl::ReadDisableMainblock));
        return code(readDisable == 0xFF ? QenM5Ctrl::DifferentModelSize
                                        : QenM5Ctrl::ReadbackBlocked);
    }
    // The highest address is an inclusive bound: its byte is compared too.
    for (quint64 address = 0; address <= highest; ++address) {
        if (getValueAtAddress(wanted, uint(address)) != getValueAtAddress(readBack, uint(address)))
            return failureAt(address);
    }
    return code(QenM5Ctrl::OperationOK);
}

void QenModule::storeReadout(const QString &tag, HexModel *image)
{
    // Chip names such as "QenL3 QFN48 OTP/Flash" must not reach into folders.
    QString name = moduleName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    QFile file(tr("test/%1-%2-%3.hex").arg(stamp, tag, name));
    std::unique_ptr<AbstractHexFileParser> writer(HexParserFactory::getParser(file));
    if (!writer)
        return;
    writer->setModel(image);
    // A missing "test" folder just means no copy is kept.
    writer->write(file);
}

// ---- read ------------------------------------------------------------------------------------

quint32 QenModule::read()
{
    bytesRead = 0;
    infopageModel->empty();
    model->empty();
    if (!board)
        return code(QenM5Ctrl::CouldNotContactBoard);
    if (aborted) {
        // Cancelled before it began: nothing is sent.
        closeAccessKeptOpen();
        return code(QenM5Ctrl::UserCanceled);
    }
    if (const int refusal = sanityCheck()) {
        // A programming may have left the access open for this verify.
        closeAccessKeptOpen();
        return quint32(refusal);
    }

    setUpAccess(SetUpRead, target);
    if (!contactBoard()) {
        keepAccess = false;
        tearDownAccess(SetUpRead);
        return code(QenM5Ctrl::CouldNotContactBoard);
    }
    if (!enableProgramOfInfopage(true)) {
        tearDownAccess(SetUpRead);
        return code(QenM5Ctrl::CouldNotContactBoard);
    }
    // From here on a record answer that is short or missing (the board was
    // unplugged) ends the read-out: an incomplete read-out is no success.
    const uchar length = infopage.getAddress(QenM5Ctrl::InfopageFinished);
    const QByteArray page = performRead(0, length);
    int result = QenM5Ctrl::OperationOK;
    if (page.size() < length)
        result = QenM5Ctrl::CouldNotContactBoard;
    else
        infopage.forceChipvalues(page);

    // A cancel stops the read-out at the next record it would read, also
    // when it came during the set-up: what was read is no read-out.
    for (QObject *section : qAsConst(readSections)) {
        if (result != QenM5Ctrl::OperationOK)
            break;
        if (section->property("infopage").toBool())
            result = readSection(infopageModel, section, RecordSize);
    }
    if (!enableProgramOfInfopage(false) || result == QenM5Ctrl::CouldNotContactBoard) {
        infopageModel->clean();
        model->clean();
        tearDownAccess(SetUpRead);
        return code(QenM5Ctrl::CouldNotContactBoard);
    }
    for (QObject *section : qAsConst(readSections)) {
        if (result != QenM5Ctrl::OperationOK)
            break;
        if (!section->property("infopage").toBool())
            result = readSection(model, section, RecordSize);
    }

    infopageModel->clean();
    model->clean();
    tearDownAccess(SetUpRead);
    if (result == QenM5Ctrl::CouldNotContactBoard)
        return code(QenM5Ctrl::CouldNotContactBoard);
    deviceSpecificPostReadProcessing();
    return quint32(result);
}

void QenModule::newReadSection(const QString &name, uint start, uint end,
                               QFlags<QenM5Ctrl::ReadCondition> flags)
{
    if (flags.testFlag(QenM5Ctrl::ReadOnlyInDebug) && !extendedReadoutEnabled)
        return;
    auto *section = new QObject;
    section->setProperty("section_name", name);
    section->setProperty("start_address", start);
    section->setProperty("end_address", end);
    section->setProperty("infopage", flags.testFlag(QenM5Ctrl::ReadInfopage));
    section->setProperty("read_nv_data_only_when_flag_is_set",
                         flags.testFlag(QenM5Ctrl::ReadOnlyWhenReadNVDataFlagIsSet));
    readSections.append(section);
    totalReadSize += end - start;
}

int QenModule::readSection(HexModel *destination, QObject *section, uchar chunk)
{
    if (operation == OperationVerify
            && section->property("read_nv_data_only_when_flag_is_set").toBool() && !readNVData) {
        return QenM5Ctrl::OperationOK;
    }
    bool ok = false;
    uint start = section->property("start_address").toUInt(&ok);
    if (!ok)
        start = 0;
    const uint end = section->property("end_address").toUInt(&ok);
    if (ok && chunk > 0) {
        for (quint64 address = start; address < end; address += chunk) {
            if (aborted)
                return QenM5Ctrl::UserCanceled;
            const QByteArray data = performRead(ushort(address), chunk);
            for (int i = 0; i < chunk && i < data.size() && address + quint64(i) < end; ++i) {
                destination->setData(destination->index(int(address) + i, 1),
                                     int(qint8(data.at(i))), Qt::EditRole);
            }
            // The bytes that came are kept; the rest of the chip is unknown.
            if (data.size() < chunk)
                return QenM5Ctrl::CouldNotContactBoard;
            bytesRead += chunk;
            emit progressUpdate(totalReadSize ? int(quint64(bytesRead) * 100 / totalReadSize) : 100);
        }
    }
    return QenM5Ctrl::OperationOK;
}

int QenModule::deviceSpecificPostReadProcessing()
{
    return 0;
}

void QenModule::eraseMirroredUpperHalf()
{
    if (!use16kBMemory)
        return;
    const uint highest = model->getHighestAddress();
    if (highest <= 0x3FFF)
        return;
    const int columns = model->columnCount();
    for (uint address = 0x4000; address <= highest; ++address) {
        for (int column = 1; column < columns; ++column)
            model->setData(model->index(int(address), column), 255, Qt::EditRole);
    }
    model->clean();
}

void QenModule::closeAccessKeptOpen()
{
    keepAccess = false;
    if (accessSetUp)
        tearDownAccess(SetUpRead);
}

// ---- flash access and status ----------------------------------------------------------------

void QenModule::setUpAccess(SetUpOperation operation, int target)
{
    Q_UNUSED(operation)
    if (accessSetUp)
        return;
    accessSetUp = true;
    board->flashInit(target);
}

void QenModule::tearDownAccess(SetUpOperation operation)
{
    // A verify follows: it finds the access open and closes it.
    if (operation == SetUpProgram && keepAccess)
        return;
    board->flashExit();
    accessSetUp = false;
}

void QenModule::waitForFlashReady() const
{
    // A monotonic clock: the wait neither ends early nor hangs when the
    // time of day jumps (midnight, clock changes).
    QElapsedTimer timer;
    timer.start();
    int missed = 0;
    for (;;) {
        const QVariant status = board->flashReadStatus();
        if (status.isValid()) {
            missed = 0;
            if (!(status.toInt() & RDYN))
                return;
        } else if (++missed >= MissedStatusLimit) {
            // The board is gone: what follows fails on its own.
            return;
        }
        // One status that did not come (it came late) says nothing of the
        // flash: a write sent now could reach a busy flash, which drops it.
        if (timer.elapsed() > FlashReadyTimeoutMs)
            return;
    }
}

bool QenModule::contactBoard()
{
    int status = 0;
    bool ready = false;
    for (int readNo = 1; readNo <= ContactStatusReads; ++readNo) {
        const QVariant answer = board->flashReadStatus();
        status = answer.isValid() ? answer.toInt() : 0;
        if (!(status & RDYN)) {
            ready = readNo < ContactStatusReads;
            break;
        }
    }
    board->flashWriteStatus(char(status | INFEN));
    const QVariant check = board->flashReadStatus();
    return ready && check.isValid() && (check.toInt() & INFEN);
}

bool QenModule::enableProgramOfInfopage(bool on)
{
    const QVariant status = board->flashReadStatus();
    if (!status.isValid())
        return false;
    const uchar wanted = on ? uchar(status.toInt() | INFEN) : uchar(status.toInt() & ~INFEN);
    board->flashWriteStatus(char(wanted));
    const QVariant check = board->flashReadStatus();
    return check.isValid() && uchar(check.toInt()) == wanted;
}

void QenModule::eraseChip(bool alsoInfopage) const
{
    Q_UNUSED(alsoInfopage)
    board->flashEraseChip();
    waitForFlashReady();
}

void QenModule::eraseChipAndInfopage(bool alsoInfopage) const
{
    board->flashEraseChip();
    if (alsoInfopage) {
        waitForFlashReady();
        board->flashErasePage(0);
    }
    waitForFlashReady();
}

int QenModule::performProgram(uint address, const QByteArray &data) const
{
    switch (targetMemoryType) {
    case MemoryTypeFlash:
    case MemoryTypeOTP: {
        QByteArray record;
        record.reserve(3 + data.size());
        record.append(char(uchar(data.size())));
        record.append(char((address >> 8) & 0xFF));
        record.append(char(address & 0xFF));
        record.append(data);
        return board->flashWriteRecord(record);
    }
    case MemoryTypeRAM:
        return board->ramWriteRecord(ushort(address), data);
    }
    return 0;
}

QByteArray QenModule::performRead(ushort address, uchar length) const
{
    // A chip without an information page has nothing to read there; a
    // request for no bytes is not sent.
    if (length == 0)
        return QByteArray();
    int received = 0;
    QByteArray data;
    switch (targetMemoryType) {
    case MemoryTypeFlash:
    case MemoryTypeOTP:
        data = board->flashReadRecord(address, length, &received);
        break;
    case MemoryTypeRAM:
        data = board->ramReadRecord(address, length, &received);
        break;
    }
    // Only what came: a short answer must not pass for chip content.
    data.truncate(received);
    return data;
}

int QenModule::sanityCheck()
{
    return QenM5Ctrl::OperationOK;
}

// ---- image helpers ---------------------------------------------------------------------------

void QenModule::addModelFilter(HexModel *filter)
{
    filter->setChildModel(model);
    model = filter;
}

void QenModule::removeModelFilter()
{
    if (!model->hasChildModel())
        return;
    HexModel *filter = model;
    model = filter->getChildModel();
    delete filter;
}

uint QenModule::modelRowCount(const HexModel *image)
{
    return image->getHighestAddress();
}

uchar QenModule::getValueAtAddress(const HexModel *image, uint address)
{
    bool ok = false;
    const uint value = image->data(image->index(int(address), 0)).toUInt(&ok);
    return ok && value <= 0xFF ? uchar(value) : uchar(0);
}

quint64 QenModule::findNextChangedAddress(const HexModel *image, quint64 from, uint highest)
{
    quint64 address = from;
    while (address <= highest && getValueAtAddress(image, uint(address)) == 0xFF)
        ++address;
    return address;
}

QByteArray QenModule::getLine(const HexModel *image, uint address, uchar maxLength)
{
    QByteArray line;
    for (quint64 at = address; at < quint64(address) + maxLength
                               && at <= std::numeric_limits<uint>::max(); ++at) {
        const uchar value = getValueAtAddress(image, uint(at));
        if (value == 0xFF)
            break;
        line.append(char(value));
    }
    return line;
}

quint32 QenModule::failureAt(quint64 address)
{
    return address == 0 ? code(QenM5Ctrl::FailedAtAddressZero) : quint32(address);
}

// ---- texts ------------------------------------------------------------------------------------

QString QenModule::toHexBase(uchar value)
{
    return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

QString QenModule::toHex(uchar value)
{
    return tr("0x") + toHexBase(value);
}

QString QenModule::toHex(ushort value)
{
    return tr("0x") + QStringLiteral("%1").arg(uint(value), 4, 16, QLatin1Char('0')).toUpper();
}
