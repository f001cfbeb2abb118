#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class ConnectionManager;
class MotherBoard;
class QenM5Controller;

// The base of every operation of the console tool.
//
// An operation is made by the entry before the event loop runs. Its
// constructor starts the board library (the base), reads the command line
// and asks for a first board enumeration (the operation); execute() runs on
// the first updated() of the connection manager, and the work goes on in
// steps on the main thread, driven by queued signals, until the operation
// calls finish() with the process exit code.
class CliOperation : public QObject
{
    Q_OBJECT

public:
    // Message levels.
    enum Level {
        LevelError = 0,     // also on standard error, behind "ERROR: "
        LevelProgress = 1
    };

    explicit CliOperation(QObject *parent = nullptr);

    // Ends the board library (its threads, boards and USB access) after the
    // operation has finished.
    void closeBoardLibrary();

public slots:
    // The operation's work; runs once, on the first board enumeration.
    virtual void execute() = 0;

protected:
    // Reads the command line into the operation's fields; false on a
    // parameter error.
    virtual bool parseOptions() = 0;

    // The argument equals the short or (when given) the long name, ignoring case.
    static bool optionIs(const QString &argument, const QString &shortName,
                         const QString &longName = QString());

    // Values of -t: "module", "isp", "external" or "ext", in any case; false
    // for any other text, which leaves the target alone.
    static bool targetFromText(const QString &text, int *target);
    // Values of -mt, in any case: "B" 125 (QenB2), "B7" 146 (QenB7), "L3" 13,
    // "U3" or "U3+" 37, "marlin" or "D8" 2 (module type ids of the board
    // library); 0 for any other text.
    static int ispModuleTypeFromText(const QString &text);

    // For parsers: remembers what is wrong with the options (which option,
    // which value) and returns false.
    bool parameterError(const QString &detail);
    // The usual texts for an option without its value and for a value that
    // is no decimal number.
    bool missingValue(const QString &option);
    bool notANumber(const QString &option, const QString &value);
    // The last argument, which no value follows: an option that needs one,
    // or a stray word.
    bool lastArgumentError(const QString &argument, bool isOption);
    // Reports a parameter error with what is at fault and ends the run with
    // exit code 1.
    void refuseParameters();

    // The motherboard the options name (by serial number or by board
    // number); null when there is none, or the board is of another kind.
    MotherBoard *board() const;

    // Writes the text to standard output when the level is at most the
    // verbosity: with a newline, or followed by one blank so that the next
    // text continues the line. An error (level 0) also goes to standard
    // error behind "ERROR: ".
    void print(int level, const QString &text, bool newline = true);

    // The last step of every operation: saves the board list and ends the
    // event loop with the low 8 bits of the code. Later calls do nothing.
    void finish(int exitCode);
    bool isFinished() const { return m_finished; }

    int m_boardNumber = 0;
    bool m_useSerialNumber = false;
    QByteArray m_serialNumber;
    ConnectionManager *m_manager;
    QenM5Controller *m_controller = nullptr;
    int m_verbosity = LevelProgress;
    QString m_parameterError;

private:
    bool m_started = false;
    bool m_finished = false;
};
