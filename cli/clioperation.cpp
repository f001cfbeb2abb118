#include "clioperation.h"

#include "clioutput.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"
#include "qenm5controller.h"
#include "qenm5ctrl.h"

#include <QCoreApplication>
#include <QTextStream>

CliOperation::CliOperation(QObject *parent)
    : QObject(parent)
    , m_manager(ConnectionManager::Instance())
{
    // The work runs on the first updated() of the manager, which comes after
    // its first update pass. The connection is made before the device
    // notifier starts: a device plugged in right now must not let a first
    // pass (and its only sure updated()) run unheard. The manager emits on
    // its own thread, so the call arrives queued, after the operation's
    // constructor has read the options. Later emissions are ignored: the
    // work runs once.
    connect(m_manager, &ConnectionManager::updated, this, [this] {
        if (m_started)
            return;
        m_started = true;
        disconnect(m_manager, &ConnectionManager::updated, this, nullptr);
        execute();
    });
    // The controller holds the manager and starts the device notifier; it
    // lives until closeBoardLibrary().
    m_controller = new QenM5Controller;
    // Boards on FTDI cables are reached directly by the program operation;
    // update passes need not look for them.
    m_manager->setFTDISupport(false);
    m_useSerialNumber = false;
}

void CliOperation::closeBoardLibrary()
{
    delete m_controller;
    m_controller = nullptr;
    m_manager = nullptr;
}

bool CliOperation::optionIs(const QString &argument, const QString &shortName,
                            const QString &longName)
{
    if (argument.compare(shortName, Qt::CaseInsensitive) == 0)
        return true;
    return !longName.isEmpty() && argument.compare(longName, Qt::CaseInsensitive) == 0;
}

bool CliOperation::targetFromText(const QString &text, int *target)
{
    const QString value = text.toLower();
    if (value == QLatin1String("module"))
        *target = QenM5Ctrl::FlashTargetModule;
    else if (value == QLatin1String("isp"))
        *target = QenM5Ctrl::FlashTargetISP;
    else if (value == QLatin1String("external") || value == QLatin1String("ext"))
        *target = QenM5Ctrl::FlashTargetExtension;
    else
        return false;
    return true;
}

int CliOperation::ispModuleTypeFromText(const QString &text)
{
    auto is = [&text](const char *name) {
        return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("B"))
        return 125;     // QenB2
    if (is("B7"))
        return 146;     // QenB7, as in the module socket
    if (is("L3"))
        return 13;
    if (is("U3") || is("U3+"))
        return 37;
    if (is("marlin") || is("D8"))
        return 2;
    return 0;
}

bool CliOperation::parameterError(const QString &detail)
{
    m_parameterError = detail;
    return false;
}

bool CliOperation::missingValue(const QString &option)
{
    return parameterError(tr("Option %1: the value is missing").arg(option));
}

bool CliOperation::notANumber(const QString &option, const QString &value)
{
    return parameterError(tr("Option %1: \"%2\" is not a decimal number").arg(option, value));
}

bool CliOperation::lastArgumentError(const QString &argument, bool isOption)
{
    if (isOption)
        return missingValue(argument);
    return parameterError(tr("\"%1\" at the end of the command line is no option with its value").arg(argument));
}

void CliOperation::refuseParameters()
{
    print(LevelError, tr("There was an error in the parameters to the application"));
    if (!m_parameterError.isEmpty())
        print(LevelError, m_parameterError);
    finish(1);
}

MotherBoard *CliOperation::board() const
{
    Connectable *found = m_useSerialNumber ? m_manager->getBoardBySerialNumber(m_serialNumber)
                                           : m_manager->getBoardByID(m_boardNumber);
    return qobject_cast<MotherBoard *>(found);
}

void CliOperation::print(int level, const QString &text, bool newline)
{
    if (m_finished)
        return;
    if (level <= m_verbosity) {
        QTextStream &out = CliOutput::standardOutput();
        out << text;
        if (newline)
            out << '\n';
        else
            out << ' ';
        out.flush();
    }
    if (level == LevelError) {
        QTextStream &err = CliOutput::standardError();
        err << "ERROR: " << text << '\n';
        err.flush();
    }
}

void CliOperation::finish(int exitCode)
{
    if (m_finished)
        return;
    m_finished = true;
    CliOutput::standardOutput().flush();
    CliOutput::standardError().flush();
    // Board numbers stay the same for the next run and for the GUI.
    m_manager->save();
    QCoreApplication::exit(exitCode & 0xFF);
}
