/*
 * Drives the import and export of template files through dialogs parented to m_page, updating the
 * remembered folder *m_folder on each choice. Import copies the chosen folder's services and
 * characteristics sub-folders into the user data folder and merges its base UUID file. It then
 * asks for a restart if any of those three steps returned true. Export repeats the Export dialog
 * until it names an existing folder, then copies each checked template's file, named by its UUID,
 * from the user data folder into new sub-folders there. Successes go out through
 * showStatusMessage; each failed export copy gets its own warning box.
 */
#include "templatetransfer.h"

#include "baseuuids.h"
#include "characteristic.h"
#include "export.h"
#include "userdatafolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QXmlStreamReader>

namespace {

const QString servicesFolder = QStringLiteral("services");
const QString characteristicsFolder = QStringLiteral("characteristics");

// Example: joined("/tmp/x", "services") gives "/tmp/x/services" on Unix, using the platform's
// native separator.
QString joined(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

} // namespace

TemplateTransfer::TemplateTransfer(QWidget *page, QString *folder)
    : QObject(page)
    , m_page(page)
    , m_folder(folder)
{
}

void TemplateTransfer::importFiles()
{
    // Opens in the remembered folder; an empty result means the dialog was cancelled.
    const QString folder = QFileDialog::getExistingDirectory(m_page, tr("Select Import Folder"), *m_folder,
                                                             QFileDialog::ShowDirsOnly);
    *m_folder = folder;
    if (folder.isEmpty())
        return;

    // All three run, whatever the others gave.
    const bool services = importTemplateFolder(folder, servicesFolder);
    const bool characteristics = importTemplateFolder(folder, characteristicsFolder);
    const bool baseUuids = importBaseUUIDs(folder);
    // A template step also returns true when its sub-folder is missing, so the box shows unless
    // all three steps returned false.
    if (services || characteristics || baseUuids) {
        QMessageBox::warning(m_page, tr("Restart"), tr("Please, restart the application to update the database."),
                             QMessageBox::Ok);
    }
}

bool TemplateTransfer::importTemplateFolder(const QString &folder, const QString &subFolderName)
{
    const QDir source(joined(folder, subFolderName));
    // A missing sub-folder is no error, and the other steps of the import still run.
    if (!source.exists())
        return true;
    // Plain files only: no folders, links or hidden files.
    const QStringList files = source.entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                               QDir::Name | QDir::IgnoreCase);

    // Plain concatenation, unlike joined(): this relies on userDataFolder() ending with a
    // separator.
    const QString target = userDataFolder() + subFolderName;
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(target))
        return false;
    for (const QString &name : files) {
        QFile file(source.filePath(name));
        // Opening only proves the file can be read; it is closed again and the copy goes by file
        // name.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        file.close();
        // Never overwrites: a template of that name stops the import.
        if (!QFile::copy(file.fileName(), joined(target, name)))
            return false;
    }
    // Shown for one second, and only when every file was copied, including when there were none.
    emit showStatusMessage(tr("Files imported."), 1000);
    return true;
}

bool TemplateTransfer::importBaseUUIDs(const QString &folder)
{
    const QString name = BaseUUIDs::instance()->fileName() + QStringLiteral(".xml");
    QFile source(joined(folder, name));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Read whole before the user's file is touched: a source that fails
    // half-way leaves it as it was.
    source.setTextModeEnabled(false);
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;

    // The imported bases join the user's own, in the list (and the base
    // editor) and in the user's file, which is written from the list: the
    // user's bases stay, each base once, whether or not the base editor
    // opens before the next start. The base editor's model hears of each
    // base the merge appends.
    QXmlStreamReader reader(bytes);
    BaseUUIDs *bases = BaseUUIDs::instance();
    if (!bases->mergeFromXML(&reader))
        return false;
    // Reached only after a successful merge, so a failed merge never writes the user's file.
    return bases->save();
}

void TemplateTransfer::exportFiles()
{
    Export dialog(m_page, *m_folder);
    QString folder;
    // Repeats until the dialog names an existing folder; cancelling in any round ends the export
    // with nothing written.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return;
        folder = dialog.folder();
        *m_folder = folder;
        if (!folder.isEmpty() && QDir(folder).exists())
            break;
        QMessageBox box;
        box.setText(tr("Please, specify a directory for saving the files."));
        box.exec();
    }

    // Services arrive as UUIDs and characteristics as objects whose UUID is taken below; both end
    // up as UUID-named files.
    const QSet<UUIDVireo> services = dialog.checkedServices();
    const QSet<Characteristic *> characteristics = dialog.checkedCharacteristics();

    // If a sub-folder cannot be made, that kind is skipped after the warning and the other kind is
    // still exported.
    const QString servicesTarget = makeExportFolder(folder, servicesFolder);
    if (!servicesTarget.isEmpty()) {
        for (const UUIDVireo &uuid : services)
            exportServiceTemplate(uuid, servicesTarget);
    }
    const QString characteristicsTarget = makeExportFolder(folder, characteristicsFolder);
    if (!characteristicsTarget.isEmpty()) {
        for (const Characteristic *characteristic : characteristics)
            exportCharacteristicTemplate(characteristic->uuid(), characteristicsTarget);
    }
}

QString TemplateTransfer::makeExportFolder(const QString &folder, const QString &subFolderName)
{
    const QString target = joined(folder, subFolderName);
    if (QDir().mkpath(target))
        return target;
    QMessageBox::warning(m_page, tr("Could not create folder"),
                         tr("It was not possible to create the folder,\n please check the permissions and try again."),
                         QMessageBox::Ok);
    return QString();
}

void TemplateTransfer::exportTemplateFile(const QString &sourceFolder, const QString &targetFolder,
                                          const UUIDVireo &uuid)
{
    // The name comes from the UUID alone, so a template is exported only if its file in the source
    // folder carries that name.
    const QString name = uuid.fileName() + QStringLiteral(".xml");
    QFile source(joined(sourceFolder, name));
    bool copied = false;
    // A source that cannot be opened counts as a failed copy and gets the same warning.
    if (source.open(QIODevice::ReadOnly)) {
        source.close();
        // Never overwrites a file of that name in the target.
        copied = QFile::copy(source.fileName(), joined(targetFolder, name));
    }
    if (!copied) {
        QMessageBox::warning(m_page, tr("Copy Error"), tr("Could not copy file %1").arg(source.fileName()),
                             QMessageBox::Ok);
        return;
    }
    emit showStatusMessage(tr("File %1 copied sucessfully").arg(targetFolder), 2000);
}

void TemplateTransfer::exportServiceTemplate(const UUIDVireo &uuid, const QString &targetFolder)
{
    // Service templates are read from the services sub-folder of the user data folder, and
    // characteristics below from the characteristics one.
    exportTemplateFile(userDataFolder() + servicesFolder, targetFolder, uuid);
}

void TemplateTransfer::exportCharacteristicTemplate(const UUIDVireo &uuid, const QString &targetFolder)
{
    exportTemplateFile(userDataFolder() + characteristicsFolder, targetFolder, uuid);
}
