/*
 * Parses the board number after -r or --reset, and an optional -snr, in the constructor; execute()
 * then looks the board up, pulses its reset line and ends with exit code 0, or with 2 when the
 * board is not connected.
 */
#include "reset.h"

#include "clioutput.h"
#include "cliusage.h"

#include "connectionmanager.h"
#include "motherboard.h"

#include <QCoreApplication>
#include <QTextStream>

Reset::Reset(QObject *parent)
    : CliOperation(parent)
{
    m_parametersValid = parseOptions();
    m_manager->update();
}

QString Reset::name(int form, bool withDashes)
{
    return CliUsage::operationName(form, QStringLiteral("r"), QStringLiteral("reset"), withDashes);
}

QString Reset::description()
{
    return QStringLiteral("Trigger the Qen reset-line on the Corvo Motherboard");
}

void Reset::printHelp()
{
    CliOutput::standardOutput() << "Operations for " << name(NameBoth, true) << '\n';
    OptionTable table;
    table[0].insert(QStringLiteral("[0-16]"), QStringLiteral("The board you want to reset. Required"));
    CliUsage::printOptionTable(table);
}

bool Reset::parseOptions()
{
    // The whole list, the program as invoked included.
    const QStringList arguments = QCoreApplication::arguments();
    m_boardNumber = 0;
    m_verbosity = LevelProgress;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Every option here takes a value, so whatever word comes last is an error: "-r" alone has
        // no number, and in "-r 3 x" the word x is left over.
        if (i == arguments.size() - 1)
            return lastArgumentError(argument, argument.startsWith(QLatin1Char('-')));
        if (optionIs(argument, QStringLiteral("-r"), QStringLiteral("--reset"))) {
            bool ok = false;
            m_boardNumber = arguments.at(++i).toInt(&ok, 10);
            if (!ok)
                return notANumber(argument, arguments.at(i));
        } else if (optionIs(argument, QStringLiteral("-snr"))) {
            m_serialNumber = arguments.at(++i).toLatin1();
            m_useSerialNumber = true;
        }
    }
    return true;
}

void Reset::execute()
{
    // A board number that is missing or not a number must not reset
    // whichever board happens to be number 0.
    if (!m_parametersValid) {
        refuseParameters();
        return;
    }
    MotherBoard *motherBoard = board();
    // Printed without a line end so that DONE or FAILED completes the same line.
    print(LevelProgress, tr("Resetting board %1").arg(m_boardNumber), false);
    int exitCode = 0;
    if (motherBoard) {
        motherBoard->resetDevice();
        print(LevelProgress, tr("DONE"));
    } else {
        print(LevelError, tr("FAILED"));
        print(LevelProgress, tr("Board %1 is not connected").arg(m_boardNumber));
        exitCode = 2;
    }
    finish(exitCode);
}
