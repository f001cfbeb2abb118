// The welcome page: its buttons at paint, the four ways on, the choice not
// to open the wizard by itself again, and the hidden screenshot button.
#include "wizardfixture.h"

#include <startpagewizard.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>

using namespace wizardtest;

namespace {

// Shorthand for the wizard's standard button of the given kind.
QAbstractButton *wizardButton(const QWizard *wizard, QWizard::WizardButton which)
{
    return wizard->button(which);
}

} // namespace

class tst_WizardStartPage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void paintLeavesOnlyClose();
    void repaintsConnectOnce();
    void gettingStartedAndClose();
    void directTestMode();
    void stepByStep();
    void doNotShowAgain_data();
    void doNotShowAgain();
};

void tst_WizardStartPage::cleanup()
{
    // Runs after every test function. It restores the stored choice to open on load, so the false
    // row of doNotShowAgain cannot carry over into later tests.
    QenB9Widget::setShowWizardOnLoad(true);
}

void tst_WizardStartPage::cleanupTestCase()
{
    // Runs once, after the last test.
    stopConnectionManager();
}

void tst_WizardStartPage::paintLeavesOnlyClose()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QenB9Wizard *wizard = bench.wizard;
    QCOMPARE(wizard->currentId(), 0);
    QVERIFY(qobject_cast<StartPageWizard *>(wizard->currentPage()));
    // The buttons are checked only after a paint. The first check retries until it holds or times
    // out.
    bench.paint();

    QTRY_VERIFY(!wizardButton(wizard, QWizard::NextButton)->isVisible());
    QVERIFY(!wizardButton(wizard, QWizard::BackButton)->isVisible());
    QVERIFY(!wizardButton(wizard, QWizard::FinishButton)->isVisible());
    QVERIFY(wizardButton(wizard, QWizard::CancelButton)->isVisible());
    QCOMPARE(wizardButton(wizard, QWizard::CancelButton)->text(), QStringLiteral("Close"));
    QVERIFY(!wizard->sideWidget()->isVisible());
    // The screenshot button never shows.
    auto *screenShot = child<QPushButton>(wizard->currentPage(), "screenShot");
    QCOMPARE(screenShot->text(), QStringLiteral("Create Scrennshots"));
    QVERIFY(!screenShot->isVisible());
    // Each of the four choices must look like a link: visible, flat, underlined and pure blue.
    for (const char *choice : {"uploadDefaultButton", "stepByStepGuideButton", "startDTM", "startUsingStudioButton"}) {
        auto *button = child<QPushButton>(wizard->currentPage(), choice);
        QVERIFY(button->isVisible());
        QVERIFY(button->isFlat());
        QVERIFY(button->font().underline());
        QCOMPARE(button->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 255));
    }
}

void tst_WizardStartPage::repaintsConnectOnce()
{
    WizardBench bench;
    QVERIFY(bench.open());
    // If each paint added a connection, the single click below would advance more than once and
    // the history would be longer than {0, 1}.
    for (int i = 0; i < 20; ++i)
        bench.paint();
    // One connection: one step, to the default-configuration page.
    mainpage::click(bench.wizard->currentPage(), "uploadDefaultButton");
    QCOMPARE(bench.wizard->currentId(), 1);
    QCOMPARE(bench.wizard->visitedIds(), (QList<int>{0, 1}));
}

void tst_WizardStartPage::gettingStartedAndClose()
{
    WizardBench bench;
    QVERIFY(bench.open());
    bench.paint();
    mainpage::click(bench.wizard->currentPage(), "startUsingStudioButton");
    // This choice hides the wizard. The check waits for the hide to take effect.
    QTRY_VERIFY(!bench.wizard->isVisible());

    // Opened again from the main page, the same page still leads on.
    bench.page->startWizard();
    QVERIFY(QTest::qWaitForWindowExposed(bench.wizard));
    bench.paint();
    mainpage::click(bench.wizard->currentPage(), "uploadDefaultButton");
    QCOMPARE(bench.wizard->currentId(), 1);
}

void tst_WizardStartPage::directTestMode()
{
    WizardBench bench;
    QVERIFY(bench.open());
    mainpage::click(bench.wizard->currentPage(), "startDTM");
    // Direct Test Mode jumps straight to page 7 without the side panel, and a later paint must not
    // bring the panel back.
    QCOMPARE(bench.wizard->currentId(), 7);
    QVERIFY(bench.wizard->sideWidget()->isHidden());
    bench.paint();
    QVERIFY(bench.wizard->sideWidget()->isHidden());
}

void tst_WizardStartPage::stepByStep()
{
    WizardBench bench;
    QVERIFY(bench.open());
    mainpage::click(bench.wizard->currentPage(), "stepByStepGuideButton");
    // The guide restarts the wizard at page 8: the start id becomes 8 and the history holds only
    // 8, so back() has nowhere to go.
    QCOMPARE(bench.wizard->currentId(), 8);
    QCOMPARE(bench.wizard->startId(), 8);
    QCOMPARE(bench.wizard->visitedIds(), QList<int>{8});
    QTRY_VERIFY(bench.tree()->isVisible());
    bench.paint();
    QVERIFY(bench.tree()->isVisible());
    // The history begins here.
    bench.wizard->back();
    QCOMPARE(bench.wizard->currentId(), 8);
}

void tst_WizardStartPage::doNotShowAgain_data()
{
    QTest::addColumn<bool>("showOnLoad");
    QTest::newRow("opens by itself") << true;
    QTest::newRow("does not open by itself") << false;
}

void tst_WizardStartPage::doNotShowAgain()
{
    QFETCH(bool, showOnLoad);

    WizardBench bench;
    // The choice is set before open(), so the check box must reflect the stored value when the
    // wizard opens.
    QenB9Widget::setShowWizardOnLoad(showOnLoad);
    QVERIFY(bench.open());
    auto *box = child<QCheckBox>(bench.wizard->page(0), "doNotShowAgain");
    QCOMPARE(box->text(), QStringLiteral("Do not show this popup again"));
    QCOMPARE(box->isChecked(), !showOnLoad);

    // Each click flips the stored choice, and a second click restores it.
    box->click();
    QCOMPARE(QenB9Widget::showWizardOnLoad(), !showOnLoad);
    box->click();
    QCOMPARE(QenB9Widget::showWizardOnLoad(), showOnLoad);
}

QTEST_MAIN(tst_WizardStartPage)
#include "tst_wizardstartpage.moc"
