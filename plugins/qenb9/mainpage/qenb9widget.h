#pragma once

#include "basewidget.h"
#include "ftdiportreset.h"

#include <QItemSelection>
#include <QModelIndex>
#include <QPointer>

class GenerateConfiguration;
class QComboBox;
class QenB9Wizard;

namespace Ui {
class QenB9widget;
}

// The QenB9 configuration page, the one page of the qenb9 plug-in: the form
// of every setting of the one in-memory configuration (QenB9Data), bound to
// it editor by editor, with New, Open, Save and Save As of its XML file, the
// rules that keep related editors consistent, the setup wizard, the upload
// over a serial port, the binary configuration file, the production tool
// demonstration and folder, and the current-consumption tab.
//
// Made once by the plug-in's root and kept for the life of the process.
class QenB9Widget : public BaseWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showWizardOnLoad READ showWizardOnLoad WRITE setShowWizardOnLoad)

public:
    explicit QenB9Widget(QWidget *parent = nullptr);
    ~QenB9Widget() override;

    // Start the setup wizard when a page is built; one value for the process.
    static bool showWizardOnLoad();
    static void setShowWizardOnLoad(bool show);

    // Asks to save changes first (a cancel stops it), then loads the default
    // configuration. False when stopped.
    bool newConfiguration();
    // Asks to save changes first, then for a configuration file and loads
    // it. False when stopped or cancelled (nothing changes then); a file
    // that cannot be read as a configuration is reported and the
    // configuration stays as it was.
    bool open() override;
    bool save() override;
    bool saveAs() override;
    bool deleteWhenLeft() override;
    bool canSave() override;
    // 0 saved, 1 nothing to save or changes discarded, 2 cancel.
    int maybeSave() override;
    bool hidesLogView() override;
    QString helpPage() override;
    QString title() override;

    // Shows the current configuration in every editor.
    void reloadForm();
    // Enabled while another pattern fits (at most 16).
    void updateAddPatternButton();

    // Generates the configuration and writes it to fileName, replacing the
    // file only once all of it is written. False when the generation failed
    // (its dialog was shown) or the file could not be written (a warning
    // was shown; an existing file stays as it was).
    bool writeConfigurationFile(const QString &fileName);
    // Copies the folder source into destination (made when missing, inside
    // an existing parent), recursively, replacing files of the same name.
    // Copies are writable by their owner. False at the first failure.
    static bool copyDirectory(const QString &source, const QString &destination);

    // The input-trigger items: "Not in use" 0, then per pin and input kind
    // "Input Pin <pin> - <kind>" with (pin - 1) * 100 + the kind.
    static void fillInputTriggerCombo(QComboBox *comboBox);

signals:
    // After every adjustment of the t1 and t2 limits.
    void minmaxValuesMightHaveChanged();

public slots:
    void boardUpdate() override;
    void addOutputPattern();
    void startWizard();
    void storeConfiguration();
    void copyProductionSourceCode();
    void uploadProductionTool();
    void selectAddedOutputPattern();
    void setActiveTab(int index);

private slots:
    void saveSettings();
    void adjustTimeLimits();
    void startUpload();
    void validatePPCPValues();
    void changeShownOutputPattern(const QItemSelection &selected);
    void changeShownOutputPattern(const QModelIndex &index);
    void runDelayedStartup();
    void resetHighDriveWarning();

private:
    void fillComboBoxes();
    // The page's report of a write that failed (not of a cancelled dialog).
    bool reportSave(bool saved);
    // Loads the configuration file (the defaults for an empty name) in place
    // of the current one; on failure the current one comes back.
    bool loadConfiguration(const QString &fileName);
    // The chip's command stream of the configuration, without a port.
    bool generateConfiguration(QByteArray *bytes);
    // True when the memory target is RAM or the user confirmed OTP; shows
    // the cancel box otherwise. text: the confirmation's text.
    bool confirmMemoryTarget(const QString &text, const QString &canceledTitle,
                             const QString &canceledText);
    bool otpSelected() const;
    // From the start of an upload until its result is shown. The transfer
    // runs beside the window, which goes on painting and taking input; the
    // wait cursor shows, and nothing that generates a configuration can be
    // started meanwhile.
    bool isUploading() const;
    // The end of an upload: the reset line released, the page back from busy,
    // and the success box when ok.
    void finishUpload(bool ok);
    // Ends an upload under way at once (the program closes, the page goes):
    // the transfer is cancelled, the reset line released, the page back from
    // busy, and the outcome written to the log.
    void cancelUpload();
    void setUploading(bool uploading);

    Ui::QenB9widget *ui;
    QString lastConfigurationFile;
    QString lastSourceFolder;
    QPointer<QenB9Wizard> wizard;
    QObject *highlightRule = nullptr;
    // The upload under way and the port whose reset line it pulsed.
    GenerateConfiguration *upload = nullptr;
    QString uploadPortName;
    FtdiPortReset::PortIdentity uploadPort;
    bool adjustingTimeLimits = false;

    static bool s_showWizardOnLoad;
};
