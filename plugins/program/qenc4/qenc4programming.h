#pragma once

#include "basewidget.h"
#include "typeofdeviceselected.h"

#include <QProcess>
#include <QStringList>

namespace Ui {
class QenC4Programming;
}

class HexModel;
class QenC4ProbeAccess;

// The two tabs that write a Strata image or an application into the QenC4
// chip behind the host page's J-Link probe, and the host's Erase all and
// Recover actions. Every operation runs the console programmer qenjprog from
// a private temporary folder, beside a copy of the J-Link library, waits for
// it (at most 30 s) and reports a failure in an error dialog; afterwards
// deviceProgramed() lets the device view read the chip again, when the host
// page's probe is still the one the run was for. Without a probe chosen on
// the host page nothing is run: the user is told that the board is not
// connected.
class QenC4Programming : public BaseWidget
{
    Q_OBJECT

public:
    explicit QenC4Programming(QWidget *parent = nullptr);
    ~QenC4Programming() override;

    // The page whose probe the tool is pointed at.
    void setHostPage(QenC4ProbeAccess *host);
    void setStrataFile(const QString &path);
    void setApplicationFile(const QString &path);
    void setProtectAllWarningVisible(bool visible);

    static QString exitCodeText(int code);
    static QString commandLineText(const QStringList &arguments, const QString &toolPath);

    // The longest a tool run may take before it is stopped.
    static constexpr int toolTimeoutMs = 30000;

public slots:
    // Reads the Strata file and takes the length of code region 0 from it.
    void flashFileChanged();
    void revocer();
    void eraseAll();
    void handleTypeOfDeviecConnected(TypeOfDeviceSelected type, bool protectAllSet);

private slots:
    void findFile();
    void finished(int exitCode, QProcess::ExitStatus exitStatus);
    void errorFromprogram(QProcess::ProcessError error);
    void qenc4Program();

signals:
    void flashFileChanged(bool application, const QString &file);
    void deviceProgramed();

private:
    enum class Operation { Program, Erase, Recover };

    QString serialText() const;
    void runTool(const QStringList &arguments, Operation operation);
    bool prepareToolFolder();
    bool toolFolderReady() const;
    void showFailure(Operation operation, const QString &informative, const QString &details);

    bool strataSizeEditable = true;
    QString tempFolder;
    Ui::QenC4Programming *ui;
    QenC4ProbeAccess *hostPage = nullptr;
    HexModel *image = nullptr;
    int deviceType = TypeOfDeviceSelectedNone;
    // Why the tool cannot run; empty once the folder holds both copies.
    QString toolFolderError;
};
