// A process's sequences as plot spans: placement on one time line with the
// sequences' alignments, skipped sequences, the spans' values and hover
// texts; SimulatorPlotClass over phases it does not own.
#include "currentmodelfactory.h"
#include "plotphases.h"
#include "simulatorfixture.h"
#include "simulatorplotclass.h"

#include <QTest>

#include <memory>

namespace {

// A process whose sequences a test states as texts
// "<µs>+<µs>.../<alignment>[/hidden]": one HostProcessing phase per length,
// "-" for a sequence without phases.
class StatedProcess : public CurrentModel
{
public:
    // Fills m_texts in the initializer list before createSequences runs, so the sequences can be
    // built from the stated texts inside the constructor body.
    explicit StatedProcess(const QStringList &sequences)
        : m_texts(sequences)
    {
        createSequences();
    }

    void createSequences() override
    {
        // "1000+2200/2" gives two HostProcessing phases of 1000 and 2200 µs with alignment 2. A
        // missing alignment part reads as 0 through value() and toInt(), and only a third part
        // "hidden" marks the sequence unplotted.
        for (const QString &text : m_texts) {
            const QStringList parts = text.split(QLatin1Char('/'));
            QList<CurrentModelEntry *> phases;
            // "-" leaves the phase list empty, but the sequence is still appended so that its
            // alignment still moves the next sequence.
            if (parts.at(0) != QLatin1String("-")) {
                for (const QString &us : parts.at(0).split(QLatin1Char('+')))
                    phases.append(createEntry(EntryHostProcessing, us.toInt()));
            }
            // The whole stated text doubles as the sequence's description.
            appendSequence(phases, text, parts.value(1).toInt(),
                           parts.value(2) != QLatin1String("hidden"));
        }
    }

private:
    QStringList m_texts;
};

// Each span list as "<sequence start>:<offset>,<offset>...".
QStringList placement(const QList<PhaseSpanList> &lists)
{
    QStringList texts;
    for (const PhaseSpanList &spans : lists) {
        QStringList offsets;
        for (const PhaseSpan &span : spans) {
            // A list whose spans disagree on their sequence start collapses the result into one
            // error text, so the test's comparison fails.
            if (span.sequenceStart != spans.first().sequenceStart)
                return {QStringLiteral("spans of one list start apart")};
            // Offsets are printed with no decimals because the stated lengths are whole
            // microseconds.
            offsets.append(QString::number(span.offset, 'f', 0));
        }
        texts.append(QString::number(spans.first().sequenceStart, 'f', 0) + QLatin1Char(':')
                     + offsets.join(QLatin1Char(',')));
    }
    return texts;
}

// Each span as "<current>/<duration> <description>".
QStringList spanTexts(const QList<PhaseSpanList> &lists)
{
    QStringList texts;
    for (const PhaseSpanList &spans : lists) {
        for (const PhaseSpan &span : spans)
            texts.append(QStringLiteral("%1/%2 %3").arg(span.current).arg(span.duration).arg(
                    span.description));
    }
    return texts;
}

} // namespace

class tst_PlotSegments : public QObject, private SimulatorTestBase
{
    Q_OBJECT

private slots:
    void init();
    void placement_data();
    void placement();
    void spanValues_data();
    void spanValues();
    void unplottedSequenceOfAProcess();
    void plotClassOwnsItsPhases();
    void plotClassOutlivesTheRun();
};

void tst_PlotSegments::init()
{
    // Starts each test from an empty table. Key 17 is the span current for mode 0 and key 18 the
    // current for mode 1, as the spanValues rows show with 1500 and 2500.
    delete ParameterTable::instance();
    set(56, 1.0);  // connection interval 1 s
    set(17, 1500.0);
    set(18, 2500.0);
}

void tst_PlotSegments::placement_data()
{
    QTest::addColumn<double>("intervalS");
    QTest::addColumn<QStringList>("sequences");
    QTest::addColumn<bool>("onlyPlotted");
    QTest::addColumn<QStringList>("expected");

    // A sequence's alignment places the sequence after it. Here the first ends at 3200 µs, and
    // alignment 2 moves the second to the next whole interval, 1000000 µs.
    QTest::newRow("alignment 2: next whole interval")
            << 1.0 << QStringList{"3200/2", "100"} << true << QStringList{"0:0", "1000000:0"};
    QTest::newRow("alignment 1: next half interval")
            << 1.0 << QStringList{"3200/1", "100"} << true << QStringList{"0:0", "500000:0"};
    QTest::newRow("alignment 0: right after")
            << 1.0 << QStringList{"3200/0", "100+50"} << true << QStringList{"0:0", "3200:0,100"};
    QTest::newRow("an end on the grid stays")
            << 1.0 << QStringList{"500000/1", "100"} << true << QStringList{"0:0", "500000:0"};
    // The first sequence ends at 3200, and alignment 2 gives 1000000. The second ends at 1600000;
    // alignment 1 steps past 1500000 on the half-interval grid to 2000000.
    QTest::newRow("alignments follow each other")
            << 1.0 << QStringList{"1000+2200/2", "600000/1", "10"} << true
            << QStringList{"0:0,1000", "1000000:0", "2000000:0"};
    // 0.0075 s is 7500 µs. The sequence 4000 starting at 7500 ends at 11500, and the next multiple
    // of the 3750 half interval is 15000.
    QTest::newRow("other interval")
            << 0.0075 << QStringList{"3200/2", "4000/1", "10"} << true
            << QStringList{"0:0", "7500:0", "15000:0"};
    QTest::newRow("a hidden sequence takes no time")
            << 1.0 << QStringList{"3200", "5000/2/hidden", "100"} << true
            << QStringList{"0:0", "3200:0"};
    // Shown, the hidden sequence starts at 3200 and ends at 8200, and its alignment 2 then puts
    // the last sequence at 1000000.
    QTest::newRow("hidden sequences shown on request")
            << 1.0 << QStringList{"3200", "5000/2/hidden", "100"} << false
            << QStringList{"0:0", "3200:0", "1000000:0"};
    // The phaseless sequence gives no list but keeps its alignment 2, so the last sequence still
    // lands at 1000000.
    QTest::newRow("a sequence without phases gives no list")
            << 1.0 << QStringList{"3200", "-/2", "100"} << true
            << QStringList{"0:0", "1000000:0"};
    QTest::newRow("no sequences") << 1.0 << QStringList{} << true << QStringList{};
    // Without a connection interval there is no grid: the sequences follow
    // each other instead of landing at infinity.
    QTest::newRow("no connection interval")
            << 0.0 << QStringList{"3200/2", "100/1", "10"} << true
            << QStringList{"0:0", "3200:0", "3300:0"};
}

void tst_PlotSegments::placement()
{
    QFETCH(double, intervalS);
    QFETCH(QStringList, sequences);
    QFETCH(bool, onlyPlotted);
    QFETCH(QStringList, expected);

    set(56, intervalS);
    StatedProcess process(sequences);
    // The leading :: selects the free placement() helper over the test slot of the same name.
    QCOMPARE(::placement(process.plotSegments(0, onlyPlotted)), expected);
}

void tst_PlotSegments::spanValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("key17");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("mode 0: DC/DC on")
            << 0 << 1500.0
            << QStringList{"1500/10 " + stepText(1500, 10), "1500/250 " + stepText(1500, 250)};
    QTest::newRow("mode 1: DC/DC off")
            << 1 << 1500.0
            << QStringList{"2500/10 " + stepText(2500, 10), "2500/250 " + stepText(2500, 250)};
    QTest::newRow("six significant digits")
            << 0 << 1234.5678
            << QStringList{"1234.57/10 " + stepText(1234.57, 10),
                           "1234.57/250 " + stepText(1234.57, 250)};
}

void tst_PlotSegments::spanValues()
{
    QFETCH(int, mode);
    QFETCH(double, key17);
    QFETCH(QStringList, expected);

    set(17, key17);
    const QList<CurrentModelEntry *> phases = stepPhases({10, 250});
    SimulatorPlotClass process(phases);
    // The phases are deleted before the spans are read, so the expected texts depend on the plot
    // class holding the phase data itself.
    qDeleteAll(phases);
    QCOMPARE(spanTexts(process.plotSegments(mode, true)), expected);
}

// A SET pipe's second sequence is not plotted.
void tst_PlotSegments::unplottedSequenceOfAProcess()
{
    // The factory's model reads its phases from the parameter table, so a set must be installed
    // first.
    installCx();
    std::unique_ptr<CurrentModel> process(CurrentModelFactory::create(ModelSetLocalPipe));
    process->setPayloadSize(20);
    QCOMPARE(process->sequences().size(), 2);
    QVERIFY(!process->sequences().at(1).plotted);

    const QList<PhaseSpanList> plotted = process->plotSegments(0, true);
    const QList<PhaseSpanList> all = process->plotSegments(0, false);
    QCOMPARE(plotted.size(), 1);
    QCOMPARE(all.size(), 2);
    // Within each list the offsets run from 0 and add up the previous durations. Each current must
    // equal the phase's mode-0 current.
    for (int s = 0; s < all.size(); ++s) {
        const QList<CurrentModelEntry *> &phases = process->sequences().at(s).phases;
        QCOMPARE(all.at(s).size(), phases.size());
        double offset = 0;
        for (int i = 0; i < phases.size(); ++i) {
            const PhaseSpan &span = all.at(s).at(i);
            QCOMPARE(span.offset, offset);
            QCOMPARE(span.duration, phases.at(i)->duration());
            QCOMPARE(span.current, phases.at(i)->current(0));
            QVERIFY(span.description.contains(phases.at(i)->name()));
            offset += span.duration;
        }
    }
    // Leaving out unplotted sequences does not change the spans of the plotted one.
    QCOMPARE(spanTexts({plotted.first()}), spanTexts({all.first()}));
    // The hidden sequence follows the first at once (alignment 0).
    const PhaseSpan &last = all.first().last();
    QCOMPARE(all.at(1).first().sequenceStart, last.offset + last.duration);
}

void tst_PlotSegments::plotClassOwnsItsPhases()
{
    QList<CurrentModelEntry *> phases = stepPhases({10, 250, 40});
    SimulatorPlotClass process(phases);
    const QStringList before = spanTexts(process.plotSegments(0, true));
    qDeleteAll(phases);
    phases.clear();

    QCOMPARE(process.sequences().size(), 1);
    const ModelSequence &sequence = process.sequences().first();
    // The plot class forms a single sequence with no description, plotted and without alignment,
    // whatever phases it gets.
    QCOMPARE(sequence.description, QString());
    QVERIFY(sequence.plotted);
    QCOMPARE(sequence.alignment, int(ModelSequence::AlignNone));
    QCOMPARE(process.sequenceDescription(0), QString());
    QCOMPARE(before.size(), 3);
    QCOMPARE(spanTexts(process.plotSegments(0, true)), before);

    // A rebuild (payload) keeps the sequence whole.
    process.setPayloadSize(20);
    QCOMPARE(process.sequences().size(), 1);
    QCOMPARE(spanTexts(process.plotSegments(0, true)), before);

    // Even with no phases there is one sequence, but it yields no span list.
    SimulatorPlotClass empty({});
    QCOMPARE(empty.sequences().size(), 1);
    QVERIFY(empty.plotSegments(0, true).isEmpty());
}

// The plot dialogs show a window of a run's timeline: the plot process
// stays whole when the simulator that owned the phases is gone.
void tst_PlotSegments::plotClassOutlivesTheRun()
{
    installCx(0.01);
    auto *simulator = new TestSimulator;
    QVERIFY(!simulator->run(0).isEmpty());
    const QList<CurrentModelEntry *> timeline = simulator->timeline();
    QVERIFY(timeline.size() > 120);
    // A window of 120 timeline entries gives one span each. The entries stay owned by the
    // simulator, which is deleted below.
    SimulatorPlotClass window(timeline.mid(10, 120));
    const QStringList before = spanTexts(window.plotSegments(0, true));
    QCOMPARE(before.size(), 120);
    delete simulator;
    QCOMPARE(spanTexts(window.plotSegments(0, true)), before);
}

QTEST_GUILESS_MAIN(tst_PlotSegments)
#include "tst_plotsegments.moc"
