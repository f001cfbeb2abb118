#pragma once

#include "corvostudio.h"

#include <QMainWindow>
#include <QPointer>

class BaseWidget;
class ConnectionManager;
class DeviceView;
class EvaluationView;
class LogView;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QScrollArea;
class QTimer;
class QenM5Controller;

// The main window of Corvo Studio. It owns the board controller, the device
// and feature trees, the log and the central page; it loads the plug-ins,
// hands them the command line and shows the page for every page address
// that a tree, a plug-in or a page requests.
class QenM5 : public QMainWindow
{
    Q_OBJECT

public:
    enum Mode {
        NormalMode = 0,
        DefaultSettingsMode = 1,
        CommandLineMode = 2
    };

    // When a plug-in or "-h" ends command-line processing, the process ends
    // inside the constructor with the kept exit code; no window is shown.
    explicit QenM5(bool defaultSettingsMode = false, QWidget *parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~QenM5() override;

    // Sets the pages' BLE-support flag when enable is true.
    void setBleSupport(bool enable);

signals:
    void logmessage(CorvoStudio::LogLevel level, const QString &message);

public slots:
    void message(int level, const QString &text);
    void message(CorvoStudio::LogLevel level, const QString &text);
    // Warns once per motherboard object whose firmware is older than the
    // newest firmware file, and starts its update on request.
    void checkFirmware();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void aboutStudio();
    void aboutQt();
    void checkForUpdates();
    void openHelp();
    // Shows the page for this page address.
    void widgetChange(int widgetType, int boardId, int subId);
    void updateTitle();
    void save();
    void saveAs();
    void showPendingPage();

private:
    void setupNormalMode();
    void setupDefaultSettingsMode();
    void createDockWindows();
    void createActions();
    void createMenus();
    void createStatusBar();
    void createConnections();
    void readSettings();
    void writeSettings();
    void showPage(int widgetType, int boardId, int subId);
    bool currentPageIsBusy() const;
    void disposePage(BaseWidget *page);
    // Deletes the left pages whose dialog's event loop has returned.
    void deleteLeftPages();
    // One walk over the boards not yet compared; true when it ended with an
    // update started (Ok on a warning).
    bool warnAboutOldFirmware(quint16 newest);

    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_aboutQtAction = nullptr;
    QAction *m_checkForUpdatesAction = nullptr;
    QAction *m_openHelpAction = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_openMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_tutorialMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QLabel *m_statusLabel = nullptr;
    QenM5Controller *m_controller = nullptr;
    ConnectionManager *m_boardManager = nullptr;
    DeviceView *m_deviceView = nullptr;
    EvaluationView *m_evaluationView = nullptr;
    LogView *m_logView = nullptr;
    QPointer<BaseWidget> m_currentPage;
    QDockWidget *m_deviceDock = nullptr;
    QDockWidget *m_featureDock = nullptr;
    QDockWidget *m_logDock = nullptr;
    int m_mode = NormalMode;
    QScrollArea *m_scrollArea = nullptr;
    bool m_firmwareCheckEnabled = false;
    // A check was asked for while one ran.
    bool m_firmwareCheckAgain = false;
    QString m_baseTitle;
    bool m_restoreLog = true;
    int m_rcCandidateNumber = -1;

    // A page request that waits for the current page's nested event loop
    // (the overview's firmware update) to end.
    struct PageAddress {
        int widgetType;
        int boardId;
        int subId;
    };
    bool m_hasPendingPage = false;
    PageAddress m_pendingPage = {0, 0, 0};
    QPointer<BaseWidget> m_busyPage;
    QTimer *m_pendingTimer = nullptr;
    bool m_destroying = false;

    // Pages left from inside the event loop of a dialog (one of their own,
    // say, that delivered their board's departure), with that loop's
    // level: each is deleted once control is back below it.
    struct LeftPage {
        QPointer<BaseWidget> page;
        int loopLevel;
    };
    QList<LeftPage> m_leftPages;
    QTimer *m_leftPagesTimer = nullptr;
};
