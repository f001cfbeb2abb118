// The non-blocking message of three parts: its form, the parts left as
// they are, and that it deletes itself when closed.
#include "dialogcatcher.h"
#include "informationdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

namespace {

// Fetches a child by object name; qFatal stops the whole run with the missing name instead of
// failing later on a null pointer.
template<class T>
T *part(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the dialog has no %s", name);
    return found;
}

} // namespace

class tst_InformationDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void parts();
    void deletedWhenClosed_data();
    void deletedWhenClosed();
    void twoStayOpen();
};

// Parts nobody fills keep the form's placeholders.
void tst_InformationDialog::form()
{
    // The stack parent owns the dialog, so the heap dialog is deleted with it when the slot
    // returns.
    QWidget parent;
    auto *dialog = new InformationDialog(&parent);
    QCOMPARE(dialog->windowTitle(), "Dialog");
    QCOMPARE(dialog->size(), QSize(400, 300));
    // Delete-on-close is what deletedWhenClosed relies on to see its guarded pointer go null.
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    auto *header = part<QLabel>(dialog, "headerLabel");
    auto *description = part<QLabel>(dialog, "descriptionText");
    QCOMPARE(header->text(), "TextLabel");
    QCOMPARE(description->text(), "TextLabel");
    QVERIFY(part<QTextEdit>(dialog, "longText")->toPlainText().isEmpty());
    // The long text box is expected to stay editable.
    QVERIFY(!part<QTextEdit>(dialog, "longText")->isReadOnly());
    QCOMPARE(header->font().pointSize(), 12);
    QVERIFY(header->font().bold() && header->font().underline());
    QCOMPARE(description->font().pointSize(), 10);
    auto *buttons = part<QDialogButtonBox>(dialog, "buttonBox");
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
}

void tst_InformationDialog::parts()
{
    QWidget parent;
    auto *dialog = new InformationDialog(&parent);
    dialog->setHeader("Deleting Base UUID failed");
    dialog->setDescription("Used");
    // Two newlines give three blocks; the first block is expected to keep "<b>A</b>" literally, so
    // the text is not read as markup.
    dialog->setLongText("Service: <b>A</b>\nCharacteristic: B\nDescriptor: C in characteristic: B");
    QCOMPARE(part<QLabel>(dialog, "headerLabel")->text(), "Deleting Base UUID failed");
    QCOMPARE(part<QLabel>(dialog, "descriptionText")->text(), "Used");
    // Names stand as they are, one item per line.
    auto *text = part<QTextEdit>(dialog, "longText");
    QCOMPARE(text->document()->blockCount(), 3);
    QCOMPARE(text->document()->firstBlock().text(), "Service: <b>A</b>");
}

void tst_InformationDialog::deletedWhenClosed_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok") << "ok";
    QTest::newRow("window closed") << "close";
    QTest::newRow("escape") << "escape";
}

void tst_InformationDialog::deletedWhenClosed()
{
    QFETCH(QString, how);
    QWidget parent;
    // QPointer turns null once the dialog is deleted, which is how the test sees the deletion.
    QPointer<InformationDialog> dialog = new InformationDialog(&parent);
    dialog->show();
    // Waiting for the window makes sure the click, close or key reaches a dialog that is really
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (how == "ok")
        QCOMPARE(DialogCatcher::clickOn(part<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)),
                 QString());
    else if (how == "close")
        dialog->close();
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
    // Closed at once, deleted once the event loop runs.
    QVERIFY2(!dialog || !dialog->isVisible(), qPrintable(how + QStringLiteral(" left the dialog open")));
    // The deletion waits for the event loop, so QTRY_VERIFY keeps the loop running until the
    // pointer is null and fails after its default timeout.
    QTRY_VERIFY(!dialog);
}

// Neither blocks the parent nor the other; the parent takes both along.
void tst_InformationDialog::twoStayOpen()
{
    // The parent lives on the heap so the slot can delete it before the end and watch the dialogs
    // go with it.
    auto *parent = new QWidget;
    parent->show();
    QPointer<InformationDialog> first = new InformationDialog(parent);
    first->show();
    QPointer<InformationDialog> second = new InformationDialog(parent);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(first->isVisible() && second->isVisible());
    // Both are modeless, so neither holds input from the parent or from each other.
    QVERIFY(!first->isModal() && !second->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    delete parent;
    // Deleting the parent deletes its child dialogs, so both guarded pointers are null right away.
    QVERIFY(!first && !second);
}

QTEST_MAIN(tst_InformationDialog)
#include "tst_informationdialog.moc"
