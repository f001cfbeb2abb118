#include "currentplotdialog.h"
#include "ui_currentplotdialog.h"

#include <currentmodel.h>
#include <currentmodelfactory.h>
#include <plotwidget.h>
#include <simulatorplotclass.h>

#include <QAction>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The items of the combo box.
enum PlotItem { PlotPipe = 0, PlotEmptyConnectionEvent = 1, PlotAdvertisingEvent = 2, PlotFromSim = 3 };

// Plots show the chip with its DC/DC converter off.
constexpr int PlotMode = 1;

// Phases by which a key moves or resizes the window of simulated phases.
constexpr int WindowStep = 5;

} // namespace

CurrentPlotDialog::CurrentPlotDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::CurrentPlotDialog)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Current Consumption Plot"));
    m_ui->plotType->setText(QString());

    auto *help = new QAction(QStringLiteral("Help"), this);
    help->setShortcut(QKeySequence::HelpContents);
    addAction(help);
    connect(help, &QAction::triggered, this, &CurrentPlotDialog::openHelp);

    connect(m_ui->thingToPlotComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurrentPlotDialog::plotThingSelectedFromComboBox);
    expandTreeView();
    // Already the current item: nothing is drawn yet.
    m_ui->thingToPlotComboBox->setCurrentIndex(PlotPipe);
}

CurrentPlotDialog::~CurrentPlotDialog()
{
    delete m_ui;
    delete m_pipeModel;
}

void CurrentPlotDialog::setSimulatedPhases(const QList<CurrentModelEntry *> &phases,
                                           std::shared_ptr<const void> owner)
{
    // The new owner is taken before the old one is let go: both may be the
    // same simulator.
    m_simulatedPhases = phases;
    m_phasesOwner = std::move(owner);
}

void CurrentPlotDialog::replot()
{
    plotThingSelectedFromComboBox(m_ui->thingToPlotComboBox->currentIndex());
}

void CurrentPlotDialog::expandTreeView()
{
    m_ui->treeViewLocal->reset();
    m_ui->treeViewRemote->reset();
    m_ui->treeViewRemote->expandToDepth(2);
    m_ui->treeViewLocal->expandToDepth(2);
}

void CurrentPlotDialog::plotThingSelectedFromComboBox(int index)
{
    switch (index) {
    case PlotPipe:
        if (m_pipeModel)
            plotModel(m_pipeModel);
        break;
    case PlotEmptyConnectionEvent:
        plotModel(CurrentModelFactory::create(ModelConnection));
        break;
    case PlotAdvertisingEvent:
        plotModel(CurrentModelFactory::create(ModelAdvertising));
        break;
    case PlotFromSim:
        qDebug().noquote() << QStringLiteral("start: %1 endOfPlot: %2").arg(m_windowStart).arg(m_windowEnd);
        plotModel(new SimulatorPlotClass(
                m_simulatedPhases.mid(m_windowStart, m_windowEnd - m_windowStart)));
        break;
    default:
        break;
    }
}

void CurrentPlotDialog::openHelp()
{
    // This plug-in has no help page for the plot.
}

void CurrentPlotDialog::plotModel(CurrentModel *model)
{
    for (PlotWidget *widget : qAsConst(m_plotWidgets)) {
        m_ui->graphLayout->removeWidget(widget);
        delete widget;
    }
    m_plotWidgets.clear();

    const QList<PhaseSpanList> curves = model->plotSegments(PlotMode, true);
    // The sequence behind each curve: the plotted ones that have phases, as
    // plotSegments leaves out the others.
    QList<int> sequenceOfCurve;
    const QList<ModelSequence> &sequences = model->sequences();
    for (int i = 0; i < sequences.size(); ++i) {
        if (sequences.at(i).plotted && !sequences.at(i).phases.isEmpty())
            sequenceOfCurve.append(i);
    }

    // One time scale for all plots: up to the latest end of any curve.
    double end = 0;
    for (const PhaseSpanList &curve : curves)
        end = qMax(end, curve.last().offset + curve.last().duration);
    const int endUs = int(end);

    for (int i = 0; i < curves.size(); ++i) {
        auto *widget = new PlotWidget(this, PlotMode);
        connect(widget, &PlotWidget::mouseOverPlotDescription, m_ui->plotType, &QLabel::setText);
        widget->plotSegments(curves.at(i), false, model->sequenceDescription(sequenceOfCurve.at(i)),
                             endUs);
        m_ui->graphLayout->addWidget(widget);
        m_plotWidgets.append(widget);
    }

    if (model != m_pipeModel)
        delete model;
}

void CurrentPlotDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    event->accept();
    if (m_ui->thingToPlotComboBox->currentIndex() != PlotFromSim)
        return;

    switch (event->key()) {
    case Qt::Key_W:  // later
        m_windowStart += WindowStep;
        m_windowEnd += WindowStep;
        break;
    case Qt::Key_Q:  // earlier, never before the first phase
        if (m_windowStart >= WindowStep) {
            m_windowStart -= WindowStep;
            m_windowEnd -= WindowStep;
        }
        break;
    case Qt::Key_Plus:  // narrower
        m_windowStart += WindowStep;
        m_windowEnd -= WindowStep;
        break;
    case Qt::Key_Minus:  // wider
        m_windowStart -= WindowStep;
        m_windowEnd += WindowStep;
        break;
    default:
        break;
    }
    // At least one phase, none before the first.
    if (m_windowEnd <= m_windowStart)
        m_windowEnd = m_windowStart + 1;
    if (m_windowStart < 0)
        m_windowStart = 0;
    plotThingSelectedFromComboBox(PlotFromSim);
}
