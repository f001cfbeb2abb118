#pragma once

#include "basewidget.h"

#include <QString>

#include <optional>

class DispatcherModel;
class QAction;
class QCheckBox;
class QIODevice;
class QSettings;
class QTableView;

// The dispatcher page: edits the message table of a firmware message
// dispatcher (handles, each with up to three subscriber functions, all
// called with or without parameters), writes it as the C header
// dispatcher_config.h and reads such a header back. It starts with a
// built-in default table of 14 handles.
//
// The qenb7 plug-in root makes one page and keeps it, offers New
// (loadHeaderFile(true)) and Open for it and asks it for unsaved changes.
class DispatcherWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DispatcherWidget(QWidget *parent = nullptr);

    // true: the built-in default table ("Not saved"); false: the file that
    // headerFile names. False, with a warning box, when the file is missing
    // or unreadable, holds no handle, or holds a handle or subscriber that
    // is not a C identifier; the table then stays as it was.
    bool loadHeaderFile(bool fromDefault);
    // Writes the table as a header onto an open device; false when a write
    // failed. The caller closes or commits the device.
    bool writeHeader(QIODevice *device);

    bool open() override;
    bool save() override;
    bool saveAs() override;
    bool deleteWhenLeft() override;
    bool canSave() override;
    int maybeSave() override;
    QString helpPage() override;
    QString title() override;

    static void loadSettings(QSettings *settings);
    static void saveSettings(QSettings *settings);

    // The header file the page works on; empty until it is saved or opened.
    static QString headerFile;
    static const QString defaultHeaderFile;

private slots:
    void addHandle();
    void removeHandle();
    void toggleSubParams();

private:
    void setFileName(const QString &fileName);
    bool askSaveFileName();
    bool writeToFile();
    void setupPage();
    void createModel();
    void setColumnHeaders(DispatcherModel *model);
    void resizeTable();

    bool readHeader(const QString &fileName);
    // True for a handle or subscriber name the reader may take; otherwise
    // the entry is kept as the reason the header is refused.
    bool takeEntry(const QString &entry);
    void showRefusal(const QString &title, const QString &text);

    // The reader's states: 0 between sections, 1 message table,
    // 2 enumeration, 3 prototype.
    static int classifyLine(const QString &line);
    int parseEnumLine(const QString &line);
    bool parseTableLine(const QString &line, bool withParameters);
    static bool lineHasParameters(const QString &line);

    int tableRow = -1;
    int enumRow = -1;
    // The entry the header being read is refused for.
    std::optional<QString> refusedEntry;
    QTableView *tableView = nullptr;
    QCheckBox *parameterBox = nullptr;
    QAction *addAction = nullptr;
    QAction *removeAction = nullptr;
    DispatcherModel *model = nullptr;
};
