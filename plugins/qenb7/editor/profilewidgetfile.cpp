// The document side of the configuration page: the profile file, the
// built-in default profile, the unsaved-changes check, the title and the
// settings of the group "gattSetup".
#include "profilewidget.h"
#include "ui_profilewidget.h"

#include "codegenerationreporter.h"

#include "attributeserver.h"
#include "devicesettings.h"
#include "hardwaresettings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextStream>

QString ProfileWidget::xmlFile;
QString ProfileWidget::headerFile;
QString ProfileWidget::fileImportExport;
QString ProfileWidget::startFolder;
const QString ProfileWidget::defaultProfile = QStringLiteral(":/Resources/defaultSettings/standard.xml");

namespace {

const char settingsGroup[] = "gattSetup";

// The file's bytes; empty when it cannot be read.
QByteArray savedBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ProfileWidget::setFileName(const QString &fileName)
{
    xmlFile = fileName;
    emit titleChanged();
}

void ProfileWidget::setQuiet()
{
    quiet = true;
}

QString ProfileWidget::title()
{
    return tr("QenB7 Configuration - %1").arg(xmlFile.isEmpty() ? tr("Not saved") : xmlFile);
}

bool ProfileWidget::loadProfile(int source, const QString &fileName)
{
    QString log;
    QTextStream logStream(&log, QIODevice::ReadWrite);

    QString name;
    if (source == 0)
        name = fileName;
    else if (source == 1)
        name = defaultProfile;
    if (name.isEmpty())
        return false;

    // One estimate of the setup size once the load and the controls are
    // done, not one per change while it reads.
    disconnect(profile, &AttributeServer::dataChanged, this, &ProfileWidget::refreshSizeProgressBar);
    const auto estimateOnce = qScopeGuard([this] {
        connect(profile, &AttributeServer::dataChanged, this, &ProfileWidget::refreshSizeProgressBar);
        refreshSizeProgressBar();
    });
    ui->currentApplicationWidget->loading = true;
    if (!profile->load(name, &logStream)) {
        // The profile is as it was, and so stay its file name and the
        // controls showing it. The estimate is not held back until the next
        // load that works.
        ui->currentApplicationWidget->loading = false;
        logStream.flush();
        reportLoadError(name, log);
        return false;
    }

    setFileName(source == 1 ? QString() : name);
    // Showing another revision in the top row tells the tabs, whose rules
    // write into the settings before the tabs show what was loaded: the
    // settings as read go back in before the tabs are filled from them.
    const DeviceSettings loadedDeviceSettings = *deviceSettings;
    const HardwareSettings loadedHardwareSettings = *hardwareSettings;
    syncSetupControls();
    *deviceSettings = loadedDeviceSettings;
    *hardwareSettings = loadedHardwareSettings;
    ui->gapSetup->syncGuiToObject();
    ui->securityWidget->syncGuiToObject();
    ui->hardwareSetup->syncGuiToObject();
    ui->currentApplicationWidget->load();
    logStream.flush();
    reportLoadNotes(name, log);
    emit showStatusMessage(tr("Successfully loaded profile from %1").arg(xmlFile), 2000);
    return true;
}

void ProfileWidget::reportLoadNotes(const QString &name, const QString &log)
{
    const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    if (quiet) {
        CodeGenerationReporter::writeWarningsToStandardError(lines);
        return;
    }
    const QString file = QFileInfo(name).fileName();
    for (const QString &line : lines)
        emit logmessage(CorvoStudio::LogStatus, tr("Profile %1: %2").arg(file, line));
}

void ProfileWidget::reportLoadError(const QString &name, const QString &log)
{
    const QString text = tr("Cannot load profile from %1").arg(name);
    if (quiet) {
        CodeGenerationReporter::writeFailureToStandardError(text, log);
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Load Error"), text);
    box.setDetailedText(log);
    box.exec();
}

void ProfileWidget::newProfile()
{
    profile->clear();
    setFileName(QString());
    loadProfile(1, QString());
}

bool ProfileWidget::open()
{
    if (maybeSave() == 2)
        return false;

    const QString start = xmlFile.isEmpty() ? startFolder : xmlFile;
    const QString name = QFileDialog::getOpenFileName(nullptr, tr("Load Profile"), start, tr("Profiles (*.xml)"));
    if (name.isEmpty())
        return false;

    const bool loaded = loadProfile(0, name);
    startFolder = name;
    headerFile = name;
    return loaded;
}

bool ProfileWidget::save()
{
    if (xmlFile.isEmpty())
        return saveAs();
    if (!writeProfile(xmlFile))
        return false;
    emit showStatusMessage(tr("Successfully saved profile from %1").arg(xmlFile), 2000);
    return true;
}

bool ProfileWidget::saveAs()
{
    // A name without a suffix gets ".xml": the Open dialog lists profiles
    // by it.
    const QString name = getSaveFileName(this, tr("Save Profile"), xmlFile, tr("Profiles (*.xml)"), nullptr,
                                         QStringLiteral("xml"));
    if (name.isEmpty())
        return false;
    if (!writeProfile(name))
        return false;
    setFileName(name);
    emit showStatusMessage(tr("Successfully saved profile from %1").arg(xmlFile), 2000);
    return true;
}

bool ProfileWidget::writeProfile(const QString &fileName)
{
    QString error;
    if (profile->save(fileName, &error))
        return true;
    QMessageBox box(QMessageBox::Critical, tr("Save Error"), tr("Cannot save profile to %1").arg(fileName),
                    QMessageBox::Ok, this);
    box.setInformativeText(error);
    box.exec();
    return false;
}

bool ProfileWidget::writtenProfile(QByteArray *bytes)
{
    QTemporaryFile temporary;
    if (!temporary.open() || !profile->writeToXML(&temporary) || !temporary.flush())
        return false;
    temporary.close();
    if (!temporary.open())
        return false;
    *bytes = temporary.readAll();
    return temporary.error() == QFileDevice::NoError;
}

int ProfileWidget::maybeSave()
{
    // A profile that cannot be compared may hold changes: the user decides.
    QByteArray current;
    const bool compared = writtenProfile(&current);
    const QByteArray saved = savedBytes(xmlFile.isEmpty() ? defaultProfile : xmlFile);
    if (compared && current == saved)
        return 1;
    return askToSave(tr("QenB7 Configuration"), tr("The QenB7 Configuration may have unsaved changes."));
}

void ProfileWidget::loadSettings(QSettings *settings)
{
    settings->beginGroup(QLatin1String(settingsGroup));
    headerFile = settings->value(QStringLiteral("headerFile")).toString();
    xmlFile = settings->value(QStringLiteral("xmlFile")).toString();
    fileImportExport = settings->value(QStringLiteral("fileImportExport")).toString();
    settings->endGroup();
    startFolder = xmlFile.isEmpty() ? QDir::homePath() : xmlFile;
}

void ProfileWidget::saveSettings(QSettings *settings)
{
    settings->beginGroup(QLatin1String(settingsGroup));
    settings->setValue(QStringLiteral("headerFile"), headerFile);
    // No current file keeps the one stored, so the next start's first Open
    // still begins there.
    if (!xmlFile.isEmpty())
        settings->setValue(QStringLiteral("xmlFile"), xmlFile);
    settings->setValue(QStringLiteral("fileImportExport"), fileImportExport);
    settings->endGroup();
}
