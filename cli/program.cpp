#include "program.h"

#include "clioutput.h"
#include "cliusage.h"

#include "abstracthexfileparser.h"
#include "connectionmanager.h"
#include "ftdiboard.h"
#include "hexparserfactory.h"
#include "infopage.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

bool isDelayOutput(const QString &argument)
{
    return argument.compare(QLatin1String("-delayoutput"), Qt::CaseInsensitive) == 0
        || argument.compare(QLatin1String("-do"), Qt::CaseInsensitive) == 0;
}

} // namespace

Program::Program(QObject *parent)
    : ModuleOperation(parent)
{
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
    if (!arguments.isEmpty() && !arguments.first().startsWith(QLatin1Char('-')))
        arguments.removeFirst();

    m_target = QenM5Ctrl::FlashTargetModule;
    m_boardNumber = 0;
    m_ispModuleType = 0;
    m_verbosity = LevelProgress;
    m_useSerialNumber = false;
    m_memoryTypeOtp = false;
    m_readbackDisable = false;
    m_clockSource = 0;
    m_clockAccuracy = 0;

    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool last = i == arguments.size() - 1;
        if (last) {
            // Every option but -do takes a value, and a stray word at the
            // end is taken for a forgotten one.
            if (isDelayOutput(argument))
                break;
            return false;
        }
        bool ok = true;
        if (optionIs(argument, QStringLiteral("-p"), QStringLiteral("--program"))) {
            m_fileName = arguments.at(++i);
        } else if (optionIs(argument, QStringLiteral("-t"))) {
            ok = targetFromText(arguments.at(++i), &m_target);
        } else if (optionIs(argument, QStringLiteral("-b"))) {
            m_boardNumber = arguments.at(++i).toInt(&ok, 10);
        } else if (optionIs(argument, QStringLiteral("-snr"))) {
            m_serialNumber = arguments.at(++i).toLatin1();
            m_useSerialNumber = true;
        } else if (optionIs(argument, QStringLiteral("-mt"))) {
            m_ispModuleType = ispModuleTypeFromText(arguments.at(++i));
            ok = m_ispModuleType != 0;
        } else if (optionIs(argument, QStringLiteral("-cs"))) {
            m_clockSource = uchar(arguments.at(++i).toInt(&ok, 10));
        } else if (optionIs(argument, QStringLiteral("-acc"))) {
            m_clockAccuracy = ushort(arguments.at(++i).toInt(&ok, 10));
        } else if (optionIs(argument, QStringLiteral("-ftdi"))) {
            m_ftdiSerialNumber = arguments.at(++i);
        } else if (optionIs(argument, QStringLiteral("-memtype"))) {
            m_memoryTypeOtp = arguments.at(++i).compare(QLatin1String("otp"), Qt::CaseInsensitive) == 0;
        } else if (optionIs(argument, QStringLiteral("-readbackdisable"))) {
            m_readbackDisable = arguments.at(++i).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        if (!ok)
            return false;
    }
    return !(m_target == QenM5Ctrl::FlashTargetISP && m_ispModuleType == 0);
}

void Program::execute()
{
    if (!m_parametersValid) {
        print(LevelError, tr("There was an error in the parameters to the application"));
        finish(1);
        return;
    }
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
    bool programmed = false;
    QString failedStep;
    {
        // Programming runs here and blocks the event loop until it is done;
        // the board (and with it the device) goes at the end of the block.
        FTDIBoard ftdiBoard(m_ftdiSerialNumber.toUpper().toLatin1(), nullptr);
        programmed = ftdiBoard.program(m_fileName);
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
    if (!findBoard())
        return;
    if (m_fileName.isEmpty()) {
        print(LevelError, tr("No filename was supplied"));
        finish(3);
        return;
    }
    if (m_target == QenM5Ctrl::FlashTargetISP)
        m_board->flashSetISPDeviceType(m_ispModuleType);
    m_module = m_board->getModule(m_target);

    bool read = false;
    std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(m_fileName));
    if (parser && m_module) {
        parser->setModel(m_module->getModel());
        QFile file(m_fileName);
        read = parser->read(file, 1);
    }
    parser.reset();

    if (!read) {
        print(LevelError, tr("Could not parse the HEX file. Please confirm that the file '%1' exists.")
                              .arg(m_fileName));
        finish(4);
        return;
    }
    if (m_module->isVireo()) {
        m_module->setAccuracy(m_clockAccuracy);
        m_module->setClockSource(m_clockSource);
    }
    if (!applyMemoryOptions())
        return;
    startProgramming(tr("Programming the file %1").arg(m_fileName));
}

bool Program::applyMemoryOptions()
{
    if (m_memoryTypeOtp) {
        if (!m_module->hasOTPCapabilities()) {
            print(LevelError, tr("The chip at the selected target has no OTP memory"));
            finish(1);
            return false;
        }
        m_module->setTargetMemoryType(MemoryTypeOTP);
    } else {
        m_module->setTargetMemoryType(MemoryTypeFlash);
    }
    if (m_readbackDisable) {
        // Read-back protection lives in the information page; the
        // programming writes the page when its wanted value differs from the
        // chip's. A chip whose page fixes the value at "blocked" needs nothing.
        Infopage *infopage = m_module->getInfopage();
        const bool set = infopage
            && (infopage->setValue(QenM5Ctrl::ReadDisableMainblock, 0, 0)
                || (infopage->getModifiable(QenM5Ctrl::ReadDisableMainblock) == QenM5Ctrl::InfopageOnlyDefault
                    && infopage->getValue(QenM5Ctrl::ReadDisableMainblock) == 0));
        if (!set) {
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
