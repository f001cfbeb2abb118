#pragma once

#include "phasewindow.h"
#include "plotstrip.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>

#include <memory>

class AttributeServerModel;
class CurrentModel;
class CurrentModelEntry;
class Ui_CurrentPlotDialog;

// The modal "Current Consumption Plot" of the QenB7 current-consumption
// page: the current over time of the transaction of a pipe or of a local
// characteristic's read picked in the profile's trees, of an empty
// connection event, of an advertising event, or of a window of the phases
// the last simulation run executed; one plot per plotted sequence, side by
// side on one time scale. With "Plot from sim" chosen, W and Q move the
// window of phases later and earlier by five, + narrows and - widens it.
class CurrentPlotDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CurrentPlotDialog(QWidget *parent = nullptr);
    ~CurrentPlotDialog() override;

    // The phases of the last run for "Plot from sim". They belong to the
    // simulator that ran them; owner keeps it alive as long as the dialog
    // keeps the list, so a run that replaces the page's simulator meanwhile
    // never takes them away.
    void setTimeline(const QList<CurrentModelEntry *> &timeline, std::shared_ptr<const void> owner);

public slots:
    // Draws the chosen item again.
    void replot();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void plotItemWithIndex(const QModelIndex &index);
    void expandTreeView();
    void plotThingSelectedFromComboBox(int index);
    void openHelp();

private:
    // Replaces the plots on display by the source's plotted sequences;
    // deletes the source unless it is itemPlot.
    void plotSource(CurrentModel *source);

    AttributeServerModel *localModel = nullptr;
    AttributeServerModel *remoteModel = nullptr;
    Ui_CurrentPlotDialog *ui;
    PlotStrip plots;
    // The process of the tree item plotted last.
    CurrentModel *itemPlot = nullptr;
    QList<CurrentModelEntry *> timeline;
    std::shared_ptr<const void> timelineOwner;
    // The part of the timeline drawn "from sim".
    PhaseWindow window;
};
