// qenm5_cli: performs one board operation per run, without the GUI.
//
// The first argument selects: an operation (program, erase, reset, voltage,
// set-id), whose work then runs in the event loop until it ends the process
// with its exit code; the help of one operation; an echo of the command
// line; or, for anything else, the general usage.

#include "clioutput.h"
#include "cliusage.h"
#include "erase.h"
#include "program.h"
#include "reset.h"
#include "setid.h"
#include "voltage.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

// Creates the operation and runs the event loop, whose result is the
// operation's exit code. Then the board library stops its threads and frees
// its boards, while the operation, which hears of them, is still whole.
template<typename Operation>
int runOperation(QCoreApplication &app)
{
    Operation operation;
    const int exitCode = app.exec();
    operation.closeBoardLibrary();
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty() && !arguments.first().startsWith(QLatin1Char('-')))
        CliUsage::setProgramName(arguments.takeFirst());

    if (arguments.isEmpty()) {
        CliUsage::printUsage(CliUsage::programName());
        return 0;
    }

    const QString &first = arguments.first();
    if (CliUsage::matchesOperation(first, &Program::name))
        return runOperation<Program>(app);
    if (CliUsage::matchesOperation(first, &Reset::name))
        return runOperation<Reset>(app);
    if (CliUsage::matchesOperation(first, &Voltage::name))
        return runOperation<Voltage>(app);
    if (CliUsage::matchesOperation(first, &SetID::name))
        return runOperation<SetID>(app);
    if (CliUsage::matchesOperation(first, &Erase::name))
        return runOperation<Erase>(app);

    if (first.compare(QLatin1String("--help"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("-h"), Qt::CaseInsensitive) == 0) {
        CliUsage::printOperationHelp(arguments.size() > 1 ? arguments.at(1) : QString());
        return 0;
    }
    if (first.compare(QLatin1String("--verbose"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("-v"), Qt::CaseInsensitive) == 0) {
        QTextStream &out = CliOutput::standardOutput();
        for (const QString &argument : qAsConst(arguments))
            out << argument << ' ';
        out << '\n';
        out.flush();
        return 0;
    }

    CliUsage::printUsage(CliUsage::programName());
    return 0;
}
