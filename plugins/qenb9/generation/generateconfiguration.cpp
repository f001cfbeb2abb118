/*
 * Drives one generation: runs the configuration steps in a fixed order, writes every step's report
 * to m_log, and stops at the first failing step, whose filled report replaces m_report. generate()
 * then builds the command stream on the calling thread. start() runs the same steps but hands the
 * stream step to a QThread that works only on copies: a StreamRequest, a shared StreamResult and a
 * shared relay. When that thread ends, a queued streamDone() collects the result; otherwise
 * cancel() hangs the relay up, waits and collects it itself. Both paths report through
 * finishStream(), and conclude() passes a failure to the reporter or to the error dialog.
 */
#include "generateconfiguration.h"

#include "errordialogreporter.h"
#include "outputpatternmodel.h"
#include "qenb9data.h"
#include "serialportrelay.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

// The shape of one step's report: %1 the library function, %2 the status text, %3 the parameters.
// finishStep() fills a copy of m_report, so m_report must still hold this unfilled text when a run
// begins.
const char reportTemplate[] = "Function: %1\nError code: %2\nParameters:\n%3\n\n";
// Put between a step's report and its detail text in the log.
const char separator[] = "\n===================================\n";

} // namespace

// m_report starts as the template so that finishStep() has placeholders to fill. m_flags is only
// stored.
GenerateConfiguration::GenerateConfiguration(const QString &portName, int flags, QObject *parent)
    : QObject(parent)
    , m_portName(portName)
    , m_flags(flags)
    , m_report(QLatin1String(reportTemplate))
{
}

GenerateConfiguration::~GenerateConfiguration()
{
    // A QThread must not be destroyed while it runs. cancel() hangs up and waits before the
    // unique_ptr lets go of the thread. Without a running step, cancel() returns at once.
    cancel();
}

void GenerateConfiguration::setReporter(GenerationReporter *reporter)
{
    // This pointer is read in conclude(), which can run later from streamDone(). The reporter must
    // outlive any stream step that start() began.
    m_reporter = reporter;
}

QByteArray GenerateConfiguration::configuration() const
{
    return m_configurationBytes;
}

QString GenerateConfiguration::log() const
{
    return m_log;
}

// Maps a library status to the text that goes into %2 of the report. For example, status 3 gives
// "Acceptable length exceeded", and both -1 and 10 give "Unknown error".
QString GenerateConfiguration::statusText(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Successfully completed the API");
    case 1: return QStringLiteral("Unknown failure in API");
    case 2: return QStringLiteral("Invalid parameters");
    case 3: return QStringLiteral("Acceptable length exceeded");
    case 4: return QStringLiteral("Invalid state, library not initialized correctly");
    case 5: return QStringLiteral("Feature unsupported for the chosen setup format");
    case 6: return QStringLiteral("Unreferenced secondary service");
    case 7: return QStringLiteral("Unacceptable parameters");
    case 8: return QStringLiteral("Operation is not allowed");
    case 9: return QStringLiteral("Not found");
    default: return QStringLiteral("Unknown error");
    }
}

// Replaces the placeholders in a single left-to-right pass and never rescans inserted text. For
// example, "%1-%2" with {"a%2", "b"} gives "a%2-b". A placeholder whose number is 0 or greater
// than the count of values is copied as typed.
QString GenerateConfiguration::fill(const QString &text, const QStringList &values)
{
    QString filled;
    filled.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A '%' at the end of text, or one not followed by a digit, falls through and is copied.
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            int number = text.at(i + 1).digitValue();
            int digits = 1;
            // A second digit joins the number only when the two-digit number still names a value.
            // With 3 values, "%12" gives value 1 followed by "2". With 12 values, it gives value
            // 12.
            if (i + 2 < text.size() && text.at(i + 2).isDigit()) {
                const int longer = number * 10 + text.at(i + 2).digitValue();
                if (longer <= values.size()) {
                    number = longer;
                    digits = 2;
                }
            }
            if (number >= 1 && number <= values.size()) {
                filled += values.at(number - 1);
                // This moves i onto the last digit consumed, and the loop's ++i then steps past
                // it.
                i += digits;
                continue;
            }
        }
        filled += text.at(i);
    }
    return filled;
}

bool GenerateConfiguration::finishStep(const QString &function, int status,
                                       const QString &parameters, const QString &detail)
{
    // This fills the template held in m_report. It works because m_report is replaced only on the
    // failure that ends the run.
    const QString report = fill(m_report, {function, statusText(status), parameters});
    // Every step's report is logged, successful or not, followed by the separator and the step's
    // own detail.
    m_log += report;
    m_log += QLatin1String(separator);
    m_log += detail;
    if (status != 0) {
        // The failing report becomes what conclude() hands to the reporter.
        m_report = report;
        return false;
    }
    return true;
}

bool GenerateConfiguration::generate(QenB9Data *data)
{
    // A null data object is only warned about: nothing is logged and the reporter is not called.
    if (!data) {
        qWarning() << "GenerateConfiguration::generate: no configuration";
        return false;
    }
    qDebug() << "sizeof(VIREO_SETUP_CFG_PIN_PWMOUT)"
             << int(sizeof(vireo_setup_cfg_osig_pin_t::pin));
    // A failed earlier run left a filled report here, which would have no placeholders left.
    // Resetting restores the template.
    m_report = QLatin1String(reportTemplate);
    // The stream step runs only when every earlier step succeeded. Either way conclude() reports
    // the outcome exactly once.
    return conclude(runSteps(data) && generateCommands(data->dataObject(QenB9Globals::GeneralData, 0)));
}

bool GenerateConfiguration::start(QenB9Data *data)
{
    // A non-null m_streamThread means a stream step is still under way. A second start() is
    // refused without any report.
    if (!data || m_streamThread) {
        qWarning() << "GenerateConfiguration::start: no configuration, or already running";
        return false;
    }
    m_report = QLatin1String(reportTemplate);
    // An earlier step's failure is reported here, synchronously. No thread is made and finished()
    // is never emitted.
    if (!runSteps(data))
        return conclude(false);
    // This request is kept in the object because finishStream() needs it again once the thread has
    // ended.
    m_streamRequest = streamRequest(data->dataObject(QenB9Globals::GeneralData, 0));
    // The thread works on its own copies: nothing of this object is touched
    // there.
    auto result = std::make_shared<StreamResult>();
    // The lambda captures these copies by value. The only thing it writes is *result, which is
    // shared with m_streamResult and is read only after the thread has been waited for.
    const StreamRequest request = m_streamRequest;
    const std::shared_ptr<SerialPortRelay> relay = relayTo(request);
    m_relay = relay;
    m_streamResult = result;
    m_streamThread.reset(QThread::create([request, relay, result] { *result = runStream(request, relay.get()); }));
    m_streamThread->setObjectName(QStringLiteral("QenB9 upload"));
    // Queued, so streamDone() runs on this object's thread from its event loop rather than on the
    // ending thread. cancel() removes this same posted call.
    connect(m_streamThread.get(), &QThread::finished, this, &GenerateConfiguration::streamDone,
            Qt::QueuedConnection);
    m_streamThread->start();
    return true;
}

bool GenerateConfiguration::cancel()
{
    // With no stream step running there is nothing to cancel: nothing is logged and the result is
    // false.
    if (!m_streamThread)
        return false;
    // m_relay is null when there was no port or the port could not be relayed. In that case the
    // wait lasts until the library returns by itself.
    if (m_relay)
        m_relay->hangUp();
    // The thread must have ended before the QThread is destroyed and before *result is read.
    m_streamThread->wait();
    m_streamThread.reset();
    m_relay.reset();
    // The thread's end, queued for streamDone(), is answered here.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // Moving the pointer out leaves no stale result behind. The thread has ended, so *result is
    // complete.
    const std::shared_ptr<StreamResult> result = std::move(m_streamResult);
    // The failure is logged but not concluded, so the reporter is not called and finished() is not
    // emitted.
    return finishStream(m_streamRequest, *result, true);
}

bool GenerateConfiguration::isRunning() const
{
    return bool(m_streamThread);
}

void GenerateConfiguration::streamDone()
{
    // This guards against a late queued call arriving after cancel() has already collected the
    // result.
    if (!m_streamThread)
        return;
    // QThread::finished is emitted from the ending thread just before it stops. The wait makes
    // sure it has stopped before it is destroyed.
    m_streamThread->wait();
    m_streamThread.reset();
    m_relay.reset();
    const std::shared_ptr<StreamResult> result = std::move(m_streamResult);
    // finished() follows conclude(). With the default reporter, that means after the modal dialog
    // has been closed.
    emit finished(conclude(finishStream(m_streamRequest, *result)));
}

bool GenerateConfiguration::conclude(bool ok)
{
    if (ok) {
        // On success the whole log goes to the debug output; nothing is shown to the user.
        qDebug().noquote() << "GENERATE COMMANDS";
        qDebug().noquote() << m_log;
        return true;
    }
    qDebug() << m_report;
    ErrorDialogReporter dialog;
    (m_reporter ? m_reporter : &dialog)->generationFailed(m_report, m_log);
    return false;
}

bool GenerateConfiguration::runSteps(QenB9Data *data)
{
    using G = QenB9Globals;
    // Prints the step's label only when it succeeded. The || chain below stops at the first step
    // that returns false.
    const auto done = [](bool ok, const QString &label) {
        if (ok)
            qDebug().noquote() << label;
        return ok;
    };

    qDebug() << "LOADING GENERAL DATA";
    QObject *general = data->dataObject(G::GeneralData, 0);
    qDebug() << "STARTING";

    if (!done(init(general), QStringLiteral("INIT"))
        || !done(setDeviceName(general), QStringLiteral("DEVICE NAME"))
        || !done(setTxPower(general), QStringLiteral("TX POWER"))
        || !done(setAdvertisingTimings(general), QStringLiteral("ADV TIMING"))
        || !done(setConnectionParameters(general), QStringLiteral("PPCP"))
        || !done(setBatteryLevels(general), QStringLiteral("BATTERY LEVEL")))
        return false;

    // The pattern rows must be added before any step that builds output signals.
    // addOutputSignalConfig() writes the library's id into each row, and buildOutputSignal() looks
    // those ids up through outputSignalConfigId().
    OutputPatternModel *patterns = data->outputPatternModel();
    for (int row = 0; row < patterns->rowCount(); ++row) {
        if (!done(addOutputSignalConfig(patterns, row), QStringLiteral("ADD OSIG CFG %1").arg(row)))
            return false;
    }

    if (!done(setBatteryOutputs(data->dataObject(G::BatteryOutput, G::Battery100Percent),
                                data->dataObject(G::BatteryOutput, G::Battery80Percent),
                                data->dataObject(G::BatteryOutput, G::Battery60Percent),
                                data->dataObject(G::BatteryOutput, G::Battery40Percent),
                                data->dataObject(G::BatteryOutput, G::Battery20Percent)),
              QStringLiteral("BATTERY OSIGS"))
        || !done(setInputTimings(general), QStringLiteral("ISIG TIMINGS")))
        return false;

    // The count is taken once: asking for an index that is missing makes it.
    const int inputPatterns = data->dataObjectCount(G::InputPattern);
    // The loop runs over the count read once above, not over a count that would grow as indexes
    // are requested.
    for (int i = 0; i < inputPatterns; ++i) {
        if (!done(addInputSignalConfig(data->dataObject(G::InputPattern, i)),
                  QStringLiteral("ADD ISIG CFG %1").arg(i)))
            return false;
    }

    if (!done(setStateOutputs(data->stateDataObject(G::StateSleep, G::DataOutput),
                              data->stateDataObject(G::StateBonding, G::DataOutput),
                              data->stateDataObject(G::StateConnecting, G::DataOutput),
                              data->stateDataObject(G::StateConnected, G::DataOutput), general),
              QStringLiteral("GAP OSIG"))
        || !done(setStateInputs(general), QStringLiteral("GAP ISIG"))
        || !done(setOutputResetLevels(general), QStringLiteral("OSIG RESET LEVELS"))
        || !done(setDeviceInformation(general), QStringLiteral("DIS STRINGS"))
        || !done(setProximityOutputs(data->dataObject(G::AlertOutput, G::Off),
                                     data->dataObject(G::AlertOutput, G::Mild),
                                     data->dataObject(G::AlertOutput, G::High),
                                     data->dataObject(G::LinkLossOutput, G::Mild),
                                     data->dataObject(G::LinkLossOutput, G::High)),
                 QStringLiteral("PROC OSIG"))
        || !done(setProximityInputs(data->dataObject(G::ImmediateAlert, G::Off),
                                    data->dataObject(G::ImmediateAlert, G::Mild),
                                    data->dataObject(G::ImmediateAlert, G::High)),
                 QStringLiteral("PROX ISIGS")))
        return false;

    // Notifications are also counted once before the loop. A skipped notification still returns
    // true and does not end the run.
    const int notifications = data->dataObjectCount(G::AlertNotification);
    for (int i = 0; i < notifications; ++i) {
        if (!done(addAlertNotification(data->dataObject(G::AlertNotification, i)),
                  QStringLiteral("ADD ALERT %1").arg(i)))
            return false;
    }

    // After the last successful step the log so far goes to the debug output.
    qDebug().noquote() << m_log;
    return true;
}

bool GenerateConfiguration::generateCommands(QObject *general)
{
    // This is the synchronous stream step. The relay made here lives only while runStream() runs.
    const StreamRequest request = streamRequest(general);
    return finishStream(request, runStream(request, relayTo(request).get()));
}

GenerateConfiguration::StreamRequest GenerateConfiguration::streamRequest(QObject *general) const
{
    StreamRequest request;
    // memoryType 1 selects storage 2, and any other value, including a missing property (0),
    // selects 1.
    request.storage = general->property("memoryType").toInt() == 1 ? 2 : 1;
    // Converted once into bytes so that runStream() can pass the library a char pointer without
    // touching any Qt object owned by this class.
    request.port = m_portName.toLocal8Bit();
    return request;
}

std::shared_ptr<SerialPortRelay> GenerateConfiguration::relayTo(const StreamRequest &request)
{
    // With no port there is no relay. runStream() then passes the library a null port, and the
    // stream is only built.
    if (request.port.isEmpty())
        return nullptr;
    // The relay is shared because start() keeps one copy for cancel() and gives another to the
    // thread.
    auto relay = std::make_shared<SerialPortRelay>(request.port);
    // A port we cannot open goes to the library as it is: it reports it.
    return relay->open() ? relay : nullptr;
}

GenerateConfiguration::StreamResult GenerateConfiguration::runStream(const StreamRequest &request,
                                                                     SerialPortRelay *relay)
{
    // When relayed, the library talks to the pseudo-terminal; otherwise it gets the raw port name.
    const QByteArray port = relay ? relay->pseudoTerminalPath() : request.port;
    StreamResult result;
    // length starts as the room in the zeroed buffer. After the call it is read as the stream's
    // length, which finishStream() checks against BufferSize.
    result.length = BufferSize;
    result.bytes = QByteArray(BufferSize, '\0');
    result.status = vireo_setup_cfg_gen_cmds(request.storage, &result.length,
                                             reinterpret_cast<uint8_t *>(result.bytes.data()),
                                             port.isEmpty() ? nullptr : port.constData());
    if (relay) {
        // The relay is finished before deviceSilent is read, so the answer covers the whole
        // transfer.
        relay->finish();
        result.deviceSilent = relay->deviceSilent();
    }
    return result;
}

bool GenerateConfiguration::finishStream(const StreamRequest &request, const StreamResult &result,
                                         bool cancelled)
{
    // A length beyond the buffer cannot be taken as it stands: the stream did
    // not fit.
    const bool tooLong = result.status == 0 && result.length > BufferSize;
    const QString port = QString::fromLocal8Bit(request.port);
    const QString parameters
        = fill(QStringLiteral("Data storage: %1\nSize: %2 (Max: 8000)\nCom port: %3"),
               {QString::number(request.storage), QString::number(result.length), port});
    // Why the transfer failed, when the library's status cannot tell.
    QString cause;
    // Cancellation is checked first, so a cancelled transfer is never blamed on a silent device. A
    // successful status gets no cause.
    if (result.status != 0 && cancelled)
        cause = tr("The transfer was cancelled.") + QLatin1Char('\n');
    else if (result.status != 0 && result.deviceSilent)
        cause = tr("The device on %1 did not answer within the deadline.").arg(port) + QLatin1Char('\n');
    // The cause is logged as the step's detail and also appended to the failing report, so the
    // reporter sees it too.
    if (!finishStep(QStringLiteral("gen_cmds"), tooLong ? 3 : result.status, parameters, cause)) {
        m_report += cause;
        return false;
    }
    // Only the stream's length is kept from the zero-filled buffer. For example, a length of 1200
    // keeps the first 1200 bytes.
    m_configurationBytes = result.bytes.left(result.length);
    return true;
}
