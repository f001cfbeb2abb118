/*
 * Drives vireo_setup to build a profile's setup and lock command buffers, and writes them as
 * header files, plus a source file for versions 0 and 2. A run goes in this order: pipe numbering,
 * name checks, runSetup, then command generation for each storage, checked against the buffer size
 * and message framing, then the file writes. The helper shares m_log, so every conversion note
 * lands in the same log text that a failure report carries. estimateSetupSize reuses runSetup
 * silently and turns the library's usage words into a percentage.
 */
#include "codegenerator.h"

#include "attributeserver.h"
#include "codegenerationreporter.h"

#include <vireo_setup.h>

#include <QDebug>
#include <QSaveFile>
#include <QVector>

#include <algorithm>

// The templates are compiled into this static library; its resource
// initialiser is called by name, once, so that the linker keeps it.
static bool initialiseTemplates()
{
    Q_INIT_RESOURCE(qenb7generator);
    return true;
}

const QString CodeGenerator::servicesHeaderFileName = QStringLiteral("services.h");
const QString CodeGenerator::servicesLockHeaderFileName = QStringLiteral("services_lock.h");
const QString CodeGenerator::servicesSourceFileName = QStringLiteral("services.c");
const QString CodeGenerator::indent = QStringLiteral("    ");
const QString CodeGenerator::sourceIndent = QStringLiteral("  ");

CodeGenerator::CodeGenerator(const QList<BaseUUID *> &vendorBases)
    : m_log(&m_logText)
    , m_helper(&m_log, vendorBases)
    , m_vendorBases(vendorBases)
{
    // The function-local static runs the resource initialiser once, however many generators are
    // created.
    static const bool templates = initialiseTemplates();
    Q_UNUSED(templates)
    m_log.setIntegerBase(16);
    // Logged numbers therefore appear in hexadecimal with a 0x prefix unless a step switches base.
    m_log.setNumberFlags(QTextStream::ShowBase);
}

CodeGenerator::~CodeGenerator() = default;

QString CodeGenerator::logText() const
{
    return m_logText;
}

QString CodeGenerator::versionText()
{
    return QStringLiteral(CORVO_VERSION) + QLatin1Char(' ');
}

int CodeGenerator::estimateSetupSize(AttributeServer *profile, DeviceSettings *gap, HardwareSettings *hardware)
{
    // Silent reporting: an estimate's failures reach only the log and the debug output.
    m_helper.setQuiet(true);
    // Pipes are numbered before runSetup, which hands those numbers to vireo_setup.
    profile->numberPipes();
    if (!runSetup(profile, gap, hardware)) {
        qDebug() << "failed to call dll";
        return -1;
    }
    uint16_t length = 0;
    // At least 11 words, because indices up to 10 are read below.
    uint16_t usage[std::max(VIREO_SETUP_USAGE_WORDS, 11)] = {};
    // No command buffer is passed; only the usage words are used afterwards.
    const int status = vireo_setup_gen_cmds(VIREO_SETUP_STORAGE_SETUP, profile->setupId(), &length, nullptr, usage,
                                            0);
    if (status != VIREO_SETUP_STATUS_SUCCESS) {
        qDebug() << "failed to call gen cmds";
        return -1;
    }
    // usage[3] is the divisor, so zero returns -1 rather than dividing by zero.
    if (usage[3] == 0)
        return -1;
    double sum = usage[4] + usage[5] + usage[6] + usage[7] + usage[8] + usage[10];
    if (profile->chipRevision() > 2)
        sum += usage[9];
    // Example: a sum of 150 over a usage[3] of 200 gives 75.
    return static_cast<int>(sum / usage[3] * 100);
}

int CodeGenerator::generate(const QString &outputFolder, AttributeServer *profile, DeviceSettings *gap,
                            HardwareSettings *hardware, bool quiet, int codeGenVersion)
{
    // Quiet generation uses StandardError, unlike the estimate's Silent mode.
    m_helper.setReporting(quiet ? CodeGenerationHelper::Reporting::StandardError
                                : CodeGenerationHelper::Reporting::Reporter);
    profile->numberPipes();
    // Names are checked before any vireo_setup call, so bad names cost no setup work.
    if (!checkNames(profile, codeGenVersion))
        return CommandsOrFileFailed;
    if (!runSetup(profile, gap, hardware))
        return SetupFailed;

    QVector<uchar> setup(commandBufferSize, 0);
    QVector<uchar> lock(commandBufferSize, 0);
    int setupLength = 0;
    int lockLength = 0;
    // Short-circuiting means the lock buffer is generated only after the setup buffer succeeds.
    if (!generateCommands(VIREO_SETUP_STORAGE_SETUP, profile->setupId(), setup.data(), &setupLength)
        || !generateCommands(VIREO_SETUP_STORAGE_LOCK, profile->setupId(), lock.data(), &lockLength))
        return CommandsOrFileFailed;

    QString folder = outputFolder;
    // Example: "out/" gives "out/services.h".
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QStringList files;
    // The list order fixes which file files.at(0), at(1) and at(2) name.
    for (const QString &name : {servicesHeaderFileName, servicesLockHeaderFileName, servicesSourceFileName})
        files << QStringLiteral("%1/%2").arg(folder, name);

    if (!writeHeaderFile(files.at(0), setup.constData(), setupLength, profile, gap, codeGenVersion)
        || !writeHeaderFile(files.at(1), lock.constData(), lockLength, profile, gap, codeGenVersion))
        return CommandsOrFileFailed;
    if (codeGenVersion == 0 || codeGenVersion == 2) {
        if (!writeSourceFile(files.at(2), profile))
            return CommandsOrFileFailed;
    } else {
        // Dropping the source path keeps it out of the list that is shown.
        files.removeLast();
    }

    qDebug() << m_logText;
    showGeneratedFiles(files, quiet);
    return Generated;
}

bool CodeGenerator::generateCommands(int storage, quint32 setupId, uchar *buffer, int *length)
{
    m_log << "Calling vireo_setup_gen_cmds called with data_storage set to: " << storage
          << " setup_id set to: " << Qt::dec << setupId << Qt::hex << Qt::endl;
    // room carries the buffer capacity in and the generated length out.
    uint16_t room = commandBufferSize;
    const int status = vireo_setup_gen_cmds(static_cast<uint8_t>(storage), setupId, &room, buffer, nullptr, 0);
    const QString failure = storage == VIREO_SETUP_STORAGE_SETUP
        ? QStringLiteral("The generation of commands failed.")
        : QStringLiteral("The generation of lock commands failed.");
    // This status is checked first because it has its own message instead of the generic failure.
    if (status == VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED) {
        m_log << "Failed to generate source files." << Qt::endl;
        m_helper.reportError(
            QStringLiteral("There is at least one secondary service which is not included by anyone."));
        return false;
    }
    if (status != VIREO_SETUP_STATUS_SUCCESS) {
        m_log << (storage == VIREO_SETUP_STORAGE_SETUP ? "Generate cmds failed Error code: "
                                                       : "Generate cmds failed. Error code: ")
              << status << Qt::endl;
        m_helper.reportError(failure);
        return false;
    }
    // The library's answer is checked before anything is written: a length
    // beyond the buffer, or a message running past the length, would put
    // bytes into the files that the library never wrote.
    QList<QList<uchar>> messages;
    // The room check comes first, so splitMessages never reads past the buffer.
    if (room > commandBufferSize || !splitMessages(buffer, room, &messages)) {
        m_log << "Generate cmds returned commands that do not fit their length: " << Qt::dec << room << Qt::hex
              << Qt::endl;
        m_helper.reportError(failure);
        return false;
    }
    *length = room;
    return true;
}

bool CodeGenerator::splitMessages(const uchar *commands, int length, QList<QList<uchar>> *messages)
{
    messages->clear();
    int position = 0;
    while (position < length) {
        // Each message is its length byte plus that many bytes: 02 AA BB 01 CC splits into two
        // messages. A zero length gives an empty list and true.
        const int count = commands[position] + 1;
        if (position + count > length)
            return false;
        QList<uchar> message;
        message.reserve(count);
        for (int i = 0; i < count; ++i)
            message.append(commands[position + i]);
        messages->append(message);
        position += count;
    }
    return true;
}

void CodeGenerator::showGeneratedFiles(const QStringList &files, bool quiet)
{
    if (quiet)
        return;
    const QString text = QStringLiteral("Files generated: ");
    if (CodeGenerationReporter *reporter = CodeGenerationReporter::installed())
        reporter->filesGenerated(text, files.join(QStringLiteral("\r\n\r\n")));
    else
        CodeGenerationReporter::writeFilesToStandardOutput(text, files);
}

bool CodeGenerator::writeFile(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file, and only commit replaces the target, so a failure
    // leaves any existing file as it was.
    QSaveFile file(fileName);
    // A short write counts as a failure, as do open and commit errors.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // The error text is read before cancelWriting so that it describes the original failure.
    const QString error = file.errorString();
    file.cancelWriting();
    m_log << "Could not open file " << fileName << " due to: " << Qt::endl << error << Qt::endl;
    m_helper.reportError(QStringLiteral("Could not open file"));
    return false;
}
