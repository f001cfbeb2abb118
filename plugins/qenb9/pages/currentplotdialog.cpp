/*
 * Draws one of three current-versus-time plots in a modal dialog through PlotStrip: either a model
 * made fresh by CurrentModelFactory, or a SimulatorPlotClass over the PhaseWindow part of the
 * phases handed in by setSimulatedPhases. The combo box's index chooses which. replot() and keys
 * pressed in the dialog draw the chosen one again, and plotModel deletes each model once drawn,
 * except the pipe model.
 */
#include "currentplotdialog.h"
#include "ui_currentplotdialog.h"

#include <currentmodel.h>
#include <currentmodelfactory.h>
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

} // namespace

CurrentPlotDialog::CurrentPlotDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::CurrentPlotDialog)
{
    m_ui->setupUi(this);
    m_plots.setPlace(this, m_ui->graphLayout, m_ui->plotType);
    setWindowTitle(tr("Current Consumption Plot"));
    m_ui->plotType->setText(QString());

    // Triggered by the platform's help key; openHelp does nothing.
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
    // The pipe model is the only model the dialog keeps, since plotModel deletes the others.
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
        // Nothing is drawn while no pipe model is set.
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
        qDebug().noquote() << QStringLiteral("start: %1 endOfPlot: %2").arg(m_window.start()).arg(m_window.end());
        // Plots only the windowed part of the phases, and keyPressEvent moves that window.
        plotModel(new SimulatorPlotClass(m_window.part(m_simulatedPhases)));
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
    // Drawn first and deleted after, so the model still exists while its plots are made.
    m_plots.show(*model, PlotMode);
    if (model != m_pipeModel)
        delete model;
}

void CurrentPlotDialog::keyPressEvent(QKeyEvent *event)
{
    // The base class handles the key first (Escape closes), and the event is accepted so it goes
    // no further. Only with "Plot from sim" chosen does a key move the window and redraw.
    QDialog::keyPressEvent(event);
    event->accept();
    if (m_ui->thingToPlotComboBox->currentIndex() != PlotFromSim)
        return;

    m_window.applyKey(event->key());
    plotThingSelectedFromComboBox(PlotFromSim);
}
