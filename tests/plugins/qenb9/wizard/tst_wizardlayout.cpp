// The QenB9 wizard on the screen it opens on, in the GUI program with the
// plug-in loaded: opened by itself at the first start, opened again from the
// View menu, each of its pages in turn as the user walks through them, and
// the output-pattern editor that its pattern page opens. Every window stays
// within the screen's available area with every button it shows on the
// screen (what a page cannot show at that size scrolls inside the page).
// Run under Xvfb at 1366 x 768 and 1024 x 768 as well. Each button of the
// pattern editor's button boxes ends it when clicked, or a message says why
// not.
#include "buttonboxcheck.h"
#include "dialogcatcher.h"
#include "layoutcheck.h"
#include "shellwindow.h"

#include "evaluationview.h"

#include "usbemulator.h"
#include "wizardwalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMenuBar>
#include <QScrollArea>
#include <QtTest>
#include <QWizard>

namespace {

QAction *menuEntry(const QWidget *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The layout faults of a window's or page's content, which lies whole in
// a scroll area of its own: shown whole there, it can be scrolled into
// view wherever the screen is too small for it.
QStringList contentFaults(const QWidget *window)
{
    QLayout *layout = window->layout();
    auto *area = layout && layout->count() == 1 ? qobject_cast<QScrollArea *>(layout->itemAt(0)->widget()) : nullptr;
    if (!area || !area->widget())
        return {QStringLiteral("%1: its content is not in a scroll area of its own").arg(layoutcheck::describe(window))};
    return layoutFaults(area->widget());
}

} // namespace

class tst_WizardLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensByItselfWithinTheScreen();
    void opensAgainWithinTheScreen();
    void everyPageWithinTheScreen_data();
    void everyPageWithinTheScreen();
    void patternEditorWithinTheScreen();

private:
    QWizard *wizard() const;
    QWizard *openFromMenu();

    QenM5 *window = nullptr;
};

void tst_WizardLayout::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    const QString loadFailure = shellwindow::loadPlugin(QStringLiteral(QENB9_PLUGIN_PATH));
    QVERIFY2(loadFailure.isEmpty(), qPrintable(loadFailure));
    // A first start: the wizard opens with the configuration page.
    shellwindow::setUserSetting(QStringLiteral("QenB9/showWizard"), true);
    window = shellwindow::showMainWindow();
    QVERIFY(window);
}

void tst_WizardLayout::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

QWizard *tst_WizardLayout::wizard() const
{
    const QList<QWizard *> wizards = window->findChildren<QWizard *>();
    return wizards.size() == 1 ? wizards.first() : nullptr;
}

// The wizard as View, Open tutorial, QenB9 opens it.
QWizard *tst_WizardLayout::openFromMenu()
{
    QAction *view = menuEntry(window->menuBar(), QStringLiteral("&View"));
    QAction *tutorials = view ? menuEntry(view->menu(), QStringLiteral("&Open tutorial ...")) : nullptr;
    QAction *qenb9 = tutorials ? menuEntry(tutorials->menu(), QStringLiteral("&QenB9")) : nullptr;
    if (!qenb9)
        return nullptr;
    qenb9->trigger();
    QWizard *opened = wizard();
    if (!opened || !QTest::qWaitForWindowExposed(opened))
        return nullptr;
    layoutcheck::settle();
    return opened;
}

void tst_WizardLayout::opensByItselfWithinTheScreen()
{
    // The configuration page shown from the feature tree for the first
    // time opens the wizard once it is on screen.
    auto *features = window->findChild<EvaluationView *>();
    QTreeWidgetItem *bluetooth = features ? features->rootItem(4) : nullptr;
    QVERIFY(bluetooth);
    for (int i = 0; i < bluetooth->childCount(); ++i) {
        if (bluetooth->child(i)->text(0) == QLatin1String("QenB9"))
            emit features->itemPressed(bluetooth->child(i), 0);
    }
    QTRY_VERIFY(wizard() && wizard()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(wizard()));
    layoutcheck::settle();
    QCOMPARE(wizard()->currentId(), 0);
    const QStringList faults = screenFitFaults(wizard());
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    wizard()->close();
}

void tst_WizardLayout::opensAgainWithinTheScreen()
{
    QWizard *wizard = openFromMenu();
    QVERIFY(wizard);
    QCOMPARE(wizard->currentId(), 0);
    QStringList faults = screenFitFaults(wizard);
    QVERIFY2(faults.isEmpty(), faultReport(faults));

    // Made as small as it goes, it still shows every button.
    wizard->resize(300, 300);
    layoutcheck::settle();
    faults = screenFitFaults(wizard);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    wizard->close();
}

void tst_WizardLayout::everyPageWithinTheScreen_data()
{
    QTest::addColumn<bool>("inTheCorner");
    QTest::addColumn<QList<int>>("pages");

    QList<int> all;
    for (int id = 0; id <= 33; ++id)
        all << id;
    // The getting-started guide from the welcome page, then, back there,
    // the test-mode page.
    QTest::newRow("getting started and test mode") << false << all.mid(0, 8);
    // The configuration guide shows the side tree beside its pages: the
    // window grows, also where it stands in the screen's bottom right
    // corner.
    QTest::newRow("configuration guide") << false << all.mid(8);
    QTest::newRow("configuration guide, in the corner") << true << all.mid(8);
}

void tst_WizardLayout::everyPageWithinTheScreen()
{
    QFETCH(bool, inTheCorner);
    QFETCH(QList<int>, pages);

    // Page after page as the user walks through them, the window keeping
    // what earlier pages made of it; the later configuration pages hold
    // the largest editors.
    QWizard *wizard = openFromMenu();
    QVERIFY(wizard);
    wizardwalk::Devices devices;
    QCOMPARE(wizardwalk::walkTo(wizard, pages.first(), devices), QString());
    if (inTheCorner) {
        // As small as the first page lets it be.
        wizard->resize(1, 1);
        layoutcheck::settle();
        const QRect available = wizard->screen()->availableGeometry();
        wizard->move(available.bottomRight() - QPoint(wizard->frameGeometry().width(), wizard->frameGeometry().height())
                     + QPoint(1, 1));
    }
    DialogCatcher catcher;
    QStringList faults;
    QList<int> seen;
    bool treeShown = false;
    for (int id : qAsConst(pages)) {
        const QString walked = wizardwalk::walkTo(wizard, id, devices);
        if (!walked.isEmpty()) {
            faults << walked;
            break;
        }
        layoutcheck::settle();
        seen << id;
        const QString page = QStringLiteral("page %1 \"%2\"").arg(id).arg(wizard->currentPage()->title());
        for (const QString &fault : screenFitFaults(wizard) + contentFaults(wizard->currentPage()))
            faults << page + QStringLiteral(": ") + fault;
        treeShown = wizard->sideWidget()->isVisible();
    }
    wizard->close();
    QCOMPARE(seen, pages);
    QCOMPARE(treeShown, pages.first() >= 8);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(catcher.dialogs.isEmpty());
}

void tst_WizardLayout::patternEditorWithinTheScreen()
{
    // "Edit selected pattern" on the wizard's pattern page.
    QWizard *wizard = openFromMenu();
    QVERIFY(wizard);
    wizardwalk::Devices devices;
    QCOMPARE(wizardwalk::walkTo(wizard, 14, devices), QString());
    layoutcheck::settle();
    QWizardPage *page = wizard->currentPage();
    auto *list = page->findChild<QAbstractItemView *>(QStringLiteral("outputPatternList"));
    auto *edit = page->findChild<QAbstractButton *>(QStringLiteral("editOutputPattern"));
    QVERIFY(list && edit);
    list->setCurrentIndex(list->model()->index(1, 1));

    QStringList faults;
    bool shown = false;
    ButtonBoxCheck buttons;
    do {
        DialogCatcher catcher;
        catcher.onDialog = [&](QDialog *dialog) {
            if (buttons.firstRun()) {
                shown = QTest::qWaitForWindowExposed(dialog);
                layoutcheck::settle();
                faults << screenFitFaults(dialog) << contentFaults(dialog);
            }
            if (!buttons.take(dialog))
                dialog->reject();
        };
        faults << DialogCatcher::clickOn(edit);
    } while (buttons.nextRun());
    faults.removeAll(QString());
    faults << buttons.faults;
    wizard->close();
    QVERIFY(shown);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
}

QTEST_MAIN(tst_WizardLayout)
#include "tst_wizardlayout.moc"
