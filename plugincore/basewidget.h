#pragma once

#include "corvostudio.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Connectable;
class MotherBoard;
class QenModule;
class QLabel;
class QLineEdit;
class QProgressDialog;

// The base of every page shown in the main window's central area. The shell
// drives a page through the virtual operations below and listens to its
// signals; a page is bound to at most one board of the board library.
//
// The order of the virtual operations and of the signals is part of the
// binary contract between the shell and separately built plug-ins.
class BaseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BaseWidget(QWidget *parent = nullptr);
    ~BaseWidget() override;

    // Asks for a file and loads it; false when nothing was opened.
    virtual bool open();
    virtual bool save();
    virtual bool saveAs();
    // True: the shell deletes the page after switching away from it.
    virtual bool deleteWhenLeft();
    // The shell has replaced this page by another.
    virtual void widgetLeft();
    virtual bool canSave();
    // Binds the page to the board with that id (null pointers when none).
    virtual void setBoard(int boardId);
    // The page address's sub id; the programming pages take it as flash target.
    virtual void setTarget(quint8 subId);
    // 0 saved, 1 nothing to save or discarded, 2 cancel.
    virtual int maybeSave();
    virtual bool hidesLogView();
    // Called by the programming flow right after it took the module.
    virtual void prepareModule(QenModule *module);
    // Help address ("module/folder/page") of the shell's Help action.
    virtual QString helpPage();
    // Shown after the shell's own title and " - "; empty shows nothing.
    virtual QString title();

    // Folder the file dialogs start in; shared by every page of the deliverable.
    static QString lastFolder;
    // False until enableBleSupport(true); nothing clears it.
    static bool bleSupport;
    // Header fonts are this many percent of the widget's own font.
    static constexpr int headerFontPercent = 140;

    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter, QString *selectedFilter = nullptr);
    // defaultSuffix (without the dot) is added to a file name the user gives
    // without any suffix; the dialog asks before it replaces that file.
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter, QString *selectedFilter = nullptr,
                                   const QString &defaultSuffix = QString());
    static void setHeaderFont(QWidget *widget);
    static QLabel *createHeaderLabel(const QString &text);
    // A path completer owned by parent (by the edit when parent is null).
    static void addPathCompleter(QObject *parent, QLineEdit *edit);
    static QLineEdit *createPathLineEdit(QObject *parent);
    static void enableBleSupport(bool enable);

    // Compares the hex file "./folder/fileName" (below the working folder)
    // with the chip on connector moduleIndex of the motherboard boardId,
    // programs and verifies it when they differ, and resets the chip when
    // it holds the image. True when the file was parsed and the flow
    // started; its end comes as programmingDone() and programmingFinished().
    // False, with a message, when there is no motherboard, no module on
    // that connector, no file name or no readable hex file; false with
    // nothing done while an earlier flow has not ended.
    bool programHexOntoChip(const QString &fileName, const QString &folder,
                            const QString &progressText, const QString &successText,
                            const QString &failureText, int boardId, int moduleIndex);

public slots:
    // The shell calls it after setBoard and whenever the board library
    // reports a change of connected boards.
    virtual void boardUpdate();
    // The bound board has gone: forget it.
    virtual void boardDisconnected();
    // The end of the module's operation of the running step.
    void programmingCheck(quint32 operation, quint32 result);

protected slots:
    virtual void progressDialogCancel();
    void progDone(bool success);

protected:
    // Called once at the end of every programming flow.
    virtual void programmingFinished(bool success);

    // A modal progress dialog (parent: the page's parent widget) that follows
    // source's "progressUpdate(int)" and reports its cancel button.
    void showProgressDialog(QObject *source, const QString &title, const QString &label);
    void closeProgressDialog();
    // Save, Discard or Cancel: 0 saved, 1 discarded, 2 cancelled or not saved.
    int askToSave(const QString &title, const QString &text);
    // The "Board not connected" box: the board a board operation needs is
    // gone, or none was chosen.
    void showBoardNotConnected();
    // Ends the binding to a board: the page holds none.
    void releaseBoard();

    MotherBoard *motherboard = nullptr;
    Connectable *board = nullptr;
    bool finished = false;
    bool cancelled = false;
    bool progressDialogShown = false;
    bool contentEqual = false;
    bool running = false;
    bool success = false;
    QPointer<QProgressDialog> progressDialog;
    int step = 0;
    int moduleIndex = 0;
    QenModule *module = nullptr;
    QString progressText;
    QString failureText;
    QString successText;

private:
    // The steps of the programming flow (the value of `step`).
    void startCompareStep();
    void startProgramStep();
    void startVerifyStep();
    void finishProgramming();
    // The flow's board has gone: the flow forgets it and its module.
    void forgetFlowBoard();
    // Whether the board the flow began on is still there.
    bool flowBoardPresent() const;

    // The board the running flow began on. Its later steps act on this
    // board alone, whatever board the page binds meanwhile, and on none
    // once it has gone.
    QPointer<MotherBoard> flowBoard;

signals:
    void logmessage(CorvoStudio::LogLevel level, const QString &message);
    void widgetChange(int widgetType, int boardId, int subId);
    void progressUpdated(int percent);
    void programmingDone(bool success);
    void titleChanged();
    void unsavedFilesChanged();
};
