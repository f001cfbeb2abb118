#pragma once

#include "qenb7globals.h"

#include "fadehighlight.h"
#include "timesplitcontrols.h"

#include <QTimer>
#include <QVector>
#include <QWidget>

class AttributeServerModel;
class CurrentConsumptionSimulator;
class CurrentPlotDialog;
class DeviceSetupWidget;
class ParameterConfiguration;
class Pipe;
class SimulationRunner;
class Ui_currentApplicationWidget;

// The "Current Consumption" tab of the QenB7 configuration page: estimates
// the average current and battery lifetime of the profile being edited with
// the current-consumption simulator, on a thread of its own. The user edits
// the intervals, the master clock accuracy, the application latency, the
// battery capacity and the split of time between advertising, connection
// and sleeping (kept in the process-wide CurrentInput, saved with the
// profile), and in two trees how often each pipe of the profile is used
// (kept in the profile). The chip settings come from the profile's GAP and
// hardware settings.
//
// Runs start only while `active` and not `loading`. Any number of changes
// during a run cost exactly one more run, started when the run ends with
// the inputs as they are then. Inputs read from a file are brought into
// the ranges of the page's editors; no pipe or read is simulated more often
// than once per connection interval, and the trees show each enabled row's
// period as a run uses it. A field or period cell the user only passes
// through (clicked into, left without an edit) stores nothing and starts no
// run.
class CurrentApplication : public QWidget
{
    Q_OBJECT

public:
    explicit CurrentApplication(QWidget *parent = nullptr);
    // Stops a run still going on and waits for it; then ends the
    // simulator's parameter table and the current-consumption input with the
    // page: the next page starts from their defaults.
    ~CurrentApplication() override;

    // The GAP tab, whose advertising packet length the estimate reads.
    void setDeviceSetupWidget(DeviceSetupWidget *widget);

    // The process kind that simulates the pipe (a ModelKind), -1 for a pipe
    // no process models (broadcast, or a type the side does not have).
    static int processKindForPipe(const Pipe &pipe);

    // While true (the page's inputs are being filled from the profile), the
    // page neither stores its inputs nor starts a run.
    bool loading = false;
    // Whether the page's tab is the current tab of the configuration page;
    // the configuration page writes it. While false no run starts.
    bool active = false;

signals:
    // After each result put on display as numbers.
    void currentConsumptionModelChanged();

public slots:
    // Expands both trees to the characteristics' pipes.
    void expandTreeView();
    // Fills the inputs from CurrentInput and the profile's settings, then
    // recalculates.
    void load();
    // QenB7_Bx and QenB7_Cx take the revision C parameter set, QenB7_Dx the
    // revision D set; during a run the new set waits for the next run.
    void onSetChipRevision(QenB7Globals::Device revision);

private slots:
    void storeAllValuesToDataObject();
    void requestRefreshInputAndRecalculate();
    void openShowPlotsDialog();
    void loadTimeDistribution();
    void storeNewSleepFromSlider(int position);
    void storeNewAdvertisingFromSlider(int position);
    void storeNewSleepFromLineEdit();
    void storeNewAdvertisingFrromLineEdit();
    void fadeoutColorOfUpdatedFields();
    void updateGuiConsumptionNumbers(QVector<double> result);

private:
    bool isDcDcEnabled() const;
    int windowLimitPpm() const;
    void addPipeProcesses(CurrentConsumptionSimulator *simulator);
    // Writes the parameter table for a run and adds the processes of the
    // pipes and reads; returns the mode.
    int writeParameters(CurrentConsumptionSimulator *simulator);
    void startFade();
    // The enabled rows of the trees show the periods a run uses, which
    // follow the connection interval.
    void refreshPeriodColumns();
    void setupWidgets();
    void setupTreeViews();

    void installConfiguration(ParameterConfiguration *configuration);

    // The highlight of the years label after each result.
    FadeHighlight fade;
    AttributeServerModel *localModel = nullptr;
    AttributeServerModel *remoteModel = nullptr;
    Ui_currentApplicationWidget *form = nullptr;
    DeviceSetupWidget *deviceSetupWidget = nullptr;
    CurrentPlotDialog *plotDialog = nullptr;
    QTimer fadeTimer;
    // The parameter set installed in the table, and one chosen during a run
    // that waits for the next run: the table is never changed while a run
    // reads it.
    ParameterConfiguration *configuration = nullptr;
    ParameterConfiguration *pendingConfiguration = nullptr;
    bool notEnoughShown = false;
    // The runs, their results on the result labels and the phases of the
    // run shown last.
    SimulationRunner *runner = nullptr;
    TimeSplitControls timeSplit;
};
