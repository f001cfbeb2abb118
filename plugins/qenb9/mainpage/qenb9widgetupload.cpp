// The "Upload configuration" tab of the QenB9 page: the upload over a serial
// port with the reset pulse on the port's FTDI chip, the binary
// configuration file, the production tool demonstration and the copy of the
// production tool's folder.
#include "qenb9widget.h"
#include "ui_qenb9widget.h"

#include "ftdiportreset.h"
#include "serialportlist.h"

#include <generateconfiguration.h>
#include <qenb9data.h>
#include <qenb9globals.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// The production tool's folder among the resources, and the tool in it.
const char productionToolResource[] = ":/productionTool/productionTool";
// Relative to the copied folder; copyProductionSourceCode sets the execute bits on it after
// copying.
const char precompiledTool[] = "Precompiled/vireo_cfg";

// The terminal runs this with the tool as $0, the port as $1 and the
// configuration file as $2: it shows the command, runs the tool, deletes
// the file and keeps the window open. The values stay arguments: nothing of
// them is ever read as shell text.
const char demonstrationScript[] =
    "printf '\"%s\" %s \"%s\"\\n' \"$0\" \"$1\" \"$2\"\n"
    "\"$0\" \"$@\"\n"
    "rm -f -- \"$2\"\n"
    "printf '\\n%s' 'Press Enter to close this window.'\n"
    "read -r answer\n";

// Shows the wait cursor while it exists.
class WaitCursor
{
public:
    // The override cursor is a stack: each object pushes one entry and pops it on scope exit,
    // early returns included.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so one object pops exactly one entry.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Writes the memory target's key name to the debug output each time a target is confirmed.
void traceMemoryTarget(int target)
{
    qDebug() << QenB9Globals::enumKey(QStringLiteral("UploadMemoryTarget"), target, QString());
}

} // namespace

bool QenB9Widget::isUploading() const
{
    // Set in startUpload and cleared in finishUpload and cancelUpload; these are its only writers
    // shown.
    return upload != nullptr;
}

bool QenB9Widget::otpSelected() const
{
    return ui->memoryType->selectedOption() == QenB9Globals::UploadToOTP;
}

bool QenB9Widget::confirmMemoryTarget(const QString &text, const QString &canceledTitle,
                                      const QString &canceledText)
{
    traceMemoryTarget(ui->memoryType->selectedOption());
    if (!otpSelected())
        return true;
    // Cancel is the default button; any answer but Ok, including closing the box, counts as a
    // cancel.
    const QMessageBox::StandardButton answer =
        QMessageBox::critical(this, tr("Uploading to OTP"), text, QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        return true;
    QMessageBox::information(this, canceledTitle, canceledText, QMessageBox::Ok);
    return false;
}

void QenB9Widget::startUpload()
{
    // The wizard's copy of the button reaches here too.
    if (isUploading())
        return;
    if (!confirmMemoryTarget(tr("You have now chosen to upload the configuration to OTP on the device.\n\n"
                                "This will result in a device that you can not modify afterwards, so you "
                                "should be completly sure that this is what you want to do."),
                             tr("Uploading canceled"), tr("Upload of configuration canceled by user.")))
        return;

    // Without a port the generation would only build the stream, and the
    // upload would claim a success it never had.
    const QString portName = ui->comPortListing->portName();
    if (portName.isEmpty()) {
        QMessageBox::warning(this, tr("Upload configuration"),
                             tr("No serial port is selected. Connect the QenB9 and choose its serial port."));
        return;
    }

    // The device path goes to the library and is kept for the cancel log message.
    uploadPortName = serialPortDevicePath(portName);
    upload = new GenerateConfiguration(uploadPortName, 0, this);
    // Buttons are disabled and the cursor set before the reset pulse, so no second generation
    // starts during it.
    setUploading(true);
    uploadPort = FtdiPortReset::identify(portName);
    FtdiPortReset::drive(uploadPort, FtdiPortReset::Pulse);
    // The transfer waits on the device, as long as it takes within the
    // library's bounds: it runs beside the window.
    connect(upload, &GenerateConfiguration::finished, this, &QenB9Widget::finishUpload);
    if (!upload->start(QenB9Data::instance()))
        finishUpload(false);
}

void QenB9Widget::finishUpload(bool ok)
{
    // The reset line is released before the upload object goes.
    FtdiPortReset::drive(uploadPort, FtdiPortReset::Release);
    // deleteLater because this runs from the upload's own finished signal, where a direct delete
    // would destroy the sender during its emission.
    upload->deleteLater();
    upload = nullptr;
    setUploading(false);
    if (ok) {
        QMessageBox::information(this, tr("Upload successfull"),
                                 tr("Configuration uploaded successfully to the device."),
                                 QMessageBox::Ok);
    }
}

void QenB9Widget::cancelUpload()
{
    if (!upload)
        return;
    // The outcome comes from cancel's result, so a transfer that had already finished is logged as
    // a success.
    const bool ok = upload->cancel();
    // A direct delete is fine here, since this never runs from the upload's own signal.
    delete upload;
    upload = nullptr;
    FtdiPortReset::drive(uploadPort, FtdiPortReset::Release);
    setUploading(false);
    // The outcome goes to the log instead of a message box.
    if (ok)
        emit logmessage(CorvoStudio::LogStatus, tr("Configuration uploaded successfully to the device."));
    else
        emit logmessage(CorvoStudio::LogError,
                        tr("Upload of the configuration to %1 failed: the upload was cancelled.")
                            .arg(QDir::toNativeSeparators(uploadPortName)));
}

void QenB9Widget::setUploading(bool uploading)
{
    // Each true must be followed by exactly one false, or the cursor stack stays unbalanced.
    if (uploading)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    for (QPushButton *generating : {ui->uploadConfiguration, ui->storeConfiguration, ui->uploadProdutionTool})
        generating->setEnabled(!uploading);
}

bool QenB9Widget::generateConfiguration(QByteArray *bytes)
{
    // An empty port name only builds the stream; bytes is written only on success.
    GenerateConfiguration generation(QString(), 0);
    if (!generation.generate(QenB9Data::instance()))
        return false;
    *bytes = generation.configuration();
    return true;
}

bool QenB9Widget::writeConfigurationFile(const QString &fileName)
{
    QByteArray bytes;
    if (!generateConfiguration(&bytes))
        return false;
    // QSaveFile writes beside the target and replaces it only on commit; a short write counts as
    // failure.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // Read before cancelWriting so the message keeps the write error.
    const QString reason = file.errorString();
    file.cancelWriting();
    QMessageBox::warning(this, tr("Configuration storage"),
                         tr("The configuration could not be written to %1:\n%2")
                             .arg(QDir::toNativeSeparators(fileName), reason));
    return false;
}

void QenB9Widget::storeConfiguration()
{
    // The library holds the configuration an upload is sending.
    if (isUploading())
        return;
    if (!confirmMemoryTarget(tr("You have now chosen to save the configuration to a file with the OTP option "
                                "enabled.\n\nThis will result in a device that you can not modify after you "
                                "have used the production tool to upload configuration to it, so you should be "
                                "completly sure that this is what you want to do."),
                             tr("Saving canceled"), tr("Saving of configuration canceled by user.")))
        return;

    // The chosen name becomes the starting point of the next store.
    const QString fileName = getSaveFileName(this, tr("Configuration storage"), lastConfigurationFile, QString());
    if (fileName.isEmpty())
        return;
    lastConfigurationFile = fileName;
    // The wait cursor covers only the generation and the write, not the dialogs.
    WaitCursor waiting;
    writeConfigurationFile(fileName);
}

void QenB9Widget::uploadProductionTool()
{
    if (isUploading())
        return;
    if (!confirmMemoryTarget(tr("You have now chosen to upload the configuration to OTP on the device.\n\n"
                                "This will result in a device that you can not modify afterwards, so you "
                                "should be completly sure that this is what you want to do."),
                             tr("Uploading canceled"), tr("Upload of configuration canceled by user.")))
        return;

    // The tool runs only on the configuration of this very action: a file
    // left from an earlier run must never reach a device (above all OTP).
    QByteArray bytes;
    if (!generateConfiguration(&bytes))
        return;
    // Qt gives an empty temporary folder when TMPDIR names a missing one;
    // the file would then land in the root folder.
    const QString temporaryFolder = QDir::tempPath();
    QTemporaryFile file(temporaryFolder + QStringLiteral("/B9TempProductionFile-XXXXXX.config"));
    // The file must outlive this object: the terminal script deletes it after the tool runs.
    file.setAutoRemove(false);
    if (temporaryFolder.isEmpty() || !file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        QMessageBox::warning(this, tr("Demonstrate running the command line tool"),
                             tr("The configuration could not be written to a temporary file:\n%1")
                                 .arg(temporaryFolder.isEmpty()
                                          ? tr("The temporary folder (TMPDIR) does not exist.")
                                          : file.errorString()));
        // Remove only when open; when open failed there is no file to remove.
        if (file.isOpen())
            file.remove();
        return;
    }
    const QString configuration = file.fileName();
    file.close();

    // The tool is expected beside the application binary.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/productionToolB9/vireo_cfg");
    const QString port = serialPortDevicePath(ui->comPortListing->portName());
    // "-e" hands the terminal the sh command. The script gets the tool as $0, the port as $1 and
    // the file as $2, and "$@" runs the tool with the port and the file.
    const QStringList arguments{QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                QLatin1String(demonstrationScript), tool, port, configuration};
    if (!QProcess::startDetached(QStringLiteral("x-terminal-emulator"), arguments)) {
        // The script that would delete the file never runs, so it is removed here.
        QFile::remove(configuration);
        QMessageBox::warning(this, tr("Demonstrate running the command line tool"),
                             tr("No terminal window could be opened (x-terminal-emulator). Run the tool "
                                "yourself:\n%1 <serial port> <configuration file>")
                                 .arg(QDir::toNativeSeparators(tool)));
    }
}

bool QenB9Widget::copyDirectory(const QString &source, const QString &destination)
{
    // mkdir creates only the last level, so the parent must already exist.
    if (!QFileInfo::exists(destination) && !QDir().mkdir(destination)) {
        qDebug() << "Could not create the folder " << destination;
        return false;
    }
    // Hidden entries are included; the order is whatever the file system gives.
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString from = entry.absoluteFilePath();
        const QString to = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (!copyDirectory(from, to)) {
                qDebug() << "Could not copy all the contents to the folder " << to;
                return false;
            }
        } else if (entry.isFile()) {
            // QFile::copy does not overwrite, so an existing file is removed first. A failure
            // stops the copy and leaves the earlier files in place.
            if (QFileInfo::exists(to) && !QFile::remove(to)) {
                qDebug() << "Could not remove the existing file " << to;
                return false;
            }
            if (!QFile::copy(from, to)) {
                qDebug() << "Could not copy to the file " << to;
                return false;
            }
            // Resources are read-only; the copy is the user's to edit.
            QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::WriteUser);
        } else {
            qDebug() << "Unhandled item" << from << "in copyDirectory";
        }
    }
    return true;
}

void QenB9Widget::copyProductionSourceCode()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Copy production tool source code"),
                                                             lastSourceFolder, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    lastSourceFolder = folder;
    // Files already in target with names not in the resource folder stay as they are.
    const QString target = folder + QStringLiteral("/productionTool");

    if (QFileInfo::exists(target)) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("Do you want to overwrite"),
            tr("Are you sure you want to overwrite the already existing copy of the production tool source "
               "code in folder %1?")
                .arg(QDir::toNativeSeparators(target)),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer != QMessageBox::Ok)
            return;
    }

    bool ok = false;
    {
        WaitCursor waiting;
        ok = copyDirectory(QLatin1String(productionToolResource), target);
        // The precompiled tool is a program: it stays one on disk.
        const QString tool = target + QLatin1Char('/') + QLatin1String(precompiledTool);
        // If the precompiled tool is missing, setting its permissions fails and the failure box
        // shows even though the copy worked.
        ok = ok
             && QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner | QFile::ExeUser
                                                | QFile::ExeGroup | QFile::ExeOther);
    }
    if (ok) {
        QMessageBox::information(this, tr("Copying successfull"),
                                 tr("<p>Copying of the production tool source code was successfull.</p>"
                                    "<p>The CMake project file can be found at:<br />"
                                    "%1/vireo_cfg/Prj/CMakeLists.txt</p>")
                                     .arg(QDir::toNativeSeparators(target)),
                                 QMessageBox::Ok);
    } else {
        QMessageBox::warning(this, tr("Copying failed"),
                             tr("Copying of the production tool source code to %1 failed.")
                                 .arg(QDir::toNativeSeparators(target)),
                             QMessageBox::Ok);
    }
}
