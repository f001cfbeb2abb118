#pragma once

// What every fuzz target needs beside its own checks: the readers'
// diagnostics silenced, a failed check that the fuzzer takes for a crash,
// and the folder the target writes its files to.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzztarget {

// Silences Qt's messages: readers name what they refuse on them.
inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// A check failed: says which, with what it found, and aborts.
[[noreturn]] inline void fail(const char *what, const QByteArray &detail = QByteArray())
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.constData());
    std::abort();
}

[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    fail(what, detail.toUtf8());
}

// The target's own folder in the temporary folder, made at the first call.
inline QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

inline QString filePath(const QString &name)
{
    return workFolder().filePath(name);
}

// For LLVMFuzzerInitialize: messages silenced and the work folder made.
inline void start()
{
    qInstallMessageHandler(quiet);
    if (!workFolder().isValid())
        fail("no temporary folder");
}

// The Qt application object of the target (QCoreApplication or
// QApplication), made once, with the program's name as its only argument.
template <typename Application>
void makeApplication(char ***argv)
{
    static int argc = 1;
    static char *arguments[] = {(*argv)[0], nullptr};
    new Application(argc, arguments);
}

} // namespace fuzztarget
