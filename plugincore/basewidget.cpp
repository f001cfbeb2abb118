#include "basewidget.h"

#include "connectable.h"
#include "motherboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// A modal progress dialog's setValue() processes events, and the flow's next
// step may close the dialog from there (it deletes itself when closed), for
// example behind a message box that runs its own event loop. Deleting it
// then would pull it from under setValue(), so while a queued progress
// value is being delivered to it, its deletion waits until that has
// returned.
//
// The dialog stays on show until the operation it follows has reported
// back and the page closes it (finish()): a cancel, whether by its button,
// the Escape key or its window's close button, is reported (canceled()) and
// shown by the button going grey, while the dialog goes on showing the
// operation, which ends in its own time. Until then it keeps the page from
// taking a press that would start another run while this one's operation
// is still owed.
//
// A closed dialog is done with: it stops following its source, and a value
// that was already on its way does not show it again (QProgressDialog shows
// itself from setValue() after a reset, and the next step's values would
// bring back a modal dialog that nobody closes).
class FlowProgressDialog : public QProgressDialog
{
public:
    explicit FlowProgressDialog(QWidget *parent)
        : QProgressDialog(parent)
    {
        // QProgressDialog hides itself on its own canceled() signal, and
        // when its value reaches the maximum; an operation that has written
        // its last record still has to report back.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        setAutoReset(false);
        setAutoClose(false);
        connect(this, &QProgressDialog::canceled, this, &FlowProgressDialog::showCancelTaken);
    }

    // The module's signal is declared by signature, not by type, so that the
    // page needs no board classes here.
    void follow(QObject *progressSource)
    {
        source = progressSource;
        if (source)
            connect(source, SIGNAL(progressUpdate(int)), this, SLOT(setValue(int)));
    }

    // The operation has reported back: the dialog goes.
    void finish()
    {
        finishing = true;
        close();
    }

    void setVisible(bool visible) override
    {
        if (visible && closed)
            return;
        QProgressDialog::setVisible(visible);
    }

    void reject() override
    {
        // Escape cancels as the button does, and the dialog stays; closing
        // it rejects it too.
        if (finishing)
            QProgressDialog::reject();
        else
            emit canceled();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!finishing) {
            event->ignore();
            emit canceled();
            return;
        }
        // Closed by the page: not a cancel.
        QSignalBlocker blocker(this);
        QProgressDialog::closeEvent(event);
        if (!event->isAccepted())
            return;
        closed = true;
        if (source)
            disconnect(source, nullptr, this, nullptr);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && deliveringCalls > 0) {
            deleteWhenDelivered = true;
            return true;
        }
        if (event->type() != QEvent::MetaCall)
            return QProgressDialog::event(event);
        ++deliveringCalls;
        const bool handled = QProgressDialog::event(event);
        --deliveringCalls;
        if (deliveringCalls == 0 && deleteWhenDelivered)
            deleteLater();
        return handled;
    }

private:
    void showCancelTaken()
    {
        for (QPushButton *button : findChildren<QPushButton *>())
            button->setEnabled(false);
    }

    QPointer<QObject> source;
    bool closed = false;
    bool finishing = false;
    int deliveringCalls = 0;
    bool deleteWhenDelivered = false;
};

} // namespace

QString BaseWidget::lastFolder;
bool BaseWidget::bleSupport = false;

BaseWidget::BaseWidget(QWidget *parent)
    : QWidget(parent)
{
    setMaximumWidth(800);
}

BaseWidget::~BaseWidget()
{
    // The boards belong to the board library. An open progress dialog
    // belongs to the page's parent, but only this page would close it: a
    // page left while its operation runs takes the dialog with it.
    delete progressDialog;
    motherboard = nullptr;
    board = nullptr;
}

bool BaseWidget::open()
{
    return false;
}

bool BaseWidget::save()
{
    return false;
}

bool BaseWidget::saveAs()
{
    return false;
}

bool BaseWidget::deleteWhenLeft()
{
    return true;
}

void BaseWidget::widgetLeft()
{
}

bool BaseWidget::canSave()
{
    return false;
}

void BaseWidget::setTarget(quint8 subId)
{
    Q_UNUSED(subId)
}

int BaseWidget::maybeSave()
{
    return 1;
}

bool BaseWidget::hidesLogView()
{
    return false;
}

void BaseWidget::prepareModule(QenModule *module)
{
    Q_UNUSED(module)
}

QString BaseWidget::helpPage()
{
    return QStringLiteral("general/doc/index");
}

QString BaseWidget::title()
{
    return QString();
}

void BaseWidget::boardUpdate()
{
}

void BaseWidget::boardDisconnected()
{
    // The board library deletes a board once it is gone, and its modules
    // with it; the motherboard pointer names the same object and must not
    // outlive it. A flow running on another board keeps its module.
    if (!flowBoard || static_cast<QObject *>(flowBoard.data()) == static_cast<QObject *>(board))
        module = nullptr;
    board = nullptr;
    motherboard = nullptr;
}

void BaseWidget::programmingFinished(bool success)
{
    Q_UNUSED(success)
}

void BaseWidget::progressDialogCancel()
{
    if (!progressDialogShown)
        return;
    cancelled = true;
    finished = true;
}

void BaseWidget::progDone(bool success)
{
    running = false;
    this->success = success;
    programmingFinished(success);
}

void BaseWidget::showProgressDialog(QObject *source, const QString &title, const QString &label)
{
    auto *dialog = new FlowProgressDialog(parentWidget());
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setMinimumDuration(0);
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    progressDialog = dialog;
    cancelled = false;
    progressDialogShown = true;
    dialog->follow(source);
    connect(dialog, &QProgressDialog::canceled, this, &BaseWidget::progressDialogCancel);
    dialog->show();
}

void BaseWidget::closeProgressDialog()
{
    progressDialogShown = false;
    if (auto *dialog = static_cast<FlowProgressDialog *>(progressDialog.data()))
        dialog->finish();
    progressDialog = nullptr;
}

int BaseWidget::askToSave(const QString &title, const QString &text)
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, title, text,
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                              QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Save:
        return save() ? 0 : 2;
    case QMessageBox::Discard:
        return 1;
    default:
        return 2;
    }
}

QString BaseWidget::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter)
{
    if (!dir.isEmpty())
        lastFolder = dir;
    const QString fileName = QFileDialog::getOpenFileName(parent, caption, lastFolder, filter,
                                                          selectedFilter);
    if (!fileName.isEmpty())
        lastFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}

QString BaseWidget::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter, const QString &defaultSuffix)
{
    if (!dir.isEmpty())
        lastFolder = dir;
    // As QFileDialog::getSaveFileName, with the default suffix: the dialog
    // adds it before it checks whether the file is there already.
    QFileDialog dialog(parent, caption, lastFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    QString fileName;
    if (dialog.exec() == QDialog::Accepted) {
        if (selectedFilter)
            *selectedFilter = dialog.selectedNameFilter();
        fileName = dialog.selectedFiles().value(0);
    }
    if (!fileName.isEmpty())
        lastFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}

void BaseWidget::setHeaderFont(QWidget *widget)
{
    if (!widget)
        return;
    QFont font = widget->font();
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() * headerFontPercent / 100);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * headerFontPercent / 100);
    font.setWeight(75);
    widget->setFont(font);
}

QLabel *BaseWidget::createHeaderLabel(const QString &text)
{
    auto *label = new QLabel(text);
    setHeaderFont(label);
    return label;
}

void BaseWidget::addPathCompleter(QObject *parent, QLineEdit *edit)
{
    if (!edit)
        return;
    auto *completer = new QCompleter(parent ? parent : edit);
    auto *model = new QFileSystemModel(completer);
    model->setRootPath(QString());
    completer->setModel(model);
    edit->setCompleter(completer);
}

QLineEdit *BaseWidget::createPathLineEdit(QObject *parent)
{
    auto *edit = new QLineEdit;
    addPathCompleter(parent, edit);
    return edit;
}

void BaseWidget::enableBleSupport(bool enable)
{
    if (enable)
        bleSupport = true;
}
