#pragma once

#include "basewidget.h"
#include "dispatchernames.h"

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
    // or unreadable, holds no enumeration of handles, or holds a handle or
    // subscriber that the written header could not have (see
    // DispatcherNames); the table then stays as it was.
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
    // Sets the cell to text when the reader may take the entry (the handle
    // or subscriber name the text holds); otherwise the entry is kept as
    // the reason the header is refused.
    bool takeEntry(const QModelIndex &cell, const QString &entry, const QString &text);
    // Appends a row with a handle name that names has not got yet, and adds
    // it to names.
    void appendHandle(DispatcherNames &names);
    void showEditRefusal(const QString &text, DispatcherNames::Fault fault);
    void showRefusal(const QString &title, const QString &text);

    // The reader's states: 0 between sections, 1 message table,
    // 2 enumeration, 3 prototype.
    static int classifyLine(const QString &line);
    int parseEnumLine(const QString &line);
    bool parseTableLine(const QString &line, bool withParameters);
    static bool lineHasParameters(const QString &line);

    int tableRow = -1;
    int enumRow = -1;
    // Whether the header being read has the enumeration of handles.
    bool enumerationRead = false;
    // The entry the header being read is refused for, and why.
    struct Refusal
    {
        QString entry;
        DispatcherNames::Fault fault;
    };
    std::optional<Refusal> refusal;
    // The names the header being read has given the table so far.
    DispatcherNames readNames;
    QTableView *tableView = nullptr;
    QCheckBox *parameterBox = nullptr;
    QAction *addAction = nullptr;
    QAction *removeAction = nullptr;
    DispatcherModel *model = nullptr;
};
