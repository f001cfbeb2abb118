#pragma once

#include "phasewindow.h"
#include "plotstrip.h"

#include <QDialog>
#include <QList>

#include <memory>

class CurrentModel;
class CurrentModelEntry;

namespace Ui {
class CurrentPlotDialog;
}

// The modal "Current Consumption Plot" of the current-consumption page: the
// current over time of a fresh empty connection event, of an advertising
// event, or of a window of the phases the last simulation run executed,
// one plot per plotted sequence side by side on one time scale. With "Plot
// from sim" chosen, W and Q move the window of phases later and earlier by
// five, + narrows and - widens it by five at each end.
class CurrentPlotDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CurrentPlotDialog(QWidget *parent = nullptr);
    ~CurrentPlotDialog() override;

    // The phases of the last run for "Plot from sim". They belong to the
    // simulator that ran them; owner keeps it (or whatever holds them)
    // alive as long as the dialog keeps the list, so a run that replaces
    // the page's simulator meanwhile never takes them away.
    void setSimulatedPhases(const QList<CurrentModelEntry *> &phases,
                            std::shared_ptr<const void> owner);

public slots:
    // Draws the chosen item again.
    void replot();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void expandTreeView();
    void plotThingSelectedFromComboBox(int index);
    void openHelp();

private:
    // Replaces the plots on display by the model's plotted sequences;
    // deletes the model unless it is the pipe model.
    void plotModel(CurrentModel *model);

    Ui::CurrentPlotDialog *m_ui;
    PlotStrip m_plots;
    // The pipe drawn by the first item; nothing sets one in this plug-in.
    CurrentModel *m_pipeModel = nullptr;
    QList<CurrentModelEntry *> m_simulatedPhases;
    std::shared_ptr<const void> m_phasesOwner;
    // The part of the phases drawn "from sim".
    PhaseWindow m_window;
};
