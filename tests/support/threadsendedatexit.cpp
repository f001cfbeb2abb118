// Linked into every Qt test program of the sanitizer and fuzz builds.
//
// QThread::wait() returns once a thread has left its run(), before the
// thread itself has ended and dropped its reference to the QThread's thread
// data. QtTest waits so for its watchdog thread as the last test function
// ends, and a program that has little to tear down reaches LeakSanitizer's
// check at exit while that thread is still ending: the thread data is then
// reported as leaked, now and then. Before the check, this waits until the
// threads Qt names after the plain QThread class have ended (a second at
// the most), so that only real leaks are reported.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

bool plainQThreadRuns()
{
    const QString tasks = QStringLiteral("/proc/self/task");
    const QStringList ids = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        QFile name(tasks + QLatin1Char('/') + id + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "QThread")
            return true;
    }
    return false;
}

struct ThreadsEndedAtExit
{
    // Destroyed at exit before the leak check, which the sanitizer's
    // runtime registered before any object of the program was made.
    ~ThreadsEndedAtExit()
    {
        QElapsedTimer waited;
        waited.start();
        while (plainQThreadRuns() && waited.elapsed() < 1000)
            QThread::usleep(200);
    }
};

const ThreadsEndedAtExit threadsEndedAtExit;

} // namespace
