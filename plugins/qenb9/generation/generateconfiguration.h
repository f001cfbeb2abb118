#pragma once

#include <vireo_setup_cfg.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class GenerationReporter;
class QAbstractItemModel;
class SerialPortRelay;
class QThread;
class QenB9Data;

// Turns the QenB9 configuration into the chip's command stream through the
// configuration library vireo_setup_cfg: one library call per aspect of the
// configuration, in a fixed order, then the stream itself. With a port name
// the library also sends the stream to a QenB9 on that serial port.
//
// Every call is written to a long log as a short report (function, status
// text, the parameters as sent). The first call that fails ends the
// generation; its report and the log go to the reporter (the error dialog
// unless another one is set). When the device on the port sent nothing back
// at all, the report says so. One object per generation, made by the
// caller.
//
// The library is given a pseudo-terminal that a relay joins to the port
// (SerialPortRelay), so that a transfer can be cancelled; a port the relay
// cannot open goes to the library as it is.
class GenerateConfiguration : public QObject
{
    Q_OBJECT

public:
    // The library's structures.
    using OutputSignal = vireo_setup_cfg_osig_t;
    using InputTrigger = vireo_setup_cfg_isig_t;
    using PreferredConnectionParameters = vireo_setup_cfg_ppcp_t;

    // The room given to the library for the command stream.
    static const int BufferSize = 8000;

    // portName: the serial port to send the stream to, empty to only build
    // it. flags is kept and not used.
    GenerateConfiguration(const QString &portName, int flags, QObject *parent = nullptr);
    ~GenerateConfiguration() override;

    // Where a failure is reported; not owned. Null (the default) shows the
    // error dialog.
    void setReporter(GenerationReporter *reporter);

    // Runs every step on data; false after the first failing step, which has
    // been reported.
    bool generate(QenB9Data *data);
    // As generate(), but the last step, the command stream with its transfer
    // to the port, runs on a thread of its own: the calling thread goes on
    // with its events however long the device on the port takes. False when
    // an earlier step failed (it has been reported; nothing follows).
    // Otherwise finished() follows on this object's thread once the stream
    // step has ended, after a failure of it has been reported. The library
    // holds one configuration for the whole process: no other generation may
    // run until then (or cancel()). Destroying the object meanwhile cancels
    // the step.
    bool start(QenB9Data *data);
    // Ends the stream step that start() began at once: the library's line is
    // hung up, and its thread has ended on return. The step's report goes to
    // the log only, and finished() does not follow. True when the transfer
    // had succeeded all the same; false too when no step was under way.
    bool cancel();
    // From a start() that went on to the stream step until its finished().
    bool isRunning() const;
    // The command stream of the last successful generation; empty before.
    QByteArray configuration() const;
    // The reports of every step so far, each followed by its separator and
    // its details.
    QString log() const;

    // The text of a library status: 0 to 9, "Unknown error" for any other.
    static QString statusText(int status);

    // The steps, in the order generate() runs them. Each calls one library
    // function with the settings of the objects it is given, writes its
    // report and returns whether the call succeeded.
    bool init(QObject *general);
    bool setDeviceName(QObject *general);
    bool setTxPower(QObject *general);
    bool setAdvertisingTimings(QObject *general);
    bool setConnectionParameters(QObject *general);
    bool setBatteryLevels(QObject *general);
    // Also stores the id the library gives the pattern in its row.
    bool addOutputSignalConfig(QAbstractItemModel *patterns, int row);
    bool setBatteryOutputs(QObject *battery100, QObject *battery80, QObject *battery60,
                           QObject *battery40, QObject *battery20);
    bool setInputTimings(QObject *general);
    bool addInputSignalConfig(QObject *inputPattern);
    bool setStateOutputs(QObject *sleep, QObject *bonding, QObject *connecting, QObject *connected,
                         QObject *general);
    bool setStateInputs(QObject *general);
    bool setOutputResetLevels(QObject *general);
    bool setDeviceInformation(QObject *general);
    bool setProximityOutputs(QObject *alertOff, QObject *alertMild, QObject *alertHigh,
                             QObject *linkLossMild, QObject *linkLossHigh);
    bool setProximityInputs(QObject *immediateOff, QObject *immediateMild, QObject *immediateHigh);
    // A notification without categories or without outputs is skipped
    // (one line in the log, no call).
    bool addAlertNotification(QObject *notification);
    bool generateCommands(QObject *general);

    // The outputs that object's output settings (their names behind prefix)
    // enable, in the order pin 1, pin 2, pin 3, PWM; null when none is.
    // Describes them at the end of *detail.
    std::unique_ptr<OutputSignal> buildOutputSignal(QObject *object, QString *detail,
                                                    const QString &prefix);
    // As buildOutputSignal, with an empty signal (no outputs) for none.
    void fillOutputSignal(QObject *object, OutputSignal &out, QString *detail,
                          const QString &prefix);
    // The library's id of the pattern with that index; 0 when there is none.
    int outputSignalConfigId(int patternIndex) const;
    // The input event of a trigger code (pin index × 100 + input type);
    // null for no event. Fills %1 (pin), %2 (event name) and %3 (event
    // number) of *text.
    std::unique_ptr<InputTrigger> triggerText(int code, QString *text);
    // Writes a signal to the debug output.
    void outputSignalText(const QString &name, const OutputSignal *signal);

signals:
    // The end of the stream step that start() began: true when it succeeded.
    void finished(bool ok);

private:
    // What the stream step hands to the library, and what it gets back.
    struct StreamRequest
    {
        int storage = 1;
        QByteArray port; // local 8-bit text; empty: only the stream is built
    };
    struct StreamResult
    {
        int status = 0;
        quint16 length = 0;
        QByteArray bytes;
        // The device sent nothing back at all.
        bool deviceSilent = false;
    };

    // Writes the step's report and details to the log; on a failure the
    // report becomes the failing one. True for status 0.
    bool finishStep(const QString &function, int status, const QString &parameters,
                    const QString &detail = QString());
    // Every step before the stream's; false at the first failing one.
    bool runSteps(QenB9Data *data);
    StreamRequest streamRequest(QObject *general) const;
    // The relay to the request's port, already relaying; null without a port
    // or when the port cannot be relayed.
    static std::shared_ptr<SerialPortRelay> relayTo(const StreamRequest &request);
    // The library call of the stream step, over the relay when there is one
    // (hung up afterwards); touches no object of Qt.
    static StreamResult runStream(const StreamRequest &request, SerialPortRelay *relay);
    // The stream step's report and result.
    bool finishStream(const StreamRequest &request, const StreamResult &result, bool cancelled = false);
    // The end of a generation: the log to the debug output after a success,
    // the failing report and the log to the reporter after a failure. ok.
    bool conclude(bool ok);
    void streamDone();
    // text with %1, %2, ... replaced by values in one pass, so a value
    // that holds a placeholder itself stays as it is.
    static QString fill(const QString &text, const QStringList &values);

    QString m_portName;
    int m_flags;
    QString m_report;
    QString m_log;
    QByteArray m_configurationBytes;
    GenerationReporter *m_reporter = nullptr;
    // The stream step begun by start(), while it runs.
    std::unique_ptr<QThread> m_streamThread;
    std::shared_ptr<SerialPortRelay> m_relay;
    StreamRequest m_streamRequest;
    std::shared_ptr<StreamResult> m_streamResult;
};
