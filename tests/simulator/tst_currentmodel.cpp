// The processes' sequences: each kind's texts (verbatim), plotted flags,
// alignments and phase lists with their byte sizes on the revision B/C set,
// the phase builders, the engine's event builders, sums and clones, and the
// factory.
#include "advertisingmodel.h"
#include "applicationlatencywakeupevent.h"
#include "configurationcx.h"
#include "currentmodelfactory.h"
#include "modelrequest.h"
#include "parametertable.h"
#include "phasetokens.h"
#include "pipemodels.h"
#include "simulatormodel.h"
#include "slavelatencywakeupevent.h"

#include <QTest>

#include <memory>

namespace {

// Sequence as one line: "<plotted>/<alignment> description | tokens".
struct SequenceText
{
    // Mirrors ModelSequence::plotted; with the fields below, one QCOMPARE on a SequenceText checks
    // the flag, the alignment, the description and the rendered phase tokens together.
    bool plotted;
    int alignment;
    QString description;
    QString phases;

    // QCOMPARE on two SequenceText values needs this equality; every one of the four fields must
    // match.
    bool operator==(const SequenceText &other) const
    {
        return plotted == other.plotted && alignment == other.alignment
                && description == other.description && phases == other.phases;
    }
};

} // namespace

// Registering the type lets SequenceTexts be a data column through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(SequenceText)
using SequenceTexts = QList<SequenceText>;

namespace QTest {
// QCOMPARE prints a failed SequenceText through this specialization; QTest frees the returned
// buffer, so it must come from qstrdup.
template<>
char *toString(const SequenceText &sequence)
{
    // The two-string arg call fills %3 and %4 in one pass, so a description that contains "%" is
    // not read as a placeholder.
    return qstrdup(qPrintable(QStringLiteral("%1/%2 \"%3\" | %4")
                                      .arg(sequence.plotted)
                                      .arg(sequence.alignment)
                                      .arg(sequence.description, sequence.phases)));
}
} // namespace QTest

namespace {

// Flattens a model into comparable rows; phaseTokens renders each sequence's phase list as the
// space-separated token string that the expectations are written in.
SequenceTexts textsOf(const CurrentModel &model)
{
    SequenceTexts texts;
    for (const ModelSequence &sequence : model.sequences())
        texts.append({sequence.plotted, sequence.alignment, sequence.description,
                      phaseTokens(sequence.phases)});
    return texts;
}

// Opens the protected phase builders of the processes.
class ProbeModel : public ConnectionModel
{
public:
    using ConnectionModel::connectionEventPhases;
    using ConnectionModel::micBytes;
    using ConnectionModel::prefixPhaseNames;
    using ConnectionModel::wpiCommandPhases;
    using ConnectionModel::wpiEventPhases;
};

// Builds one 10 µs host-processing phase named after its request, so a test can tell which
// request's phases reach the event: "HP:10" in the tokens and the name "request 1".
QList<CurrentModelEntry *> hostPhases(const QString &name)
{
    auto *phase = CurrentModelEntryFactory().create(EntryHostProcessing);
    phase->setDuration(10);
    phase->setName(name);
    return {phase};
}

// Shorthand for the WPI event token string of a given byte count.
QString evt(int bytes)
{
    return wpiEventTokens(bytes);
}

// Shorthand for the WPI command token string of a given byte count and closing length in µs.
QString cmd(int bytes, int closingUs)
{
    return wpiCommandTokens(bytes, closingUs);
}

} // namespace

class tst_CurrentModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sequencesOfEachKind_data();
    void sequencesOfEachKind();
    void factoryMisses_data();
    void factoryMisses();
    void payloadRebuildsSequences();
    void sumsOverSequences();

    void messageIntegrityBytes_data();
    void messageIntegrityBytes();
    void calibrationStartsEvents();
    void builders();
    void connectionEventOfServedRequests_data();
    void connectionEventOfServedRequests();
    void wakeupEvents();

private:
    // Configuration that init hands to each freshly created parameter table.
    ConfigurationCx m_cx;
};

// Deleting the singleton before calling instance() gives each test a new table, so values that an
// earlier test set (keys 61, 67, 142) do not carry over.
void tst_CurrentModel::init()
{
    delete ParameterTable::instance();
    ParameterTable::instance()->setConfiguration(&m_cx);
}

void tst_CurrentModel::cleanup()
{
    delete ParameterTable::instance();
}

// Kinds 0 to 15 are passed to the factory as plain ints; each row lists the expected sequences in
// order, with texts compared verbatim, misspellings included.
void tst_CurrentModel::sequencesOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<SequenceTexts>("expected");

    // Payload 20 bytes, revision B/C values, encryption off.
    const QString rxAckTexts[] = {
        "Application processor acknowledges the data.",
        "Ack is sent over air.\nWpi Credit event is sent to application processor."};
    // Three advertising transmissions. The first two end in AdvProc; the last ends in AdvFinal
    // followed by HostFinal.
    QTest::newRow("0 advertising")
            << 0
            << SequenceTexts{
                       {true, 0, "Avdertising",
                        "Pre Standby:1250 Ramp TxS Adv[0] Tifs RxS RxNo AdvProc Ramp TxS Adv[0] "
                        "Tifs RxS RxNo AdvProc Ramp TxS Adv[0] Tifs RxS RxNo AdvFinal HostFinal"}};
    // An empty connection event followed by 200 µs of host processing; the 20-byte payload set by
    // the test does not reach this kind.
    QTest::newRow("1 connection") << 1
                                  << SequenceTexts{{true, 0, "Connection event with no payload.",
                                                    eventTokens(0, 20) + " HP:200"}};
    // Only the 24-byte WPI event toward the application processor follows the received packet;
    // this sequence has alignment 0, where the acknowledged variants use 1 and 2.
    QTest::newRow("2 RX local")
            << 2
            << SequenceTexts{
                       {true, 0,
                        "Write command received from peer. The received data is transferred to "
                        "the application processor.",
                        eventTokens(27, 0) + " HP:2062 " + evt(24)}};
    // Shared by rows 3 and 4: the receive sequence, the acknowledging 3-byte command, and the
    // sequence that sends the acknowledgement over air.
    const SequenceTexts rxAckLocal = {
        {true, 1, "Write request is received. The data is sent to the application processor.",
         eventTokens(25, 0) + " HP:2402 " + evt(24)},
        {true, 2, rxAckTexts[0], cmd(3, 1470)},
        {true, 2, rxAckTexts[1], eventTokens(0, 7) + " HP:1089 " + evt(4)}};
    QTest::newRow("3 RX_ACK local") << 3 << rxAckLocal;
    // The automatic-acknowledgement kind is expected to give exactly the same three sequences as
    // kind 3.
    QTest::newRow("4 RX_ACK_AUTO local plots the acknowledgement too") << 4 << rxAckLocal;
    // The second sequence is built but has plotted false; sumsOverSequences shows that it still
    // counts in the totals.
    QTest::newRow("5 SET")
            << 5
            << SequenceTexts{
                       {true, 0,
                        "SetLocal command is sent from application processor. No data is sent "
                        "over air until remote side reads characteristic value.",
                        cmd(23, 1148) + " " + evt(2)},
                       {false, 0, "Not plotted.", eventTokens(0, 0) + " HP:200"}};
    // Reused unchanged by rows 6 and 7; the TX_ACK kind only appends an acknowledgement sequence
    // after it.
    const SequenceText txLocal = {
        true, 2,
        "Payload sent over air.\nWPI data credit event sent from QenB7 to application processor.",
        eventTokens(0, 27) + " HP:823 " + evt(4) + " " + cmd(23, 1764)};
    QTest::newRow("6 TX local") << 6 << SequenceTexts{txLocal};
    QTest::newRow("7 TX_ACK local")
            << 7
            << SequenceTexts{txLocal,
                             {true, 2,
                              "Ack recived over air. \nWPI DataAck event sent from QenB7 to "
                              "application processor.",
                              eventTokens(5, 0) + " HP:1111 " + evt(4)}};
    QTest::newRow("8 RX remote")
            << 8
            << SequenceTexts{{true, 2,
                              "Notification received from peer device. The received data is "
                              "transferred to the application processor.",
                              eventTokens(27, 0) + " HP:1115 " + evt(24)}};
    // Shared by rows 9 and 10; it differs from the local variant only in its texts, host lengths,
    // command closing time and empty-event size.
    const SequenceTexts rxAckRemote
            = {{true, 1,
                "Indication received from peer. The received data is sent to the application "
                "processor.",
                eventTokens(27, 0) + " HP:1119 " + evt(24)},
               {true, 2, rxAckTexts[0], cmd(3, 1065)},
               {true, 2, rxAckTexts[1], eventTokens(0, 5) + " HP:823 " + evt(4)}};
    QTest::newRow("9 RX_ACK remote") << 9 << rxAckRemote;
    QTest::newRow("10 RX_ACK_AUTO remote") << 10 << rxAckRemote;
    // Three sequences: the request command, the read request sent over air, and the response,
    // which adds a 4-byte event ahead of the 24-byte data event.
    QTest::newRow("11 RX_REQ remote")
            << 11
            << SequenceTexts{
                       {true, 2,
                        "RequestData WPI command sent from application processor to QenB7.",
                        cmd(3, 1119)},
                       {true, 2, "Read request sent over air to remote side.",
                        eventTokens(0, 7) + " HP:201"},
                       {true, 2,
                        "Read response received over air. The received data is transferred to "
                        "the application processor.",
                        eventTokens(25, 0) + " HP:1640 " + evt(4) + " " + evt(24)}};
    const SequenceTexts txRemote
            = {{true, 2, "SendData command is sent from application processor to QenB7.",
                cmd(23, 1095)},
               {true, 2,
                "Payload is sent over air.\nWPI data credit event sent from QenB7 to application "
                "processor",
                eventTokens(0, 27) + " HP:823 " + evt(4)}};
    QTest::newRow("12 TX remote") << 12 << txRemote;
    // Copying txRemote before appending keeps the shared list at two entries for row 12.
    QTest::newRow("13 TX_ACK remote")
            << 13
            << (SequenceTexts(txRemote)
                << SequenceText{true, 2, "Acknowledgement received from peer device.",
                                eventTokens(5, 0) + " HP:1575 " + evt(4)});
    QTest::newRow("14 read local")
            << 14
            << SequenceTexts{{true, 0, "Read request received from peer device.",
                              eventTokens(7, 0) + " HP:201"},
                             {true, 0, "Read response sent to peer device.",
                              eventTokens(0, 25) + " HP:711"}};
    // One sleep phase of 4000000 µs, with no payload-dependent part.
    QTest::newRow("15 sleep") << 15 << SequenceTexts{{true, 0, "Sleep", "Sleep:4000000"}};
}

void tst_CurrentModel::sequencesOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(SequenceTexts, expected);

    // The factory returns an owned pointer; unique_ptr deletes the model and the phases it holds.
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(kind));
    QVERIFY(model);
    // Setting the payload rebuilds every sequence, so the texts read next reflect 20 bytes.
    model->setPayloadSize(20);
    const SequenceTexts actual = textsOf(*model);
    // Counts are compared first, so the loop never indexes past the shorter list.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual.at(i), expected.at(i));
        // sequenceDescription(i) must return the same text as the i-th stored sequence.
        QCOMPARE(model->sequenceDescription(i), expected.at(i).description);
    }
}

void tst_CurrentModel::factoryMisses_data()
{
    QTest::addColumn<int>("kind");
    // One value below and one above the factory's range 0 to 15 both give nullptr.
    QTest::newRow("-1") << -1;
    QTest::newRow("16") << 16;
}

void tst_CurrentModel::factoryMisses()
{
    QFETCH(int, kind);
    QCOMPARE(CurrentModelFactory::create(kind), nullptr);
}

void tst_CurrentModel::payloadRebuildsSequences()
{
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(ModelTxRemotePipe));
    // Clones are taken at the default payload, for which the first command carries 3 bytes.
    const QList<CurrentModelEntry *> clones = model->clonePhases();
    QCOMPARE(textsOf(*model).at(0).phases, cmd(3, 1095));
    // Rebuilding at 100 bytes turns the first command into 103 bytes while its closing 1095 µs
    // stays fixed.
    model->setPayloadSize(100);
    QCOMPARE(model->payloadSize(), 100);
    QCOMPARE(textsOf(*model).at(0).phases, cmd(103, 1095));
    // Still two sequences: a rebuild replaces the old sequences rather than appending to them.
    QCOMPARE(model->sequences().size(), 2);
    // Clones taken before stay valid and unchanged.
    QCOMPARE(phaseTokens(clones.mid(0, 3)), cmd(3, 1095));
    // Clones belong to the caller and must be deleted here.
    qDeleteAll(clones);

    // Sequences read the table when built: a later change shows after a rebuild.
    ParameterTable::instance()->setValue(61, 10);
    // Repeating the same payload still rebuilds; the 3 bytes added to the payload become 10, so
    // the command goes from 103 to 110 bytes.
    model->setPayloadSize(100);
    QCOMPARE(textsOf(*model).at(0).phases, cmd(110, 1095));
}

void tst_CurrentModel::sumsOverSequences()
{
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(ModelSetLocalPipe));
    // At payload 0 the set command carries 3 bytes and its event 2.
    model->setPayloadSize(0);
    // Sequence 1: cmd(3, 1148) evt(2); sequence 2 (not plotted, still summed):
    // an empty event and 200 µs of host processing.
    const int commandUs = 76 + 8 * 3 + 1148;
    const int eventUs = 58 + 8 * 2 + 331;
    // Window widening without elapsed time: (0 + 1) × 4 s × 20 ppm = 80 µs.
    const int widening = 80;
    // The unplotted sequence adds up to 2500 µs, so the expected total is 1248 + 405 + 2500 = 4153
    // µs.
    const int emptyEventUs = 250 + 1250 + 90 + 50 + widening + 80 + 100 + 50 + 80 + 270 + 200;
    QCOMPARE(model->totalDuration(), commandUs + eventUs + emptyEventUs);

    // Charge per category in mode 0 is the sum of duration × current / 1e6; every WPI phase and
    // the final 200 µs host phase are expected in the host category at 4000.
    const double host = (commandUs + eventUs) * 4000.0 + 200 * 4000.0;
    const double radio = 90 * 6000.0 + 50 * 14500.0 + widening * 14500.0 + 80 * 14500.0
            + 100 * 6000.0 + 50 * 13000.0 + 80 * 13000.0;
    const double linkLayer = 250 * 4000.0 + 1250 * 2000.0 + 270 * 3600.0;
    // Each phase falls in exactly one category, so host, radio and link layer together give
    // totalCharge below, and idle stays 0.
    QCOMPARE(model->chargeOfCategory(0, PhaseHost), host / 1e6);
    QCOMPARE(model->chargeOfCategory(0, PhaseRadio), radio / 1e6);
    QCOMPARE(model->chargeOfCategory(0, PhaseLinkLayer), linkLayer / 1e6);
    QCOMPARE(model->chargeOfCategory(0, PhaseIdle), 0.0);
    QCOMPARE(model->totalCharge(0), (host + radio + linkLayer) / 1e6);

    // Pre-filling six slots with 1.0 shows that addChargeByCategory adds to the vector instead of
    // overwriting it; the sleep slot and slot 5 receive nothing.
    QVector<double> byCategory(6, 1.0);
    model->addChargeByCategory(0, &byCategory);
    QCOMPARE(byCategory.at(PhaseHost), 1.0 + host / 1e6);
    QCOMPARE(byCategory.at(PhaseRadio), 1.0 + radio / 1e6);
    QCOMPARE(byCategory.at(PhaseSleep), 1.0);
    QCOMPARE(byCategory.at(5), 1.0);

    const QList<CurrentModelEntry *> clones = model->clonePhases();
    // 6 + 13 clones cover both sequences, the unplotted one included, and their durations add up
    // to the same total.
    QCOMPARE(clones.size(), 6 + 13);
    QCOMPARE(CurrentModel::phaseListDuration(clones), model->totalDuration());
    qDeleteAll(clones);
}

void tst_CurrentModel::messageIntegrityBytes_data()
{
    QTest::addColumn<double>("encryption");
    QTest::addColumn<int>("payload");
    QTest::addColumn<QString>("phases");

    QTest::newRow("off")
            << 0.0 << 20
            << "Pre Standby:1250 Ramp RxS WW Rx[20] Tifs TxS Tx[20] Ctrl[40] Enc[20] Enc[20]";
    // With encryption on, the Rx and Tx phases carry 4 extra bytes while Ctrl (20 + 20 = 40) and
    // both Enc phases keep the bare payload sizes.
    QTest::newRow("on: radio carries 4 more, processing the bare sizes")
            << 1.0 << 20
            << "Pre Standby:1250 Ramp RxS WW Rx[24] Tifs TxS Tx[24] Ctrl[40] Enc[20] Enc[20]";
    // With no payload no extra bytes are added, and Ctrl is 0 + 0.
    QTest::newRow("on, no payload")
            << 1.0 << 0
            << "Pre Standby:1250 Ramp RxS WW Rx[0] Tifs TxS Tx[0] Ctrl[0] Enc[0] Enc[0]";
    // Only the exact value 1.0 turns encryption on; 2.0 behaves like 0.
    QTest::newRow("flag other than 1 is off")
            << 2.0 << 20
            << "Pre Standby:1250 Ramp RxS WW Rx[20] Tifs TxS Tx[20] Ctrl[40] Enc[20] Enc[20]";
}

void tst_CurrentModel::messageIntegrityBytes()
{
    QFETCH(double, encryption);
    QFETCH(int, payload);
    QFETCH(QString, phases);

    // Key 67 is read when the phases are built, so it must be set before the call.
    ParameterTable::instance()->setValue(67, encryption);
    ProbeModel probe;
    // The phase builder is protected and is reached through ProbeModel; the returned list belongs
    // to the caller.
    const QList<CurrentModelEntry *> event = probe.connectionEventPhases(payload, payload);
    QCOMPARE(phaseTokens(event), phases);
    // 4 bytes only when encryption is exactly 1 and the payload is not empty; otherwise 0.
    QCOMPARE(probe.micBytes(payload), (encryption == 1.0 && payload > 0) ? 4 : 0);
    // The encryption phases last key 54 only when they have bytes and encryption is on.
    QCOMPARE(event.last()->duration(), (encryption == 1.0 && payload > 0) ? 667 : 0);
    qDeleteAll(event);
}

void tst_CurrentModel::calibrationStartsEvents()
{
    // With key 142 set to 1, events are expected to start with a 20000 µs calibration phase ahead
    // of Pre.
    ParameterTable::instance()->setValue(142, 1);
    ProbeModel probe;
    const QList<CurrentModelEntry *> event = probe.connectionEventPhases(0, 0);
    QCOMPARE(phaseToken(event.first()), QStringLiteral("Cal"));
    QCOMPARE(event.first()->duration(), 20000);
    qDeleteAll(event);

    // The advertising model's first phase is also the calibration phase.
    std::unique_ptr<CurrentModel> advertising(CurrentModelFactory::create(ModelAdvertising));
    QCOMPARE(phaseToken(advertising->sequences().first().phases.first()), QStringLiteral("Cal"));

    // The engine's connection event is built with no requests and 1000 µs elapsed.
    SimulatorModel simulatorModel;
    simulatorModel.buildConnectionEvent({}, 1000);
    QCOMPARE(phaseToken(simulatorModel.sequences().first().phases.first()), QStringLiteral("Cal"));

    // The wake-up events never calibrate; 0.9 truncates to no calibration.
    SlaveLatencyWakeupEvent slept;
    // Both wake-up kinds start with Pre even while calibration is on.
    slept.createSequences();
    ApplicationLatencyWakeupEvent wakeup;
    wakeup.buildWakeup(1000);
    QCOMPARE(phaseToken(slept.sequences().first().phases.first()), QStringLiteral("Pre"));
    QCOMPARE(phaseToken(wakeup.sequences().first().phases.first()), QStringLiteral("Pre"));
    // Setting 0.9 and rebuilding removes the calibration phase, so the check is on the integer
    // part of the value.
    ParameterTable::instance()->setValue(142, 0.9);
    simulatorModel.buildConnectionEvent({}, 1000);
    QCOMPARE(phaseToken(simulatorModel.sequences().first().phases.first()), QStringLiteral("Pre"));
}

void tst_CurrentModel::builders()
{
    ProbeModel probe;
    // Built directly, the command and event phase lists must render to the same tokens as the cmd
    // and evt helpers.
    const QList<CurrentModelEntry *> command = probe.wpiCommandPhases(9, 33);
    const QList<CurrentModelEntry *> event = probe.wpiEventPhases(5);
    QCOMPARE(phaseTokens(command), cmd(9, 33));
    QCOMPARE(phaseTokens(event), evt(5));
    // 72 = 8 × 9: the second phase of the 9-byte command is its byte-dependent part, at 8 µs per
    // byte, as in the 8 × 3 of sumsOverSequences.
    QCOMPARE(command.at(1)->duration(), 72);
    // prefixPhaseNames is static and renames the phases in place: the prefix and a space come
    // before each existing name.
    ProbeModel::prefixPhaseNames(event, QStringLiteral("Sending Wpi Event"));
    QCOMPARE(event.at(0)->name(), QStringLiteral("Sending Wpi Event Host processing"));
    QCOMPARE(event.at(1)->name(), QStringLiteral("Sending Wpi Event SPI transmission"));
    // A clone keeps the prefixed name rather than the kind's default name.
    const std::unique_ptr<CurrentModelEntry> clone(event.at(1)->clone());
    QCOMPARE(clone->name(), QStringLiteral("Sending Wpi Event SPI transmission"));
    qDeleteAll(command);
    qDeleteAll(event);
}

void tst_CurrentModel::connectionEventOfServedRequests_data()
{
    QTest::addColumn<int>("served");
    QTest::addColumn<QString>("phases");
    QTest::addColumn<QString>("description");

    const QString start = "Pre Standby:1250 Ramp RxS WW ";
    // Without requests the event keeps its default description and ends with 200 µs of host
    // processing.
    QTest::newRow("none") << 0 << start + "Rx[0] Tifs TxS Tx[0] Ctrl[0] Enc[0] Enc[0] HP:200"
                          << "Connection event with no payload.";
    // Request 1 receives 1 byte and sends 11: Ctrl gets 1 + 11 = 12, the Enc phases get 11 and 1,
    // its 10 µs host phase takes the place of HP:200, and the description is empty.
    QTest::newRow("one") << 1 << start + "Rx[1] Tifs TxS Tx[11] Ctrl[12] Enc[11] Enc[1] HP:10"
                         << "";
    // Ctrl is (1 + 2 + 3) + (11 + 12 + 13) = 42; the Enc phases get the sent total 36 and the
    // received total 6; only request 1's 10 µs host phase is added.
    QTest::newRow("three: groups joined by T_IFS, first request's phases only")
            << 3
            << start
                       + "Rx[1] Tifs TxS Tx[11] Tifs TxS Rx[2] Tifs TxS Tx[12] Tifs TxS Rx[3] Tifs "
                         "TxS Tx[13] "
                         "Ctrl[42] Enc[36] Enc[6] HP:10"
            << "";
}

void tst_CurrentModel::connectionEventOfServedRequests()
{
    QFETCH(int, served);
    QFETCH(QString, phases);
    QFETCH(QString, description);

    // The shared pointers keep the requests alive after the call, so the test can check that their
    // phase lists were emptied.
    QList<std::shared_ptr<ModelRequest>> requests;
    QList<ModelRequest *> pointers;
    for (int i = 1; i <= served; ++i) {
        // Request i passes its host phases, i and 10 + i, which give the byte counts seen in the
        // Rx and Tx tokens.
        requests.append(std::make_shared<ModelRequest>(hostPhases(QString("request %1").arg(i)), i,
                                                       10 + i));
        pointers.append(requests.last().get());
    }
    SimulatorModel model;
    // 1000000 µs since the chip last listened, which sets the window-widening length checked
    // below.
    model.buildConnectionEvent(pointers, 1000000);
    QCOMPARE(model.sequences().size(), 1);
    QCOMPARE(phaseTokens(model.sequences().first().phases), phases);
    QCOMPARE(model.sequences().first().description, description);
    if (served > 0)
        QCOMPARE(model.sequences().first().phases.last()->name(), QStringLiteral("request 1"));
    // Every request's phases left it: the first's into the event, the others deleted.
    for (const auto &request : requests)
        QVERIFY(request->phases.isEmpty());
    // Window widening over the µs since the chip last listened: 20 ppm of 1 s.
    QCOMPARE(model.sequences().first().phases.at(4)->duration(), 20);

    // The next event replaces the phases of the last one.
    model.buildConnectionEvent({}, 0);
    // A later build with no requests and 0 µs elapsed still leaves exactly one sequence.
    QCOMPARE(model.sequences().size(), 1);
}

void tst_CurrentModel::wakeupEvents()
{
    SlaveLatencyWakeupEvent slept;
    // The slave-latency wake-up needs no arguments: Pre, 1250 µs standby, and 244 µs of host
    // processing.
    slept.createSequences();
    QCOMPARE(textsOf(slept),
             (SequenceTexts{{true, 0, "Wakeup on empty event", "Pre Standby:1250 HP:244"}}));

    ApplicationLatencyWakeupEvent wakeup;
    // 3000000 µs elapsed widens the window to 60 µs, 20 ppm of 3 s; after Pre, Standby, Ramp and
    // RxS it is the fifth phase.
    wakeup.buildWakeup(3000000);
    QCOMPARE(textsOf(wakeup), (SequenceTexts{{true, 0, "Applicatin latency wakeup",
                                              "Pre Standby:1250 Ramp RxS WW HP:245"}}));
    QCOMPARE(wakeup.sequences().first().phases.at(4)->duration(), 60);
    // Rebuilding for 1 s replaces the single sequence and shortens the widening to 20 µs.
    wakeup.buildWakeup(1000000);
    QCOMPARE(wakeup.sequences().size(), 1);
    QCOMPARE(wakeup.sequences().first().phases.at(4)->duration(), 20);
}

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_CurrentModel)
#include "tst_currentmodel.moc"
