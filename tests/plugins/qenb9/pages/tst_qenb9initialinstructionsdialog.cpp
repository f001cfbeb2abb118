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
    void closedOtherwise();
};

void tst_QenB9InitialInstructionsDialog::form()
{
    QenB9InitialInstructionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("QenB9 Connected"));
    auto *header = dialog.findChild<QLabel *>("headerLabel");
    QCOMPARE(header->text(), QString("QenB9 Connected"));
    QVERIFY(header->font().bold());
    QVERIFY(header->font().pointSize() > dialog.font().pointSize());
    QVERIFY(dialog.findChild<QLabel *>("information")->text().contains("<b>Upload configuration</b> tab"));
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
    catcher.onDialog = [showNextTime](QDialog *shown) {
        auto *box = shown->findChild<QCheckBox *>("showNextTime");
        if (box->isChecked() != showNextTime)
            box->click();
        shown->findChild<QPushButton *>("closeButton")->click();
    };
    dialog.exec();
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.doNotShowAgain(), doNotShowAgain);
}

void tst_QenB9InitialInstructionsDialog::closedOtherwise()
{
    // Escape (or the window's close button) is no answer.
    QenB9InitialInstructionsDialog dialog;
    DialogCatcher catcher;
    catcher.onDialog = [](QDialog *shown) {
        shown->findChild<QCheckBox *>("showNextTime")->click();
        shown->reject();
    };
    dialog.exec();
    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(dialog.doNotShowAgain(), false);
}

QTEST_MAIN(tst_QenB9InitialInstructionsDialog)
#include "tst_qenb9initialinstructionsdialog.moc"
