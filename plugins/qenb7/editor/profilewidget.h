#pragma once

#include "basewidget.h"
#include "qenb7globals.h"

#include <QString>

class AttributeServer;
class AttributeServerModel;
class DeviceSettings;
class HardwareSettings;
class QModelIndex;
class QPoint;
class QSettings;
class Services;
class ServicesModel;
class TemplateTransfer;
class Ui_ProfileWidget;

// The page "QenB7 Configuration": the QenB7's GATT profile with its GAP,
// security and hardware settings and the current-consumption estimate, each
// on a tab, the chip revision and setup id above them and the share of the
// chip's setup memory the profile fills below. The page edits the
// process-wide profile (AttributeServer) in place, loads and saves it as a
// profile file and generates the chip's setup sources from it.
//
// The plug-in root makes one page and keeps it for the whole run; the page
// owns the profile, the template libraries and the base UUID list and
// deletes them when it goes.
class ProfileWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit ProfileWidget(QWidget *parent = nullptr);
    ~ProfileWidget() override;

    // Asks for a profile file (after the unsaved-changes check) and loads it.
    bool open() override;
    // Writes the profile to its file, or asks for one when it has none.
    bool save() override;
    bool saveAs() override;
    bool deleteWhenLeft() override;
    void widgetLeft() override;
    bool canSave() override;
    // 0 saved, 1 nothing to save or changes discarded, 2 cancel. Anything
    // that keeps the check from comparing counts as a change.
    int maybeSave() override;
    bool hidesLogView() override;
    QString helpPage() override;
    QString title() override;

    // Source 0: the file fileName; source 1: the built-in default profile.
    // Refreshes every tab after a successful load. A failure is reported
    // (a box, or standard error when quiet) and changes nothing: the
    // profile, its file name and the tabs stay as they were. What a
    // successful load had to change is logged.
    bool loadProfile(int source, const QString &fileName);
    // Clears the profile and loads the built-in default profile.
    void newProfile();
    // The current profile file (empty: none); updates the title.
    void setFileName(const QString &fileName);
    // For the command line: no dialog at all from now on. Load errors and
    // generation errors go to standard error, a missing output folder is
    // not asked for, and no list of generated files is shown.
    void setQuiet();
    // Shows the profile's setup id and chip revision in the top row. The
    // tabs follow the revision shown; the profile keeps its own (a revision
    // B profile shows as revision C and stays B until the user picks one).
    void syncSetupControls();

    // Group "gattSetup".
    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);

    // The current profile file, empty while the profile has none.
    static QString xmlFile;
    // The folder last chosen for generated files (after Open: the opened
    // file's name).
    static QString headerFile;
    // The folder of template import and export.
    static QString fileImportExport;
    // Where the Open dialog starts while there is no current file, and the
    // generation folder dialog while there is no header folder.
    static QString startFolder;
    static const QString defaultProfile;

public slots:
    // Writes the setup header, the lock header and (versions 0 and 2) the
    // source file into outputFolder, or into a folder asked for when it is
    // empty. 0 done, 2 no folder, 3 command generation or a file failed,
    // 4 a setup step failed. The working folder never changes.
    int generateCode(const QString &outputFolder = QString(), int codeGenVersion = 0);
    // Shows (or, with no flag, hides) the profile's limit errors above the
    // profile tree.
    void showErrorMessage(QenB7Globals::ErrorsInAttributeServerModel errors);
    // Runs the base UUID editor over the shared base list; the list is
    // written when it closes.
    void edit128BitBaseUUIDs();
    // Template import and export through the remembered folder
    // fileImportExport (see TemplateTransfer).
    void importFiles();
    void exportFiles();

signals:
    void showStatusMessage(const QString &text, int milliseconds);
    void chipRevisionSelected(QenB7Globals::Device device);
    // The page was left: the plug-in's setup menu goes dark.
    void closeMenu();

private slots:
    // Service templates: the add button makes a user template through the
    // service dialog, a double click edits one (a predefined one read-only),
    // a right click offers Edit and Delete for user templates.
    void newService();
    void editService(const QModelIndex &index);
    void showServiceContextMenu(const QPoint &pos);
    // The profile tree: a double click opens the row's edit dialog, a right
    // click its context menu (the root's on no row).
    void editInstance(const QModelIndex &index);
    void showProfileViewContextMenu(const QPoint &pos);
    // Keeps a column of the profile tree at least as wide as its size hint
    // and tells the model the width its texts have.
    void headerResized(int section, int oldSize, int newSize);
    void storeSetupId(const QString &text);
    void storeSetupFormat(int index);
    void updateChipRevision(int index);
    void refreshSizeProgressBar();
    void refreshCurrentConsumptionNumbers(int tabIndex);

private:
    void setupForm();
    void setupViews();
    // The profile as the profile writer writes it, through a temporary
    // file; false when it could not be written or read back.
    bool writtenProfile(QByteArray *bytes);
    // Saves the profile into the file; a failure is shown with its cause.
    bool writeProfile(const QString &fileName);
    void reportLoadError(const QString &name, const QString &log);
    // What a successful load changed or took on trust (values bounded,
    // periods raised, an older format assumed): a line each in the log
    // view, or on standard error when quiet.
    void reportLoadNotes(const QString &name, const QString &log);

    Ui_ProfileWidget *ui = nullptr;
    // The top row is showing a loaded profile: the revision it shows reaches
    // the tabs but does not change the profile.
    bool showingLoadedProfile = false;
    Services *serviceLibrary = nullptr;
    AttributeServer *profile = nullptr;
    // The profile tree's model, over the profile's root row; owned.
    AttributeServerModel *profileModel = nullptr;
    // All templates of the service library, dragged onto the profile tree;
    // owned.
    ServicesModel *templateModel = nullptr;
    TemplateTransfer *templateTransfer = nullptr;
    DeviceSettings *deviceSettings = nullptr;
    HardwareSettings *hardwareSettings = nullptr;
    bool quiet = false;
};
