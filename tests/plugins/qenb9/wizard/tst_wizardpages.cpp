// The wizard's pages of their own: the buttons each leaves at paint, the
// page that waits for the QenB9 board's serial port and moves on once the
// board is plugged in, the services help, the Direct Test Mode page and the
// output-pattern list. The master-dongle page's own cases run in the shell
// (tst_qenb9inshell).
#include "wizardfixture.h"

#include <outputpaternswizardpage.h>
#include <outputpatternmodel.h>

#include <comportselectorcombobox.h>

#include <QAbstractButton>
#include <QDialog>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

using namespace wizardtest;

namespace {

// The wizard buttons on screen, in the order Next, Back, Cancel, Finish.
QString shownButtons(const QWizard *wizard)
{
    QString shown;
    const QPair<QWizard::WizardButton, char> buttons[] = {
        {QWizard::NextButton, 'N'}, {QWizard::BackButton, 'B'}, {QWizard::CancelButton, 'C'},
        {QWizard::FinishButton, 'F'}};
    for (const auto &button : buttons) {
        if (wizard->button(button.first)->isVisible())
            shown += QLatin1Char(button.second);
    }
    return shown;
}

} // namespace

class tst_WizardPages : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void buttonsAtPaint_data();
    void buttonsAtPaint();
    void boardPageWaitsForItsPort();
    void servicesList();
    void patternList();
};

void tst_WizardPages::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_WizardPages::buttonsAtPaint_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("buttons");

    QTest::newRow("1 waiting for the board") << 1 << "BC";
    QTest::newRow("2 upload") << 2 << "NBC";
    QTest::newRow("4 waiting for the dongle") << 4 << "NBC";
    QTest::newRow("6 services") << 6 << "BC";
    QTest::newRow("7 direct test mode") << 7 << "C";
}

void tst_WizardPages::buttonsAtPaint()
{
    QFETCH(int, id);
    QFETCH(QString, buttons);

    WizardBench bench;
    QVERIFY(bench.open());
    bench.tree()->show();
    QCOMPARE(bench.walkTo(id), QString());
    QCOMPARE(bench.wizard->currentId(), id);
    bench.paint();
    QTRY_COMPARE(shownButtons(bench.wizard), buttons);
    QVERIFY(bench.tree()->isHidden());
    QCOMPARE(bench.wizard->currentId(), id);
}

void tst_WizardPages::boardPageWaitsForItsPort()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QCOMPARE(bench.walkTo(1), QString());
    bench.paint();
    // The page lists the ports, hidden, with the QenB9 cable marked.
    auto *ports = bench.wizard->currentPage()->findChild<ComportSelectorComboBox *>();
    QVERIFY(ports);
    QVERIFY(ports->isHidden());
    QCOMPARE(ports->highlightRules().size(), 1);
    QCOMPARE(ports->highlightRules().first()->property("vid").toInt(), 0x0403);
    QCOMPARE(ports->highlightRules().first()->property("pid").toInt(), 0x91C1);
    QCOMPARE(ports->highlightRules().first()->property("highlight").toString(), QStringLiteral("QenB9"));

    // No QenB9 port: the page stays through several checks and paints.
    for (int i = 0; i < 5; ++i) {
        bench.paint();
        QTest::qWait(250);
    }
    QCOMPARE(bench.wizard->currentId(), 1);
    QCOMPARE(shownButtons(bench.wizard), QStringLiteral("BC"));

    // The board plugged in: its port is listed, marked, and the page moves
    // on by itself.
    QCOMPARE(bench.devices.plugInKit(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(bench.wizard->currentId(), 2, 1500);
    QCOMPARE(ports->currentText(), QStringLiteral("%1 - QenB9").arg(QLatin1String(wizardwalk::kitPort)));
}

void tst_WizardPages::servicesList()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QWizardPage *page = bench.wizard->page(6);
    auto *items = child<QListWidget>(page, "helpItems");
    auto *browser = child<QTextBrowser>(page, "htmlBrowser");
    QCOMPARE(items->count(), 2);
    QCOMPARE(items->item(0)->text(), QStringLiteral("Profiles on slave"));
    QCOMPARE(items->item(1)->text(), QStringLiteral("Profiles on master"));

    const QUrl local("qrc:/masterHelp/doc/masterHelp/localServices.html");
    const QUrl remote("qrc:/masterHelp/doc/masterHelp/remoteServices.html");
    QCOMPARE(browser->source(), local);
    QVERIFY(browser->toPlainText().contains("Alert Notification"));
    items->setCurrentRow(1);
    QCOMPARE(browser->source(), remote);
    QVERIFY(browser->toPlainText().contains("Link Loss"));
    items->setCurrentRow(0);
    QCOMPARE(browser->source(), local);

    // The other getting-started help.
    const auto *start = child<QTextBrowser>(bench.wizard->page(5), "textBrowser");
    QCOMPARE(start->source(), QUrl("qrc:/masterHelp/doc/masterHelp/index.html"));
    QVERIFY(start->toPlainText().contains("Ready"));
    const auto *dtm = child<QTextBrowser>(bench.wizard->page(7), "textBrowser");
    QCOMPARE(dtm->source(), QUrl("qrc:/doc/direct_test_mode_qenb9.html"));
    QVERIFY(dtm->toPlainText().contains("Direct Test Mode"));
}

void tst_WizardPages::patternList()
{
    WizardBench bench;
    QVERIFY(bench.open());
    auto *list = bench.wizard->page(14)->findChild<OutputPaternsWizardPage *>();
    QVERIFY(list);
    auto *view = child<QListView>(list, "outputPatternList");
    OutputPatternModel *patterns = QenB9Data::instance()->outputPatternModel();
    QCOMPARE(view->model(), patterns);
    QCOMPARE(view->modelColumn(), 1);
    auto *add = child<QPushButton>(list, "addOutpuPattern");
    auto *edit = child<QPushButton>(list, "editOutputPattern");

    // Nothing selected: no dialog.
    {
        DialogCatcher catcher;
        view->clearSelection();
        edit->click();
        QTest::qWait(50);
        QVERIFY(catcher.dialogs.isEmpty());
    }
    // The selected pattern in the pattern dialog, gone once closed.
    {
        DialogCatcher catcher;
        QPointer<QDialog> shown;
        catcher.onDialog = [&shown](QDialog *dialog) {
            shown = dialog;
            // The pattern dialog has no buttons: the user leaves it with
            // Escape.
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        view->setCurrentIndex(patterns->index(1, 1));
        edit->click();
        QCOMPARE(catcher.dialogs.size(), 1);
        QTRY_VERIFY(!shown);
    }

    // Up to the 16th, then no more.
    while (patterns->rowCount() < 15)
        QenB9Data::instance()->addOutputPattern();
    QVERIFY(add->isEnabled());
    add->click();
    QCOMPARE(patterns->rowCount(), 16);
    QVERIFY(!add->isEnabled());
    add->setEnabled(true);
    add->click();
    QCOMPARE(patterns->rowCount(), 16);
    QVERIFY(!add->isEnabled());
}

QTEST_MAIN(tst_WizardPages)
#include "tst_wizardpages.moc"
