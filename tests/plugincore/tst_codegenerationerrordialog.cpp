// The error dialog for failed jobs: its form, its texts (wrapped within
// its width) and how it closes.
#include "codegenerationerrordialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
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
    void longWordsBreak_data();
    void longWordsBreak();
};

void tst_CodeGenerationErrorDialog::unsetTexts()
{
    CodeGenerationErrorDialog dialog;
    // The unset texts are the placeholders the dialog's form sets. The labels named text and
    // informative are also the ones the later tests look up.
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

    // The headline is 14-point bold and the Log label is underlined.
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
    // Markup in the log comes back unchanged as plain text.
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
    // The click or key press goes on a zero timer so that it arrives after exec has started its
    // event loop.
    QTimer::singleShot(0, &dialog, [&dialog, escape] {
        if (escape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            QAbstractButton *close = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close);
            QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
        }
    });
    // Both the Close button and Escape reject, so exec returns Rejected either way.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void tst_CodeGenerationErrorDialog::longLogScrolls()
{
    CodeGenerationErrorDialog dialog;
    QStringList lines;
    // 5000 lines are far taller than any screen. The dialog must stay under 1000 pixels high and
    // let the log scroll instead.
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
    // 712 pixels is the width the dialog opens at. A minimum size hint below that shows the long
    // texts did not widen it.
    QCOMPARE(dialog.width(), 712);
    QVERIFY(dialog.minimumSizeHint().width() < 712);
    for (const char *name : {"text", "informative"}) {
        auto *label = dialog.findChild<QLabel *>(name);
        // The layout may still settle after the window is exposed, so the test waits until each
        // label is at least as tall as its text needs at its width.
        QVERIFY(QTest::qWaitFor([label] { return label->height() >= label->heightForWidth(label->width()); }));
        // right() is inclusive, so a value below the dialog's width places the label inside the
        // dialog.
        QVERIFY(label->geometry().right() < dialog.width());
    }
}

void tst_CodeGenerationErrorDialog::longWordsBreak_data()
{
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("message");
    // A service name of 277 characters, no blank, one "-".
    const QString name = QStringLiteral("EnvironmentalSensing").repeated(13) + QStringLiteral("-CalibrationData1");
    const QString message = QStringLiteral("The name of service \"%1\" cannot be part of a C name: its character "
                                           "\"-\" is neither a letter, a digit, a blank nor \"_\".")
                                .arg(name);
    QTest::newRow("in the message") << QStringLiteral("Generation of source files failed") << message;
    QTest::newRow("in the headline") << name << QStringLiteral("The setup library reported an error.");
    // The name twice with nothing between gives a single word of 554 characters.
    QTest::newRow("message of one word") << QStringLiteral("Failed") << name + name;
    // Lines of a report with the long word twice: the dialog opens as tall
    // as they need.
    const QString report = QStringLiteral("Function: gen_cmds\nError code: 3\nParameters:\nData storage: 0\n"
                                          "Size: 0 (Max: 8000)\nCom port: %1\n\nThe device on %1 did not answer "
                                          "within the deadline.\n")
                               .arg(name);
    QTest::newRow("report of many lines") << QStringLiteral("Generation of configuration failed") << report;
    // Letters with accents made of two characters break only between letters.
    QTest::newRow("combined letters") << QStringLiteral("Failed") << QStringLiteral("e\u0301").repeated(300);
}

// A word wider than the dialog breaks where the line ends: the dialog
// keeps its width, opens tall enough for every line of its texts, within
// the screen, and the texts read as they were given.
void tst_CodeGenerationErrorDialog::longWordsBreak()
{
    QFETCH(QString, headline);
    QFETCH(QString, message);
    CodeGenerationErrorDialog dialog;
    dialog.setText(headline);
    dialog.setInformativeText(message);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.minimumSizeHint().width() < 712, QByteArray::number(dialog.minimumSizeHint().width()));
    QCOMPARE(dialog.width(), 712);
    // frameGeometry includes the window frame, so the whole window, frame and all, must lie within
    // the screen's available area.
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    const QStringList given{headline, message};
    const char *names[] = {"text", "informative"};
    for (int i = 0; i < 2; ++i) {
        auto *label = dialog.findChild<QLabel *>(names[i]);
        const bool whole
            = QTest::qWaitFor([label] { return label->height() >= label->heightForWidth(label->width()); }, 1000);
        QVERIFY2(whole,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(label->height()).arg(
                     label->heightForWidth(label->width()))));
        QVERIFY(label->geometry().right() < dialog.width());
        // Breaks show up in the label as zero-width spaces (U+200B). Removing them must give back
        // exactly the text that was set.
        QCOMPARE(label->text().remove(QChar(0x200B)), given.at(i));
        // Never between a letter and its accent.
        QVERIFY(!label->text().contains(QStringLiteral("\u200B\u0301")));
    }
}

QTEST_MAIN(tst_CodeGenerationErrorDialog)
#include "tst_codegenerationerrordialog.moc"
