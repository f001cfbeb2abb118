#pragma once

#include "basewidget.h"
#include "statuswidget.h"

#include <QMap>
#include <QMessageBox>
#include <QString>

class AbstractHexFileParser;
class QDateTime;
class Infopage;
class QFileSystemWatcher;
class QLineEdit;
class QPushButton;
class QSignalMapper;

namespace Ui {
class ProgrammingWidget;
}

// The page that programs, verifies, reads out and resets the chip at one
// connector of a QenM5 motherboard, from up to three hex files: the primary
// file, a secondary file (whose bytes the primary overrides) and the NV data
// file (whose bytes override both). The chosen files are remembered per
// board and connector, parsed into the module's image and watched on disk.
//
// Operations run on the board's thread; their results come back through
// operationUpdate() and are shown three ways: the overall status lamp, a
// log line and, for failures, a message box. A failed information page
// write also produces a failure report (file and prepared e-mail).
class ProgrammingWidget : public BaseWidget
{
    Q_OBJECT

public:
    // File slots: the key of fileEdits, fileStatus, fileBrowseButtons and
    // fileParsed.
    enum FileSlot {
        SlotNVData = 0,
        SlotPrimary = 1,
        SlotSecondary = 2
    };

    // Receives the failure report of an information page failure.
    static const char reportMailAddress[];

    explicit ProgrammingWidget(int boardId, QWidget *parent = nullptr);
    ~ProgrammingWidget() override;

    void setBoard(int boardId) override;
    void setTarget(quint8 subId) override;
    QString helpPage() override;
    QString title() override;

    // Called by the NV data editor after it saved under a new name.
    void setNVFile(const QString &path);

    bool allFilesParsed() const;
    bool hasNVArea() const;
    // The text of the last information page failure report.
    QString lastFailureReport() const;
    // Where the failure reports go: "logs" in the user's application data folder.
    static QString failureReportFolder();

public slots:
    void boardUpdate() override;
    void boardDisconnected() override;

    void flash();
    void verify();
    void read();
    void reset();
    void operationUpdate(quint32 operation, quint32 result);

protected slots:
    void progressDialogCancel() override;

private slots:
    void flashFileChanged();
    // A watched file changed on disk: read the files again, but not while
    // the board thread works on the image.
    void watchedFileChanged();
    void findFile(int slot);
    void powerStateChanged(int state);
    void protectedMemorySizeChanged(int bytes);
    void hexEdit();
    void chipTypeChanged();
    void externalDeviceEnable(bool on);
    void sendMail();

private:
    // Construction and the connector.
    void setupFileSlots();
    void connectWidgets();
    void restoreTarget(quint8 subId);
    void updateModule();
    QString fileKey(int slot) const;

    // File parsing.
    bool parseFileWithRetry(const QString &fileName, StatusWidget *indicator, int layer);
    bool parseFile(const QString &fileName, StatusWidget *indicator, int layer);

    // Operations and their results.
    bool checkBoard();
    // False, after telling the user, when the image does not fit the chip
    // or read-back protection is asked of a chip that cannot block it.
    bool chipCanTakeImage();
    void refuseProgramming(const QString &status, const QString &text);
    void chooseReadNVData();
    bool nvAreaHasData() const;
    void applyInfopageValues();
    void switchVTGAsChosen();
    void handleProgramResult(quint32 result);
    void handleVerifyResult(quint32 result);
    void handleReadResult(quint32 result);
    bool writeReadout();
    void showBox(QMessageBox::Icon icon, const QString &title, const QString &text, bool pageParent = false);
    quint8 storedBoardId() const;
    uint reportedBoardId() const;
    static QString identity(const void *object);

    // Information page failure report.
    void reportInfopageFailure(int result);
    void writeFailureReport(const QDateTime &when);
    static QString infopageBytesText(const QByteArray &bytes);
    static QString operatingSystemName();

    Ui::ProgrammingWidget *ui;
    QSignalMapper *fileMapper;
    bool targetRestored = false;
    int target = 0;
    QString targetName;
    Infopage *infopage = nullptr;
    QString readoutFile;
    QFileSystemWatcher *fileWatcher;
    QString targetPrefix;
    int parseAttempts = 0;
    int retryDelay = 0;
    QMap<quint8, bool> fileParsed;
    bool boardGone = false;
    QMap<int, QLineEdit *> fileEdits;
    QMap<int, StatusWidget *> fileStatus;
    QMap<int, QPushButton *> fileBrowseButtons;
    QString failureReport;
    int requestedBoardId = 0;
    // An operation has been started and its result has not come back yet,
    // also after a cancel: the module runs one operation at a time, and its
    // report is for the run that started it, so no operation starts before.
    bool operationRunning = false;
    // A watched file changed while the operation ran.
    bool filesChangedMeanwhile = false;
};
