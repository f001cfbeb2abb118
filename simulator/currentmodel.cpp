/*
 * Holds one simulated process as a list of sequences, each an ordered list of phases the process
 * owns, and derives durations, charges per category, clones and plot spans from them on demand.
 * Derived processes fill the list in createSequences, mostly through createEntry, the wpi helpers
 * and appendSequence. setPayloadSize throws the list away and builds it anew. Every figure is read
 * from the phases when asked, so results follow the ParameterTable as it is at that moment. The
 * stop flag and the handshake object are shared with the simulator thread: prepareRun replaces the
 * handshake before a run, and requestStop sets the flag and then stops the current handshake.
 */
#include "currentmodel.h"

#include "currentmodelentry.h"
#include "modelhandshake.h"
#include "parametertable.h"
#include "truncation.h"

#include <QCoreApplication>

#include <cmath>


CurrentModel::CurrentModel()
    : m_parameters(ParameterTable::instance())
    , m_handshake(new ModelHandshake)
{
}

CurrentModel::~CurrentModel()
{
    // Phases are held as raw pointers, so they are deleted here before the list itself is
    // destroyed; the handshake goes after them.
    deleteAllPhases();
    delete m_handshake;
}

int CurrentModel::payloadSize() const
{
    return m_payloadBytes;
}

void CurrentModel::setPayloadSize(int bytes)
{
    m_payloadBytes = bytes;
    // Rebuilding at once keeps every phase that depends on the payload in step with it; pointers
    // to the old phases dangle after this call.
    rebuildSequences();
}

qint64 CurrentModel::period() const
{
    return m_period;
}

void CurrentModel::setPeriod(qint64 us)
{
    m_period = us;
}

quint64 CurrentModel::startOffset() const
{
    return m_startOffset;
}

void CurrentModel::setStartOffset(quint64 us)
{
    m_startOffset = us;
}

void CurrentModel::prepareRun()
{
    m_stopRequested.store(false, std::memory_order_release);
    // Any handshake pointer taken before this call dangles afterwards, so the thread must not be
    // running while it is replaced.
    delete m_handshake;
    m_handshake = new ModelHandshake;
}

void CurrentModel::setSimulator(CurrentConsumptionSimulator *simulator)
{
    m_simulator = simulator;
}

CurrentConsumptionSimulator *CurrentModel::simulator() const
{
    return m_simulator;
}

ModelHandshake *CurrentModel::handshake() const
{
    return m_handshake;
}

void CurrentModel::requestStop()
{
    m_stopRequested.store(true, std::memory_order_release);
    // The flag is set before the handshake is stopped, so a process that checks isStopRequested
    // after it resumes finds it set; the release store pairs with the acquire load below.
    m_handshake->stop();
}

bool CurrentModel::isStopRequested() const
{
    return m_stopRequested.load(std::memory_order_acquire);
}

void CurrentModel::createSequences()
{
}

void CurrentModel::rebuildSequences()
{
    // The order matters: clear only drops the pointers, so they are freed first. createSequences
    // is virtual, so a derived process builds its own sequences here.
    deleteAllPhases();
    m_sequences.clear();
    createSequences();
}

void CurrentModel::deleteAllPhases()
{
    for (ModelSequence &sequence : m_sequences) {
        qDeleteAll(sequence.phases);
        sequence.phases.clear();
    }
}

const QList<ModelSequence> &CurrentModel::sequences() const
{
    return m_sequences;
}

QString CurrentModel::sequenceDescription(int index) const
{
    return m_sequences.at(index).description;
}

int CurrentModel::phaseListDuration(const QList<CurrentModelEntry *> &phases)
{
    int sum = 0;
    // A stored-length phase that never had setDuration called adds -1 to this sum.
    for (const CurrentModelEntry *phase : phases)
        sum += phase->duration();
    return sum;
}

int CurrentModel::totalDuration() const
{
    int sum = 0;
    for (const ModelSequence &sequence : m_sequences)
        sum += phaseListDuration(sequence.phases);
    return sum;
}

double CurrentModel::chargeOfCategory(int mode, int category) const
{
    double sum = 0;
    for (const ModelSequence &sequence : m_sequences) {
        for (const CurrentModelEntry *phase : sequence.phases) {
            // Category 5 matches no phase category, so here it acts as match-all; this is how
            // totalCharge gets its sum.
            if (category == 5 || phase->category() == category)
                sum += phase->charge(mode);
        }
    }
    return sum;
}

double CurrentModel::totalCharge(int mode) const
{
    return chargeOfCategory(mode, 5);
}

void CurrentModel::addChargeByCategory(int mode, QVector<double> *result) const
{
    // result must already hold an element for each category used (0 to 4). Values are added to
    // what is there, not reset, so charges from several processes can build up in one vector.
    for (const ModelSequence &sequence : m_sequences) {
        for (const CurrentModelEntry *phase : sequence.phases)
            (*result)[phase->category()] += phase->charge(mode);
    }
}

QList<CurrentModelEntry *> CurrentModel::clonePhases() const
{
    QList<CurrentModelEntry *> clones;
    for (const ModelSequence &sequence : m_sequences) {
        for (const CurrentModelEntry *phase : sequence.phases)
            clones.append(phase->clone());
    }
    return clones;
}

QList<PhaseSpanList> CurrentModel::plotSegments(int mode, bool onlyPlotted) const
{
    // Key 56 is in seconds; for example 0.03 gives a grid step of 30000 µs.
    const double intervalUs = m_parameters->value(56) * 1000000.0;
    QList<PhaseSpanList> result;
    double time = 0.0;
    for (const ModelSequence &sequence : m_sequences) {
        if (onlyPlotted && !sequence.plotted)
            continue;
        PhaseSpanList spans;
        const double start = time;
        double t = time;
        for (const CurrentModelEntry *phase : sequence.phases) {
            PhaseSpan span;
            span.sequenceStart = start;
            // All spans of one sequence share sequenceStart, and offset counts from it, so a plot
            // can place the whole sequence without summing the spans before it.
            span.offset = t - start;
            span.current = phase->current(mode);
            span.duration = phase->duration();
            span.description =
                    QCoreApplication::translate("CurrentModel",
                                                "<b>Current:</b> %1 \u00B5A, <b>Description:</b> %2 "
                                                "<b>Duration:</b> %3 \u00B5s ")
                            .arg(QString::number(span.current), phase->name(),
                                 QString::number(span.duration));
            spans.append(span);
            t += span.duration;
        }
        // A sequence with no phases leaves t at time but is still aligned below. It can push later
        // sequences forward even though it adds no list.
        time = t;
        // Without a connection interval there is nothing to align to (a
        // division by it would put every later sequence at infinity).
        double grid = 0.0;
        if (sequence.alignment == ModelSequence::AlignHalfInterval)
            grid = intervalUs * 0.5;
        else if (sequence.alignment == ModelSequence::AlignInterval)
            grid = intervalUs;
        if (grid > 0.0)
            time = std::ceil(time / grid) * grid;
        if (!spans.isEmpty())
            result.append(spans);
    }
    return result;
}

void CurrentModel::run()
{
}

CurrentModelEntry *CurrentModel::createEntry(int kind) const
{
    return m_entryFactory.create(kind);
}

CurrentModelEntry *CurrentModel::createEntry(int kind, int durationUs) const
{
    CurrentModelEntry *entry = m_entryFactory.create(kind);
    // kind must be a CurrentModelEntryType value, because the factory returns nullptr for any
    // other number.
    entry->setDuration(durationUs);
    return entry;
}

int CurrentModel::parameterInt(int key) const
{
    return truncatedToInt(m_parameters->value(key));
}

QList<CurrentModelEntry *> CurrentModel::wpiCommandPhases(int spiBytes, int closingUs) const
{
    CurrentModelEntry *spi = createEntry(EntrySpiClockData);
    // The SPI length is its per-byte time times this count; for example 10 bytes at key 53 = 8
    // give 80 µs.
    spi->setSize(spiBytes);
    // The order fixes the plot: host set-up of key-74 length, then the transfer, then the caller's
    // closing time. The caller owns all three new phases.
    return {createEntry(EntryHostProcessing, parameterInt(74)), spi,
            createEntry(EntryHostProcessing, closingUs)};
}

QList<CurrentModelEntry *> CurrentModel::wpiEventPhases(int spiBytes) const
{
    CurrentModelEntry *spi = createEntry(EntrySpiClockData);
    spi->setSize(spiBytes);
    // Keys 72 and 73 give the host time before and after the transfer.
    return {createEntry(EntryHostProcessing, parameterInt(72)), spi,
            createEntry(EntryHostProcessing, parameterInt(73))};
}

void CurrentModel::appendSequence(const QList<CurrentModelEntry *> &phases,
                                  const QString &description, int alignment, bool plotted)
{
    ModelSequence sequence;
    sequence.phases = phases;
    sequence.description = description;
    sequence.alignment = alignment;
    sequence.plotted = plotted;
    // The sequence now owns the phase pointers, and deleteAllPhases frees them.
    m_sequences.append(sequence);
}
