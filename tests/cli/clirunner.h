#pragma once

// Runs the console tool qenm5_cli as a child process against the emulated
// USB bus and collects what it printed, its exit code and what the emulated
// boards saw (the usbscenario report).
//
// Every Runner has its own folder: the child's per-user configuration (so
// board numbers stored by one run never leak into another test), its working
// folder (verification read-outs land in "test/" below it) and the scenario
// and report files.

#include "datalimit.h"
#include "intelhextext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <unistd.h>

namespace clitest {

// What the usbscenario library reported for the motherboards of a run.
class Report
{
public:
    void parse(const QString &text)
    {
        m_boards.clear();
        QString serial;
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("motherboard ")) || line.startsWith(QLatin1String("ftdi "))) {
                serial = line.section(QLatin1Char(' '), 1);
                m_boards[serial];
            } else if (!serial.isEmpty()) {
                m_boards[serial].append(line);
            }
        }
    }

    bool hasBoard(const QString &serial) const { return m_boards.contains(serial); }

    // The rest of the first line of the board that starts with the key.
    QString value(const QString &serial, const QString &key) const
    {
        const QString prefix = key + QLatin1Char(' ');
        for (const QString &line : m_boards.value(serial)) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
            if (line == key)
                return QString();
        }
        return QStringLiteral("<none>");
    }

    // Command bytes the board received, in order.
    QList<int> commands(const QString &serial) const
    {
        QList<int> bytes;
        const QStringList words = value(serial, QStringLiteral("commands"))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words)
            bytes.append(word.toInt(nullptr, 16));
        return bytes;
    }

    // The commands the chips or the board refused, one text each.
    QStringList refusals(const QString &serial) const
    {
        QStringList out;
        for (const QString &line : m_boards.value(serial)) {
            if (line.startsWith(QLatin1String("refused ")))
                out.append(line.mid(8));
        }
        return out;
    }

    // The same for every board of the run.
    QStringList refusals() const
    {
        QStringList out;
        for (auto it = m_boards.cbegin(); it != m_boards.cend(); ++it)
            out += refusals(it.key());
        return out;
    }

    int count(const QString &serial, const QString &key) const
    {
        bool ok = false;
        const int number = value(serial, key).toInt(&ok);
        return ok ? number : -1;
    }

    // `length` bytes of a chip memory ("flash" or "infopage") from `address`,
    // 0xFF where nothing was reported.
    QByteArray memory(const QString &serial, int connector, const QString &which,
                      uint address, int length) const
    {
        return runs(serial, QStringLiteral("chip %1 %2 ").arg(connector).arg(which), address, length);
    }

    // The same for the flash chip of an FTDI device.
    QByteArray ftdiMemory(const QString &serial, const QString &which, uint address, int length) const
    {
        return runs(serial, which + QLatin1Char(' '), address, length);
    }

    // Whether any byte other than 0xFF was reported for that memory.
    bool isEmpty(const QString &serial, int connector, const QString &which) const
    {
        const QString prefix = QStringLiteral("chip %1 %2 ").arg(connector).arg(which);
        for (const QString &line : m_boards.value(serial)) {
            if (line.startsWith(prefix))
                return false;
        }
        return true;
    }

private:
    QByteArray runs(const QString &serial, const QString &prefix, uint address, int length) const
    {
        QByteArray bytes(length, char(0xFF));
        for (const QString &line : m_boards.value(serial)) {
            if (!line.startsWith(prefix))
                continue;
            const QStringList words = line.mid(prefix.size()).split(QLatin1Char(' '));
            if (words.size() != 2)
                continue;
            const uint start = words.at(0).toUInt(nullptr, 16);
            const QByteArray run = QByteArray::fromHex(words.at(1).toLatin1());
            for (int i = 0; i < run.size(); ++i) {
                const qint64 at = qint64(start) + i - qint64(address);
                if (at >= 0 && at < length)
                    bytes[int(at)] = run.at(i);
            }
        }
        return bytes;
    }

    QMap<QString, QStringList> m_boards;
};

struct Result
{
    bool finished = false;      // ended on its own within the time limit
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
    Report report;

    // The tool's error lines on standard error, without the diagnostics the
    // board library writes there (the hex parser names a bad line, for one).
    QString errorLines() const
    {
        QString text;
        for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("ERROR: ")))
                text += line + QLatin1Char('\n');
        }
        return text;
    }

    // Standard output without the lines the board library's USB transport
    // writes for each failed transfer ("Write error: ...", "Read error: ...").
    QString toolOutput() const
    {
        QString text = out;
        text.remove(QRegularExpression(QStringLiteral("(Write|Read) error: [^\\n]*\\n")));
        return text;
    }
};

// The first line of every parameter error.
inline const QString ParameterError = QStringLiteral("There was an error in the parameters to the application");

// Command bytes of the motherboard, as the report lists them.
enum Command : int {
    ResetCommand = 0x01,
    SetVoltageCommand = 0x08,
    FlashInitCommand = 0x11,
    FlashExitCommand = 0x12,
    ChipEraseCommand = 0x13,
    WriteRecordCommand = 0x2C,
    ReadRecordCommand = 0x2D
};

inline QString programPath()
{
    return QStringLiteral(QENM5_CLI_PATH);
}

// The child process, with a ceiling on its data and on its processor time
// when one is asked for. A child that reaches its processor time is ended
// by SIGXCPU (a crash).
class ChildProcess : public QProcess
{
public:
    ChildProcess(qint64 dataLimit, int cpuSeconds)
        : m_dataLimit(dataLimit)
        , m_cpuSeconds(cpuSeconds)
    {
    }

protected:
    void setupChildProcess() override
    {
        if (m_dataLimit > 0 && !datalimit::setSoftLimit(rlim_t(m_dataLimit)))
            _exit(125);
        if (m_cpuSeconds > 0) {
            rlimit limit;
            if (getrlimit(RLIMIT_CPU, &limit) != 0)
                _exit(125);
            limit.rlim_cur = rlim_t(m_cpuSeconds);
            if (setrlimit(RLIMIT_CPU, &limit) != 0)
                _exit(125);
        }
    }

private:
    qint64 m_dataLimit;
    int m_cpuSeconds;
};

class Runner
{
public:
    Runner()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("work"));
    }

    bool isValid() const { return m_dir.isValid(); }

    // The devices of the next runs (see tests/emulators/usbscenario/usbscenario.h).
    void setScenario(const QString &text) { m_scenario = text; }

    // Whether the child finds the stand-in FTDI D2XX library on the loader's
    // path (off: no FTDI driver is installed).
    void setFtdiDriver(bool present) { m_ftdiDriver = present; }

    // A command a chip refused is a fault of the tool, and fails the test
    // that ran it, unless the test provokes refusals on purpose.
    void setRefusalsExpected(bool expected) { m_refusalsExpected = expected; }

    // The data the child may take, in bytes (see datalimit.h); 0: no
    // ceiling. Ignored under AddressSanitizer.
    void setDataLimit(qint64 bytes) { m_dataLimit = datalimit::isSupported() ? bytes : 0; }
    // The processor time the next runs may take, in seconds; as the data
    // limit, not in a sanitizer build, whose checks take time of their own.
    void setCpuLimit(int seconds) { m_cpuSeconds = datalimit::isSupported() ? seconds : 0; }

    // Stores a board number for a board's serial number in the board
    // library's settings, as an earlier run would have left it.
    void setKnownBoard(const QString &serial, int boardId)
    {
        setLibrarySetting(QStringLiteral("Connections/%1/BoardID").arg(serial), boardId);
    }

    // Sets a value in the board library's settings of the child.
    void setLibrarySetting(const QString &key, const QVariant &value)
    {
        QSettings settings(m_dir.filePath(QStringLiteral("config/Quillon Devices/Corvo dll.ini")),
                           QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }

    // Writes a file into the child's working folder; returns its full path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = workPath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
        return path;
    }

    QString workPath(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("work/") + name);
    }

    Result run(const QStringList &arguments, int timeoutMs = 60000)
    {
        const QString scenarioPath = m_dir.filePath(QStringLiteral("scenario.txt"));
        const QString reportPath = m_dir.filePath(QStringLiteral("report.txt"));
        {
            QFile scenario(scenarioPath);
            scenario.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
            scenario.write(m_scenario.toUtf8());
        }
        QFile::remove(reportPath);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(USB_SCENARIO_PATH));
        environment.insert(QStringLiteral("CORVO_USBEMU_SCENARIO"), scenarioPath);
        environment.insert(QStringLiteral("CORVO_USBEMU_REPORT"), reportPath);
        if (m_ftdiDriver) {
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                               QStringLiteral(FTD2XX_STAND_IN_DIR) + QLatin1Char(':')
                                   + environment.value(QStringLiteral("LD_LIBRARY_PATH")));
        }

        ChildProcess process(m_dataLimit, m_cpuSeconds);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.filePath(QStringLiteral("work")));
        process.start(programPath(), arguments);
        Result result;
        if (!process.waitForStarted(10000))
            return result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        QFile report(reportPath);
        if (report.open(QIODevice::ReadOnly | QIODevice::Text))
            result.report.parse(QString::fromUtf8(report.readAll()));
        const QStringList refused = result.report.refusals();
        if (!m_refusalsExpected && !refused.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("the emulated boards refused commands: ")
                                    + refused.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
    QString m_scenario;
    bool m_ftdiDriver = false;
    bool m_refusalsExpected = false;
    qint64 m_dataLimit = 0;
    int m_cpuSeconds = 0;
};

using intelhextext::intelHex;

// Bytes counting up from `first`, never 0xFF (0xFF means "nothing" in an image).
inline QByteArray pattern(int length, int first = 0x10)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char((first + i) % 0xFF));
    return bytes;
}

inline QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The information page a QenL3 leaves the factory with: identifier, package,
// trims and pad modes written, the user's options erased. The programming
// refuses a chip whose page reads all erased.
inline QString factoryInfopageText()
{
    QByteArray page(0x26, char(0xFF));
    for (int i = 0; i < 16; ++i)
        page[i] = char(0xA0 + i);
    const uchar trims[] = {0x26, 0xBF, 0x52, 0x17, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x82};
    for (int i = 0; i < int(sizeof trims); ++i)
        page[0x10 + i] = char(trims[i]);
    return hexText(page);
}

// The scenario lines that put a chip of one family, fresh from the factory,
// on a connector: its memories, its information page as the factory leaves
// it, OTP memory and where its page holds the read-back byte.
//   "QenL3", "QenB2", "QenB7": 64 KiB or 16 KiB of flash, the QenL3-style page
//   "QenU3+": 32 KiB, a page with only its 5-byte identifier written
//   "QenD8": OTP memory, no page
//   "QenS1": its own 8-byte page, read-back byte at 0x03
//   "QenS3", "none": no page
inline QString chipLines(int connector, const QString &family)
{
    const QString chip = QStringLiteral("chip %1 ").arg(connector);
    QString lines;
    if (family == QLatin1String("QenL3") || family == QLatin1String("QenB2")) {
        // 16 KiB of flash and the NV data area at 0x4400-0x47FF.
        lines = chip + QStringLiteral("configure 0x4800 0x400 0x200\n");
        lines += chip + QStringLiteral("infopage 0 %1\n").arg(factoryInfopageText());
    } else if (family == QLatin1String("QenB7")) {
        lines = chip + QStringLiteral("configure 0x10000 0x400 0x200\n");
        lines += chip + QStringLiteral("infopage 0 %1\n").arg(factoryInfopageText());
    } else if (family == QLatin1String("QenU3+")) {
        lines = chip + QStringLiteral("configure 0x8000 0x400 0x200\n");
        lines += chip + QStringLiteral("infopage 0x0b a0a1a2a3a4\n");
    } else if (family == QLatin1String("QenD8")) {
        lines = chip + QStringLiteral("configure 0x7800 0x400 0x200\n");
        lines += chip + QStringLiteral("otp\n") + chip + QStringLiteral("readbackbyte none\n");
    } else if (family == QLatin1String("QenS1")) {
        lines = chip + QStringLiteral("configure 0x4400 0x400 0x200\n");
        lines += chip + QStringLiteral("infopage 0 72a208ffa0a1a2a3\n");
        lines += chip + QStringLiteral("readbackbyte 0x03\n");
    } else {
        lines = chip + QStringLiteral("configure 0x4400 0x400 0x200\n");
        lines += chip + QStringLiteral("readbackbyte none\n");
    }
    return lines;
}

// A motherboard with the hardware ids given (module socket, extension) and
// these chip lines.
inline QString motherboard(const QString &serial, int socketId, int extensionId, const QString &lines)
{
    return QStringLiteral("motherboard %1\nids 1 %2 %3\nvoltage 33\n%4\n")
        .arg(serial).arg(socketId).arg(extensionId).arg(lines);
}

// A motherboard with a QenL3 ("QenL3 32pin 5x5mm - SMA") in its module
// socket, fresh from the factory; `extra` adds lines for that board.
inline QString qenL3Board(const QString &serial, const QString &extra = QString())
{
    return QStringLiteral("motherboard %1\n"
                          "ids 1 24 0\n"
                          "voltage 33\n"
                          "chip 0 configure 0x4800 0x400 0x200\n"
                          "chip 0 infopage 0 %2\n"
                          "%3\n")
        .arg(serial, factoryInfopageText(), extra);
}

} // namespace clitest
