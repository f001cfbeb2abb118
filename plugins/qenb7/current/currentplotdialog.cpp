/*
 * Plots the current profile of one thing at a time: a pipe or local read clicked in a tree, an
 * empty connection event, an advertising event, or a window of the last run's timeline. Each
 * choice becomes a CurrentModel drawn by plots.show. The clicked item's model is kept in itemPlot
 * so that choosing the pipe item again redraws it, while every other model is deleted once drawn.
 * The timeline stays alive through the owner passed to setTimeline, and keys move its window while
 * it is shown.
 */
#include "currentplotdialog.h"
#include "ui_currentplotdialog.h"

#include "currentapplication.h"
#include "currentcharacteristicadapter.h"
#include "currentpipeadapter.h"

#include "attributeserver.h"
#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "characteristic.h"
#include "characteristicinstance.h"
#include "hardwaresettings.h"
#include "pipe.h"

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

// The tree model's current-consumption mode.
constexpr bool CurrentConsumptionMode = true;

// 0 when the instance or its characteristic is missing, so the payload size is then 0.
int maxDataLength(const CharacteristicInstance *instance)
{
    return instance && instance->characteristic() ? instance->characteristic()->maxDataLength() : 0;
}

} // namespace

CurrentPlotDialog::CurrentPlotDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_CurrentPlotDialog)
{
    ui->setupUi(this);
    plots.setPlace(this, ui->graphLayout, ui->plotType);
    setWindowTitle(tr("Current Consumption Plot"));

    AttributeServer *profile = AttributeServer::instance();
    // Both models are built on the profile's current-consumption adapters for the local and remote
    // side.
    localModel = new AttributeServerModel(dynamic_cast<AttributeServerAdapter *>(profile->localCurrentAdapter()),
                                          CurrentConsumptionMode);
    remoteModel = new AttributeServerModel(
            dynamic_cast<AttributeServerAdapter *>(profile->remoteCurrentAdapter()), CurrentConsumptionMode);
    ui->treeViewLocal->setModel(localModel);
    ui->treeViewRemote->setModel(remoteModel);
    ui->plotType->setText(QString());

    auto *help = new QAction(tr("Help"), this);
    help->setShortcut(QKeySequence::HelpContents);
    addAction(help);
    connect(help, &QAction::triggered, this, &CurrentPlotDialog::openHelp);

    for (QTreeView *view : {ui->treeViewLocal, ui->treeViewRemote}) {
        view->setAlternatingRowColors(true);
        // Only the "Attribute" column.
        for (int column = 1; column <= 3; ++column)
            view->setColumnHidden(column, true);
        // The user cannot fold or unfold rows: expandTreeView sets the expansion after each model
        // reset.
        view->setItemsExpandable(false);
        connect(view, &QTreeView::clicked, this, &CurrentPlotDialog::plotItemWithIndex);
    }
    for (AttributeServerModel *model : {localModel, remoteModel})
        connect(model, &QAbstractItemModel::modelReset, this, &CurrentPlotDialog::expandTreeView);
    connect(ui->thingToPlotComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurrentPlotDialog::plotThingSelectedFromComboBox);

    expandTreeView();
    // Already the current item: nothing is drawn yet.
    ui->thingToPlotComboBox->setCurrentIndex(PlotPipe);
}

CurrentPlotDialog::~CurrentPlotDialog()
{
    // The views go after this destructor: they must not ask the models.
    ui->treeViewLocal->setModel(nullptr);
    ui->treeViewRemote->setModel(nullptr);
    delete ui;
    delete localModel;
    delete remoteModel;
    // Only itemPlot is owned here: plotSource has already deleted every other model.
    delete itemPlot;
}

void CurrentPlotDialog::setTimeline(const QList<CurrentModelEntry *> &phases, std::shared_ptr<const void> owner)
{
    // The new owner is taken before the old one is let go: both may be the
    // same simulator.
    timeline = phases;
    timelineOwner = std::move(owner);
}

void CurrentPlotDialog::replot()
{
    plotThingSelectedFromComboBox(ui->thingToPlotComboBox->currentIndex());
}

void CurrentPlotDialog::expandTreeView()
{
    // Resetting drops the views' indexes and expansion state before they are expanded again.
    ui->treeViewLocal->reset();
    ui->treeViewRemote->reset();
    ui->treeViewLocal->expandToDepth(2);
    ui->treeViewRemote->expandToDepth(2);
}

void CurrentPlotDialog::plotThingSelectedFromComboBox(int index)
{
    switch (index) {
    case PlotPipe:
        if (itemPlot)
            plotSource(itemPlot);
        break;
    case PlotEmptyConnectionEvent:
        // A fresh model each time; plotSource deletes it after drawing.
        plotSource(CurrentModelFactory::create(ModelConnection));
        break;
    case PlotAdvertisingEvent:
        plotSource(CurrentModelFactory::create(ModelAdvertising));
        break;
    case PlotFromSim:
        qDebug().noquote() << QStringLiteral("start: %1 endOfPlot: %2").arg(window.start()).arg(window.end());
        // Only the part of the timeline inside the window is plotted; keyPressEvent moves the
        // window.
        plotSource(new SimulatorPlotClass(window.part(timeline)));
        break;
    default:
        break;
    }
}

void CurrentPlotDialog::plotItemWithIndex(const QModelIndex &index)
{
    // If the index really changes, this first redraws the previous item through
    // currentIndexChanged.
    ui->thingToPlotComboBox->setCurrentIndex(PlotPipe);
    const auto *model = qobject_cast<const AttributeServerModel *>(index.model());
    if (!model)
        return;
    ItemAdapter *adapter = model->adapterFor(index);

    CurrentModel *source = nullptr;
    int size = 0;
    if (auto *characteristic = dynamic_cast<CurrentCharacteristicAdapter *>(adapter)) {
        const CharacteristicInstance *instance = characteristic->characteristicInstance();
        // A remote characteristic has no read model, so clicking it leaves the plot as it is.
        if (!instance->local)
            return;
        source = CurrentModelFactory::create(ModelReadLocal);
        size = maxDataLength(instance);
    } else if (dynamic_cast<CurrentPipeAdapter *>(adapter)) {
        // The row reports its pipe number, for example 5 for "(5) …", and the pipe is looked up by
        // it.
        const Pipe pipe = Pipe::pipeByNumber(index.data(ItemAdapter::PipeNumbersRole).toInt());
        const int kind = CurrentApplication::processKindForPipe(pipe);
        // A pipe that no process models (kind -1) draws nothing.
        if (kind < 0)
            return;
        source = CurrentModelFactory::create(kind);
        size = maxDataLength(pipe.characteristicInstance());
    }
    if (!source)
        return;

    source->setPayloadSize(size);
    // The previous item model is replaced only once a new one exists.
    delete itemPlot;
    itemPlot = source;
    plotSource(itemPlot);
}

void CurrentPlotDialog::openHelp()
{
    // No help page for the plot yet.
}

void CurrentPlotDialog::plotSource(CurrentModel *source)
{
    plots.show(*source, HardwareSettings::instance()->dcDcConverter == 1 ? 0 : 1);
    // itemPlot stays for later redraws.
    if (source != itemPlot)
        delete source;
}

void CurrentPlotDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    // Accepted even after the base handler, so the key does not go on to the parent.
    event->accept();
    if (ui->thingToPlotComboBox->currentIndex() != PlotFromSim)
        return;
    // Keys move the window only while the simulation timeline is shown, and each move redraws it.
    window.applyKey(event->key());
    plotThingSelectedFromComboBox(PlotFromSim);
}
