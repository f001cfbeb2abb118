/*
 * Builds operation names in short, long or combined form, matches command-line words against them,
 * and prints the general usage and the aligned option tables that each help text fills. Each
 * operation supplies a name function that passes its two strings to operationName(), so matching
 * and help both derive from those strings.
 */
#include "cliusage.h"

#include "clioutput.h"
#include "erase.h"
#include "program.h"
#include "reset.h"
#include "voltage.h"

#include <QTextStream>

namespace CliUsage {

namespace {

QString &currentProgramName()
{
    static QString name = QStringLiteral("qenm5_cli");
    return name;
}

} // namespace

QString operationName(int form, const QString &shortName, const QString &longName,
                      bool withDashes)
{
    const QString shortPrefix = withDashes ? QStringLiteral("-") : QString();
    const QString longPrefix = withDashes ? QStringLiteral("--") : QString();
    // For example, short "e" and long "erase" give "-e", "--erase" or "--erase -e", or without
    // dashes "e", "erase" and "erase e". Any form other than short or long takes the combined
    // layout.
    switch (form) {
    case NameShort:
        return QStringLiteral("%1%2").arg(shortPrefix, shortName);
    case NameLong:
        return QStringLiteral("%1%2").arg(longPrefix, longName);
    default:
        return QStringLiteral("%1%2 %3%4").arg(longPrefix, longName, shortPrefix, shortName);
    }
}

bool matchesOperation(const QString &argument, OperationNameFunction name)
{
    // Only the dashed forms count here, so a bare "erase" is no operation argument.
    return argument.compare(name(NameLong, true), Qt::CaseInsensitive) == 0
        || argument.compare(name(NameShort, true), Qt::CaseInsensitive) == 0;
}

bool matchesOperationName(const QString &word, OperationNameFunction name)
{
    // Tries the dashed forms first, then the bare ones, so "erase", "e", "--erase" and "-e" all
    // select the erase help.
    for (bool withDashes : {true, false}) {
        if (word.compare(name(NameLong, withDashes), Qt::CaseInsensitive) == 0
            || word.compare(name(NameShort, withDashes), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString programName()
{
    return currentProgramName();
}

void setProgramName(const QString &name)
{
    currentProgramName() = name;
}

void printUsage(const QString &programName)
{
    QTextStream &out = CliOutput::standardOutput();
    out << "Usage: " << programName << " OPERATION OPTIONS\n";
    out << "Operations:\n";
    OptionTable table;
    int group = 0;
    // Each row goes into its own group because rows within one group would be sorted by key;
    // separate groups keep the listed order.
    table[group++].insert(Program::name(NameBoth, true), Program::description());
    table[group++].insert(Reset::name(NameBoth, true), Reset::description());
    table[group++].insert(Voltage::name(NameBoth, true), Voltage::description());
    table[group++].insert(Erase::name(NameBoth, true), Erase::description());
    table[group++].insert(QStringLiteral("--help -h"),
                          QStringLiteral("Prints the detailed options for the selected operation"));
    table[group++].insert(QStringLiteral("--verbose -v"),
                          QStringLiteral("Prints the contents of the commandline, then exits "
                                         "without doing anything else"));
    printOptionTable(table);
}

void printOperationHelp(const QString &word)
{
    if (matchesOperationName(word, &Program::name))
        Program::printHelp();
    else if (matchesOperationName(word, &Reset::name))
        Reset::printHelp();
    else if (matchesOperationName(word, &Voltage::name))
        Voltage::printHelp();
    else if (matchesOperationName(word, &Erase::name))
        Erase::printHelp();
    else
        printUsage(programName());
}

void printOptionTable(const OptionTable &table)
{
    int width = 0;
    for (const QMap<QString, QString> &group : table) {
        for (auto it = group.cbegin(); it != group.cend(); ++it)
            width = qMax(width, it.key().length());
    }
    // Two blanks separate the longest key from its description; a longest key of 12 characters
    // pads every key to 14.
    width += 2;
    QTextStream &out = CliOutput::standardOutput();
    for (const QMap<QString, QString> &group : table) {
        for (auto it = group.cbegin(); it != group.cend(); ++it)
            out << "  " << QStringLiteral("%1").arg(it.key(), -width) << it.value() << '\n';
    }
    out.flush();
}

} // namespace CliUsage
