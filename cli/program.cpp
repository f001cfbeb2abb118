/*
 * Parses the options in the constructor, and on execute() either programs a board on an FTDI cable
 * in one blocking call or, for a motherboard connector, reads the hex file into the module's
 * model, checks image, chip and options, and hands over to startProgramming(), whose programming
 * and verify steps end the run. Every refusal in programModule() comes before startProgramming().
 * Exit codes set here: 1 for options or a chip that cannot be honoured, 3 for no file name, 4 for
 * an unreadable, empty or oversized image, 7 for FTDI failures; findBoard() adds 2.
 */
#include "program.h"

#include "clioutput.h"
#include "cliusage.h"

#include "abstracthexfileparser.h"
#include "connectionmanager.h"
#include "encryptedhexparser.h"
#include "ftdi.h"
#include "ftdiboard.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

// Matches -delayoutput or -do in any case; it is the only word the parser accepts as the last
// argument.
bool isDelayOutput(const QString &argument)
{
    return argument.compare(QLatin1String("-delayoutput"), Qt::CaseInsensitive) == 0
        || argument.compare(QLatin1String("-do"), Qt::CaseInsensitive) == 0;
}

// The options that take a value.
bool takesValue(const QString &argument)
{
    // Tells lastArgumentError() whether a word left at the end is a known option that lost its
    // value rather than a stray word.
    static const char *const names[] = {"-p", "--program", "-t", "-b", "-snr", "-mt", "-cs",
                                        "-acc", "-ftdi", "-memtype", "-readbackdisable"};
    for (const char *name : names) {
        if (argument.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

Program::Program(QObject *parent)
    : ModuleOperation(parent)
{
    // Options are parsed before the event loop runs; a failure is only recorded here and is
    // reported when execute() runs.
    m_parametersValid = parseOptions();
    m_manager->update();
}

QString Program::name(int form, bool withDashes)
{
    return CliUsage::operationName(form, QStringLiteral("p"), QStringLiteral("program"), withDashes);
}

QString Program::description()
{
    return QStringLiteral("Program the device");
}

void Program::printHelp()
{
    QTextStream &out = CliOutput::standardOutput();
    out << "Operations for " << name(NameBoth, true) << '\n';
    OptionTable table;
    table[0].insert(QStringLiteral("filename"),
                    QStringLiteral("The hexfile you want to program. Required. Needs to be first option"));
    table[1].insert(QStringLiteral("-t [MODULE|ISP|EXT]"),
                    QStringLiteral("The target on the Corvo Motherboard. Default MODULE"));
    table[2].insert(QStringLiteral("-b [0-16]"),
                    QStringLiteral("The Corvo Motherboard to use. Default 0"));
    table[3].insert(QStringLiteral("-mt [L3|U3|U3+|B|B7]"),
                    QStringLiteral("The type of chip. Only needed for ISP. No default"));
    table[4].insert(QStringLiteral("-cs [0-256]"),
                    QStringLiteral("Clocksource for QenB/B7. See Vireo specifications for valid "
                                   "values. Default 0"));
    table[5].insert(QStringLiteral("-acc [0-500]"),
                    QStringLiteral("Clocksource accuracy for QenB/B7. See Vireo specifications for "
                                   "valid values. Default 0"));
    table[6].insert(QStringLiteral("-snr [serialnumber]"),
                    QStringLiteral("The serialnumberfor of the device to be programmed. "
                                   "Automatically assumes FTDI programming."));
    table[7].insert(QStringLiteral("-memtype [FLASH|OTP]"),
                    QStringLiteral("Choose what memory architecture to use. Default: FLASH"));
    table[8].insert(QStringLiteral("-readbackdisable [true|false"),
                    QStringLiteral("Disable readback of mainblock of the memory. Default: false"));
    CliUsage::printOptionTable(table);
}

bool Program::parseOptions()
{
    QStringList arguments = QCoreApplication::arguments();
    // The program name goes, but the operation word (-p or --program) stays and is parsed below
    // like any option, so the file name after it lands in m_fileName.
    if (!arguments.isEmpty() && !arguments.first().startsWith(QLatin1Char('-')))
        arguments.removeFirst();

    // Defaults are set before the loop, matching the help: MODULE target, board 0, flash memory,
    // readback left on, clock source and accuracy 0.
    m_target = QenM5Ctrl::FlashTargetModule;
    m_boardNumber = 0;
    m_ispModuleType = 0;
    m_verbosity = LevelProgress;
    m_useSerialNumber = false;
    m_memoryTypeOtp = false;
    m_readbackDisable = false;
    m_clockSource = 0;
    m_clockAccuracy = 0;

    // Each value-taking branch consumes the next word with ++i; words matching no option are
    // skipped without a message.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool last = i == arguments.size() - 1;
        // Checking for the last word first is what keeps every arguments.at(++i) below in range.
        // For example "-p a.hex -b" ends in an error for -b, while "-p a.hex -do" is accepted.
        if (last) {
            // Every option but -do takes a value, and a stray word at the
            // end is taken for a forgotten one.
            if (isDelayOutput(argument))
                break;
            return lastArgumentError(argument, takesValue(argument));
        }
        if (optionIs(argument, QStringLiteral("-p"), QStringLiteral("--program"))) {
            // A later -p replaces an earlier file name.
            m_fileName = arguments.at(++i);
        } else if (optionIs(argument, QStringLiteral("-t"))) {
            const QString &value = arguments.at(++i);
            if (!targetFromText(value, &m_target))
                return parameterError(tr("Option %1: \"%2\" is not one of MODULE, ISP, EXT").arg(argument, value));
        } else if (optionIs(argument, QStringLiteral("-b"))) {
            bool ok = false;
            // Only the number format is checked here.
            m_boardNumber = arguments.at(++i).toInt(&ok, 10);
            if (!ok)
                return notANumber(argument, arguments.at(i));
        } else if (optionIs(argument, QStringLiteral("-snr"))) {
            m_serialNumber = arguments.at(++i).toLatin1();
            m_useSerialNumber = true;
        } else if (optionIs(argument, QStringLiteral("-mt"))) {
            const QString &value = arguments.at(++i);
            // ispModuleTypeFromText() returns 0 for a name it does not know; 0 is also the "not
            // given" value tested after the loop.
            m_ispModuleType = ispModuleTypeFromText(value);
            if (m_ispModuleType == 0) {
                return parameterError(tr("Option %1: \"%2\" is not one of L3, U3, U3+, B, B7, marlin, D8")
                                          .arg(argument, value));
            }
        } else if (optionIs(argument, QStringLiteral("-cs"))) {
            bool ok = false;
            // The value is cut to 8 bits even when the text parsed: 300 becomes 44 and -1 becomes
            // 255.
            m_clockSource = uchar(arguments.at(++i).toInt(&ok, 10));
            if (!ok)
                return notANumber(argument, arguments.at(i));
        } else if (optionIs(argument, QStringLiteral("-acc"))) {
            bool ok = false;
            // Cut to 16 bits in the same way: 70000 becomes 4464.
            m_clockAccuracy = ushort(arguments.at(++i).toInt(&ok, 10));
            if (!ok)
                return notANumber(argument, arguments.at(i));
        } else if (optionIs(argument, QStringLiteral("-ftdi"))) {
            // A non-empty value here makes execute() take the FTDI path, whatever -t and -b say.
            m_ftdiSerialNumber = arguments.at(++i);
        } else if (optionIs(argument, QStringLiteral("-memtype"))) {
            // Any word other than "otp", in any case, means flash.
            m_memoryTypeOtp = arguments.at(++i).compare(QLatin1String("otp"), Qt::CaseInsensitive) == 0;
        } else if (optionIs(argument, QStringLiteral("-readbackdisable"))) {
            // Only "true", in any case, turns this on; "yes" or "1" leave it off.
            m_readbackDisable = arguments.at(++i).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
    }
    // Checked after the loop because -t ISP and -mt may come in either order.
    if (m_target == QenM5Ctrl::FlashTargetISP && m_ispModuleType == 0)
        return parameterError(tr("Option -t ISP: the chip type on the ISP connector (-mt) is missing"));
    return true;
}

void Program::execute()
{
    if (!m_parametersValid) {
        refuseParameters();
        return;
    }
    // The FTDI serial number alone chooses the path.
    if (!m_ftdiSerialNumber.isEmpty())
        programFtdi();
    else
        programModule();
}

void Program::programFtdi()
{
    // The FTDI board writes the chip's information page itself, with fixed
    // contents: neither option can be honoured there.
    if (m_memoryTypeOtp || m_readbackDisable) {
        print(LevelError, tr("OTP memory and readback protection cannot be chosen for FTDI programming"));
        finish(1);
        return;
    }
    // Without the driver every step would fail at "open", which says
    // nothing of the cause.
    if (FTDI::Instance()->resolvedEntryPoints() == 0) {
        print(LevelError, tr("The FTDI D2XX library (libftd2xx.so) was not found"));
        finish(7);
        return;
    }
    bool programmed = false;
    QString failedStep;
    {
        // Programming runs here and blocks the event loop until it is done;
        // the board (and with it the device) goes at the end of the block.
        FTDIBoard ftdiBoard(m_ftdiSerialNumber.toUpper().toLatin1(), nullptr);
        programmed = ftdiBoard.program(m_fileName);
        // The name of the step where programming stopped is read before the board is destroyed at
        // the end of the block.
        failedStep = ftdiBoard.operation;
    }
    if (programmed) {
        print(LevelProgress, tr("Programmed successfully"));
        finish(0);
    } else {
        print(LevelProgress, tr("Failed during %1").arg(failedStep));
        finish(7);
    }
}

void Program::programModule()
{
    // findBoard() has already printed the error and ended the run with exit code 2.
    if (!findBoard())
        return;
    // Checked after the board lookup, so a missing board is reported first even when the file name
    // is missing too.
    if (m_fileName.isEmpty()) {
        print(LevelError, tr("No filename was supplied"));
        finish(3);
        return;
    }
    // The ISP chip type reaches the board before the module for the target is fetched.
    if (m_target == QenM5Ctrl::FlashTargetISP)
        m_board->flashSetISPDeviceType(m_ispModuleType);
    // The module may be null for this target; the parser then never runs, read stays false and the
    // run ends with exit code 4.
    m_module = m_board->getModule(m_target);

    bool read = false;
    bool endOfFileRecord = true;
    QString padError;
    // The factory picks the parser from the file name and may return none, which also leaves read
    // false.
    std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(m_fileName));
    if (parser && m_module) {
        parser->setModel(m_module->getModel());
        QFile file(m_fileName);
        read = parser->read(file, 1);
        endOfFileRecord = parser->hasEndOfFileRecord();
        // Only the scrambled-file parser can report a pad error.
        if (const auto *scrambled = qobject_cast<EncryptedHexParser *>(parser.get()))
            padError = scrambled->padError();
    }
    parser.reset();

    if (!read) {
        // A scrambled file cannot be read without its pad: say what is wrong
        // with the pad file rather than with the image file.
        print(LevelError, !padError.isEmpty()
                              ? padError
                              : tr("Could not parse the HEX file. Please confirm that the file '%1' exists.")
                                    .arg(m_fileName));
        finish(4);
        return;
    }
    // A negative result means no address from 0 upward holds data.
    if (m_module->getModel()->nextUsedAddress(0) < 0) {
        // Programming it would only erase the chip.
        print(LevelError, tr("The file %1 holds no data").arg(m_fileName));
        finish(4);
        return;
    }
    // A missing end-of-file record is only a notice; programming goes on.
    if (!endOfFileRecord)
        print(LevelProgress, tr("The file %1 ends without an end-of-file record").arg(m_fileName));
    if (!checkImage())
        return;
    // Only a Vireo chip takes -cs and -acc; on any other chip they are ignored.
    if (m_module->isVireo()) {
        m_module->setAccuracy(m_clockAccuracy);
        m_module->setClockSource(m_clockSource);
    }
    if (!applyMemoryOptions())
        return;
    // The verify reads back the non-volatile data area when the image has
    // bytes there; otherwise the read-back would end before them.
    m_module->setReadNVData(m_module->imageHasNVData());
    // From here ModuleOperation ends the run: 5 when programming fails, 6 when the verify fails, 0
    // when both succeed.
    startProgramming(tr("Programming the file %1").arg(m_fileName));
}

bool Program::checkImage()
{
    // Nothing may be erased or sent for an image that cannot land whole.
    const HexModel *image = m_module->getModel();
    // Checked before the size, so a chip the motherboard cannot program ends with exit code 1
    // whatever the image.
    if (!m_module->canProgram()) {
        print(LevelError, tr("The chip at the selected target (%1) cannot be programmed through the motherboard")
                              .arg(m_module->moduleName()));
        finish(1);
        return false;
    }
    // A result of 0 or more is an image address outside the chip. The message gives the image's
    // highest address in hex, padded to at least four digits: 0x2a prints as 0x002a, 0x12345 as
    // 0x12345.
    if (m_module->firstAddressBeyondChip(image) >= 0) {
        print(LevelError, tr("The image does not fit the chip (%1): it ends at 0x%2")
                              .arg(m_module->moduleName())
                              .arg(image->getHighestAddress(), 4, 16, QLatin1Char('0')));
        finish(4);
        return false;
    }
    return true;
}

bool Program::applyMemoryOptions()
{
    if (m_memoryTypeOtp) {
        if (!m_module->hasOTPCapabilities()) {
            print(LevelError, tr("The chip at the selected target has no OTP memory"));
            finish(1);
            return false;
        }
        // The memory type is set in both branches, so the module never keeps a type from an
        // earlier setting.
        m_module->setTargetMemoryType(MemoryTypeOTP);
    } else {
        m_module->setTargetMemoryType(MemoryTypeFlash);
    }
    // Read-back protection lives in the information page; the programming
    // writes the page when its wanted value differs from the chip's.
    if (m_readbackDisable) {
        // False means the chip offers no readback protection to request.
        if (!m_module->requestReadbackProtection()) {
            print(LevelError, tr("Readback of the chip at the selected target cannot be disabled"));
            finish(1);
            return false;
        }
    }
    return true;
}

QString Program::addressText(qint32 address) const
{
    return CliOutput::signedHex(address);
}
