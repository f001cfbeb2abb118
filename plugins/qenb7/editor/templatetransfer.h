#pragma once

#include <QObject>
#include <QString>

class QWidget;
class UUIDVireo;

// Moves the user's own template files and the base UUID file between the
// per-user data folder and a folder the user chooses, so that templates
// can be passed on: "services" and "characteristics" sub-folders of
// template files, and the base UUID file beside them. Template files are
// copied whole and never parsed; nothing already there is overwritten. The
// bases of an imported base UUID file are merged into the user's. The
// libraries read their folders at start, so imported templates show after
// a restart.
class TemplateTransfer : public QObject
{
    Q_OBJECT

public:
    // page: the parent of the dialogs and boxes. folder: the remembered
    // import and export folder, which both update; not owned.
    TemplateTransfer(QWidget *page, QString *folder);

    void importFiles();
    void exportFiles();

    // Copies the plain files of folder/subFolderName into the data folder's
    // sub-folder of that name, stopping at the first that cannot be read or
    // is there already (those before it stay). True also when the source
    // has no such sub-folder.
    bool importTemplateFolder(const QString &folder, const QString &subFolderName);
    // Adds the bases of the base UUID file in folder that the list does not
    // have (by their digits) to the list in memory (and so to the base
    // editor) and writes the list into the user's base UUID file. False,
    // with the user's file untouched, when there is no such file, it cannot
    // be read or is no base UUID file; false too when the user's file could
    // not be written.
    bool importBaseUUIDs(const QString &folder);

    void exportTemplateFile(const QString &sourceFolder, const QString &targetFolder, const UUIDVireo &uuid);
    void exportServiceTemplate(const UUIDVireo &uuid, const QString &targetFolder);
    void exportCharacteristicTemplate(const UUIDVireo &uuid, const QString &targetFolder);

signals:
    void showStatusMessage(const QString &text, int milliseconds);

private:
    // Makes folder/subFolderName; on failure says so and answers empty.
    QString makeExportFolder(const QString &folder, const QString &subFolderName);

    QWidget *m_page;
    QString *m_folder;
};
