/*
 * Parses -b, -s and -g in the constructor; execute() checks the requested voltage, sets it when -s
 * was given and then prints the board's voltage, even when neither -s nor -g was given. Exit
 * codes: 1 for bad options, 2 for a voltage out of range, 3 for a missing board, 0 otherwise.
 */
#include "voltage.h"

#include "clioutput.h"
#include "cliusage.h"

#include "connectionmanager.h"
#include "motherboard.h"

#include <QCoreApplication>
#include <QTextStream>

Voltage::Voltage(QObject *parent)
    : CliOperation(parent)
{
    m_requestedOperation = VoltageNoOperation;
    m_parametersValid = parseOptions();
    m_manager->update();
}

QString Voltage::name(int form, bool withDashes)
{
    return CliUsage::operationName(form, QStringLiteral("vo"), QStringLiteral("voltage"), withDashes);
}

QString Voltage::description()
{
    return QStringLiteral("Adjust the VTG voltage on the motherboard");
}

void Voltage::printHelp()
{
    CliOutput::standardOutput() << "Operations for " << name(NameBoth, true) << '\n';
    OptionTable table;
    table[0].insert(QStringLiteral("-b [0-16]"), QStringLiteral("The Corvo Motherboard to use. Default 0"));
    table[1].insert(QStringLiteral("-s [19-36]"),
                    QStringLiteral("Sets the voltage to the specified voltage. Parameter in decivolts. "
                                   "Automatically prints the set voltage afterwards."));
    table[2].insert(QStringLiteral("-g"), QStringLiteral("Prints the currently set voltage in dV"));
    CliUsage::printOptionTable(table);
}

bool Voltage::parseOptions()
{
    // The whole list, program name included; it matches no option and is passed over.
    const QStringList arguments = QCoreApplication::arguments();
    m_boardNumber = 0;
    m_voltage = 0;
    m_requestedOperation = VoltageNoOperation;
    m_verbosity = LevelProgress;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The operation word itself takes no value.
        if (optionIs(argument, QStringLiteral("-vo"), QStringLiteral("--voltage")))
            continue;
        if (optionIs(argument, QStringLiteral("-b"))) {
            // The help offers -b: acting on board 0 instead would change the
            // supply of a board the user did not name.
            if (i + 1 >= arguments.size())
                return false;
            bool ok = false;
            m_boardNumber = arguments.at(++i).toInt(&ok, 10);
            if (!ok)
                return false;
        } else if (optionIs(argument, QStringLiteral("-s"))) {
            if (i + 1 >= arguments.size())
                return false;
            bool ok = false;
            // The range is checked in execute(), where an out-of-range value gets its own message
            // and exit code.
            m_voltage = arguments.at(++i).toInt(&ok, 10);
            if (!ok)
                return false;
            // Flags combine, so -s and -g together set both bits.
            m_requestedOperation |= VoltageSet;
        } else if (optionIs(argument, QStringLiteral("-g"))) {
            m_requestedOperation |= VoltageGet;
        }
    }
    return true;
}

void Voltage::execute()
{
    if (!m_parametersValid) {
        // Bad options end the run with no message of their own.
        finish(1);
        return;
    }
    const bool set = m_requestedOperation & VoltageSet;
    // For example -s 40 exceeds 36 and ends the run with code 2 before any board is looked up; 19
    // and 36 themselves are accepted.
    if (set && (m_voltage < MinimumVoltage || m_voltage > MaximumVoltage)) {
        print(LevelError, tr("The selected voltage of %1 is not within legal values of 19-36").arg(m_voltage));
        finish(2);
        return;
    }
    // -s and -g together set the voltage and then print it, like -s alone.
    if (set && !setVoltage())
        return;
    if (!printVoltage())
        return;
    finish(0);
}

bool Voltage::setVoltage()
{
    MotherBoard *motherBoard = board();
    if (!motherBoard) {
        print(LevelError, tr("The selected board is not connected"));
        finish(3);
        return false;
    }
    motherBoard->setVoltage(m_voltage);
    return true;
}

bool Voltage::printVoltage()
{
    // The board is looked up again, so a board that left after setVoltage() ends the run with code
    // 3.
    MotherBoard *motherBoard = board();
    if (!motherBoard) {
        print(LevelError, tr("The selected board is not connected"));
        finish(3);
        return false;
    }
    // A bare number, in decivolts.
    print(LevelProgress, QStringLiteral("%1").arg(motherBoard->getVoltage()));
    return true;
}
