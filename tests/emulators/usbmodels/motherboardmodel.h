#pragma once

// The QenM5 development motherboard on the emulated USB bus.
//
// The model answers the board's USB command set the way the board's firmware
// does: one bulk OUT transfer per request (first byte: the command), one
// queued IN packet per answer. It keeps the board's own state (ids, target
// voltage, seven-segment display, EEPROM, spare lines, SPI master, I2C) and
// one EmulatedChip per connector. Tests configure it, plug it in, let the
// code under test talk to it and inspect what arrived.
//
//     auto board = usbemu::MotherboardModel::create();
//     board->setHardwareIds(1, 25, 0);
//     board->chip(0).loadFlash(0x100, {0x12, 0x34});
//     int id = board->plugIn("M5-0001");
//
// Command 0x00 makes the board leave the bus; the AVR DFU bootloader device
// (03EB:2FFB) arrives in its place unless setBootloaderArrives(false).
//
// Every function is thread-safe: the board thread and the GUI thread of the
// code under test may send commands while a test inspects the model.
//
// A command that a chip or the board refuses (see EmulatedChip) is a fault
// of the code under test: a model that goes with refusals nobody expected
// (setRefusalsExpected) prints them and aborts the test program.

#include "emulatedchip.h"
#include "usbemulator.h"
#include "usbids.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace usbemu {

class MotherboardModel : public DeviceModel,
                         public std::enable_shared_from_this<MotherboardModel>
{
public:
    // USB ids of the board and of its DFU bootloader, shared with the board
    // library (boardctrl/usbids.h).
    static constexpr uint16_t VendorId = UsbIds::MakerVendorID;
    static constexpr uint16_t ProductId = UsbIds::MotherBoardProductID;
    static constexpr uint16_t BootloaderVendorId = UsbIds::AtmelVendorID;
    static constexpr uint16_t BootloaderProductId = UsbIds::AVRBootloaderProductID;
    static constexpr int ConnectorCount = 3;   // module socket, extension, ISP
    static constexpr size_t EepromSize = 0x1000;
    static constexpr size_t ModuleEepromSize = 0x800;

    // What the model does with the answer of one command.
    enum class AnswerFault {
        None,
        NoAnswer,   // nothing is queued: the read times out
        Short,      // only the first `shortLength` bytes are queued
        Late        // the answer comes `delayMs` milliseconds after the request
    };

    // One frame on the board's SPI master (commands 0x0A and 0x43).
    struct SpiFrame
    {
        uint8_t command = 0;
        Bytes sent;
        int readLength = 0;
        Bytes answered;
        std::chrono::steady_clock::time_point time;     // when the frame arrived
    };

    struct I2cWrite
    {
        uint8_t address = 0;
        Bytes data;
    };

    struct ProductionTest
    {
        bool flag = false;
        int value = 0;
        int count = 0;
    };

    static std::shared_ptr<MotherboardModel> create();
    ~MotherboardModel() override;

    // ---- the bus ---------------------------------------------------------------
    // Plugs the board in with the maker's vendor id and product 0x001A;
    // returns the device id. A board already plugged in stays as it is.
    int plugIn(const std::string &serialNumber = "QENM5-0001", uint8_t busNumber = 1,
               uint8_t deviceAddress = 0);
    void unplug();
    int deviceId() const;               // 0 while not plugged in
    int bootloaderDeviceId() const;     // the AVR bootloader that came after 0x00, else 0
    void setBootloaderArrives(bool arrives);
    // The board leaves the bus after `count` further transfers (0 clears).
    void unplugAfterTransfers(int count);
    // Runs `action` once, outside the model's lock, when the board has
    // received `count` commands (for example: another board leaves then).
    void afterCommands(int count, std::function<void()> action);
    // The same, when the board has received the next `command`.
    void afterNextCommand(uint8_t command, std::function<void()> action);

    // ---- identity ----------------------------------------------------------------
    // Answer of 0x03: motherboard id, module socket id, extension id.
    void setHardwareIds(uint8_t motherboardId, uint8_t moduleId, uint8_t extensionId);
    // The id stored in the board (0x06 writes it, 0x07 answers it); 255 on a fresh board.
    void setBoardId(uint8_t id);
    uint8_t boardId() const;
    // 0x36 answers high and low byte; 0x4E the same followed by two zero bytes.
    void setFirmwareId(int id);
    // 0x3E answers these bytes, zero-padded or cut to 10.
    void setUniqueSerial(const Bytes &serial);
    void setResetLevel(bool high);

    // ---- target supply -------------------------------------------------------------
    int voltage() const;                    // tenths of a volt, set by 0x08
    void setVoltage(int tenths);
    void setVtgMeasure(int raw);            // 10-bit measurement answered by 0x09
    bool vtgOn() const;                     // 0x42
    Bytes vtgCalibration() const;           // bytes of the last 0x30
    int trimSteps() const;                  // 0x2F: +1 per up, -1 per down

    // ---- board outputs ---------------------------------------------------------------
    int sevenSegmentValue() const;
    bool sevenSegmentFlag() const;
    bool spareEnabled() const;
    bool spareLevel(int line) const;
    int resetCount() const;                 // 0x01
    ProductionTest productionTest(uint8_t command) const;   // 0x33, 0x34, 0x35

    // ---- memories --------------------------------------------------------------------
    void loadEeprom(uint16_t address, const Bytes &data);
    Bytes eeprom(uint16_t address, size_t length) const;
    void loadModuleEeprom(uint16_t address, const Bytes &data);
    Bytes moduleEeprom(uint16_t address, size_t length) const;
    int moduleEepromEraseCount() const;

    // ---- SPI and I2C -------------------------------------------------------------------
    // Replies for the next SPI frames, in order; a frame without a scripted
    // reply reads 0xFF. A reply is cut or 0xFF-padded to the frame's length.
    void queueSpiReply(const Bytes &reply);
    std::vector<SpiFrame> spiFrames() const;
    bool spiIsOpen() const;                 // 0x44 / 0x45
    std::vector<I2cWrite> i2cWrites() const;

    // ---- chips and flash access ----------------------------------------------------------
    // Connector 0 module socket, 1 extension, 2 ISP.
    EmulatedChip &chip(int connector);
    int currentTarget() const;              // last target of 0x10 or 0x11, -1 before
    bool accessOpen() const;                // between 0x11 and 0x12
    int ramAddress() const;                 // last address of 0x0F
    int runCount() const;                   // 0x41 requests that started a chip

    // ---- observation and faults ---------------------------------------------------------
    std::vector<uint8_t> commands() const;  // command bytes received, in order
    int commandCount(uint8_t command) const;
    void clearCommands();
    // The fault hits the answers of `command` from the (afterAnswers+1)-th on,
    // `times` of them (0: all); the others go through whole.
    void setAnswerFault(uint8_t command, AnswerFault fault, int shortLength = 1,
                        int afterAnswers = 0, int times = 0);
    // Answers of `command` from the (afterAnswers+1)-th on, `times` of them
    // (0: all), come `delayMs` late: past the host's time-out they miss
    // their request and wait for the next one.
    void setAnswerDelay(uint8_t command, int delayMs, int afterAnswers = 0, int times = 0);
    void clearAnswerFaults();
    // Commands refused by the chips or by the board, "chip <n>: <what>".
    std::vector<std::string> refusals() const;
    // For tests that provoke refusals on purpose and look at them.
    void setRefusalsExpected(bool expected);

    // ---- DeviceModel -----------------------------------------------------------------
    bool handleOut(Device &device, uint8_t endpoint, const Bytes &data) override;
    void removed(Device &device) override;

private:
    MotherboardModel();
    bool handleCommand(Device &device, const Bytes &data);
    void answer(Device &device, uint8_t command, Bytes data);
    EmulatedChip *targetChip();
    // The chip a write command goes to, also with the access closed (the
    // chip then refuses it); null, after logging, when no chip was ever
    // selected.
    EmulatedChip *writeChip(uint8_t command);
    void jumpToBootloader();

    mutable std::recursive_mutex m_mutex;
    int m_deviceId = 0;
    int m_bootloaderId = 0;
    bool m_bootloaderArrives = true;
    uint8_t m_busNumber = 1;

    uint8_t m_motherboardId = 0;
    uint8_t m_moduleId = 0;
    uint8_t m_extensionId = 0;
    uint8_t m_boardId = 255;
    int m_firmwareId = 0;
    Bytes m_uniqueSerial;
    bool m_resetLevel = true;

    int m_voltage = 0;
    int m_vtgMeasure = 0;
    bool m_vtgOn = false;
    Bytes m_vtgCalibration;
    int m_trimSteps = 0;

    int m_sevenSegmentValue = 0;
    bool m_sevenSegmentFlag = false;
    bool m_spareEnabled = false;
    std::map<int, bool> m_spareLevels;
    int m_resets = 0;
    std::map<uint8_t, ProductionTest> m_productionTests;

    Bytes m_eeprom;
    Bytes m_moduleEeprom;
    int m_moduleEepromErases = 0;

    std::vector<Bytes> m_spiReplies;
    std::vector<SpiFrame> m_spiFrames;
    bool m_spiOpen = false;
    std::vector<I2cWrite> m_i2cWrites;

    std::array<EmulatedChip, ConnectorCount> m_chips;
    int m_target = -1;
    bool m_accessOpen = false;
    int m_ramAddress = 0;
    int m_runs = 0;

    std::vector<uint8_t> m_commands;
    int m_actionAt = 0;
    int m_actionCommand = -1;      // the command byte that runs m_action; -1: a count does
    std::function<void()> m_action;
    struct Fault { AnswerFault fault; int shortLength; int passLeft; int delayMs; int timesLeft; };
    std::vector<std::string> m_refusals;
    bool m_refusalsExpected = false;
    std::map<uint8_t, Fault> m_faults;
};

} // namespace usbemu
