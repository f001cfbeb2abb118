// The front-end test plug-in's pages lay out whole in the main window: each
// test's page, opened from its feature-tree item on an emulated
// motherboard, at the window's default size and at 1366 x 768, shows every
// control at least at its minimum size and every text whole.
#include "fetestfixture.h"
#include "layoutcheck.h"
#include "shellwindow.h"

#include "evaluationview.h"

using namespace fetestfixture;

class tst_FetestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesLayOutWhole_data();
    void pagesLayOutWhole();

private:
    Motherboard board;
    QenM5 *window = nullptr;
};

void tst_FetestLayout::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    const QString loadFailure = shellwindow::loadPlugin(QStringLiteral(FETEST_PLUGIN_PATH));
    QVERIFY2(loadFailure.isEmpty(), qPrintable(loadFailure));
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1024, 768));
    QVERIFY(board.plugIn("FE-LAYOUT"));
}

void tst_FetestLayout::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

void tst_FetestLayout::pagesLayOutWhole_data()
{
    shellwindow::addWindowSizeRows({"TX carrier wave output", "RX constant carrier/LO leakage",
                                    "TX/RX channel sweep", "RX sensitivity"});
}

void tst_FetestLayout::pagesLayOutWhole()
{
    QFETCH(QString, item);
    QFETCH(QSize, windowSize);
    MessageBoxes watcher;
    QVERIFY(shellwindow::resizeMainWindow(window, windowSize));

    auto *features = window->findChild<EvaluationView *>();
    QVERIFY(features);
    QTreeWidgetItem *tests = nullptr;
    for (int i = 0; i < features->rootItem(0)->childCount(); ++i) {
        if (features->rootItem(0)->child(i)->text(0) == QLatin1String("Front-End Tests"))
            tests = features->rootItem(0)->child(i);
    }
    QVERIFY(tests);
    QTreeWidgetItem *test = nullptr;
    for (int i = 0; i < tests->childCount(); ++i) {
        if (tests->child(i)->text(0) == item)
            test = tests->child(i);
    }
    QVERIFY(test);
    QTRY_VERIFY(test->flags() & Qt::ItemIsEnabled);
    emit features->itemPressed(test, 0);

    QTRY_VERIFY(shellwindow::shownPage(window) && shellwindow::shownPage(window)->inherits("TestWidget"));
    QTRY_VERIFY(window->windowTitle().contains(item));
    QWidget *page = shellwindow::shownPage(window);
    const QStringList faults = layoutFaultsOfEveryTab(page);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(watcher.boxes.isEmpty());
}

QTEST_MAIN(tst_FetestLayout)
#include "tst_fetestlayout.moc"
