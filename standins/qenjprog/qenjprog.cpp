/*
 * Implements the qenjprog command line. run() parses the arguments into Options, loads the J-Link
 * library from the given path, opens a Session on the probe with the requested serial number, and
 * drives a QenC4Chip through at most one operation. After that it applies optional read-back
 * protection and an optional soft reset. Each step returns an exit code that is zero (Success)
 * when it worked, and run() stops at the first nonzero one, so later steps rely on the earlier
 * ones. The Session destructor closes the probe on every return after the library's open call
 * succeeded.
 */
#include "qenjprog.h"

#include "intelhexfile.h"
#include "jlinklibrary.h"
#include "qenc4chip.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace qenjprog {

namespace {

// J-Link's number of the Serial Wire Debug interface.
constexpr int interfaceSwd = 1;
constexpr uint32_t speedKHz = 1000;
constexpr uint32_t rbpRegion0Mask = 0x000000FF;
constexpr uint32_t rbpAllMask = 0x0000FF00;

struct Options
{
    std::optional<uint32_t> serialNumber;
    std::string applicationFile;
    std::string strataFile;
    std::optional<uint32_t> clenr0;
    std::optional<uint32_t> rbpMask;
    bool reset = false;
    bool eraseAll = false;
    bool eraseUicr = false;
    bool recover = false;

    // Counts the operations that exclude each other; --rbp and --reset are not operations and may
    // join any of them.
    int actions() const
    {
        return int(!applicationFile.empty()) + int(!strataFile.empty()) + int(eraseAll)
               + int(eraseUicr) + int(recover);
    }
};

bool parseNumber(const std::string &text, int base, uint32_t &value)
{
    // Ten characters are enough for 4294967295 in decimal or for eight hex digits. The digit check
    // refuses signs, spaces and an 0x prefix, which strtoull would otherwise accept.
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text) {
        const bool digit = base == 10 ? (c >= '0' && c <= '9') : std::isxdigit(static_cast<unsigned char>(c));
        if (!digit)
            return false;
    }
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, base);
    // Example: "4294967296" passes the length and digit checks but is above 0xFFFFFFFF, so it is
    // refused.
    if (number > 0xFFFFFFFFull)
        return false;
    value = uint32_t(number);
    return true;
}

int parse(const std::vector<std::string> &arguments, Options &options, std::ostream &out)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        const bool takesValue = option == "--snr" || option == "--program" || option == "--programs"
                                || option == "--clenr0" || option == "--rbp";
        // A value option at the end of the list is reported as missing instead of being read past
        // the end.
        if (takesValue && i + 1 >= arguments.size()) {
            out << "ERROR: " << option << " needs a value\n";
            return NotEnoughArguments;
        }
        // The pre-increment uses up the value, so the loop goes on with the next option; a
        // repeated option keeps its last value.
        const std::string value = takesValue ? arguments[++i] : std::string();
        if (option == "--snr") {
            uint32_t serial = 0;
            if (!parseNumber(value, 10, serial)) {
                out << "ERROR: not a serial number: " << value << "\n";
                return IllegalArguments;
            }
            options.serialNumber = serial;
        } else if (option == "--program") {
            options.applicationFile = value;
        } else if (option == "--programs") {
            options.strataFile = value;
        } else if (option == "--clenr0") {
            uint32_t length = 0;
            // --clenr0 needs an 0x or 0X prefix followed by hex digits whose value fits in 32
            // bits; for example 0x3000 gives 12288 bytes.
            if (value.size() < 3 || (value.compare(0, 2, "0x") != 0 && value.compare(0, 2, "0X") != 0)
                || !parseNumber(value.substr(2), 16, length)) {
                out << "ERROR: not a hexadecimal byte count: " << value << "\n";
                return IllegalArguments;
            }
            options.clenr0 = length;
        } else if (option == "--rbp") {
            if (value == "CR0") {
                options.rbpMask = rbpRegion0Mask;
            } else if (value == "ALL") {
                options.rbpMask = rbpAllMask;
            } else {
                out << "ERROR: --rbp takes CR0 or ALL, not " << value << "\n";
                return IllegalArguments;
            }
        } else if (option == "--reset") {
            options.reset = true;
        } else if (option == "--eraseall") {
            options.eraseAll = true;
        } else if (option == "--eraseuicr") {
            options.eraseUicr = true;
        } else if (option == "--recover") {
            options.recover = true;
        } else {
            out << "ERROR: unknown option " << option << "\n";
            return IllegalArguments;
        }
    }
    // The checks run in this order, so when there are several problems only the first is reported,
    // and a missing --snr is found only after the combination rules.
    if (options.actions() > 1) {
        out << "ERROR: give one of --program, --programs, --eraseall, --eraseuicr and --recover\n";
        return IllegalArguments;
    }
    if (options.clenr0 && options.strataFile.empty()) {
        out << "ERROR: --clenr0 goes with --programs\n";
        return IllegalArguments;
    }
    if (!options.serialNumber) {
        out << "ERROR: --snr is missing\n";
        return NotEnoughArguments;
    }
    // --rbp or --reset alone is a valid command even without an operation.
    if (options.actions() == 0 && !options.rbpMask && !options.reset) {
        out << "ERROR: nothing to do\n";
        return NotEnoughArguments;
    }
    return Success;
}

// Maps file statuses to exit codes: a file without data records counts as a bad file size, and
// BadFormat falls through to BadFile.
int fileError(IntelHexFile::Status status)
{
    switch (status) {
    case IntelHexFile::NotFound:
        return FileNotFound;
    case IntelHexFile::Unreadable:
        return FileUnreadable;
    case IntelHexFile::Empty:
        return BadFileSize;
    default:
        return BadFile;
    }
}

// NvmcTimeout, WriteFailed and VerifyFailed all map to the WriteFailed exit code.
int chipError(QenC4Chip::Result result)
{
    switch (result) {
    case QenC4Chip::Done:
        return Success;
    case QenC4Chip::ReadFailed:
        return ReadFailed;
    case QenC4Chip::ResetFailed:
        return CoreRegisterWriteFailed;
    default:
        return WriteFailed;
    }
}

// The session with the chip behind one probe; closed when it ends.
class Session
{
public:
    Session(const JLinkLibrary &library, std::ostream &out)
        : m_library(library)
        , m_out(out)
    {
    }
    ~Session()
    {
        // m_open is set once the library's open call succeeds, so the probe is closed even if a
        // later step of open() failed.
        if (m_open)
            m_library.close();
    }

    int open(uint32_t serialNumber, bool halt)
    {
        if (m_library.selectByUSBSN(serialNumber) < 0) {
            m_out << "ERROR: no J-Link with the serial number " << serialNumber << " is connected\n";
            return SerialNumberNotFound;
        }
        if (const char *error = m_library.open()) {
            m_out << "ERROR: cannot open the J-Link: " << error << "\n";
            return ConnectionFailed;
        }
        m_open = true;
        m_library.setSpeed(speedKHz);
        m_library.execCommand("device=qenc4");
        if (m_library.tifSelect(interfaceSwd) < 0) {
            m_out << "ERROR: the J-Link cannot select SWD\n";
            return ConnectionFailed;
        }
        // Halting is skipped for --recover, which resets and halts the core itself.
        if (halt && !m_library.halt()) {
            m_out << "ERROR: the chip does not answer\n";
            return ConnectionFailed;
        }
        return Success;
    }

private:
    const JLinkLibrary &m_library;
    std::ostream &m_out;
    bool m_open = false;
};

// readLayout() must succeed before isSupported(), which only judges the fields that readLayout()
// filled.
int checkedLayout(QenC4Chip &chip, std::ostream &out)
{
    if (!chip.readLayout()) {
        out << "ERROR: cannot read the chip's information registers\n";
        return ReadFailed;
    }
    if (!chip.isSupported()) {
        out << "ERROR: the chip is no QenC4 device (page size 0x" << std::hex << chip.pageSize()
            << std::dec << ")\n";
        return DeviceNotSupported;
    }
    return Success;
}

int readImage(const std::string &path, IntelHexFile &image, std::ostream &out)
{
    const IntelHexFile::Status status = image.read(path);
    if (status != IntelHexFile::Ok) {
        out << "ERROR: " << image.error() << "\n";
        return fileError(status);
    }
    return Success;
}

int programApplication(QenC4Chip &chip, const Options &options, std::ostream &out)
{
    IntelHexFile image;
    if (int code = readImage(options.applicationFile, image, out))
        return code;
    // After a successful read the map is sorted and not empty, so begin and rbegin give the lowest
    // and highest addresses.
    const uint32_t first = image.bytes().begin()->first;
    const uint32_t last = image.bytes().rbegin()->first;
    // Any byte below region1Start() is refused, so an application never touches code region 0.
    if (first < chip.region1Start()) {
        out << "ERROR: the application writes below code region 1 (0x" << std::hex
            << chip.region1Start() << ")" << std::dec << "\n";
        return ProtectedArea;
    }
    if (last >= chip.flashSize()) {
        out << "ERROR: the application does not fit into the flash\n";
        return AddressRangeMismatch;
    }
    out << "Programming the application " << options.applicationFile << "\n";
    // Example: a page size of 0x400 gives the mask 0xFFFFFC00, so addresses 0x1000 to 0x13FF all
    // map to page 0x1000.
    const uint32_t pageMask = ~(chip.pageSize() - 1);
    // Holds the last page erased. Bytes arrive in address order, so each page is erased once, and
    // the all-ones start is a value that no page in the flash can take.
    uint32_t erased = 0xFFFFFFFF;
    for (const auto &entry : image.bytes()) {
        const uint32_t page = entry.first & pageMask;
        if (page == erased)
            continue;
        if (int code = chipError(chip.erasePage(page)))
            return code;
        erased = page;
    }
    return chipError(chip.write(image.bytes()));
}

int programStrata(QenC4Chip &chip, const JLinkLibrary &library, const Options &options,
                  std::ostream &out)
{
    IntelHexFile image;
    if (int code = readImage(options.strataFile, image, out))
        return code;
    if (options.clenr0) {
        // A CLENR0 word in the image and --clenr0 would both write the same UICR word, so the
        // option is refused in that case.
        if (image.holdsAny(QenC4Chip::uicrClenr0, QenC4Chip::uicrClenr0 + 3)) {
            out << "ERROR: the image sets the length of code region 0 itself; --clenr0 is refused\n";
            return NotAllowed;
        }
        // Example: with 0x400-byte pages, 0x3000 is accepted and 0x3100 is refused.
        if (*options.clenr0 % chip.pageSize() != 0 || *options.clenr0 > chip.flashSize()) {
            out << "ERROR: code region 0 must end on a page boundary within the flash\n";
            return AddressRangeMismatch;
        }
    }
    for (const auto &entry : image.bytes()) {
        const uint32_t address = entry.first;
        // Every byte must lie in the flash or the UICR; this is checked before anything is erased.
        const bool flash = address < chip.flashSize();
        const bool uicr = address >= QenC4Chip::uicrBase
                          && address < QenC4Chip::uicrBase + QenC4Chip::uicrSize;
        if (!flash && !uicr) {
            out << "ERROR: the image writes outside the flash and the UICR (0x" << std::hex
                << address << ")" << std::dec << "\n";
            return AddressRangeMismatch;
        }
    }
    out << "Programming the Strata image " << options.strataFile << "\n";
    if (int code = chipError(chip.eraseAll()))
        return code;
    // The chip is reset and halted again between the full erase and the write, and a failed halt
    // ends the run as a connection failure.
    if (int code = chipError(chip.softReset()))
        return code;
    if (!library.halt()) {
        out << "ERROR: the chip does not answer after the reset\n";
        return ConnectionFailed;
    }
    if (int code = chipError(chip.write(image.bytes())))
        return code;
    if (options.clenr0) {
        out << "Code region 0: 0x" << std::hex << *options.clenr0 << std::dec << " bytes\n";
        std::map<uint32_t, uint8_t> length;
        // The length is stored lowest byte first at uicrClenr0, so 0x3000 becomes the bytes 00 30
        // 00 00. It is written after the image, into a word the image was checked not to hold.
        for (uint32_t i = 0; i < 4; ++i)
            length[QenC4Chip::uicrClenr0 + i] = uint8_t(*options.clenr0 >> (8 * i));
        if (int code = chipError(chip.write(length)))
            return code;
    }
    return Success;
}

int eraseUicrAndRegion1(QenC4Chip &chip, std::ostream &out)
{
    out << "Erasing code region 1 from 0x" << std::hex << chip.region1Start() << std::dec << "\n";
    // Pages from region1Start() to the end of the flash are erased one by one, leaving code region
    // 0 alone, and the UICR is erased after them.
    for (uint32_t page = chip.region1Start(); page < chip.flashSize(); page += chip.pageSize()) {
        if (int code = chipError(chip.erasePage(page)))
            return code;
    }
    return chipError(chip.eraseUicr());
}

int recover(QenC4Chip &chip, const JLinkLibrary &library, std::ostream &out)
{
    // Catch the core right after a reset, before its firmware can send the
    // chip to system off.
    out << "Recovering the chip\n";
    library.setResetDelay(0);
    if (library.reset() < 0 || !library.halt()) {
        out << "ERROR: the chip does not stop after a reset\n";
        return ConnectionFailed;
    }
    if (int code = checkedLayout(chip, out))
        return code;
    if (int code = chipError(chip.eraseAll()))
        return code;
    // Pin reset, then make sure the probe still reaches the chip.
    if (library.reset() < 0 || !library.isConnected()) {
        out << "ERROR: the J-Link lost the chip after the pin reset\n";
        return ReconnectFailed;
    }
    library.go();
    return Success;
}

} // namespace

std::string usage()
{
    return "Usage: qenjprog --snr <serial number> <operation> [--reset]\n"
           "Operations:\n"
           "  --program <hex file>    program an application into code region 1\n"
           "  --programs <hex file>   erase the chip and program a Strata image\n"
           "    [--clenr0 0x<bytes>]  with the length of code region 0\n"
           "  --rbp CR0|ALL           protect code region 0 or the whole chip from read-back\n"
           "  --eraseall              erase code regions 0 and 1 and the UICR\n"
           "  --eraseuicr             erase the UICR and code region 1\n"
           "  --recover               erase a chip whose firmware stops the debugger\n";
}

int run(const std::vector<std::string> &arguments, const std::string &libraryPath,
        std::ostream &out)
{
    Options options;
    if (int code = parse(arguments, options, out)) {
        out << usage();
        return code;
    }

    JLinkLibrary library;
    if (!library.load(libraryPath)) {
        out << "ERROR: failed to load the J-Link library: " << library.error() << "\n";
        return LibraryNotLoaded;
    }

    Session session(library, out);
    if (int code = session.open(*options.serialNumber, !options.recover))
        return code;

    QenC4Chip chip(library, out);
    // Recovery skips checkedLayout() here because recover() reads the layout itself once the core
    // is halted.
    if (options.recover)
        return recover(chip, library, out);
    if (int code = checkedLayout(chip, out))
        return code;

    int code = Success;
    // parse() allows at most one operation, so the first one that is set decides; with none set,
    // only protection or a reset follows.
    if (!options.applicationFile.empty())
        code = programApplication(chip, options, out);
    else if (!options.strataFile.empty())
        code = programStrata(chip, library, options, out);
    else if (options.eraseAll)
        code = chipError(chip.eraseAll());
    else if (options.eraseUicr)
        code = eraseUicrAndRegion1(chip, out);
    if (code != Success)
        return code;

    if (options.rbpMask) {
        out << (*options.rbpMask == rbpAllMask ? "Protecting the whole chip from read-back\n"
                                               : "Protecting code region 0 from read-back\n");
        // Read-back protection comes after the operation, so a newly programmed image is already
        // written before the protection bits are cleared.
        if (int code = chipError(chip.clearUicrBits(QenC4Chip::uicrRbpconf, *options.rbpMask)))
            return code;
    }
    // Erasing ends with a reset of its own; otherwise only when asked.
    if (options.reset || options.eraseAll || options.eraseUicr) {
        if (int code = chipError(chip.softReset()))
            return code;
    }
    out << "Done\n";
    return Success;
}

} // namespace qenjprog
