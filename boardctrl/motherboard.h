#pragma once

#include "connectable.h"
#include "qenm5ctrl_global.h"
#include "taskqueue.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QVariant>

#include <atomic>

class Connection;
class Infopage;
class QenModule;

// The QenM5 development motherboard.
//
// Speaks the board's USB command set: one bulk OUT transfer per request,
// whose first byte is the command, and one bulk IN transfer per answer.
// Keeps the chip modules of its four connectors and runs their long
// operations (program, verify, read) on the board's own thread; everything
// else runs directly in the calling thread.
//
// The board owns the modules the factory made for it, also those it
// replaced on the ISP connector (an operation may still run on one): it
// frees them all when it is deleted, after disconnected() and after its
// thread has ended. Holders of module pointers drop them on disconnected().
//
// Getters answer 0, false, an empty array or an invalid QVariant when the
// board's answer is missing or short. No command retries.
class QENM5CTRL_EXPORT MotherBoard : public Connectable
{
    Q_OBJECT

public:
    explicit MotherBoard(Connection *connection, QObject *parent = nullptr);
    ~MotherBoard() override;

    // True for the maker's vendor id with the motherboard's product id.
    static bool hasConnectionInfo(Connection *connection);

    // ---- board thread ----------------------------------------------------------
    void stop() override;
    // Queues one run of the oldest pending operation of `module`, one of
    // this board's (also one replaced on the ISP connector since): neither
    // a later selection nor a replacement moves it to another module. False
    // once the board thread has been told to stop: nothing would ever run it.
    bool startOperation(QenModule *module);
    void flashSelectTarget(int target);

    // ---- modules (no USB traffic) ------------------------------------------------
    // The module at a FlashTarget; null for any other number.
    QenModule *getModule(int target) const;
    QenModule *getExtensionModule() const;
    // Installs the module for the chip with `moduleId` on the ISP connector.
    // The module it replaces stays valid until the board is deleted.
    void flashSetISPDeviceType(int moduleId);

    // What the module at the selected target (flashSelectTarget) says of
    // its chip. Without a module there: null, 255, empty texts, false and
    // 0.0 volts.
    Infopage *getInfopage() const;
    uchar getModuleTypeConnected() const;
    QString moduleName() const;
    QString rfTestFileName() const;
    bool hasModuleExternalModuleCapability() const;
    bool hasModuleExternalModuleCapability(int target) const;
    double getModuleVTGRangeMin() const;
    double getModuleVTGRangeMax() const;
    // The chip name of the module on the extension connector.
    QString extensionName() const;

    QString getBoardName() const override;
    void setDefaultMode(bool on);

    // ---- identity --------------------------------------------------------------------
    // Asks the board while the stored id is 255 (unused).
    uchar getBoardID() override;
    // Stores the id and writes it into the board.
    void setBoardID(unsigned char id) override;
    // Byte `index` (0 motherboard, 1 module socket, 2 extension) of the
    // board's hardware ids; 0 when the answer is short.
    uchar getHardwareID(int index);
    uchar getMotherBoardID();
    uchar getModuleID();
    uchar getExtensionID();
    int getBoardFirmwareID();
    int getNewStyleBoardFirmwareID();
    // The board's unique serial number, up to its first zero byte.
    QByteArray getUniqueSNR();

    // ---- board control ------------------------------------------------------------
    // Restarts the board in its AVR USB DFU bootloader and asks the manager
    // to drop this board object.
    void jumpToBootloader();
    void resetDevice();
    bool getResetLevel();
    void set7Segment(int value, bool flag);
    void setSpare(bool level, int line);
    void spareEnable(bool on);
    void trimPotMeter(bool up);
    void prodTestQenDebug(bool flag, int value);
    void prodTestProgReset(bool flag, int value);
    void prodTestQenProg(bool flag);

    // ---- target supply ------------------------------------------------------------
    // Voltages in tenths of a volt.
    void setVoltage(int voltage);
    int getVoltage();
    // Raw 10-bit measurement of the target supply.
    int getVtgMeasure();
    void turnVTGOn(bool on);
    void setVtgCalibrateValues(char *data, int length);

    // ---- SPI and I2C ------------------------------------------------------------------
    // Counts are signed bytes: at most 127; negative counts count as 0.
    // Bytes of the read buffer that the board did not answer are set to 0.
    // spiMaster is true when the whole request went out and, with a read,
    // every byte of the answer came.
    bool spiMaster(char writeCount, char readCount, char *writeBuffer, char *readBuffer);
    void spiWriteRead(char count, char *writeBuffer, char *readBuffer);
    void spiOpen();
    void spiClose();
    void i2cWrite(char address, int count, char *data);

    // ---- the board's EEPROM -----------------------------------------------------------
    void eepromWrite(int address, char *data, int count);
    void eepromRead(int address, char *buffer, int count);

    // ---- the chip module's EEPROM (wrapped in spareEnable) ------------------------
    void QenModuleEepromErase();
    void QenModuleEepromWrite(unsigned short address, const QByteArray &data);
    // All bytes, or an empty array when fewer came.
    QByteArray QenModuleEepromRead(unsigned short address, unsigned char length);

    // ---- flash access of the selected chip ------------------------------------------
    void flashSetAddress(unsigned short address);
    void flashSetTarget(int target);
    void flashInit(int target);
    void flashExit();
    void flashEraseChip();
    void flashErasePage(unsigned char page);
    // True when both bytes were sent.
    bool flashWriteStatus(char status);
    // The chip's flash status as an int; invalid when the board did not answer.
    QVariant flashReadStatus();
    // `record`: length, address high, address low, data. Returns the bytes sent.
    int flashWriteRecord(const QByteArray &record);
    // Always `length` bytes; bytes the board did not answer are 0.
    // `received`, when given, gets the number of bytes that did come.
    QByteArray flashReadRecord(unsigned short address, unsigned char length, int *received = nullptr);

    // ---- the chip's RAM ---------------------------------------------------------------
    // Returns the bytes sent by the write request.
    int ramWriteRecord(unsigned short address, const QByteArray &data);
    // Always `length` bytes; bytes the board did not answer are 0.
    // `received`, when given, gets the number of bytes that did come.
    QByteArray ramReadRecord(unsigned short address, unsigned char length, int *received = nullptr);
    // Starts the code in the RAM of the chip at `target`.
    void ramRun(int target);

protected:
    void run() override;

private:
    enum TaskKind { RunOperation = 1, EndThread = 2 };
    struct Task
    {
        TaskKind kind;
        QenModule *module;  // the module a run is for
    };

    // One request and, when `answer` is given, its answer, as one unit: a
    // request of one thread is never answered into another thread.
    int command(const QByteArray &request, char *answer = nullptr, int answerLength = 0,
                int *received = nullptr);
    QByteArray exchange(const QByteArray &request, int answerLength, int *received = nullptr);
    // Before a request, after an answer that did not come: drops the answer
    // in case it comes late. Called with the transfer lock held.
    void discardLateAnswers();

    // The module for the chip with `moduleId` on the connector `target`.
    QenModule *createModule(int target, uchar moduleId);
    // The module at a target, looked up under the board's read lock.
    QenModule *moduleAt(int target) const;
    QenModule *selectedModule() const;
    // Runs the pending operation of `module` on the board thread.
    void runModuleOperation(QenModule *module);

    // Written by callers, read by the getters of the selected module.
    std::atomic<int> m_selectedTarget;
    QMap<int, QenModule *> m_modules;
    // Modules replaced on the ISP connector; freed with the board.
    QList<QenModule *> m_replacedModules;
    bool m_defaultMode = false;
    TaskQueue<Task> m_tasks;
    bool m_stopping = false;    // guarded by m_lock
    QMutex m_transferLock;
    bool m_answerMissed = false;    // guarded by m_transferLock
};
