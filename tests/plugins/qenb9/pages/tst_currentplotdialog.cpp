// The QenB9 current plot dialog: its items, one plot per plotted sequence
// on a shared time span, the window of simulated phases moved and resized
// by keys (seen through its "start: … endOfPlot: …" debug line and the
// phases drawn), the hover text, and the phases kept alive by their owner.
#include "currentpagefixture.h"
#include "currentplotdialog.h"
#include "plotdialogtestsupport.h"

#include <configurationdx.h>
#include <currentmodel.h>
#include <currentmodelentries.h>
#include <currentmodelentryfactory.h>
#include <currentmodelfactory.h>
#include <parametertable.h>
#include <plotwidget.h>

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QTest>
#include <QTreeView>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <memory>

using namespace plotdialog;

// Every slot builds its own dialog; the only shared state is the configuration handed once to the
// ParameterTable singleton.
class tst_CurrentPlotDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshDialog();
    void modelItems_data();
    void modelItems();
    void eachChoiceReplacesThePlots();
    void windowKeys_data();
    void windowKeys();
    void keysWithAnotherItem();
    void windowPastTheEnd();
    void hoverShowsThePhase();
    void ownerKeepsThePhases();

private:
    // Its address is handed to the ParameterTable singleton, so it must live as long as the test
    // object, which spans every slot.
    ConfigurationDx m_parameters;
};

// Runs once before all slots; every dialog built later reads parameters through this
// configuration, with entry 56 set to 1.0.
void tst_CurrentPlotDialog::initTestCase()
{
    ParameterTable::instance()->setConfiguration(&m_parameters);
    ParameterTable::instance()->setValue(56, 1.0);
}

// A new dialog offers four items with the first selected, two empty attribute trees, and no plots.
void tst_CurrentPlotDialog::freshDialog()
{
    CurrentPlotDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Current Consumption Plot"));
    QCOMPARE(dialog.size(), QSize(1024, 726));
    auto *items = child<QComboBox>(&dialog, "thingToPlotComboBox");
    QStringList texts;
    for (int i = 0; i < items->count(); ++i)
        texts << items->itemText(i);
    QCOMPARE(texts, (QStringList{"Plot pipe selected below", "Plot empty connection event",
                                 "Plot Advertising packet", "Plot from sim"}));
    QCOMPARE(items->currentIndex(), 0);
    QCOMPARE(child<QLabel>(&dialog, "label")->text(), QStringLiteral("Local Attributes:"));
    QCOMPARE(child<QLabel>(&dialog, "label_2")->text(), QStringLiteral("Remote Attributes:"));
    for (const char *name : {"treeViewLocal", "treeViewRemote"}) {
        auto *tree = child<QTreeView>(&dialog, name);
        // A tree either has no model or has a model with no rows.
        QVERIFY(!tree->model() || tree->model()->rowCount() == 0);
        QVERIFY(!tree->showDropIndicator());
        QCOMPARE(tree->selectionBehavior(), QAbstractItemView::SelectItems);
    }
    // No pipe is ever set: the first item draws nothing.
    QCOMPARE(child<QLabel>(&dialog, "plotType")->text(), QString());
    QVERIFY(plots(dialog).isEmpty());
    // Replotting while the first item is selected still draws nothing.
    dialog.replot();
    QVERIFY(plots(dialog).isEmpty());

    // Help is there, on F1, and does nothing.
    QAction *help = nullptr;
    // The Help action is found by its text among the dialog's own actions; if several matched, the
    // last one would be kept.
    for (QAction *action : dialog.actions()) {
        if (action->text() == QLatin1String("Help"))
            help = action;
    }
    QVERIFY(help);
    // HelpContents is the platform's standard help key, F1 on common desktops.
    QCOMPARE(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
    help->trigger();
    QVERIFY(plots(dialog).isEmpty());
}

// item is the combo box index; kind is handed to CurrentModelFactory::create for the reference
// model.
void tst_CurrentPlotDialog::modelItems_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("kind");

    QTest::newRow("empty connection event") << 1 << int(ModelConnection);
    QTest::newRow("advertising event") << 2 << int(ModelAdvertising);
}

void tst_CurrentPlotDialog::modelItems()
{
    QFETCH(int, item);
    QFETCH(int, kind);

    // What a fresh process of the kind has to show.
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(kind));
    // descriptions are gathered in sequence order, only for sequences that are plotted and have
    // phases, and are matched by index against the dialog's plots.
    const QList<PhaseSpanList> curves = model->plotSegments(1, true);
    QStringList descriptions;
    QList<int> points;
    double end = 0;
    for (int i = 0; i < model->sequences().size(); ++i) {
        const ModelSequence &sequence = model->sequences().at(i);
        if (sequence.plotted && !sequence.phases.isEmpty())
            descriptions << sequence.description;
    }
    for (const PhaseSpanList &curve : curves) {
        // The expected span is the largest end among the last segments; each curve expects its
        // segment count plus one points, so 5 segments give 6.
        end = qMax(end, curve.last().offset + curve.last().duration);
        points << curve.size() + 1;
    }
    QVERIFY(!curves.isEmpty());

    CurrentPlotDialog dialog;
    choose(dialog, item);
    const QList<PlotWidget *> shown = plots(dialog);
    QCOMPARE(shown.size(), curves.size());
    for (int i = 0; i < shown.size(); ++i) {
        // Plots appear in graphLayout in the same order as the reference curves.
        QCOMPARE(child<QLayout>(&dialog, "graphLayout")->itemAt(i)->widget(), shown.at(i));
        QCOMPARE(description(shown.at(i)), descriptions.at(i));
        // One time span for all: up to the latest end of any sequence; a
        // shorter one idles to it.
        QCOMPARE(qwtPlot(shown.at(i))->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(int(end)));
        QVERIFY(!qwtPlot(shown.at(i))->axisEnabled(QwtPlot::yLeft));
        const int expected = points.at(i);
        // A curve may also have two points beyond the expected count, so 5 segments accept either
        // 6 or 8.
        QVERIFY(curvePoints(shown.at(i)) == expected || curvePoints(shown.at(i)) == expected + 2);
    }
}

// Each model item builds new plot widgets; none of those from the previous choice remain in
// graphLayout.
void tst_CurrentPlotDialog::eachChoiceReplacesThePlots()
{
    CurrentPlotDialog dialog;
    choose(dialog, 1);
    const QList<PlotWidget *> connection = plots(dialog);
    choose(dialog, 2);
    const QList<PlotWidget *> advertising = plots(dialog);
    QCOMPARE(child<QLayout>(&dialog, "graphLayout")->count(), advertising.size());
    for (PlotWidget *widget : advertising)
        QVERIFY(!connection.contains(widget));

    // The pipe item with no pipe leaves them.
    choose(dialog, 0);
    // The very same widget pointers stay in place.
    QCOMPARE(plots(dialog), advertising);
}

// The window starts at 0..120. Each W shifts it 5 later, and Q shifts it 5 back but not below 0.
// Each + moves start up and end down by 5, and - does the reverse, with start not below 0. Twelve
// + would make the ends meet at 60, so the window keeps one phase (60..61); one more + shifts it
// to 65..66.
void tst_CurrentPlotDialog::windowKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("W moves later") << "W" << 5 << 125;
    QTest::newRow("Q moves back") << "WQ" << 0 << 120;
    QTest::newRow("Q at the first phase") << "Q" << 0 << 120;
    QTest::newRow("+ five times narrows") << "+++++" << 25 << 95;
    QTest::newRow("- widens, not before the first phase") << "-" << 0 << 125;
    QTest::newRow("- after a move") << "WW-" << 5 << 135;
    QTest::newRow("twelve + leave one phase") << "++++++++++++" << 60 << 61;
    QTest::newRow("a further + moves that phase") << "+++++++++++++" << 65 << 66;
    QTest::newRow("other keys draw the same window") << "WA" << 5 << 125;
}

// The window is checked twice: once after choosing the simulated item, and once more only for the
// last key typed.
void tst_CurrentPlotDialog::windowKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, start);
    QFETCH(int, end);

    auto phases = std::make_shared<Phases>(200);
    CurrentPlotDialog dialog;
    dialog.setSimulatedPhases(phases->list, phases);
    expectWindow(0, 120);
    choose(dialog, 3);
    // A window of 0..120 gives 121 points, one more than its length.
    QCOMPARE(curvePoints(plots(dialog).first()), 121);

    for (int i = 0; i < keys.size(); ++i) {
        if (i == keys.size() - 1)
            expectWindow(start, end);
        QTest::keyClick(&dialog, keys.at(i).toLatin1());
    }
    const QList<PlotWidget *> shown = plots(dialog);
    QCOMPARE(shown.size(), 1);
    // For example, 5..125 gives 121 points.
    QCOMPARE(curvePoints(shown.first()), end - start + 1);
    // Hovering at x 0 shows the window's first phase. The trailing space after the number keeps
    // "Phase 6" from matching "Phase 60".
    shown.first()->updateLabel(0);
    QVERIFY(child<QLabel>(&dialog, "plotType")
                    ->text()
                    .contains(QStringLiteral("Phase %1 ").arg(start)));
}

// Window keys pressed while another item is selected change neither its plots nor the window:
// choosing the simulated item afterwards still shows 0..120.
void tst_CurrentPlotDialog::keysWithAnotherItem()
{
    auto phases = std::make_shared<Phases>(200);
    CurrentPlotDialog dialog;
    dialog.setSimulatedPhases(phases->list, phases);
    choose(dialog, 1);
    const QList<PlotWidget *> before = plots(dialog);
    for (char key : {'W', '+', '-', 'Q'})
        QTest::keyClick(&dialog, key);
    QCOMPARE(plots(dialog), before);

    expectWindow(0, 120);
    choose(dialog, 3);
}

// With 12 phases, the 0..120 window holds all of them and gives 13 points. Two W move its start to
// 10, leaving phases 10 and 11 and 3 points; a third W moves it to 15, past the last phase, so
// nothing is drawn.
void tst_CurrentPlotDialog::windowPastTheEnd()
{
    auto phases = std::make_shared<Phases>(12);
    CurrentPlotDialog dialog;
    dialog.setSimulatedPhases(phases->list, phases);
    choose(dialog, 3);
    QCOMPARE(curvePoints(plots(dialog).first()), 13);

    QTest::keyClick(&dialog, 'W');
    QTest::keyClick(&dialog, 'W');
    QCOMPARE(curvePoints(plots(dialog).first()), 3);
    expectWindow(15, 135);
    QTest::keyClick(&dialog, 'W');
    QVERIFY(plots(dialog).isEmpty());
    QCOMPARE(child<QLayout>(&dialog, "graphLayout")->count(), 0);
}

// With three phases, x 150 falls in phase 1, whose duration is 100 µs. QVERIFY2 prints the label
// text if the check fails.
void tst_CurrentPlotDialog::hoverShowsThePhase()
{
    auto phases = std::make_shared<Phases>(3);
    CurrentPlotDialog dialog;
    dialog.setSimulatedPhases(phases->list, phases);
    choose(dialog, 3);
    PlotWidget *plot = plots(dialog).first();
    plot->updateLabel(150);
    const QString text = child<QLabel>(&dialog, "plotType")->text();
    QVERIFY2(text.contains(QStringLiteral("<b>Description:</b> Phase 1 ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<b>Duration:</b> 100 \u00B5s")));
}

void tst_CurrentPlotDialog::ownerKeepsThePhases()
{
    auto phases = std::make_shared<Phases>(30);
    // The weak_ptr watches the phases without keeping them alive.
    const std::weak_ptr<Phases> watch = phases;
    {
        CurrentPlotDialog dialog;
        dialog.setSimulatedPhases(phases->list, phases);
        // Once the local reference is dropped, only the dialog keeps the phases alive.
        phases.reset();
        QVERIFY(!watch.expired());
        choose(dialog, 3);
        dialog.replot();
        QCOMPARE(curvePoints(plots(dialog).first()), 31);
        // A new list lets go of the old one.
        auto other = std::make_shared<Phases>(5);
        dialog.setSimulatedPhases(other->list, other);
        QVERIFY(watch.expired());
        dialog.replot();
        // The 5 new phases give 6 points.
        QCOMPARE(curvePoints(plots(dialog).first()), 6);
    }
}

QTEST_MAIN(tst_CurrentPlotDialog)
#include "tst_currentplotdialog.moc"
