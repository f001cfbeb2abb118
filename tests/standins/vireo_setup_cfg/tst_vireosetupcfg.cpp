// The vireo_setup_cfg stand-in through its C functions: what it refuses,
// the frames it writes, and the transfer to a QenB9 on a pseudo-terminal.
#include "qenb9responder.h"

#include <vireo_setup_cfg.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

using Call = std::function<int()>;
// Registers the callable type with Qt's metatype system so a QTest data column can hold it; each
// row then carries a ready-made call that the test slot fetches and runs after its own setup.
Q_DECLARE_METATYPE(Call)

namespace {

using Bytes = std::vector<uint8_t>;

// The count is taken from the list size, so an empty list gives a signal with zero outputs (used
// by the "alert: no outputs" row). Pins are copied in order from the first slot, and unused slots
// keep {0, 1, 0}.
vireo_setup_cfg_osig_t signalOf(std::initializer_list<vireo_setup_cfg_osig_pin_t> pins)
{
    vireo_setup_cfg_osig_t signal{int32_t(pins.size()),
                                  {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
    int i = 0;
    for (const vireo_setup_cfg_osig_pin_t &pin : pins)
        signal.pins[i++] = pin;
    return signal;
}

// A configuration with one pattern (id 1).
void startConfiguration()
{
    // Arguments are format, appearance, whitelist and security request, in the order the "init"
    // rows and the begin-command payload show. Format 1 is the one accepted format; format 2 is
    // refused as unsupported.
    QCOMPARE(vireo_setup_cfg_init(1, 0x1234, 1, 0), 0);
    uint8_t id = 0;
    // On time 1, PWM code 7936, unit 0: values the "pattern" rows accept. Signals built elsewhere
    // in this file refer to this pattern as configuration 1.
    QCOMPARE(vireo_setup_cfg_hw_add_osig_cfg(1, 1, 1, 1, 1, 7936, 0, &id), 0);
    // The first pattern after init gets id 1. Ids are handed out in sequence, which the "the 16th"
    // row relies on.
    QCOMPARE(id, uint8_t(1));
}

// Runs gen_cmds with no port, so the commands are only written to memory. Storage defaults to 1,
// the value the "commands: RAM" row uses. The status goes to the caller only if it asks for it.
Bytes stream(int storage = 1, int *status = nullptr)
{
    Bytes buffer(8000, 0);
    // The length goes in as the buffer's capacity and comes back as the number of bytes written.
    // On overflow it comes back as the size needed, as streamTooLong checks.
    uint16_t length = uint16_t(buffer.size());
    const int result = vireo_setup_cfg_gen_cmds(storage, &length, buffer.data(), nullptr);
    if (status)
        *status = result;
    // On any nonzero status the result is empty, so a comparison with an expected stream fails
    // instead of matching leftover zero bytes.
    buffer.resize(result == 0 ? length : 0);
    return buffer;
}

// A command's frame as the device reads it: code, fragment byte, piece.
Bytes frame(uint8_t seqno, uint8_t code, uint8_t fragment, const Bytes &piece)
{
    // The fragment byte is 0x00 for a single-frame command. For split commands it holds a 0x80
    // "more follows" flag plus the piece index, as longCommandsContinue builds it.
    Bytes command{code, fragment};
    command.insert(command.end(), piece.begin(), piece.end());
    return QenB9Responder::commandFrame(seqno, command);
}

// gen_cmds writes frames back to back into one buffer, so expected frames are joined the same way
// before comparing.
Bytes concatenated(const std::vector<Bytes> &frames)
{
    Bytes all;
    for (const Bytes &f : frames)
        all.insert(all.end(), f.begin(), f.end());
    return all;
}

// Standard error into a file for the life of the object.
class CapturedStandardError
{
public:
    // stderr is flushed first so earlier buffered output still reaches the real stream. The
    // original descriptor is kept as a duplicate, the file is opened truncated, and dup2 points
    // descriptor 2 at it. The file's own descriptor is then closed because descriptor 2 now holds
    // the file open.
    explicit CapturedStandardError(const QString &path)
    {
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int file = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    // Flushes again so everything written while captured lands in the file before descriptor 2 is
    // pointed back at the saved original. The saved copy is then closed. Callers must let this
    // object go out of scope before reading the file.
    ~CapturedStandardError()
    {
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }

private:
    // Duplicate of the stderr descriptor as it was before capture; it is restored and closed by
    // the destructor.
    int m_saved;
};

} // namespace

// QTest runs the private slots in the order they are declared. callsBeforeInit must therefore stay
// first, because its rows expect that no init has yet happened in this process.
class tst_VireoSetupCfg : public QObject
{
    Q_OBJECT

private slots:
    void callsBeforeInit_data();
    void callsBeforeInit();
    void exportsTheEighteenFunctions();
    void statuses_data();
    void statuses();
    void refusedCallsChangeNothing();
    void minimalStream();
    void longCommandsContinue_data();
    void longCommandsContinue();
    void streamTooLong();
    void sendsToTheDevice();
    void sendFailures_data();
    void sendFailures();
};

void tst_VireoSetupCfg::callsBeforeInit_data()
{
    QTest::addColumn<Call>("call");

    // These objects are static because the lambdas capture nothing, and pointers to them must
    // still be valid when the rows run after this function has returned.
    static uint8_t id;
    static const vireo_setup_cfg_ppcp_t ppcp{400, 800, 0, 600};
    static const uint16_t levels[4] = {681, 667, 639, 625};
    // bas_set_osigs takes five signals; zero-initialized ones carry a count of 0.
    static const vireo_setup_cfg_osig_t five[5] = {};
    static const vireo_setup_cfg_osig_t one = signalOf({{4, 0, 1}});
    static const vireo_setup_cfg_isig_t trigger{1, 0};
    static uint8_t buffer[100];
    // Holds the capacity in and the written length out, like the length in stream().
    static uint16_t length = sizeof(buffer);
    QTest::newRow("gap_set_device_name")
        << Call([] { return vireo_setup_cfg_gap_set_device_name(1, "a"); });
    QTest::newRow("gap_set_tx_power")
        << Call([] { return vireo_setup_cfg_gap_set_tx_power(3, 3, 0); });
    QTest::newRow("gap_set_adv_timings")
        << Call([] { return vireo_setup_cfg_gap_set_adv_timings(2048, 64, 40); });
    QTest::newRow("gap_set_ppcp") << Call([] { return vireo_setup_cfg_gap_set_ppcp(&ppcp); });
    QTest::newRow("hw_set_batt_levels")
        << Call([] { return vireo_setup_cfg_hw_set_batt_levels(levels); });
    QTest::newRow("hw_add_osig_cfg")
        << Call([] { return vireo_setup_cfg_hw_add_osig_cfg(1, 1, 1, 1, 1, 7936, 0, &id); });
    QTest::newRow("bas_set_osigs") << Call([] { return vireo_setup_cfg_bas_set_osigs(five); });
    QTest::newRow("hw_set_isig_timings")
        << Call([] { return vireo_setup_cfg_hw_set_isig_timings(20, 100); });
    QTest::newRow("hw_add_isig_cfg")
        << Call([] { return vireo_setup_cfg_hw_add_isig_cfg(1, 0, nullptr, nullptr); });
    // Null arguments leave those signals unset; only the state check matters here, not the
    // parameters.
    QTest::newRow("gap_set_osigs") << Call(
        [] { return vireo_setup_cfg_gap_set_osigs(nullptr, nullptr, nullptr, nullptr, nullptr); });
    QTest::newRow("gap_set_isigs")
        << Call([] { return vireo_setup_cfg_gap_set_isigs(&trigger, nullptr, nullptr, nullptr); });
    QTest::newRow("hw_set_osig_reset_levels")
        << Call([] { return vireo_setup_cfg_hw_set_osig_reset_levels(0, 0, 0, 0); });
    QTest::newRow("dis_set_strings")
        << Call([] { return vireo_setup_cfg_dis_set_strings(1, "a", 1, "b", 1, "c"); });
    QTest::newRow("prox_set_osigs") << Call(
        [] { return vireo_setup_cfg_prox_set_osigs(nullptr, nullptr, nullptr, nullptr, nullptr); });
    QTest::newRow("prox_set_isigs")
        << Call([] { return vireo_setup_cfg_prox_set_isigs(nullptr, &trigger, nullptr); });
    QTest::newRow("an_add_alert") << Call([] { return vireo_setup_cfg_an_add_alert(1, &one); });
    QTest::newRow("gen_cmds") << Call(
        [] { return vireo_setup_cfg_gen_cmds(1, &length, buffer, nullptr); });
}

void tst_VireoSetupCfg::callsBeforeInit()
{
    // Runs before any init of this process.
    QFETCH(Call, call);
    // Every entry point except init is expected to return INVALID_STATE until init has succeeded
    // once.
    QCOMPARE(call(), int(VIREO_SETUP_CFG_INVALID_STATE));
}

// CORVO_NM and VIREO_SETUP_CFG_LIBRARY are macros naming the nm tool and the shared library. -D
// lists the dynamic symbol table, and --defined-only drops imported symbols.
void tst_VireoSetupCfg::exportsTheEighteenFunctions()
{
    QProcess nm;
    nm.start(QStringLiteral(CORVO_NM),
             {"-D", "--defined-only", QStringLiteral(VIREO_SETUP_CFG_LIBRARY)});
    QVERIFY(nm.waitForFinished());
    QCOMPARE(nm.exitCode(), 0);
    QStringList exported;
    const QStringList lines
        = QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Defined symbols print as address, type letter and name. Only three-field lines are kept,
        // and each is recorded as "type name", so a symbol of the wrong type (not T, code) also
        // fails the comparison.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() == 3)
            exported << fields[1] + QLatin1Char(' ') + fields[2];
    }
    // Sorting makes the result independent of nm's output order; the expected list is already
    // alphabetical. Any extra exported symbol, or a missing one, fails the check.
    exported.sort();
    const QStringList expected = {
        "T vireo_setup_cfg_an_add_alert", "T vireo_setup_cfg_bas_set_osigs",
        "T vireo_setup_cfg_dis_set_strings", "T vireo_setup_cfg_gap_set_adv_timings",
        "T vireo_setup_cfg_gap_set_device_name", "T vireo_setup_cfg_gap_set_isigs",
        "T vireo_setup_cfg_gap_set_osigs", "T vireo_setup_cfg_gap_set_ppcp",
        "T vireo_setup_cfg_gap_set_tx_power", "T vireo_setup_cfg_gen_cmds",
        "T vireo_setup_cfg_hw_add_isig_cfg", "T vireo_setup_cfg_hw_add_osig_cfg",
        "T vireo_setup_cfg_hw_set_batt_levels", "T vireo_setup_cfg_hw_set_isig_timings",
        "T vireo_setup_cfg_hw_set_osig_reset_levels", "T vireo_setup_cfg_init",
        "T vireo_setup_cfg_prox_set_isigs", "T vireo_setup_cfg_prox_set_osigs"};
    QCOMPARE(exported, expected);
}

void tst_VireoSetupCfg::statuses_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("status");

    // Adds one row: a call and the status it must return after startConfiguration().
    const auto row
        = [](const char *name, Call call, int status) { QTest::newRow(name) << call << status; };
    const int ok = VIREO_SETUP_CFG_SUCCESS;
    const int invalid = VIREO_SETUP_CFG_INVALID_PARAMETERS;
    const int unacceptable = VIREO_SETUP_CFG_UNACCEPTABLE_PARAMETERS;

    row(
        "init: format 2", [] { return vireo_setup_cfg_init(2, 0, 1, 0); },
        VIREO_SETUP_CFG_UNSUPPORTED);
    row("init: security request 2", [] { return vireo_setup_cfg_init(1, 0, 1, 2); }, invalid);
    row("init: whitelist 2", [] { return vireo_setup_cfg_init(1, 0, 2, 0); }, invalid);
    row(
        "device name: null", [] { return vireo_setup_cfg_gap_set_device_name(3, nullptr); },
        invalid);
    // A zero length with an empty, non-null text is accepted. A null text is refused even when the
    // length is non-zero.
    row("device name: empty", [] { return vireo_setup_cfg_gap_set_device_name(0, ""); }, ok);
    row("tx power 4", [] { return vireo_setup_cfg_gap_set_tx_power(4, 3, 0); }, invalid);
    row("tx power -1", [] { return vireo_setup_cfg_gap_set_tx_power(-1, -1, 0); }, invalid);
    row("tx level 4", [] { return vireo_setup_cfg_gap_set_tx_power(0, 4, 0); }, invalid);
    row("gain 16", [] { return vireo_setup_cfg_gap_set_tx_power(0, 0, 16); }, invalid);
    row("tx power 0, gain 15", [] { return vireo_setup_cfg_gap_set_tx_power(0, 0, 15); }, ok);
    // The first argument is the slow interval and the second the fast one ("fast above slow"
    // passes 100, 101). The row names put 32 at 20 ms and 16384 at 10.24 s, i.e. 0.625 ms per
    // unit, and these two are the inclusive limits.
    row(
        "advertising 32 and 16384",
        [] { return vireo_setup_cfg_gap_set_adv_timings(16384, 32, 0); }, ok);
    row(
        "advertising below 20 ms", [] { return vireo_setup_cfg_gap_set_adv_timings(2048, 31, 40); },
        unacceptable);
    row(
        "advertising above 10.24 s",
        [] { return vireo_setup_cfg_gap_set_adv_timings(16385, 64, 40); }, unacceptable);
    row(
        "fast above slow", [] { return vireo_setup_cfg_gap_set_adv_timings(100, 101, 40); },
        unacceptable);
    // Captures the four values by copy and builds the struct only when the row runs.
    const auto ppcp = [](uint16_t min, uint16_t max, uint16_t latency, uint16_t timeout) {
        return Call([=] {
            const vireo_setup_cfg_ppcp_t parameters{min, max, latency, timeout};
            return vireo_setup_cfg_gap_set_ppcp(&parameters);
        });
    };
    row("ppcp: null", [] { return vireo_setup_cfg_gap_set_ppcp(nullptr); }, invalid);
    // The time-out works out to 3201/4+1 = 801: with maximum 3200 and latency 0, 4*800 = 3200 is
    // not above (1+0)*3200, while 4*801 is. This is the same bound that the two "just" rows below
    // bracket.
    row("ppcp: limits", ppcp(6, 3200, 0, 3201 / 4 + 1), ok);
    row("ppcp: interval 5", ppcp(5, 800, 0, 600), unacceptable);
    row("ppcp: interval 3201", ppcp(400, 3201, 0, 3200), unacceptable);
    row("ppcp: minimum above maximum", ppcp(801, 800, 0, 600), unacceptable);
    row("ppcp: latency 500", ppcp(400, 800, 500, 3200), unacceptable);
    row("ppcp: time-out 9", ppcp(6, 6, 0, 9), unacceptable);
    row("ppcp: time-out 3201", ppcp(400, 800, 0, 3201), unacceptable);
    // With latency 1 and maximum 800, 4*400 = 1600 equals (1+1)*800 and is refused; 401 gives 1604
    // and passes.
    row("ppcp: time-out just too short", ppcp(400, 800, 1, 400), unacceptable);
    row("ppcp: time-out just long enough", ppcp(400, 800, 1, 401), ok);
    const auto levels = [](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        return Call([=] {
            const uint16_t values[4] = {a, b, c, d};
            return vireo_setup_cfg_hw_set_batt_levels(values);
        });
    };
    row("battery: null", [] { return vireo_setup_cfg_hw_set_batt_levels(nullptr); }, invalid);
    // Levels must not rise from one entry to the next, and each must be at most 1023 ("above 3.6
    // V" is 1024). Equal neighbours are accepted.
    row("battery: equal levels", levels(1023, 1023, 500, 500), ok);
    row("battery: above 3.6 V", levels(1024, 700, 600, 500), unacceptable);
    row("battery: rising", levels(681, 667, 680, 625), unacceptable);
    const auto pattern = [](uint8_t on, uint16_t pwm, uint8_t unit) {
        return Call([=] {
            uint8_t id = 0;
            return vireo_setup_cfg_hw_add_osig_cfg(on, 0, 0, 0, 0, pwm, unit, &id);
        });
    };
    row(
        "pattern: id pointer null",
        [] { return vireo_setup_cfg_hw_add_osig_cfg(1, 0, 0, 0, 0, 1, 0, nullptr); }, invalid);
    row("pattern: unit 2", pattern(1, 7936, 2), invalid);
    row("pattern: on time 0", pattern(0, 7936, 0), unacceptable);
    row("pattern: PWM code 0", pattern(1, 0, 1), unacceptable);
    // startConfiguration already added pattern 1, so 15 more must all succeed and end at id 16.
    // The lambda folds both checks into 0 so the row can expect success.
    row("pattern: the 16th", [] {
        uint8_t id = 0;
        int status = 0;
        for (int i = 0; i < 15 && status == 0; ++i)
            status = vireo_setup_cfg_hw_add_osig_cfg(1, 0, 0, 0, 0, 62, 0, &id);
        return status == 0 && id == 16 ? 0 : -1;
    }, ok);
    // Sixteen patterns exist after the loop, so the next one overflows. The loop's own statuses
    // are not checked here; the "the 16th" row covers them.
    row("pattern: the 17th", [] {
        uint8_t id = 0;
        for (int i = 0; i < 15; ++i)
            vireo_setup_cfg_hw_add_osig_cfg(1, 0, 0, 0, 0, 62, 0, &id);
        return vireo_setup_cfg_hw_add_osig_cfg(1, 0, 0, 0, 0, 62, 0, &id);
    }, VIREO_SETUP_CFG_LENGTH_EXCEEDED);
    const auto state = [](vireo_setup_cfg_osig_t signal) {
        return Call([=] {
            return vireo_setup_cfg_gap_set_osigs(&signal, nullptr, nullptr, nullptr, nullptr);
        });
    };
    // Output pins 3 to 6 are accepted, phases 0 and 1, and configuration must be an id already
    // handed out. Here that is only 1, which is why 0, 2, 3 and 9 are refused in the rows below.
    row("signal: all four outputs", state(signalOf({{4, 0, 1}, {5, 1, 1}, {6, 0, 1}, {3, 1, 1}})),
        ok);
    row("signal: pin 7", state(signalOf({{7, 0, 1}})), invalid);
    row("signal: pin 2", state(signalOf({{2, 0, 1}})), invalid);
    row("signal: pin twice", state(signalOf({{4, 0, 1}, {4, 1, 1}})), invalid);
    row("signal: phase 2", state(signalOf({{4, 2, 1}})), invalid);
    row("signal: configuration 0", state(signalOf({{4, 0, 0}})), invalid);
    row("signal: configuration not handed out", state(signalOf({{4, 0, 2}})), invalid);
    // A count of 5 is refused even though only four pins are listed.
    row("signal: five outputs",
        state(vireo_setup_cfg_osig_t{5, {{4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {3, 0, 1}}}), invalid);
    row("signal: negative count", state(vireo_setup_cfg_osig_t{-1, {}}), invalid);
    row("battery signals: null", [] { return vireo_setup_cfg_bas_set_osigs(nullptr); }, invalid);
    // The first four signals are empty and acceptable; the fifth refers to pattern 9, which was
    // never handed out, and that alone refuses the whole call.
    row("battery signals: fifth refused", [] {
        vireo_setup_cfg_osig_t five[5] = {};
        five[4] = signalOf({{4, 0, 9}});
        return vireo_setup_cfg_bas_set_osigs(five);
    }, invalid);
    // The short time must be above zero and below the medium one; 1 and 2 is the smallest accepted
    // pair.
    row(
        "input timing: short 0", [] { return vireo_setup_cfg_hw_set_isig_timings(0, 100); },
        unacceptable);
    row(
        "input timing: short as medium", [] { return vireo_setup_cfg_hw_set_isig_timings(20, 20); },
        unacceptable);
    row("input timing: 1 and 2", [] { return vireo_setup_cfg_hw_set_isig_timings(1, 2); }, ok);
    row(
        "input pin 0", [] { return vireo_setup_cfg_hw_add_isig_cfg(0, 0, nullptr, nullptr); },
        invalid);
    row(
        "input pin 3", [] { return vireo_setup_cfg_hw_add_isig_cfg(3, 0, nullptr, nullptr); },
        invalid);
    row(
        "input polarity 2", [] { return vireo_setup_cfg_hw_add_isig_cfg(1, 2, nullptr, nullptr); },
        invalid);
    // The first registration of pin 2 is not checked. The second on the same pin must fail with
    // NOT_ALLOWED, not INVALID_PARAMETERS.
    row("input pin twice", [] {
        vireo_setup_cfg_hw_add_isig_cfg(2, 0, nullptr, nullptr);
        return vireo_setup_cfg_hw_add_isig_cfg(2, 1, nullptr, nullptr);
    }, VIREO_SETUP_CFG_NOT_ALLOWED);
    row("input press signal refused", [] {
        const vireo_setup_cfg_osig_t bad = signalOf({{4, 0, 3}});
        return vireo_setup_cfg_hw_add_isig_cfg(1, 0, nullptr, &bad);
    }, invalid);
    // Each input trigger is a pin (1 or 2) and a trigger value from 0 to 3. Pin 2 with value 3 is
    // the upper corner.
    const auto triggers = [](vireo_setup_cfg_isig_t trigger) {
        return Call(
            [=] { return vireo_setup_cfg_gap_set_isigs(nullptr, nullptr, &trigger, nullptr); });
    };
    row("trigger: pin 2 long", triggers({2, 3}), ok);
    row("trigger: pin 0", triggers({0, 1}), invalid);
    row("trigger: pin 3", triggers({3, 1}), invalid);
    row("trigger: 4", triggers({1, 4}), invalid);
    row("trigger: -2", triggers({1, -2}), invalid);
    row("immediate alert trigger 5", [] {
        const vireo_setup_cfg_isig_t trigger{2, 5};
        return vireo_setup_cfg_prox_set_isigs(nullptr, nullptr, &trigger);
    }, invalid);
    row("reset level 3", [] { return vireo_setup_cfg_hw_set_osig_reset_levels(3, 3, 3, 3); }, ok);
    row(
        "reset level 4", [] { return vireo_setup_cfg_hw_set_osig_reset_levels(0, 0, 4, 0); },
        invalid);
    row(
        "reset level -1", [] { return vireo_setup_cfg_hw_set_osig_reset_levels(-1, 0, 0, 0); },
        invalid);
    // Unlike the device name, a null string is refused even when its length is 0.
    row(
        "information: null",
        [] { return vireo_setup_cfg_dis_set_strings(1, "a", 0, nullptr, 1, "c"); }, invalid);
    row("proximity signal refused", [] {
        const vireo_setup_cfg_osig_t bad = signalOf({{3, 0, 0}});
        return vireo_setup_cfg_prox_set_osigs(nullptr, nullptr, nullptr, nullptr, &bad);
    }, invalid);
    // The signal is built outside the returned lambda and captured by copy, so the pointer passed
    // at run time refers to the lambda's own copy.
    const auto alert = [](uint16_t flags, std::initializer_list<vireo_setup_cfg_osig_pin_t> pins) {
        const vireo_setup_cfg_osig_t signal = signalOf(pins);
        return Call([=] { return vireo_setup_cfg_an_add_alert(flags, &signal); });
    };
    // The flags are a category mask of ten bits (0x3FF). An empty mask, bit 10 (0x400) and a
    // signal with no outputs are each refused.
    row("alert: all categories", alert(0x3FF, {{6, 0, 1}}), ok);
    row("alert: no category", alert(0, {{6, 0, 1}}), invalid);
    row("alert: bit 10", alert(0x400, {{6, 0, 1}}), invalid);
    row("alert: no outputs", alert(8, {}), invalid);
    row("alert: null signal", [] { return vireo_setup_cfg_an_add_alert(8, nullptr); }, invalid);
    // Sixteen alerts fit; the seventeenth returns LENGTH_EXCEEDED, the same limit as patterns.
    row("alert: the 17th", [] {
        const vireo_setup_cfg_osig_t signal = signalOf({{6, 0, 1}});
        for (int i = 0; i < 16; ++i)
            vireo_setup_cfg_an_add_alert(8, &signal);
        return vireo_setup_cfg_an_add_alert(8, &signal);
    }, VIREO_SETUP_CFG_LENGTH_EXCEEDED);
    // Storage 1 and 2 are accepted. A null port means no transfer, while an empty port name is
    // refused.
    const auto commands = [](int32_t storage, bool withLength, bool withBuffer, const char *port) {
        return Call([=] {
            static uint8_t buffer[8000];
            uint16_t length = sizeof(buffer);
            return vireo_setup_cfg_gen_cmds(storage, withLength ? &length : nullptr,
                                            withBuffer ? buffer : nullptr, port);
        });
    };
    row("commands: RAM", commands(1, true, true, nullptr), ok);
    row("commands: OTP", commands(2, true, true, nullptr), ok);
    row("commands: storage 0", commands(0, true, true, nullptr), invalid);
    row("commands: storage 3", commands(3, true, true, nullptr), invalid);
    row("commands: no length", commands(1, false, true, nullptr), invalid);
    row("commands: no buffer", commands(1, true, false, nullptr), invalid);
    row("commands: empty port name", commands(1, true, true, ""), invalid);
}

void tst_VireoSetupCfg::statuses()
{
    // Every row starts from a fresh init with one pattern. The counting rows rely on init
    // discarding what earlier rows added.
    QFETCH(Call, call);
    QFETCH(int, status);
    startConfiguration();
    QCOMPARE(call(), status);
}

// The literal 2 matches INVALID_PARAMETERS (pattern 9 unknown) and 7 matches
// UNACCEPTABLE_PARAMETERS (on time 0, minimum above maximum), as in the statuses rows.
void tst_VireoSetupCfg::refusedCallsChangeNothing()
{
    startConfiguration();
    const vireo_setup_cfg_osig_t good = signalOf({{4, 1, 1}});
    QCOMPARE(vireo_setup_cfg_gap_set_osigs(&good, nullptr, nullptr, nullptr, nullptr), 0);
    const Bytes before = stream();

    // A setter whose last value is refused keeps the earlier ones; a refused
    // pattern hands out no id.
    const vireo_setup_cfg_osig_t bad = signalOf({{4, 1, 9}});
    // The first two signals are valid, yet the unchanged stream below shows that none of the five
    // was applied.
    QCOMPARE(vireo_setup_cfg_gap_set_osigs(&good, &good, nullptr, nullptr, &bad), 2);
    uint8_t id = 77;
    // The id is preset to 77 so an overwrite on failure would show.
    QCOMPARE(vireo_setup_cfg_hw_add_osig_cfg(0, 0, 0, 0, 0, 62, 0, &id), 7);
    QCOMPARE(id, uint8_t(77));
    const vireo_setup_cfg_ppcp_t ppcp{800, 400, 0, 600};
    QCOMPARE(vireo_setup_cfg_gap_set_ppcp(&ppcp), 7);
    QVERIFY(stream() == before);
    // The same stream on every call.
    QVERIFY(stream() == before);
}

// Begin is command 0x01 and end is 0x1F; sequence numbers count up from 0 across the whole stream.
void tst_VireoSetupCfg::minimalStream()
{
    // Only the begin and end commands: format, appearance (little-endian),
    // whitelist, security request; storage.
    QCOMPARE(vireo_setup_cfg_init(1, 0x1234, 1, 1), 0);
    QVERIFY(
        stream(1)
        == concatenated({frame(0, 0x01, 0x00, {1, 0x34, 0x12, 1, 1}), frame(1, 0x1F, 0x00, {1})}));
    QVERIFY(
        stream(2)
        == concatenated({frame(0, 0x01, 0x00, {1, 0x34, 0x12, 1, 1}), frame(1, 0x1F, 0x00, {2})}));

    // Settings in the order of the commands, whatever the order of the calls.
    const vireo_setup_cfg_isig_t edge{2, 0};
    // The proximity payload {0,0,2,0,0,0} holds pin 2 and trigger 0 in the middle pair, with zero
    // pairs for the two null arguments. Its command 0x10 comes after tx power's 0x03 although it
    // was set first.
    QCOMPARE(vireo_setup_cfg_prox_set_isigs(nullptr, &edge, nullptr), 0);
    QCOMPARE(vireo_setup_cfg_gap_set_tx_power(2, 1, 0), 0);
    QVERIFY(stream(1)
            == concatenated({frame(0, 0x01, 0x00, {1, 0x34, 0x12, 1, 1}),
                             frame(1, 0x03, 0x00, {2, 1, 0}),
                             frame(2, 0x10, 0x00, {0, 0, 2, 0, 0, 0}), frame(3, 0x1F, 0x00, {1})}));
}

// Each fragment carries at most 58 bytes of the command's data, so 255 bytes split as 4*58 + 23.
void tst_VireoSetupCfg::longCommandsContinue_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QList<int>>("pieces");

    QTest::newRow("empty name") << 0 << QList<int>{0};
    QTest::newRow("one full frame") << 58 << QList<int>{58};
    QTest::newRow("one byte more") << 59 << QList<int>{58, 1};
    QTest::newRow("255 bytes") << 255 << QList<int>{58, 58, 58, 58, 23};
}

void tst_VireoSetupCfg::longCommandsContinue()
{
    QFETCH(int, length);
    QFETCH(QList<int>, pieces);

    QCOMPARE(vireo_setup_cfg_init(1, 0, 1, 0), 0);
    Bytes name(std::size_t(length), 0);
    for (int i = 0; i < length; ++i)
        name[std::size_t(i)] = uint8_t(i % 2 ? 0xFF : 0xFE); // bytes SLIP escapes
    // An empty name is still a text.
    const char *text = length ? reinterpret_cast<const char *>(name.data()) : "";
    QCOMPARE(vireo_setup_cfg_gap_set_device_name(uint8_t(length), text), 0);

    std::vector<Bytes> expected{frame(0, 0x01, 0x00, {1, 0, 0, 1, 0})};
    int offset = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        // The fragment byte for 255 bytes runs 0x80, 0x81, 0x82, 0x83, then 0x04: the flag on
        // every piece but the last, and the index in the low bits.
        const uint8_t more = i + 1 < pieces.size() ? 0x80 : 0x00;
        expected.push_back(frame(uint8_t(i + 1), 0x02, uint8_t(more | i),
                                 Bytes(name.begin() + offset, name.begin() + offset + pieces[i])));
        offset += pieces[i];
    }
    // Begin took sequence number 0 and the name fragments took 1 to n, so end is n+1.
    expected.push_back(frame(uint8_t(pieces.size() + 1), 0x1F, 0x00, {1}));
    // Splitting into frames lets a mismatch be reported by frame index. The 64-byte bound is
    // checked on each frame as sent, which includes the escaped name bytes.
    const auto frames = QenB9Responder::splitFrames(stream());
    QCOMPARE(frames.size(), expected.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        QVERIFY(frames[i].size() <= 64);
        QVERIFY2(frames[i] == expected[i], qPrintable(QStringLiteral("frame %1").arg(i)));
    }
}

// One byte too little space must fail with LENGTH_EXCEEDED. It must report the needed size and
// leave the 0xAA fill untouched, so partial output never reaches the caller.
void tst_VireoSetupCfg::streamTooLong()
{
    startConfiguration();
    const Bytes whole = stream();
    Bytes buffer(whole.size(), 0xAA);
    uint16_t length = uint16_t(whole.size() - 1);
    QCOMPARE(vireo_setup_cfg_gen_cmds(1, &length, buffer.data(), nullptr),
             int(VIREO_SETUP_CFG_LENGTH_EXCEEDED));
    QCOMPARE(std::size_t(length), whole.size());
    QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xAA; }));

    length = uint16_t(whole.size());
    QCOMPARE(vireo_setup_cfg_gen_cmds(1, &length, buffer.data(), nullptr), 0);
    QVERIFY(buffer == whole);
}

// Storage 2 is used here and the alert drives pin 3 for all categories. The responder serves a
// pseudo-terminal whose name is passed as the port.
void tst_VireoSetupCfg::sendsToTheDevice()
{
    startConfiguration();
    const vireo_setup_cfg_osig_t signal = signalOf({{3, 1, 1}});
    QCOMPARE(vireo_setup_cfg_an_add_alert(0x3FF, &signal), 0);
    QenB9Responder device;
    QVERIFY2(device.isOpen(), qPrintable(device.errorText()));

    // The report goes to standard error, nothing to the working folder.
    QTemporaryDir folder;
    // The working folder is switched to an empty temporary one so any file the library writes
    // there would show in the final check. The report file itself lives in the parent folder,
    // named by process id.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    Bytes buffer(8000, 0);
    uint16_t length = uint16_t(buffer.size());
    int status;
    {
        // The inner scope ends the capture, restoring stderr and flushing the file, before it is
        // read.
        CapturedStandardError captured(
            folder.filePath(QStringLiteral("../report-%1.txt").arg(getpid())));
        status = vireo_setup_cfg_gen_cmds(2, &length, buffer.data(),
                                          device.portName().toLocal8Bit().constData());
    }
    // Restored before the checks, so a failing check does not leave later tests in the temporary
    // folder.
    QDir::setCurrent(previous);
    QFile reportFile(folder.filePath(QStringLiteral("../report-%1.txt").arg(getpid())));
    QVERIFY(reportFile.open(QIODevice::ReadOnly));
    const QString report = QString::fromLatin1(reportFile.readAll());
    reportFile.remove();

    QCOMPARE(status, 0);
    buffer.resize(length);
    // Sending must not change the bytes: the buffer equals the storage 2 stream built without a
    // port. The responder must have received exactly those frames.
    QVERIFY(buffer == stream(2));
    QVERIFY(device.frames() == QenB9Responder::splitFrames(buffer));
    QVERIFY(report.contains(QStringLiteral("\nCFG OK\n")));
    // The report states the frame count, which must match what the responder saw.
    QVERIFY(report.contains(QStringLiteral("Frames TX: %1\n").arg(device.frames().size())));
    QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void tst_VireoSetupCfg::sendFailures_data()
{
    // An empty port means the responder's own pseudo-terminal. Otherwise the given path is used,
    // and the rows use paths where no device answers.
    QTest::addColumn<QString>("port"); // empty: the responder's
    QTest::addColumn<int>("fault");    // QenB9Responder::Fault
    QTest::addColumn<int>("status");

    // Protocol faults from the device give status 1; failures to open or use the port give 2.
    QTest::newRow("device refuses every frame")
        << QString() << int(QenB9Responder::Fault::Status) << 1;
    QTest::newRow("answers with a wrong sequence number")
        << QString() << int(QenB9Responder::Fault::WrongSeqno) << 1;
    QTest::newRow("no terminal") << "/dev/null" << int(QenB9Responder::Fault::None) << 2;
    QTest::newRow("no such device")
        << "/dev/corvo-no-such-port" << int(QenB9Responder::Fault::None) << 2;
    QTest::newRow("no such folder")
        << "/no/such/folder/tty" << int(QenB9Responder::Fault::None) << 2;
}

void tst_VireoSetupCfg::sendFailures()
{
    QFETCH(QString, port);
    QFETCH(int, fault);
    QFETCH(int, status);

    startConfiguration();
    QenB9Responder device;
    QenB9Responder::Answer answer;
    answer.fault = QenB9Responder::Fault(fault);
    // Every answer carries status 0x80. The fault selects how the answer is spoiled, and with
    // Fault::None the port rows never reach the responder.
    answer.status = 0x80;
    device.setDefaultAnswer(answer);
    const QByteArray name = (port.isEmpty() ? device.portName() : port).toLocal8Bit();

    Bytes buffer(8000, 0);
    uint16_t length = uint16_t(buffer.size());
    QCOMPARE(vireo_setup_cfg_gen_cmds(1, &length, buffer.data(), name.constData()), status);
    // The frames are in the buffer all the same.
    buffer.resize(length);
    // Even when the transfer fails, the full stream is in the buffer and the length is set,
    // identical to a port-less run.
    QVERIFY(buffer == stream());
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_VireoSetupCfg)
#include "tst_vireosetupcfg.moc"
