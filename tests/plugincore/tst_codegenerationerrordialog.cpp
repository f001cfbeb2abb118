// The error dialog for failed jobs: its form, its texts (wrapped within
// its width) and how it closes.
#include "codegenerationerrordialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class tst_CodeGenerationErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void unsetTexts();
    void texts();
    void closing_data();
    void closing();
    void longLogScrolls();
    void longTextsWrap();
};

void tst_CodeGenerationErrorDialog::unsetTexts()
{
    CodeGenerationErrorDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("CodeGenerationErrorDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.findChild<QLabel *>("text")->text(), QStringLiteral("TextLabel"));
    QCOMPARE(dialog.findChild<QLabel *>("informative")->text(), QStringLiteral("TextLabel"));
    QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Log:"));
    QCOMPARE(dialog.findChild<QPlainTextEdit *>("log")->toPlainText(), QString());
    // The log is shown, not edited.
    QVERIFY(dialog.findChild<QPlainTextEdit *>("log")->isReadOnly());
    QCOMPARE(dialog.findChild<QDialogButtonBox *>("buttonBox")->standardButtons(),
             QDialogButtonBox::Close);

    const QFont headline = dialog.findChild<QLabel *>("text")->font();
    QCOMPARE(headline.pointSize(), 14);
    QVERIFY(headline.bold());
    QVERIFY(dialog.findChild<QLabel *>("label")->font().underline());
}

void tst_CodeGenerationErrorDialog::texts()
{
    CodeGenerationErrorDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Error programming device"));
    dialog.setText(QStringLiteral("Generation of source files failed"));
    dialog.setInformativeText(QStringLiteral("The setup library reported an error."));
    dialog.setDetailedText(QStringLiteral("line 1\nline 2 <b>not bold</b>"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Error programming device"));
    QCOMPARE(dialog.findChild<QLabel *>("text")->text(), QStringLiteral("Generation of source files failed"));
    QCOMPARE(dialog.findChild<QLabel *>("informative")->text(),
             QStringLiteral("The setup library reported an error."));
    QCOMPARE(dialog.findChild<QPlainTextEdit *>("log")->toPlainText(),
             QStringLiteral("line 1\nline 2 <b>not bold</b>"));
}

void tst_CodeGenerationErrorDialog::closing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close button") << false;
    QTest::newRow("Escape") << true;
}

void tst_CodeGenerationErrorDialog::closing()
{
    QFETCH(bool, escape);
    CodeGenerationErrorDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog, escape] {
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void tst_CodeGenerationErrorDialog::longLogScrolls()
{
    CodeGenerationErrorDialog dialog;
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("log line %1").arg(i);
    dialog.setDetailedText(lines.join(QLatin1Char('\n')));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.height() < 1000);
    QVERIFY(dialog.findChild<QPlainTextEdit *>("log")->verticalScrollBar()->maximum() > 0);
}

// A headline and a message far wider than any screen wrap inside the
// dialog's own width, every line of them shown.
void tst_CodeGenerationErrorDialog::longTextsWrap()
{
    CodeGenerationErrorDialog dialog;
    const QString words = QStringLiteral("The name of characteristic \"Bad-Name!\" cannot be part of a C name. ");
    dialog.setText(words.repeated(4));
    dialog.setInformativeText(words.repeated(8));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.width(), 712);
    QVERIFY(dialog.minimumSizeHint().width() < 712);
    for (const char *name : {"text", "informative"}) {
        auto *label = dialog.findChild<QLabel *>(name);
        QVERIFY(QTest::qWaitFor([label] { return label->height() >= label->heightForWidth(label->width()); }));
        QVERIFY(label->geometry().right() < dialog.width());
    }
}

QTEST_MAIN(tst_CodeGenerationErrorDialog)
#include "tst_codegenerationerrordialog.moc"
