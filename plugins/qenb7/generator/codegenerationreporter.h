#pragma once

#include <QString>
#include <QStringList>

// Where the QenB7 code generator tells the user how a generation ended: a
// failure with its message and the run's whole log, or the list of the
// files written. The generator itself shows no window; the QenB7 plug-in
// installs a reporter that shows the code-generation error dialog and the
// file list. Without one (headless runs, tests) failures go to standard
// error and the file list to standard output.
class CodeGenerationReporter
{
public:
    virtual ~CodeGenerationReporter();

    // The reporter in use (not owned); nullptr returns to the standard
    // streams.
    static void install(CodeGenerationReporter *reporter);
    static CodeGenerationReporter *installed();

    // A failed generation: the headline "Generation of source files
    // failed", the failure's message and the whole log. Returns once the
    // user has seen it.
    virtual void generationFailed(const QString &headline, const QString &message, const QString &log) = 0;
    // A successful generation: the text "Files generated: " and the written
    // files' paths joined with "\r\n\r\n".
    virtual void filesGenerated(const QString &text, const QString &files) = 0;

    // What a run without reporter, and a quiet run's failure, write to
    // standard error: an "ERROR: " line with the message, then the log.
    static void writeFailureToStandardError(const QString &message, const QString &log);
    // What a quiet run writes to standard error for what a load changed or
    // took on trust: a "WARNING: " line for each line of the log.
    static void writeWarningsToStandardError(const QStringList &lines);
    // What a run without reporter writes to standard output on success:
    // "Files generated: " and the paths, one a line.
    static void writeFilesToStandardOutput(const QString &text, const QStringList &files);
};
