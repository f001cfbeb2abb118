#pragma once

#include "currentmodelentryfactory.h"
#include "modelsequence.h"
#include "phasespan.h"

#include <QList>
#include <QThread>
#include <QVector>

#include <atomic>

class CurrentConsumptionSimulator;
class ModelHandshake;
class ParameterTable;

// The process kinds, numbered as CurrentModelFactory::create takes them.
enum CurrentModelType {
    ModelAdvertising = 0,
    ModelConnection = 1,
    ModelRxLocalPipe = 2,
    ModelRxAckLocalPipe = 3,
    ModelRxAckAutoLocalPipe = 4,
    ModelSetLocalPipe = 5,
    ModelTxLocalPipe = 6,
    ModelTxAckLocalPipe = 7,
    ModelRxRemotePipe = 8,
    ModelRxAckRemotePipe = 9,
    ModelRxAckAutoRemotePipe = 10,
    ModelRxReqRemotePipe = 11,
    ModelTxRemotePipe = 12,
    ModelTxAckRemotePipe = 13,
    ModelReadLocal = 14,
    ModelSleep = 15,
    ModelTypeCount = 16
};

// A simulated process: one recurring activity of the chip and of the
// application processor that drives it. Its sequences (fixed phase lists,
// built by createSequences after construction and rebuilt when the payload
// changes) feed plots and the standalone averages; processes derived from
// ConnectionModel also run as a thread of their own during a simulation,
// taking turns with the simulator thread through their handshake.
class CurrentModel : public QThread
{
public:
    CurrentModel();
    // Deletes the phases of every sequence. The thread must have ended.
    ~CurrentModel() override;

    int payloadSize() const;
    // Stores the payload and rebuilds the sequences: phases taken from the
    // old sequences are gone (clonePhases copies stay valid).
    void setPayloadSize(int bytes);
    // µs between two transactions; 64 bits, as a period may be longer than
    // the 35 minutes an int holds.
    qint64 period() const;
    void setPeriod(qint64 us);
    quint64 startOffset() const;    // µs; 0: one period after the start
    void setStartOffset(quint64 us);

    // Before the simulator starts the thread for a run: no stop requested,
    // a fresh handshake.
    void prepareRun();
    void setSimulator(CurrentConsumptionSimulator *simulator);
    CurrentConsumptionSimulator *simulator() const;
    ModelHandshake *handshake() const;

    // Any thread: the process leaves at its next resumption.
    virtual void requestStop();
    bool isStopRequested() const;

    // Builds the sequences; the base builds none.
    virtual void createSequences();
    void rebuildSequences();
    void deleteAllPhases();

    const QList<ModelSequence> &sequences() const;
    QString sequenceDescription(int index) const;
    static int phaseListDuration(const QList<CurrentModelEntry *> &phases);
    int totalDuration() const;
    // Charge (µA·s) of the phases of one category over all sequences;
    // category 5 sums every phase.
    double chargeOfCategory(int mode, int category) const;
    double totalCharge(int mode) const;
    // Adds each phase's charge to the element of its category.
    void addChargeByCategory(int mode, QVector<double> *result) const;
    // Clones of every phase, in sequence and phase order; the caller owns them.
    QList<CurrentModelEntry *> clonePhases() const;
    // The sequences as spans on one time line, one list per sequence that
    // has phases (with onlyPlotted, per plotted sequence; a sequence left
    // out takes no time). Each sequence starts where the previous one
    // ended, moved up to the next half or whole connection interval (key
    // 56) when the previous one's alignment asks for it. Currents are those
    // of mode (0 DC/DC on, 1 off). Reads the phases once: the spans stay
    // valid when the process or its phases are gone.
    QList<PhaseSpanList> plotSegments(int mode, bool onlyPlotted) const;

protected:
    // Never runs as a thread: does nothing.
    void run() override;

    CurrentModelEntry *createEntry(int kind) const;
    // A phase with a stored length (HostProcessing, Standby, Idle, Sleep).
    CurrentModelEntry *createEntry(int kind, int durationUs) const;
    // µs of a parameter key, truncated toward zero.
    int parameterInt(int key) const;
    // A command from the application processor to the chip over SPI.
    QList<CurrentModelEntry *> wpiCommandPhases(int spiBytes, int closingUs) const;
    // An event from the chip to the application processor over SPI.
    QList<CurrentModelEntry *> wpiEventPhases(int spiBytes) const;
    void appendSequence(const QList<CurrentModelEntry *> &phases, const QString &description,
                        int alignment = ModelSequence::AlignNone, bool plotted = true);

    QList<ModelSequence> m_sequences;
    ParameterTable *m_parameters;
    CurrentConsumptionSimulator *m_simulator = nullptr;

private:
    int m_payloadBytes = 0;
    qint64 m_period = 0;
    quint64 m_startOffset = 0;
    ModelHandshake *m_handshake;
    CurrentModelEntryFactory m_entryFactory;
    // Written by the simulator while the process may run.
    std::atomic<bool> m_stopRequested{false};
};
