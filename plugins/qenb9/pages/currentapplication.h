#pragma once

#include "fadehighlight.h"
#include "timesplitcontrols.h"

#include <QTimer>
#include <QVector>
#include <QWidget>

class ConfigurationDx;
class CurrentConsumptionSimulator;
class CurrentPlotDialog;
class SimulationRunner;

namespace Ui {
class currentApplicationWidget;
}

// The current-consumption page of the QenB9 plug-in: estimates the average
// current and battery lifetime of the configuration being edited with the
// current-consumption simulator (chip revision D, DC/DC converter off), on
// a thread of its own. The user edits the connection and advertising
// intervals, the master clock accuracy, the battery capacity and how the
// time divides between advertising, connection and sleeping (kept in the
// process-wide CurrentInput record, which the configuration file stores);
// the local name, slave latency and TX power come from the configuration's
// general data.
//
// The page simulates only while `active` (its tab is the current one). A
// change during a run costs exactly one more run, started when the run ends,
// with the inputs as they are then. Inputs read from a file are brought into
// the ranges of the page's editors. A field the user only passes through
// (clicked into, left without an edit) stores nothing and starts no run.
class CurrentApplication : public QWidget
{
    Q_OBJECT

public:
    explicit CurrentApplication(QWidget *parent = nullptr);
    // Stops a run still going on and waits for it; deletes the CurrentInput
    // record and the parameter table, which the next user makes afresh.
    ~CurrentApplication() override;

    // Set by the main page while the current-consumption tab is the current
    // tab; runs start only then.
    bool active = false;

signals:
    // After each result put on display.
    void currentConsumptionModelChanged();

public slots:
    // Nothing to expand on this page.
    void expandTreeView();
    // Fills the editors from CurrentInput and the general data, then
    // recalculates.
    void load();

private slots:
    void storeAllValuesToDataObject();
    void requestRefreshInputAndRecalculate();
    // Shows the plot dialog modally; no control of the page opens it.
    void openShowPlotsDialog();
    void loadTimeDistribution();
    void storeNewSleepFromSlider(int position);
    void storeNewAdvertisingFromSlider(int position);
    void storeNewSleepFromLineEdit();
    void storeNewAdvertisingFrromLineEdit();
    void fadeoutColorOfUpdatedFields();
    void updateGuiConsumptionNumbers(QVector<double> result);

private:
    void setupControls();
    // Writes the parameter table for a run; returns the mode.
    int writeInput(CurrentConsumptionSimulator *simulator);
    void startFade();

    Ui::currentApplicationWidget *m_ui;
    // True while load() fills the editors: nothing is stored or run then.
    bool m_loading = false;
    CurrentPlotDialog *m_plotDialog = nullptr;
    QTimer m_fadeTimer;
    ConfigurationDx *m_parameterSet;
    // The last result was "not enough connection events" and was reported.
    bool m_notEnoughEventsReported = false;
    // The runs, their results on the result labels and the phases of the
    // run shown last.
    SimulationRunner *m_runner;
    // The highlight of the years label after each result.
    FadeHighlight m_fade;
    TimeSplitControls m_timeSplit;
};
