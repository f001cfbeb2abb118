// The wizard window: its size, the side tree and how it follows the pages,
// the two back-steps over the pages that move on by themselves, jumps from
// the tree, and closing and opening again.
#include "dialogcatcher.h"
#include "wizardfixture.h"

#include <QAbstractButton>
#include <QScreen>
#include <QSignalSpy>

using namespace wizardtest;

class tst_WizardNavigation : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void windowAndTree();
    void backSteps_data();
    void backSteps();
    void treeFollowsPages();
    void treeJumpPassesEveryPage();
    void closeAndOpenAgain();
};

void tst_WizardNavigation::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_WizardNavigation::windowAndTree()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QenB9Wizard *wizard = bench.wizard;

    QCOMPARE(wizard->parentWidget(), bench.page.get());
    QVERIFY(wizard->isWindow());
    // At least 780 x 800, more where the page shown needs it, as far as
    // the screen has room (its available area less the window's frame).
    const QSize room = wizard->screen()->availableGeometry().size()
                       - (wizard->frameGeometry().size() - wizard->size());
    const QSize smallest = wizard->minimumSize();
    QVERIFY(smallest.width() >= qMin(780, room.width()) && smallest.height() >= qMin(800, room.height()));
    QVERIFY(smallest.width() <= room.width() && smallest.height() <= room.height());
    // No maximum worth the name (QWizard caps the largest size itself).
    QVERIFY(wizard->maximumWidth() > 100000 && wizard->maximumHeight() > 100000);
    wizard->resize(300, 300);
    QCOMPARE(wizard->size(), smallest);
    QCOMPARE(wizard->sideWidget()->minimumWidth(), 150);
    QCOMPARE(wizard->button(QWizard::CancelButton)->text(), QStringLiteral("Close"));
    QCOMPARE(wizard->pageIds(), [] {
        QList<int> ids;
        for (int id = 0; id <= 33; ++id)
            ids << id;
        return ids;
    }());

    QTreeWidget *tree = bench.tree();
    QVERIFY(tree);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Pages"));
    QCOMPARE(tree->topLevelItemCount(), 26);
    for (int row = 0; row < 26; ++row) {
        const QTreeWidgetItem *entry = tree->topLevelItem(row);
        QCOMPARE(entry->data(0, Qt::UserRole).toInt(), row + 8);
        QCOMPARE(entry->text(0), wizard->page(row + 8)->title());
        QCOMPARE(entry->childCount(), 0);
    }
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("General settings"));
    QCOMPARE(tree->topLevelItem(25)->text(0), QStringLiteral("Production tool"));
}

void tst_WizardNavigation::backSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QList<int>>("history");

    // Back passes over the pages that would move on again at once.
    QTest::newRow("back from 5") << 5 << false << 3 << QList<int>{0, 1, 2, 3};
    QTest::newRow("back from 2") << 2 << false << 0 << QList<int>{0};
    QTest::newRow("back from 4") << 4 << false << 3 << QList<int>{0, 1, 2, 3};
    QTest::newRow("back from 6") << 6 << false << 5 << QList<int>{0, 1, 2, 3, 4, 5};
    // Forward moves are never changed.
    QTest::newRow("next from 3") << 3 << true << 4 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("next from 0") << 0 << true << 1 << QList<int>{0, 1};
    QTest::newRow("next from 4") << 4 << true << 5 << QList<int>{0, 1, 2, 3, 4, 5};
}

void tst_WizardNavigation::backSteps()
{
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    QFETCH(QList<int>, history);

    WizardBench bench;
    QVERIFY(bench.open());
    QCOMPARE(bench.walkTo(from), QString());
    QCOMPARE(bench.wizard->currentId(), from);
    // The welcome page shows no Next: its upload link leads on.
    auto *link = bench.wizard->currentPage()->findChild<QAbstractButton *>(QStringLiteral("uploadDefaultButton"));
    if (forward && link)
        QCOMPARE(DialogCatcher::clickOn(link), QString());
    else
        QCOMPARE(DialogCatcher::turnPage(bench.wizard, forward ? QWizard::NextButton : QWizard::BackButton), QString());
    QCOMPARE(bench.wizard->currentId(), expected);
    QCOMPARE(bench.wizard->visitedIds(), history);
}

void tst_WizardNavigation::treeFollowsPages()
{
    {
        // The test-mode guide ends on its page.
        WizardBench bench;
        QVERIFY(bench.open());
        QCOMPARE(bench.walkTo(7), QString());
        QCOMPARE(bench.tree()->currentItem(), nullptr);
    }
    WizardBench bench;
    QVERIFY(bench.open());
    QTreeWidget *tree = bench.tree();
    QCOMPARE(tree->currentItem(), nullptr);

    // On the welcome and getting-started pages no entry is current.
    QCOMPARE(bench.walkTo(6), QString());
    QCOMPARE(tree->currentItem(), nullptr);

    // On a configuration page the entry of the page before the next one.
    QCOMPARE(bench.walkTo(12), QString());
    QVERIFY(tree->currentItem());
    QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toInt(), 12);

    // The last page has no next one: the entry of page 32 stays.
    QCOMPARE(bench.walkTo(33), QString());
    QCOMPARE(bench.wizard->currentId(), 33);
    QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toInt(), 32);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Upload configuration to QenB9"));
}

void tst_WizardNavigation::treeJumpPassesEveryPage()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QenB9Wizard *wizard = bench.wizard;
    // The configuration guide: page 8 with the tree on screen.
    mainpage::click(wizard->page(0), "stepByStepGuideButton");
    QCOMPARE(wizard->currentId(), 8);
    QCOMPARE(DialogCatcher::turnPage(wizard), QString());
    QCOMPARE(DialogCatcher::turnPage(wizard), QString());
    QCOMPARE(wizard->currentId(), 10);
    QTreeWidget *tree = bench.tree();
    QTRY_VERIFY(tree->isVisible());

    QSignalSpy pages(wizard, &QWizard::currentIdChanged);
    QTreeWidgetItem *mute = tree->topLevelItem(22 - 8);
    QCOMPARE(mute->text(0), QStringLiteral("Mute"));
    const QRect where = tree->visualItemRect(mute);
    QVERIFY(where.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
    QCOMPARE(wizard->currentId(), 22);
    QList<int> passed;
    for (const QList<QVariant> &change : qAsConst(pages))
        passed << change.first().toInt();
    QCOMPARE(passed, (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));

    // And back again, page by page.
    pages.clear();
    const QTreeWidgetItem *timings = tree->topLevelItem(15 - 8);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(timings).center());
    QCOMPARE(wizard->currentId(), 15);
    QCOMPARE(pages.size(), 7);
}

void tst_WizardNavigation::closeAndOpenAgain()
{
    WizardBench bench;
    QVERIFY(bench.open());
    QenB9Wizard *wizard = bench.wizard;
    QMap<int, QWizardPage *> pages;
    for (int id : wizard->pageIds())
        pages.insert(id, wizard->page(id));
    const QPointer<QLineEdit> nameCopy = copyOn<QLineEdit>(wizard, 8, "localName");
    QVERIFY(nameCopy);

    QCOMPARE(bench.walkTo(20), QString());
    QCOMPARE(DialogCatcher::clickOn(wizard->button(QWizard::CancelButton)), QString());
    QTRY_VERIFY(!wizard->isVisible());

    bench.page->startWizard();
    QCOMPARE(bench.page->findChildren<QenB9Wizard *>().size(), 1);
    QCOMPARE(bench.page->findChild<QenB9Wizard *>(), wizard);
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QCOMPARE(wizard->currentId(), 0);
    QCOMPARE(wizard->visitedIds(), QList<int>{0});
    for (int id : wizard->pageIds())
        QCOMPARE(wizard->page(id), pages.value(id));
    QCOMPARE(copyOn<QLineEdit>(wizard, 8, "localName"), nameCopy.data());
}

QTEST_MAIN(tst_WizardNavigation)
#include "tst_wizardnavigation.moc"
