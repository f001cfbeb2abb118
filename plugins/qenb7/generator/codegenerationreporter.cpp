/*
 * Holds one process-wide reporter slot for the code generator, plus the fallback writers used when
 * no reporter is installed or a run is quiet. Failures and warnings go to standard error and file
 * lists to standard output, each converted to local 8-bit text and flushed at once.
 */
#include "codegenerationreporter.h"

#include <cstdio>

namespace {

// Not owned; a destructor clears the slot only when it still points at that object.
CodeGenerationReporter *installedReporter = nullptr;

void writeTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

CodeGenerationReporter::~CodeGenerationReporter()
{
    if (installedReporter == this)
        installedReporter = nullptr;
}

void CodeGenerationReporter::install(CodeGenerationReporter *reporter)
{
    installedReporter = reporter;
}

CodeGenerationReporter *CodeGenerationReporter::installed()
{
    return installedReporter;
}

void CodeGenerationReporter::writeFailureToStandardError(const QString &message, const QString &log)
{
    QString text = QStringLiteral("ERROR: ") + message + QLatin1Char('\n') + log;
    // A trailing newline is added even when the log is empty or does not end with one.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    writeTo(stderr, text);
}

void CodeGenerationReporter::writeWarningsToStandardError(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += QStringLiteral("WARNING: ") + line + QLatin1Char('\n');
    writeTo(stderr, text);
}

void CodeGenerationReporter::writeFilesToStandardOutput(const QString &text, const QStringList &files)
{
    // The text line is followed by one path per line.
    writeTo(stdout, text + QLatin1Char('\n') + files.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
