#pragma once

#include "infopage.h"
#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>

#include <atomic>

class HexModel;
class MotherBoard;
class QSettings;

// Which record commands a module sends: the flash record commands (flash
// and OTP) or the RAM record commands.
enum MemoryType {
    MemoryTypeFlash = 0,
    MemoryTypeOTP = 1,
    MemoryTypeRAM = 2
};

// Which parts of the chip a programming writes.
enum ProgrammableMemoryPart {
    PartInfopage = 1,       // the information page, when it differs from the wanted one
    PartInfopageAlways = 2, // the information page, always
    PartMainBlock = 4,      // the image
    PartNoInfopage = 8      // leave the information page alone
};
Q_DECLARE_FLAGS(ProgrammableMemoryParts, ProgrammableMemoryPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProgrammableMemoryParts)

// The operation a flash access is opened for; a verify reads.
enum SetUpOperation {
    SetUpProgram = 0,
    SetUpRead = 2
};

// The chip on one connector of a QenM5 motherboard.
//
// A module holds the image to program (getModel()), the information page as
// last read (getInfopageModel()), the chip's Infopage description, its read
// sections and its limits. It programs, verifies and reads the chip through
// the motherboard's flash commands, step by step as virtual operations that
// the per-chip classes override.
//
// Long operations run on the board's thread: a page calls startProgramming(),
// startVerifying() or startReading() and gets the result through the queued
// signal operationDone(quint32,quint32), with progressUpdate(int) on the way.
// The result is 0 (QenM5Ctrl::OperationOK), a negative
// QenM5Ctrl::ProgrammingOperationsErrorMessages value in two's complement, or
// a positive chip address: for program() the record that could not be
// written, for verify() the first byte that differs. A failure at address 0
// is QenM5Ctrl::FailedAtAddressZero, so that 0 always means success.
//
// In every image 0xFF means "no data": bytes of that value are never sent,
// since they are what erased flash holds.
class QENM5CTRL_EXPORT QenModule : public QObject
{
    Q_OBJECT

public:
    // Operation codes as carried by operationDone().
    enum Operation {
        OperationProgram = 0,
        OperationVerify = 1,
        OperationRead = 2,
        OperationNone = 3
    };

    QenModule(MotherBoard *board, QenM5Ctrl::FlashTarget target, uchar moduleId,
              QObject *parent = nullptr);
    ~QenModule() override;

    // ---- chip properties (no traffic; callable from any thread) ----------
    virtual double getVTGMin();
    virtual double getVTGMax();
    // The programming page refuses to program below this voltage.
    virtual double getProgrammingVTGMin();
    virtual Infopage *getInfopage();
    virtual bool hasExternalModule();
    virtual bool hasOTPCapabilities();
    virtual bool canProgram();
    // File name of the chip's RF test image; empty when there is none.
    virtual QString rftestName();
    virtual QString moduleName();
    virtual int getNVBaseAddress();
    virtual int getNVSize();
    virtual int getFlashSize();
    virtual bool hasPowerCycleNeed();
    virtual bool isVireo();
    virtual bool isVireoAccessory();
    virtual bool isVireoController();
    virtual void setClockSource(uchar clockSource);
    virtual void setAccuracy(ushort accuracy);
    // -1: the chip has no special settings.
    virtual int readSpecialSettings(int target);
    virtual uchar getClockSource();
    virtual ushort getAccuracy();
    // Polls the flash status for up to one second until the flash is ready,
    // or until three status reads in a row get no answer.
    virtual void waitForFlashReady() const;
    virtual bool has16kBAlternativeMemeoryOption() const;
    virtual void set16kBMemory(bool on);

    HexModel *getModel() const;
    HexModel *getInfopageModel() const;
    uchar getModuleID() const;
    QenM5Ctrl::FlashTarget getTarget() const;
    void setTargetMemoryType(MemoryType type);
    MemoryType getTargetMemoryType() const;
    void setMemoryParts(ProgrammableMemoryParts parts);
    // Whether a verify reads the sections that hold non-volatile data.
    void setReadNVData(bool on);
    // Whether the image (getModel()) holds bytes in the non-volatile data area.
    bool imageHasNVData();

    // Whether the chip has an information page at all; a chip without one
    // never runs the page steps of a programming.
    bool hasInfopage();
    // Asks the next programming to block read-back of the main block. False
    // when this chip cannot do it: its page has no such value, the user may
    // not set it, or the programming leaves the page alone (PartNoInfopage).
    // A chip whose page always blocks read-back answers true.
    bool requestReadbackProtection();

    // The address ranges (start, end not included) of the image that the
    // chip can hold: its flash, its non-volatile data area and the main
    // block sections it reads back. Empty when nothing is known of the chip.
    virtual QList<QPair<quint64, quint64>> memoryRanges();
    // The first address of `image` that holds a byte the chip cannot hold,
    // or -1 when the whole image fits (or nothing is known of the chip).
    // Addresses above 0xFFFF would otherwise reach the chip with only
    // their low 16 bits.
    qint64 firstAddressBeyondChip(const HexModel *image);
    // The read sections in creation order; they stay owned by the module.
    QList<QObject *> getMemorySectionList() const;

    // ---- operations (GUI thread) -------------------------------------------------
    // Each selects this module's connector and queues the operation on the
    // board's thread; the call returns at once. Operations run one at a
    // time, in the order they were started: one started while another is
    // pending or running waits behind it, and each reports with its own
    // kind. A module without a board (the shared stand-in for unknown
    // chips) sends nothing and reports CouldNotContactBoard through
    // operationDone() at once.
    void startProgramming();
    void startVerifying();
    void startReading();
    // Cancels every operation of this module that was started before it
    // and has not reported yet: one still pending sends nothing, one
    // setting up stops before its first record, one running at its next
    // record; each reports UserCanceled with its own kind, and a cancelled
    // read-out or verify is never reported OK. An operation that had done
    // its last record keeps its own result. Operations started afterwards
    // are not touched, nor is anything when no operation is owed.
    void abort();

    // Runs the oldest pending operation (board thread) and emits
    // operationDone(); with none pending it reports UnknownOperation.
    void startOperation();

    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);
    // Sections meant for debugging exist only on modules made while this is set.
    static void setExtendedReadoutEnabled(bool on);
    static bool isExtendedReadoutEnabled();

    // Set before startProgramming() when a verify follows: the flash access
    // then stays open between the two.
    bool keepAccess = false;

    // ---- steps of the operations, overridden by chip classes (board thread) ----
    virtual int deviceSpecificPostReadProcessing();
    virtual bool programInfopage();
    virtual bool verifyInfopage();
    virtual int programInfopageIfNeeded();
    virtual int programMainblock(const HexModel *image);
    virtual bool contactBoard();
    virtual bool infopageNeedsReprogramming(ProgrammableMemoryParts parts);
    virtual void eraseChip(bool alsoInfopage) const;
    // One write record; the bytes sent, 0 on failure.
    virtual int performProgram(uint address, const QByteArray &data) const;
    // One read record: the bytes that came, fewer than `length` when the
    // board's answer was short or missing. A length of 0 sends nothing.
    virtual QByteArray performRead(ushort address, uchar length) const;
    // A refusal code tested before an operation sends anything; 0: go ahead.
    virtual int sanityCheck();
    virtual void setUpAccess(SetUpOperation operation, int target);
    virtual void tearDownAccess(SetUpOperation operation);

public slots:
    virtual quint32 program();
    virtual quint32 verify();
    // Reads the information page sections into getInfopageModel() and the
    // others into getModel(). A record answer that is short or missing
    // ends the read with CouldNotContactBoard: a partial read-out is never
    // reported as a success.
    virtual quint32 read();

signals:
    void progressUpdate(int percent);
    void logmessage(int level, const QString &message);
    void operationDone(quint32 operation, quint32 result);

protected:
    // ---- helpers ---------------------------------------------------------------
    // Read sections: chip constructors declare them in reading order.
    void newReadSection(const QString &name, uint start, uint end,
                        QFlags<QenM5Ctrl::ReadCondition> flags);
    int readSection(HexModel *destination, QObject *section, uchar chunk);
    void readInfopage();
    bool enableProgramOfInfopage(bool on);
    void addModelFilter(HexModel *filter);
    void removeModelFilter();
    // The image's highest address (an inclusive bound).
    static uint modelRowCount(const HexModel *image);
    // The image byte at an address: 0xFF where the image holds nothing.
    static uchar getValueAtAddress(const HexModel *image, uint address);
    // The first address from `from` on whose byte is not 0xFF; an address
    // above `highest` when there is none.
    static quint64 findNextChangedAddress(const HexModel *image, quint64 from, uint highest);
    // The bytes from `address` on up to the first 0xFF, at most maxLength.
    static QByteArray getLine(const HexModel *image, uint address, uchar maxLength);
    quint32 compare(const HexModel *wanted, const HexModel *readBack);
    void storeReadout(const QString &tag, HexModel *image);
    // Gives the information page an identifier of identifierSize bytes
    // 0, 1, 2, ... as placeholder until the chip's own is read.
    void setPlaceholderIdentifier();
    // For a chip set to its 16 KiB variant (use16kBMemory), which answers
    // its lower half again above 0x3FFF: shows the image erased from 0x4000.
    void eraseMirroredUpperHalf();
    // Erases the chip and, with alsoInfopage, the information page too.
    void eraseChipAndInfopage(bool alsoInfopage) const;

    static QString toHexBase(uchar value);
    static QString toHex(uchar value);
    static QString toHex(ushort value);

    // Flash status bits.
    static const uchar WEN;
    static const uchar RDYN;
    static const uchar INFEN;

    // The running operation was cancelled; each operation the board thread
    // takes starts with its own cancel (see abort()).
    std::atomic<bool> aborted{false};
    MotherBoard *board;
    uint flashSize = 0;
    // Where the chip keeps non-volatile data; a size of 0: it keeps none.
    int nvBaseAddress = 0;
    int nvSize = 0;
    double vtgMin = 1.9;
    double vtgMax = 3.6;
    double programmingVtgMin = 1.9;
    Infopage infopage;
    int identifierSize = 0;
    uchar moduleId;
    uchar clockSource = 0;
    ushort accuracy = 0;
    uint bytesRead = 0;
    uint totalReadSize = 0;
    QList<QObject *> readSections;
    MemoryType targetMemoryType = MemoryTypeFlash;
    bool accessSetUp = false;
    HexModel *model;
    HexModel *infopageModel;
    ProgrammableMemoryParts memoryParts = ProgrammableMemoryParts(PartInfopage | PartMainBlock);
    // The operation running on the board thread; OperationNone between them.
    std::atomic<int> operation{OperationNone};
    QenM5Ctrl::FlashTarget target;
    bool readNVData = false;
    bool use16kBMemory = false;

    static uchar runningNumber;
    static std::atomic<bool> extendedReadoutEnabled;

private:
    struct PendingOperation
    {
        Operation kind;
        // abort() was called after its start.
        bool cancelled;
    };

    // Maps an address result to one that cannot be mistaken for success.
    static quint32 failureAt(quint64 address);
    void start(Operation operation);
    // For an operation that ends before it sends anything: no verify
    // follows, and an access a programming kept open for it is closed.
    void closeAccessKeptOpen();

    // Operations started and not yet taken by the board thread, oldest
    // first; with `aborted` and `operation` guarded by pendingLock where
    // an operation is taken or cancelled.
    QMutex pendingLock;
    QList<PendingOperation> pendingOperations;
};
