/*
 * Builds emulated USB devices from a scenario file when the library is loaded, and writes what
 * they saw when the process exits. setUpScenario runs before main, reads the path from
 * CORVO_USBEMU_SCENARIO and hands it to loadScenario. loadScenario parses every line into a
 * ScenarioDevice in the shared devices() list, and only then plugs each one in: motherboards
 * through their MotherboardModel, FTDI devices through the Control found in libftd2xx.so, and the
 * rest through usbemu::addDevice. A setting line always attaches to the last device line above it.
 * At exit writeReport walks the same list and asks each board, chip and FTDI flash for its state,
 * and any unreadable line ends the process through fail before a device is plugged in.
 */
#include "usbscenario.h"

#include "ftd2xxemulator.h"
#include "motherboardmodel.h"
#include "usbemulator.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using usbemu::Bytes;
using usbemu::EmulatedChip;
using usbemu::MotherboardModel;

// Each entry comes from one "motherboard", "device" or "ftdi" line, and kind decides which fields
// matter: plain devices use vendorId, productId and serial; FTDI devices use serial and the ftdi
// fields; motherboards use serial, board and the unplug fields. The model is created while parsing
// so that the setting lines below it can configure it before plugIn.
struct ScenarioDevice
{
    enum Kind { Motherboard, Plain, Ftdi };
    Kind kind = Plain;
    std::shared_ptr<MotherboardModel> board;    // motherboards only
    std::string serial;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int unplugAfter = 0;                        // motherboards only; 0: stays
    int otherLeavesAfter = 0;                   // motherboards only: after that many
    std::string otherThatLeaves;                //   commands this other board leaves
    // FTDI settings are only kept here and are handed to the Control in the plug-in pass;
    // ftdiDefects holds address and value pairs in file order.
    bool ftdiFlash = false;
    std::vector<std::pair<uint32_t, uint8_t>> ftdiDefects;
};

// Constructed on first call and shared by loadScenario, the unplug callbacks and writeReport, so
// all three see the same devices in file order.
std::vector<ScenarioDevice> &devices()
{
    static std::vector<ScenarioDevice> list;
    return list;
}

// fflush comes first because std::_Exit neither flushes stdio nor runs atexit handlers; the
// message still reaches stderr, and a broken scenario leaves no report.
[[noreturn]] void fail(int lineNumber, const std::string &line, const std::string &why)
{
    std::fprintf(stderr, "usbscenario: line %d: %s: \"%s\"\n", lineNumber, why.c_str(), line.c_str());
    std::fflush(stderr);
    std::_Exit(99);
}

// Base 0 lets std::stoul accept decimal, 0x-prefixed hexadecimal and, through a leading zero,
// octal. Requiring used to reach the end rejects trailing text such as "12x", and the catch turns
// a non-number, or a value too large for unsigned long, into false.
bool toNumber(const std::string &text, unsigned long *value)
{
    if (text.empty())
        return false;
    try {
        size_t used = 0;
        *value = std::stoul(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Each pair of characters is parsed as "0x" plus the pair, so "12AB" gives {0x12, 0xAB}. An odd
// length such as "123" fails at once; on a bad pair the bytes already pushed stay in *bytes while
// the function returns false.
bool toBytes(const std::string &text, Bytes *bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned long value = 0;
        if (!toNumber("0x" + text.substr(i, 2), &value))
            return false;
        bytes->push_back(uint8_t(value));
    }
    return true;
}

// Splits one scenario line at whitespace. Every accessor ends the program through fail, with this
// line's number and text, when a word is missing or unreadable, so callers only ever get valid
// values.
class LineReader
{
public:
    LineReader(int number, const std::string &line)
        : m_number(number), m_line(line)
    {
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            m_words.push_back(word);
    }

    size_t size() const { return m_words.size(); }
    const std::string &word(size_t i) const
    {
        if (i >= m_words.size())
            fail(m_number, m_line, "missing argument");
        return m_words[i];
    }
    // maximum is inclusive: with maximum 255, "0xFF" passes and "256" ends the program.
    unsigned long number(size_t i, unsigned long maximum) const
    {
        unsigned long value = 0;
        if (!toNumber(word(i), &value) || value > maximum)
            fail(m_number, m_line, "bad number \"" + word(i) + "\"");
        return value;
    }
    Bytes bytes(size_t i) const
    {
        Bytes value;
        if (!toBytes(word(i), &value))
            fail(m_number, m_line, "bad bytes \"" + word(i) + "\"");
        return value;
    }
    [[noreturn]] void reject(const std::string &why) const { fail(m_number, m_line, why); }

private:
    int m_number;
    std::string m_line;
    std::vector<std::string> m_words;
};

// The stand-in D2XX library, found the way the board library finds the
// driver, so that both use the same loaded copy.
ftd2xxemu::Control *ftdiControl()
{
    // The lookup runs once and its result is kept for the process, so a missing library or a
    // missing ftd2xxemu_control symbol makes every call return nullptr. RTLD_NOW resolves all
    // symbols when the library is opened.
    static ftd2xxemu::Control *control = [] {
        void *handle = dlopen("libftd2xx.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return static_cast<ftd2xxemu::Control *>(nullptr);
        using Entry = ftd2xxemu::Control *(*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "ftd2xxemu_control"));
        return entry ? entry() : nullptr;
    }();
    return control;
}

// Lines after an "ftdi" line carry the setting as their first word; a defect address is limited to
// 0xFFFF and its value to a byte.
void configureFtdi(ScenarioDevice &device, const LineReader &line)
{
    const std::string &what = line.word(0);
    if (what == "flash")
        device.ftdiFlash = true;
    else if (what == "defect")
        device.ftdiDefects.emplace_back(uint32_t(line.number(1, 0xFFFF)), uint8_t(line.number(2, 255)));
    else
        line.reject("unknown FTDI device setting");
}

// Words 0 and 1 are "chip" and the connector, so the setting is word 2 and its arguments start at
// word 3.
void configureChip(EmulatedChip &chip, const LineReader &line)
{
    const std::string &what = line.word(2);
    if (what == "configure") {
        chip.configure(line.number(3, 0x1000000), line.number(4, 0x10000), line.number(5, 0x10000));
    } else if (what == "flash") {
        chip.loadFlash(uint32_t(line.number(3, 0xFFFFFFFF)), line.bytes(4));
    } else if (what == "infopage") {
        chip.loadInfopage(uint32_t(line.number(3, 0xFFFFFFFF)), line.bytes(4));
    } else if (what == "fail") {
        // The direction at word 4 is checked before the address at word 3 is parsed, and a missing
        // direction word ends the program even though write is the default here.
        const std::string &direction = line.word(4);
        EmulatedChip::FailOn on = EmulatedChip::FailOnWrite;
        if (direction == "read")
            on = EmulatedChip::FailOnRead;
        else if (direction == "both")
            on = EmulatedChip::FailOnBoth;
        else if (direction != "write")
            line.reject("unknown direction");
        chip.setFailingAddress(int(line.number(3, 0xFFFFFF)), on);
    } else if (what == "defect") {
        chip.setDefectiveByte(int(line.number(3, 0xFFFFFF)), uint8_t(line.number(4, 255)));
    } else if (what == "readbackblocked") {
        chip.setReadbackBlocked(true);
    } else if (what == "otp") {
        chip.setOtp(true);
    } else if (what == "readbackbyte") {
        // "none" becomes -1; any other word must be a number up to 0xFFFF.
        chip.setReadbackByteAddress(line.word(3) == "none" ? -1 : int(line.number(3, 0xFFFF)));
    } else if (what == "reset") {
        chip.reset();
    } else if (what == "busy") {
        chip.setBusyFor(int(line.number(3, 1000000)));
    } else if (what == "busystuck") {
        chip.setBusyStuck(true);
    } else if (what == "infen") {
        if (line.word(3) == "cannotenable")
            chip.setInfenFault(EmulatedChip::InfenFault::CannotEnable);
        else if (line.word(3) == "cannotdisable")
            chip.setInfenFault(EmulatedChip::InfenFault::CannotDisable);
        else
            line.reject("unknown infen fault");
    } else {
        line.reject("unknown chip setting");
    }
}

// Handles every line that follows a motherboard line. The first word picks the setting, and each
// branch reads only the words it needs, so extra words on a line are ignored.
void configureBoard(ScenarioDevice &device, const LineReader &line)
{
    MotherboardModel &board = *device.board;
    const std::string &what = line.word(0);
    if (what == "unplug") {
        device.unplugAfter = int(line.number(1, 1000000));
        // A count of 0 is refused because an unplugAfter of 0 is the value that keeps the board on
        // the bus.
        if (device.unplugAfter == 0)
            line.reject("unplug needs a count above 0");
    } else if (what == "after") {
        device.otherLeavesAfter = int(line.number(1, 1000000));
        if (line.word(2) != "unplug")
            line.reject("after <commands> unplug <serial>");
        // Only the serial is stored here; the board it names is looked up when the callback fires,
        // so that board may be declared later in the file.
        device.otherThatLeaves = line.word(3);
    } else if (what == "ids") {
        board.setHardwareIds(uint8_t(line.number(1, 255)), uint8_t(line.number(2, 255)),
                             uint8_t(line.number(3, 255)));
    } else if (what == "voltage") {
        board.setVoltage(int(line.number(1, 255)));
    } else if (what == "uniqueserial") {
        const std::string &text = line.word(1);
        // The word's characters themselves become the bytes, not hexadecimal pairs: "AB12" gives
        // four bytes.
        board.setUniqueSerial(Bytes(text.begin(), text.end()));
    } else if (what == "fault") {
        const uint8_t command = uint8_t(line.number(1, 255));
        const std::string &kind = line.word(2);
        if (kind == "noanswer") {
            // after and times default to 0 when their words are absent; noanswer always passes 1
            // as the length.
            const int after = line.size() > 3 ? int(line.number(3, 1000000)) : 0;
            const int times = line.size() > 4 ? int(line.number(4, 1000000)) : 0;
            board.setAnswerFault(command, MotherboardModel::AnswerFault::NoAnswer, 1, after, times);
        } else if (kind == "short") {
            // short needs a length of at most 64 and takes only an optional after, with no times.
            const int length = int(line.number(3, 64));
            const int after = line.size() > 4 ? int(line.number(4, 1000000)) : 0;
            board.setAnswerFault(command, MotherboardModel::AnswerFault::Short, length, after);
        } else if (kind == "late") {
            const int delayMs = int(line.number(3, 60000));
            const int after = line.size() > 4 ? int(line.number(4, 1000000)) : 0;
            const int times = line.size() > 5 ? int(line.number(5, 1000000)) : 0;
            board.setAnswerDelay(command, delayMs, after, times);
        } else {
            line.reject("unknown fault");
        }
    } else if (what == "chip") {
        // Bounding the connector by ConnectorCount - 1 keeps board.chip() within its connectors.
        const int connector = int(line.number(1, MotherboardModel::ConnectorCount - 1));
        configureChip(board.chip(connector), line);
    } else {
        line.reject("unknown statement");
    }
}

// Lines are numbered from 1, counting blank and comment lines too, so error messages match the
// file; '#' cuts off the rest of the line even inside a word. A setting line that follows a
// "device" line, or comes before any device, is rejected because only FTDI and motherboard entries
// take settings.
void loadScenario(const char *path)
{
    std::ifstream file(path);
    if (!file)
        fail(0, path, "cannot open the scenario file");
    std::string text;
    int number = 0;
    while (std::getline(file, text)) {
        ++number;
        const size_t comment = text.find('#');
        if (comment != std::string::npos)
            text.erase(comment);
        const LineReader line(number, text);
        if (line.size() == 0)
            continue;
        const std::string &what = line.word(0);
        if (what == "motherboard") {
            ScenarioDevice device;
            device.kind = ScenarioDevice::Motherboard;
            device.board = MotherboardModel::create();
            // The report carries them; the test that reads it judges.
            device.board->setRefusalsExpected(true);
            device.serial = line.word(1);
            // The entry is copied into the list; the copy shares the same MotherboardModel through
            // the shared_ptr, so later setting lines reach the board that gets plugged in.
            devices().push_back(device);
        } else if (what == "device") {
            ScenarioDevice device;
            device.vendorId = uint16_t(line.number(1, 0xFFFF));
            device.productId = uint16_t(line.number(2, 0xFFFF));
            if (line.size() > 3)
                device.serial = line.word(3);
            devices().push_back(device);
        } else if (what == "ftdi") {
            if (!ftdiControl())
                line.reject("the stand-in D2XX library is not on the loader's path");
            ScenarioDevice device;
            device.kind = ScenarioDevice::Ftdi;
            device.serial = line.word(1);
            devices().push_back(device);
        } else if (!devices().empty() && devices().back().kind == ScenarioDevice::Ftdi) {
            configureFtdi(devices().back(), line);
        } else if (!devices().empty() && devices().back().kind == ScenarioDevice::Motherboard) {
            configureBoard(devices().back(), line);
        } else {
            line.reject("setting without a device it belongs to");
        }
    }
    // Plugging starts only after the whole file has been parsed, and goes in file order, so a
    // failing line never leaves some devices plugged in.
    for (const ScenarioDevice &device : devices()) {
        if (device.kind == ScenarioDevice::Motherboard) {
            device.board->plugIn(device.serial);
            if (device.unplugAfter > 0)
                device.board->unplugAfterTransfers(device.unplugAfter);
            // The callback copies the serial and searches devices() when it fires, unplugging
            // every motherboard with that serial; if none matches, it does nothing.
            if (!device.otherThatLeaves.empty()) {
                const std::string other = device.otherThatLeaves;
                device.board->afterCommands(device.otherLeavesAfter, [other] {
                    for (const ScenarioDevice &candidate : devices()) {
                        if (candidate.kind == ScenarioDevice::Motherboard && candidate.serial == other)
                            candidate.board->unplug();
                    }
                });
            }
        } else if (device.kind == ScenarioDevice::Ftdi) {
            ftd2xxemu::Control *control = ftdiControl();
            control->addDevice(device.serial);
            if (device.ftdiFlash)
                control->attachFlash(device.serial);
            for (const auto &defect : device.ftdiDefects)
                control->setDefectiveByte(device.serial, defect.first, defect.second);
        } else {
            usbemu::DeviceSpec spec;
            spec.vendorId = device.vendorId;
            spec.productId = device.productId;
            spec.serialNumber = device.serial;
            usbemu::addDevice(spec);
        }
    }
}

// Writes two lower-case digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff", and empty
// input gives "".
std::string hexBytes(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// One line per run of bytes other than 0xFF.
void reportMemory(std::ostream &out, const std::string &prefix, const Bytes &memory)
{
    // Skips 0xFF bytes, then takes the run up to the next 0xFF or the end. For {FF, 12, 34, FF,
    // 56} it writes "prefix 1 1234" and "prefix 4 56"; memory that is empty or all 0xFF writes
    // nothing.
    size_t i = 0;
    while (i < memory.size()) {
        if (memory[i] == 0xFF) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < memory.size() && memory[end] != 0xFF)
            ++end;
        char address[24];
        std::snprintf(address, sizeof address, "%zx", i);
        out << prefix << ' ' << address << ' '
            << hexBytes(Bytes(memory.begin() + long(i), memory.begin() + long(end))) << '\n';
        i = end;
    }
}

// Runs at exit through atexit. Without CORVO_USBEMU_REPORT, or with it empty, nothing is written;
// otherwise the file is truncated and rewritten. Only FTDI devices with flash and motherboards
// appear, and plain devices are skipped.
void writeReport()
{
    const char *path = std::getenv("CORVO_USBEMU_REPORT");
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::trunc);
    for (const ScenarioDevice &device : devices()) {
        if (device.kind == ScenarioDevice::Ftdi && device.ftdiFlash) {
            ftd2xxemu::Control *control = ftdiControl();
            out << "ftdi " << device.serial << '\n';
            reportMemory(out, "flash", control->flashMainBlock(device.serial));
            reportMemory(out, "infopage", control->flashInformationPage(device.serial));
        }
        if (device.kind != ScenarioDevice::Motherboard)
            continue;
        MotherboardModel &board = *device.board;
        out << "motherboard " << device.serial << '\n';
        out << "commands";
        // Each command byte goes through hexBytes, so 0x3E is written as "3e".
        for (uint8_t command : board.commands())
            out << ' ' << hexBytes(Bytes{command});
        out << '\n';
        out << "voltage " << board.voltage() << '\n';
        out << "resets " << board.resetCount() << '\n';
        out << "boardid " << int(board.boardId()) << '\n';
        // A nonzero deviceId counts as still being on the bus.
        out << "plugged " << (board.deviceId() ? 1 : 0) << '\n';
        for (const std::string &what : board.refusals())
            out << "refused " << what << '\n';
        for (int connector = 0; connector < MotherboardModel::ConnectorCount; ++connector) {
            EmulatedChip &chip = board.chip(connector);
            const std::string prefix = "chip " + std::to_string(connector);
            out << prefix << " erases " << chip.chipEraseCount() << '\n';
            reportMemory(out, prefix + " flash", chip.flash(0, chip.flashSize()));
            reportMemory(out, prefix + " infopage", chip.infopage(0, chip.infopageSize()));
        }
    }
}

// Runs when the library is loaded, before main. atexit is registered only after a scenario has
// loaded, so setting CORVO_USBEMU_REPORT alone produces no report.
__attribute__((constructor)) void setUpScenario()
{
    const char *path = std::getenv("CORVO_USBEMU_SCENARIO");
    if (!path || !*path)
        return;
    loadScenario(path);
    std::atexit(writeReport);
}

} // namespace
