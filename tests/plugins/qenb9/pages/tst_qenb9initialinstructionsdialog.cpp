// The first-start instructions dialog and its "Show this next time" choice.
#include "qenb9initialinstructionsdialog.h"

#include <dialogcatcher.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_QenB9InitialInstructionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void closeButton_data();
    void closeButton();
    void closedOtherwise_data();
    void closedOtherwise();
};

void tst_QenB9InitialInstructionsDialog::form()
{
    QenB9InitialInstructionsDialog dialog;
    // The window title and the header share the same text.
    QCOMPARE(dialog.windowTitle(), QString("QenB9 Connected"));
    auto *header = dialog.findChild<QLabel *>("headerLabel");
    QCOMPARE(header->text(), QString("QenB9 Connected"));
    QVERIFY(header->font().bold());
    // The header must be bold and larger than the dialog's own font.
    QVERIFY(header->font().pointSize() > dialog.font().pointSize());
    QVERIFY(dialog.findChild<QLabel *>("information")->text().contains("<b>Upload configuration</b> tab"));
    // The box starts checked, so closing without touching it keeps the dialog for the next start.
    QVERIFY(dialog.findChild<QCheckBox *>("showNextTime")->isChecked());
    QCOMPARE(dialog.doNotShowAgain(), false);
}

void tst_QenB9InitialInstructionsDialog::closeButton_data()
{
    QTest::addColumn<bool>("showNextTime");
    QTest::addColumn<bool>("doNotShowAgain");

    QTest::newRow("show next time") << true << false;
    QTest::newRow("do not show again") << false << true;
}

void tst_QenB9InitialInstructionsDialog::closeButton()
{
    QFETCH(bool, showNextTime);
    QFETCH(bool, doNotShowAgain);

    QenB9InitialInstructionsDialog dialog;
    DialogCatcher catcher;
    QString close;
    // The catcher's callback runs while exec() is running. It sets the box to the wanted state and
    // then ends the dialog through its own close button.
    catcher.onDialog = [&](QDialog *shown) {
        auto *box = shown->findChild<QCheckBox *>("showNextTime");
        if (box->isChecked() != showNextTime)
            box->click();
        close = DialogCatcher::endWith(shown, shown->findChild<QPushButton *>("closeButton"));
    };
    dialog.exec();
    QCOMPARE(catcher.dialogs.size(), 1);
    // endWith is expected to report nothing for this dialog.
    QCOMPARE(close, QString());
    QVERIFY(!dialog.isVisible());
    // With the close button, the answer is the inverse of the box.
    QCOMPARE(dialog.doNotShowAgain(), doNotShowAgain);
}

void tst_QenB9InitialInstructionsDialog::closedOtherwise_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("window's close button") << false;
}

// Escape, or the window's close button (a close event), is no answer.
void tst_QenB9InitialInstructionsDialog::closedOtherwise()
{
    QFETCH(bool, escape);
    QenB9InitialInstructionsDialog dialog;
    DialogCatcher catcher;
    // The box is unchecked first, so the check shows that it is ignored when the dialog is closed
    // any other way.
    catcher.onDialog = [escape](QDialog *shown) {
        shown->findChild<QCheckBox *>("showNextTime")->click();
        if (escape)
            QTest::keyClick(shown, Qt::Key_Escape);
        else
            shown->close();
    };
    dialog.exec();
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.doNotShowAgain(), false);
}

QTEST_MAIN(tst_QenB9InitialInstructionsDialog)
#include "tst_qenb9initialinstructionsdialog.moc"
