/*
 * Runs the qenjprog tool against the chip behind the host page's selected probe to program a
 * Strata or application hex image, erase, or recover. The constructor installs the tool from the
 * resources, and the J-Link library, into a folder. Each run checks those files and installs them
 * again if they are missing. It then starts the tool with the probe's serial number, waits up to
 * toolTimeoutMs, and reports a failed start, crash, timeout or negative exit code in a modal
 * dialog. When a run gets past the probe check, deviceProgramed follows if the host still has the
 * same probe, so the device view reads the chip again. Loading a Strata file parses it to find the
 * region 0 length it sets; that length decides whether the size box is editable and whether
 * --clenr0 is passed.
 */
#include "qenc4programming.h"

#include "abstracthexfileparser.h"
#include "codegenerationerrordialog.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "qenc4probeaccess.h"
#include "qenc4toolfolder.h"
#include "qenjprogexitcodes.h"
#include "seggerboard.h"
#include "ui_qenc4programming.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <memory>

namespace {

const QString toolFileName = QStringLiteral("qenjprog");
const QString jlinkFileName = QStringLiteral("libjlinkarm.so");
// A resource cannot be executed directly, so this file is installed in the folder under
// toolFileName and run from there.
const QString toolResource = QStringLiteral(":/qenc4/") + toolFileName;

// UICR.CLENR0: where a Strata image sets the length of code region 0.
constexpr int clenr0Address = 0x10001000;

} // namespace

QenC4Programming::QenC4Programming(QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui::QenC4Programming)
{
    qRegisterMetaType<TypeOfDeviceSelected>("TypeOfDeviceSelected");
    ui->setupUi(this);
    // A part of the probe page, which decides its width.
    setMaximumWidth(QWIDGETSIZE_MAX);

    setHeaderFont(ui->headerLabel_1);
    setHeaderFont(ui->headerLabel_2);
    ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);

    connect(ui->programButtonStrata, &QPushButton::clicked, this, &QenC4Programming::qenc4Program);
    connect(ui->programButtonApplication, &QPushButton::clicked, this,
            &QenC4Programming::qenc4Program);
    connect(ui->flashFileStrataBrowse, &QPushButton::clicked, this, &QenC4Programming::findFile);
    connect(ui->flashFile1BrowseApplication, &QPushButton::clicked, this,
            &QenC4Programming::findFile);

    // Preparation runs once here; a failure is only recorded in toolFolderError, and runTool tries
    // again before each run.
    tempFolder = QenC4ToolFolder::defaultPath();
    qDebug() << "Path to temp: " << tempFolder;
    prepareToolFolder();

    // An image always exists, so flashFileChanged can read from it even when no parser matches the
    // chosen file.
    image = new HexModel;
    flashFileChanged();
}

QenC4Programming::~QenC4Programming()
{
    delete image;
    delete ui;
}

// True only when the folder is prepared and both files are installed; otherwise toolFolderError
// holds the reason, which runTool shows in its dialog. An empty library path fails before the
// folder is touched.
bool QenC4Programming::prepareToolFolder()
{
    QenC4ToolFolder folder(tempFolder);
    // The programmer drives the probe through the very library file the
    // probes were found with, wherever the loader found it.
    const QString library = SeggerBoard::jlinkLibraryPath();
    if (library.isEmpty()) {
        toolFolderError = tr("The J-Link library %1 could not be loaded.").arg(jlinkFileName);
    } else if (folder.prepare() && folder.install(toolResource, toolFileName)
               && folder.install(library, jlinkFileName)) {
        toolFolderError.clear();
        return true;
    } else {
        toolFolderError = folder.errorString();
    }
    qDebug() << "Preparing the programmer failed:" << toolFolderError;
    return false;
}

// Both conditions are needed: a clean last preparation and both files still on disk.
bool QenC4Programming::toolFolderReady() const
{
    // Another run of the program that ended may have taken the copies along.
    const QenC4ToolFolder folder(tempFolder);
    return toolFolderError.isEmpty() && QFile::exists(folder.filePath(toolFileName))
           && QFile::exists(folder.filePath(jlinkFileName));
}

void QenC4Programming::setHostPage(QenC4ProbeAccess *host)
{
    hostPage = host;
}

void QenC4Programming::setStrataFile(const QString &path)
{
    ui->flashFileStrata->setText(path);
    flashFileChanged();
}

// The application image is not parsed: nothing here depends on its contents, so the size box is
// left alone.
void QenC4Programming::setApplicationFile(const QString &path)
{
    ui->flashFile1Application->setText(path);
}

void QenC4Programming::setProtectAllWarningVisible(bool visible)
{
    ui->protectAllSet->setVisible(visible);
}

QString QenC4Programming::exitCodeText(int code)
{
    return QenjprogExitCodes().text(code);
}

// Example: arguments "--snr 123 --reset" with path "dir/qenjprog" give "Running application
// dir/qenjprog --snr 123 --reset".
QString QenC4Programming::commandLineText(const QStringList &arguments, const QString &toolPath)
{
    return QStringLiteral("Running application ") + toolPath + QLatin1Char(' ')
           + arguments.join(QLatin1Char(' '));
}

// Parses the Strata file again and reads the four bytes at UICR.CLENR0 as a little-endian region 0
// length. An empty field changes nothing.
void QenC4Programming::flashFileChanged()
{
    const QString fileName = ui->flashFileStrata->text();
    if (fileName.isEmpty())
        return;

    // The old model is replaced only when a parser exists for the file; if that file then fails to
    // open, the new image stays empty.
    if (AbstractHexFileParser *parser = HexParserFactory::getParser(fileName)) {
        delete image;
        image = new HexModel;
        parser->setModel(image);
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            parser->read(file, 1);
        delete parser;
    }

    uint length = 0;
    // Little-endian: bytes 00 80 00 00 give 0x8000, which is 32768 bytes.
    for (int i = 0; i < 4; ++i) {
        const uint byte = uint(image->data(image->index(clenr0Address + i, 0)).toInt()) & 0xFF;
        length |= byte << (8 * i);
    }
    // An unset length lets the user choose it in the box, and qenc4Program then passes it with
    // --clenr0.
    if (length == 0xFFFFFFFF) {
        // The image leaves the length to the user.
        ui->strataSize->setEnabled(true);
        ui->strataSize->setSingleStep(1);
        strataSizeEditable = true;
    } else {
        // The box counts kilobytes: 32768 bytes become 32, and any remainder below 1024 is
        // dropped.
        ui->strataSize->setValue(int(length >> 10));
        ui->strataSize->setEnabled(false);
        strataSizeEditable = false;
    }
}

void QenC4Programming::findFile()
{
    // Both browse buttons share this slot; sender() tells which field to fill.
    const bool application = sender() == ui->flashFile1BrowseApplication;
    QLineEdit *field = application ? ui->flashFile1Application : ui->flashFileStrata;
    const QString caption = application ? QStringLiteral("Application hex file")
                                        : QStringLiteral("Strata hex file");
    QString selectedFilter;
    const QString path = getOpenFileName(this, caption, field->text(),
                                         tr("Hex (*.hex);;Any file (*.*)"), &selectedFilter);
    // A cancelled dialog changes nothing and emits nothing.
    if (path.isEmpty())
        return;
    field->setText(path);
    if (!application)
        flashFileChanged();
    // The host page stores the path per probe when it receives this signal.
    emit flashFileChanged(application, path);
}

QString QenC4Programming::serialText() const
{
    // "0" with no host; runTool refuses a zero serial before any run.
    return QString::number(hostPage ? hostPage->serialNumber() : 0u);
}

void QenC4Programming::qenc4Program()
{
    QStringList arguments{QStringLiteral("--snr"), serialText()};
    // Both program buttons share this slot. The application image goes with --program and
    // protection of all flash; the Strata image goes with --programs, region 0 protection and,
    // when its image leaves the length unset, the size from the box.
    if (sender() == ui->programButtonApplication) {
        arguments << QStringLiteral("--program") << ui->flashFile1Application->text();
        if (ui->lockCheckBoxApplication->isChecked())
            arguments << QStringLiteral("--rbp") << QStringLiteral("ALL");
    } else {
        arguments << QStringLiteral("--programs") << ui->flashFileStrata->text();
        if (ui->lockCheckBoxStrata->isChecked())
            arguments << QStringLiteral("--rbp") << QStringLiteral("CR0");
        if (strataSizeEditable) {
            // Example: 32 in the box gives 32768 bytes, passed as "--clenr0 0x8000".
            const quint32 bytes = quint32(ui->strataSize->value()) * 1024u;
            arguments << QStringLiteral("--clenr0") << QStringLiteral("0x%1").arg(bytes, 0, 16);
        }
    }
    arguments << QStringLiteral("--reset");
    runTool(arguments, Operation::Program);
}

void QenC4Programming::eraseAll()
{
    QStringList arguments{QStringLiteral("--snr"), serialText()};
    // deviceType is the last type the device view reported through handleTypeOfDeviecConnected; a
    // preprogrammed chip gets no --reset here.
    if (deviceType == TypeOfDeviceSelectedPreprogrammed)
        arguments << QStringLiteral("--eraseuicr");
    else
        arguments << QStringLiteral("--eraseall") << QStringLiteral("--reset");
    runTool(arguments, Operation::Erase);
}

void QenC4Programming::revocer()
{
    runTool({QStringLiteral("--snr"), serialText(), QStringLiteral("--recover")},
            Operation::Recover);
}

// Runs synchronously: waitForFinished blocks the caller for up to toolTimeoutMs, and the error
// dialog runs its own event loop.
void QenC4Programming::runTool(const QStringList &arguments, Operation operation)
{
    // The tool acts on the probe the host page lists and has chosen; with
    // none, no probe was chosen and nothing is run.
    if (!hostPage || hostPage->serialNumber() == 0) {
        showBoardNotConnected();
        return;
    }
    // Kept so runEnded can tell whether the host still has the probe this run used.
    const uint runSerial = hostPage->serialNumber();
    // The device view reads the chip again through the probe the run used,
    // and through none when that probe is no longer the host's (the error
    // dialogs let probes come and go). Whoever owns the host page may even
    // delete it, with these tabs, while an error dialog is open: the run
    // then ends without touching them.
    const QPointer<QenC4Programming> tabs(this);
    const auto runEnded = [this, tabs, runSerial] {
        if (tabs && hostPage && hostPage->serialNumber() == runSerial)
            emit deviceProgramed();
    };

    const QString toolPath = tempFolder + QLatin1Char('/') + toolFileName;
    const QString commandLine = commandLineText(arguments, toolPath);

    // The copies are made again when they could not be made before; without
    // them nothing runs.
    if (!toolFolderReady() && !prepareToolFolder()) {
        showFailure(operation, tr("The programmer could not be prepared: %1").arg(toolFolderError),
                    commandLine);
        // The operation is over all the same: the device view reads the
        // chip again and the host stops waiting.
        runEnded();
        return;
    }

    // A local process whose connected slots only log; the outcome is judged after waitForFinished
    // below.
    QProcess process;
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &QenC4Programming::finished);
    connect(&process, &QProcess::errorOccurred, this, &QenC4Programming::errorFromprogram);
    qDebug().noquote() << commandLine;

    process.start(toolPath, arguments, QIODevice::ReadWrite);
    const bool done = process.waitForFinished(toolTimeoutMs);
    QString failure;
    // A run that timed out is killed and waited for without limit, so its state and output are
    // final before they are read.
    if (!done && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        failure = tr("The programmer did not finish within %1 seconds and was stopped.")
                      .arg(toolTimeoutMs / 1000);
    } else if (process.error() == QProcess::FailedToStart) {
        failure = tr("The programmer could not be started: %1").arg(process.errorString());
    } else if (process.exitStatus() == QProcess::CrashExit) {
        failure = tr("The programmer crashed.");
    }

    // A Linux exit status has 8 bits: -5 arrives as 251.
    const int exitCode = failure.isEmpty() ? int(qint8(quint8(process.exitCode()))) : 0;
    // Everything from the first NUL byte on is dropped before the text is decoded as Latin-1.
    QByteArray output = process.readAllStandardOutput();
    const int nul = output.indexOf('\0');
    if (nul >= 0)
        output.truncate(nul);
    const QString outputText = QString::fromLatin1(output);
    qDebug().noquote() << outputText;

    // Only negative exit codes count as failures; zero and positive codes pass without a dialog. A
    // timeout, failed start or crash keeps its own message, since exitCode is forced to 0 in those
    // cases.
    if (failure.isEmpty() && exitCode < 0)
        failure = exitCodeText(exitCode);
    if (!failure.isEmpty())
        showFailure(operation, failure, commandLine + QLatin1Char('\n') + outputText);
    // Also reached after a failure dialog, so the device view is refreshed either way.
    runEnded();
}

// Modal: exec returns only when the user closes the dialog.
void QenC4Programming::showFailure(Operation operation, const QString &informative,
                                   const QString &details)
{
    CodeGenerationErrorDialog dialog;
    dialog.setWindowTitle(tr("Error programming device"));
    switch (operation) {
    case Operation::Program:
        dialog.setText(tr("Programing failed"));
        break;
    case Operation::Erase:
        dialog.setText(tr("Erase all failed"));
        break;
    case Operation::Recover:
        dialog.setText(tr("Revocer all failed"));
        break;
    }
    dialog.setInformativeText(informative);
    dialog.setDetailedText(details);
    dialog.exec();
}

// Logging only; runTool judges the outcome itself.
void QenC4Programming::finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "Finished with exitCode: " << exitCode << "Exit status " << int(exitStatus);
}

void QenC4Programming::errorFromprogram(QProcess::ProcessError error)
{
    qDebug() << "Error from program: " << int(error);
}

// With no device, the tabs keep the state they had before; only the two known types change them.
void QenC4Programming::handleTypeOfDeviecConnected(TypeOfDeviceSelected type, bool)
{
    deviceType = type;
    if (type == TypeOfDeviceSelectedPreprogrammed) {
        ui->tabWidget->setTabEnabled(0, false);
        ui->tabWidget->setCurrentIndex(1);
    } else if (type == TypeOfDeviceSelectedProgrammable) {
        ui->tabWidget->setTabEnabled(0, true);
    }
}
