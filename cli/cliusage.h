#pragma once

#include <QMap>
#include <QString>

// Operation names, the general usage text and the layout of every help text
// of the console tool.

// The option table that a help text fills: group number (ascending, the
// order of display) -> key -> description. Each help puts one key into each
// group.
using OptionTable = QMap<int, QMap<QString, QString>>;

// The forms in which an operation's name is written.
enum NameForm {
    NameShort = 0,  // -p
    NameLong = 1,   // --program
    NameBoth = 2    // --program -p
};

// Each operation class offers a static name function of this type.
using OperationNameFunction = QString (*)(int form, bool withDashes);

namespace CliUsage {

QString operationName(int form, const QString &shortName, const QString &longName,
                      bool withDashes);

// The argument is the operation's long name with dashes or its short name
// with its dash, ignoring case.
bool matchesOperation(const QString &argument, OperationNameFunction name);
// The word is the operation's long or short name, with or without dashes,
// ignoring case.
bool matchesOperationName(const QString &word, OperationNameFunction name);

// The name the usage text shows: "qenm5_cli" until the entry sets the
// program as invoked.
QString programName();
void setProgramName(const QString &name);

void printUsage(const QString &programName);
// The detailed help of the operation the word names, else the general usage.
void printOperationHelp(const QString &word);
// Writes the rows: two blanks, the key padded to the longest key plus two,
// the description.
void printOptionTable(const OptionTable &table);

} // namespace CliUsage
