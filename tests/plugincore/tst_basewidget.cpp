// The page base without a board: defaults, the shared file-dialog folder,
// header fonts, the save question, the progress dialog and the end of a flow.
#include "basewidget.h"

#include "dialogcatcher.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QCompleter>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the next modal dialog that opens.
void whenModalOpens(const std::function<void(QWidget *)> &act)
{
    // A zero timer fires on the next pass of an event loop. If no modal widget is active yet, the
    // call schedules itself again. It keeps checking on each pass until a dialog is up and then
    // acts only once. No limit is set, so if no dialog ever opens, it keeps rescheduling.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModalOpens(act);
            return;
        }
        act(modal);
    });
}

// Makes BaseWidget's protected helpers reachable from the tests. save() is overridden to count its
// calls and return saveResult, which lets askToSave be steered down each of its paths.
class Page : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;
    using BaseWidget::askToSave;
    using BaseWidget::closeProgressDialog;
    using BaseWidget::showProgressDialog;

    bool save() override
    {
        ++saves;
        return saveResult;
    }

    // Stores one address under both pointer types and never reads through it. This is enough to
    // check that boardDisconnected clears both pointers.
    void bindFakeBoard(void *address)
    {
        board = static_cast<Connectable *>(address);
        motherboard = static_cast<MotherBoard *>(address);
    }

    // Read-only views of BaseWidget's protected progress state, so the tests can check that state
    // without changing it.
    bool isCancelled() const { return cancelled; }
    bool isFinished() const { return finished; }
    bool isDialogShown() const { return progressDialogShown; }
    QProgressDialog *dialog() const { return progressDialog; }
    bool hasBoard() const { return board; }
    bool hasMotherboard() const { return motherboard; }

    bool saveResult = true;
    int saves = 0;
};

// A bare signal source. It is handed to showProgressDialog, and the tests emit progressUpdate by
// hand to drive the dialog's value.
class ProgressSource : public QObject
{
    Q_OBJECT

signals:
    void progressUpdate(int percent);
};

} // namespace

class tst_BaseWidget : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void boardDisconnectedForgetsBothPointers();
    void bleSupportIsNeverCleared();
    void headerFont_data();
    void headerFont();
    void pathLineEdit();
    void fileDialogsShareLastFolder();
    void askToSave_data();
    void askToSave();
    void progressDialogFollowsSourceAndReportsCancel();
    void cancelOutsideADialogIsIgnored();
    void dialogClosedWhileItTakesAValue();
    void closedDialogTakesNoLaterValue_data();
    void closedDialogTakesNoLaterValue();
};

void tst_BaseWidget::defaults()
{
    Page page;
    QCOMPARE(page.maximumWidth(), 800);
    QVERIFY(!page.open());
    QVERIFY(!page.BaseWidget::save());
    QVERIFY(!page.saveAs());
    QVERIFY(page.deleteWhenLeft());
    QVERIFY(!page.canSave());
    // With no override, maybeSave returns 1. That is the same code askToSave returns for Discard
    // in the rows below.
    QCOMPARE(page.maybeSave(), 1);
    QVERIFY(!page.hidesLogView());
    QCOMPARE(page.helpPage(), QStringLiteral("general/doc/index"));
    QCOMPARE(page.title(), QString());
    QVERIFY(!page.hasBoard());
    QVERIFY(!page.hasMotherboard());
    QVERIFY(!page.dialog());
}

void tst_BaseWidget::boardDisconnectedForgetsBothPointers()
{
    // The board library deletes a board after it went away; a page must keep
    // no pointer to it. The address is never dereferenced.
    int boardStandIn = 0;
    Page page;
    page.bindFakeBoard(&boardStandIn);
    page.boardDisconnected();
    QVERIFY(!page.hasBoard());
    QVERIFY(!page.hasMotherboard());
}

void tst_BaseWidget::bleSupportIsNeverCleared()
{
    // bleSupport is static and shared by every page. It is false in a fresh test process. Once it
    // has been set to true, a later false does not clear it.
    QVERIFY(!BaseWidget::bleSupport);
    BaseWidget::enableBleSupport(false);
    QVERIFY(!BaseWidget::bleSupport);
    BaseWidget::enableBleSupport(true);
    QVERIFY(BaseWidget::bleSupport);
    BaseWidget::enableBleSupport(false);
    QVERIFY(BaseWidget::bleSupport);
}

void tst_BaseWidget::headerFont_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("headerSize");
    // Each row pairs a base point size with the expected header size. The steps are not one fixed
    // addition: 9 becomes 12, while 10 becomes 14 and 12 becomes 16.
    QTest::newRow("9 points") << 9 << 12;
    QTest::newRow("10 points") << 10 << 14;
    QTest::newRow("12 points") << 12 << 16;
}

void tst_BaseWidget::headerFont()
{
    QFETCH(int, pointSize);
    QFETCH(int, headerSize);

    QWidget widget;
    QFont font = widget.font();
    font.setPointSize(pointSize);
    widget.setFont(font);
    BaseWidget::setHeaderFont(&widget);
    QCOMPARE(widget.font().pointSize(), headerSize);
    // In Qt 5's weight scale, 75 is QFont::Bold.
    QCOMPARE(widget.font().weight(), 75);

    // createHeaderLabel is given no widget, so its size is checked against the application font,
    // which is set here to the row's base size.
    QFont appFont = QApplication::font();
    appFont.setPointSize(pointSize);
    QApplication::setFont(appFont);
    QScopedPointer<QLabel> label(BaseWidget::createHeaderLabel(QStringLiteral("Header")));
    QCOMPARE(label->text(), QStringLiteral("Header"));
    QCOMPARE(label->font().pointSize(), headerSize);
    QVERIFY(label->font().bold());
    // The label has no parent, so the scoped pointer owns it and deletes it.
    QVERIFY(!label->parent());
}

void tst_BaseWidget::pathLineEdit()
{
    QObject owner;
    // The edit comes back without a parent, while its completer belongs to the given owner and the
    // completer owns its model. The scoped pointer therefore deletes only the edit.
    QScopedPointer<QLineEdit> edit(BaseWidget::createPathLineEdit(&owner));
    QVERIFY(!edit->parent());
    QCompleter *completer = edit->completer();
    QVERIFY(completer);
    QCOMPARE(completer->parent(), &owner);
    QVERIFY(completer->model());
    QCOMPARE(completer->model()->parent(), completer);
}

void tst_BaseWidget::fileDialogsShareLastFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString chosen = second.filePath(QStringLiteral("image.hex"));
    // Creates the file so that it exists when the open dialog selects it.
    QFile(chosen).open(QIODevice::WriteOnly);
    // lastFolder is static and shared by both file dialogs. It is emptied so that earlier tests
    // cannot decide the start folder.
    BaseWidget::lastFolder.clear();

    // A given folder becomes the start folder; the chosen file's folder is kept.
    QString startFolder;
    QStringList clicks;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(chosen);
        // Each click's result is collected here and checked at the end to be an empty string.
        clicks << DialogCatcher::clickButton(dialog, QDialogButtonBox::Open);
    });
    // Worked case: the dialog starts in folder first, the chosen file lies in folder second, the
    // file's path comes back, and lastFolder becomes second.
    QCOMPARE(BaseWidget::getOpenFileName(nullptr, "Open", first.path(), "Hex files (*.hex)"), chosen);
    QCOMPARE(startFolder, QDir(first.path()).absolutePath());
    QCOMPARE(BaseWidget::lastFolder, QDir(second.path()).absolutePath());

    // An empty folder starts in the last chosen file's folder, also for the
    // save dialog; closing without a choice keeps the folder.
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        startFolder = dialog->directory().absolutePath();
        clicks << DialogCatcher::clickButton(dialog, QDialogButtonBox::Cancel);
    });
    // Cancel returns an empty string, and lastFolder keeps the folder set by the open dialog
    // above.
    QCOMPARE(BaseWidget::getSaveFileName(nullptr, "Save", QString(), "Hex files (*.hex)"), QString());
    QCOMPARE(startFolder, QDir(second.path()).absolutePath());
    QCOMPARE(BaseWidget::lastFolder, QDir(second.path()).absolutePath());
    QCOMPARE(clicks, (QStringList{QString(), QString()}));
}

void tst_BaseWidget::askToSave_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("saveResult");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("saves");
    // The answer is 0 after a save that succeeds, and 1 after Discard. It is 2 when the save
    // fails, on Cancel, and on Escape. save() is called only for the Save button.
    QTest::newRow("save succeeds") << int(QMessageBox::Save) << true << 0 << 1;
    QTest::newRow("save fails") << int(QMessageBox::Save) << false << 2 << 1;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << 1 << 0;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << 2 << 0;
    QTest::newRow("escape") << -1 << true << 2 << 0;
}

void tst_BaseWidget::askToSave()
{
    QFETCH(int, button);
    QFETCH(bool, saveResult);
    QFETCH(int, answer);
    QFETCH(int, saves);

    Page page;
    page.saveResult = saveResult;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString title;
    QString text;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        defaultButton = box->standardButton(box->defaultButton());
        // A negative button in a row stands for pressing Escape instead of clicking a button.
        if (button < 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(button))->click();
    });
    QCOMPARE(page.askToSave(QStringLiteral("Dispatcher"), QStringLiteral("Unsaved changes.")), answer);
    QCOMPARE(page.saves, saves);
    QCOMPARE(title, QStringLiteral("Dispatcher"));
    QCOMPARE(text, QStringLiteral("Unsaved changes."));
    // Save is the default button in every row.
    QCOMPARE(defaultButton, QMessageBox::Save);
}

void tst_BaseWidget::progressDialogFollowsSourceAndReportsCancel()
{
    QWidget window;
    // The page is parented to a window so the test can check that the dialog's parent is that
    // window, not the page.
    auto *page = new Page(&window);
    ProgressSource source;

    page->showProgressDialog(&source, QStringLiteral("Programming hexfile"), QStringLiteral("Programming"));
    QPointer<QProgressDialog> dialog = page->dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Programming hexfile"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Programming"));
    QVERIFY(dialog->isModal());
    QVERIFY(page->isDialogShown());
    QVERIFY(!page->isCancelled());

    emit source.progressUpdate(40);
    // The value emitted by the source reaches the dialog before emit returns here, so no wait is
    // needed.
    QCOMPARE(dialog->value(), 40);

    // Emitting canceled by hand marks the page as both cancelled and finished.
    emit dialog->canceled();
    QVERIFY(page->isCancelled());
    QVERIFY(page->isFinished());

    page->closeProgressDialog();
    QVERIFY(!page->isDialogShown());
    QVERIFY(!page->dialog());
    // Deletion happens on a later pass of the event loop, so the test waits for the QPointer to
    // become null.
    QTRY_VERIFY(dialog.isNull()); // deletes itself when closed

    // The next dialog starts without the earlier cancel.
    page->showProgressDialog(&source, QStringLiteral("Verifying hexfile"), QStringLiteral("Verifying"));
    QVERIFY(!page->isCancelled());
    page->closeProgressDialog();
    // A second close, with no dialog left, is accepted without effect.
    page->closeProgressDialog();
}

void tst_BaseWidget::cancelOutsideADialogIsIgnored()
{
    QWidget window;
    auto *page = new Page(&window);
    ProgressSource source;
    page->showProgressDialog(&source, QStringLiteral("Checking hexfile"), QString());
    // Held in a QPointer because the closing dialog may already be deleted before canceled could
    // be emitted from it.
    QPointer<QProgressDialog> dialog = page->dialog();
    page->closeProgressDialog();
    QVERIFY(!page->isCancelled());
    // A late cancel of a dialog that is already closing changes nothing.
    if (dialog)
        emit dialog->canceled();
    QVERIFY(!page->isCancelled());
    // Finished stays false too, so the late cancel ended no flow.
    QVERIFY(!page->isFinished());
}

void tst_BaseWidget::dialogClosedWhileItTakesAValue()
{
    QWidget window;
    auto *page = new Page(&window);
    ProgressSource source;
    page->showProgressDialog(&source, QStringLiteral("Verifying hexfile"), QStringLiteral("Verifying"));
    QPointer<QProgressDialog> dialog = page->dialog();
    QVERIFY(dialog);
    // From the second value on, the dialog processes events in setValue().
    emit source.progressUpdate(50);
    QCOMPARE(dialog->value(), 50);

    // As on the board thread: the last progress value, then the end of the
    // operation, both queued. The modal dialog's setValue() lets the end in,
    // which closes the dialog and shows a message box (its own event loop)
    // before setValue() has returned.
    QScopedPointer<QThread> board(QThread::create([&] {
        emit source.progressUpdate(100);
        // The end of the operation is queued to the page. It runs on the main thread while the
        // dialog is still taking the value 100.
        QMetaObject::invokeMethod(page, [page] {
            page->closeProgressDialog();
            // qWait spins a nested event loop while the dialog's setValue call is still on the
            // stack.
            QTest::qWait(20);
        }, Qt::QueuedConnection);
    }));
    board->start();
    // Joining the thread makes sure both queued events are posted before the test waits for the
    // dialog's deletion.
    QVERIFY(board->wait(5000));
    QTRY_VERIFY(dialog.isNull());
}

void tst_BaseWidget::closedDialogTakesNoLaterValue_data()
{
    QTest::addColumn<bool>("whileTakingAValue");

    QTest::newRow("closed from the event loop") << false;
    // Its deletion waits for the value it is taking; the next step's dialog
    // holds the event loop meanwhile.
    QTest::newRow("closed while it takes a value") << true;
}

void tst_BaseWidget::closedDialogTakesNoLaterValue()
{
    QFETCH(bool, whileTakingAValue);

    // The module goes on reporting progress for the next step once a step's
    // dialog is closed; a value on its way to the closed dialog must not
    // bring it back as a modal dialog that nobody closes.
    QWidget window;
    auto *page = new Page(&window);
    ProgressSource source;
    page->showProgressDialog(&source, QStringLiteral("Programming hexfile"), QStringLiteral("Programming"));
    QPointer<QProgressDialog> dialog = page->dialog();
    emit source.progressUpdate(1);
    // Two values, 1 and then 45, so the dialog is visible before the step ends.
    emit source.progressUpdate(45);
    QVERIFY(dialog->isVisible());

    bool shownAgain = false;
    const auto endStep = [&] {
        page->closeProgressDialog();
        page->showProgressDialog(&source, QStringLiteral("Verifying hexfile"), QStringLiteral("Verifying"));
        emit source.progressUpdate(1);
        // dialog still points at the first step's dialog. If the value 46 on its way to it
        // reopened it, the dialog would be visible here.
        shownAgain = dialog && dialog->isVisible();
        QTest::qWait(20);
        page->closeProgressDialog();
    };
    if (whileTakingAValue) {
        // In this row, the value 46 and the end of the step are both queued from another thread,
        // so endStep runs while the first dialog takes that value.
        QScopedPointer<QThread> board(QThread::create([&] {
            emit source.progressUpdate(46);
            QMetaObject::invokeMethod(page, endStep, Qt::QueuedConnection);
        }));
        board->start();
        QVERIFY(board->wait(5000));
        // endStep runs later, on the main thread, so the test waits until it has closed the second
        // dialog.
        QTRY_VERIFY(!page->isDialogShown());
    } else {
        endStep();
    }
    QVERIFY(!shownAgain);
    QTRY_VERIFY(dialog.isNull());
    // A modal widget still active here would be a dialog that reopened and was never closed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(tst_BaseWidget)
#include "tst_basewidget.moc"
