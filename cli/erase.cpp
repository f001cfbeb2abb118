/*
 * Carries out the erase operation of the console tool. The constructor parses the command line and
 * asks the connection manager for an update pass. execute() runs on the first enumeration and
 * either reports a parameter error, or finds the board, picks the module for the target, calls
 * empty() on its model and starts a programming pass over it. The name and help text come from
 * static functions that the usage printer also calls.
 */
#include "erase.h"

#include "clioutput.h"
#include "cliusage.h"

#include "connectionmanager.h"
#include "hexmodel.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QCoreApplication>
#include <QTextStream>

Erase::Erase(QObject *parent)
    : ModuleOperation(parent)
{
    m_parametersValid = parseOptions();
    m_manager->update();
}

QString Erase::name(int form, bool withDashes)
{
    return CliUsage::operationName(form, QStringLiteral("e"), QStringLiteral("erase"), withDashes);
}

QString Erase::description()
{
    return QStringLiteral("Erase the device and verify that it is empty");
}

void Erase::printHelp()
{
    CliOutput::standardOutput() << "Operations for " << name(NameBoth, true) << '\n';
    OptionTable table;
    table[0].insert(QStringLiteral("[0-16]"), QStringLiteral("The board you want to erase. Required"));
    table[1].insert(QStringLiteral("-t [MODULE|ISP|EXT]"),
                    QStringLiteral("The target on the Corvo Motherboard. Default MODULE"));
    table[2].insert(QStringLiteral("-snr [serialnumber]"),
                    QStringLiteral("The serialnumber of the Corvo Motherboard to use instead of the board number"));
    table[3].insert(QStringLiteral("-mt [L3|U3|U3+|B|B7]"),
                    QStringLiteral("The type of chip. Only needed for ISP. No default"));
    CliUsage::printOptionTable(table);
}

bool Erase::parseOptions()
{
    const QStringList arguments = QCoreApplication::arguments();
    // Every field the options set is reset first, so an option that is not given keeps its
    // default.
    m_target = QenM5Ctrl::FlashTargetModule;
    m_boardNumber = 0;
    m_ispModuleType = 0;
    m_verbosity = LevelProgress;
    m_useSerialNumber = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The last argument can never be an option with its value after it, so reaching it is
        // always an error. For example, "prog -e 3" ends after -e consumes 3, while "prog -e 3 -t"
        // reports -t without its value. Argument 0, the program path, matches no option and is
        // passed over when other arguments follow.
        if (i == arguments.size() - 1)
            return lastArgumentError(argument, argument.startsWith(QLatin1Char('-')));
        if (optionIs(argument, QStringLiteral("-e"), QStringLiteral("--erase"))) {
            bool ok = false;
            m_boardNumber = arguments.at(++i).toInt(&ok, 10);
            if (!ok)
                return notANumber(argument, arguments.at(i));
            if (m_boardNumber < 0)
                return parameterError(tr("Option %1: \"%2\" is no board number").arg(argument, arguments.at(i)));
        } else if (optionIs(argument, QStringLiteral("-t"))) {
            // An unknown target word leaves the module target in place.
            targetFromText(arguments.at(++i), &m_target);
        } else if (optionIs(argument, QStringLiteral("-snr"))) {
            m_serialNumber = arguments.at(++i).toLatin1();
            m_useSerialNumber = true;
        } else if (optionIs(argument, QStringLiteral("-mt"))) {
            const int type = ispModuleTypeFromText(arguments.at(++i));
            // An unknown chip type keeps 0, which execute() treats as no type given.
            if (type != 0)
                m_ispModuleType = uchar(type);
        }
    }
    return true;
}

void Erase::execute()
{
    // A bad board number must not erase whichever board is number 0.
    if (!m_parametersValid) {
        refuseParameters();
        return;
    }
    if (!findBoard())
        return;
    // The ISP connector holds no chip type of its own: use the one given.
    if (m_target == QenM5Ctrl::FlashTargetISP && m_ispModuleType != 0)
        m_board->flashSetISPDeviceType(m_ispModuleType);
    m_module = m_board->getModule(m_target);
    if (!m_module) {
        boardUnreachable();
        return;
    }
    m_module->getModel()->empty();
    startProgramming(tr("Erasing the chip"));
}

QString Erase::addressText(qint32 address) const
{
    // A negative address shows as its 32-bit two's complement, so -3 gives "fffffffd", while 0x1F
    // gives "001f".
    return CliOutput::unsignedHex(quint32(address));
}
