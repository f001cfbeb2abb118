// The QenB7 plug-in's pages lay out whole in the main window: each page of
// the feature tree with every tab, at the window's default size and at
// 1366 x 768, shows every control at least at its minimum size and every
// text whole; on the configuration page (with a profile of local and remote
// services open) the rows of the GAP tab's mode tabs line up and the
// profile tree's pipe and air columns show their names whole.
#include "basewidget.h"
#include "dialogcatcher.h"
#include "evaluationview.h"
#include "layoutcheck.h"
#include "modetabrows.h"
#include "pluginhelpers.h"
#include "shellwindow.h"
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

class tst_Qenb7Layout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesLayOutWhole_data();
    void pagesLayOutWhole();
    void gapRowsLineUp_data();
    void gapRowsLineUp();
    void pipeColumnsShowWholeNames();

private:
    QWidget *showPage(const QString &item);

    QenM5 *window = nullptr;
};

void tst_Qenb7Layout::initTestCase()
{
    const QString loadFailure = shellwindow::loadPlugin(QStringLiteral(QENB7_PLUGIN_PATH));
    QVERIFY2(loadFailure.isEmpty(), qPrintable(loadFailure));
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1024, 768));

    // A profile with local and remote services and their pipes. The
    // plug-in's page base is its own copy of the class: the shell's cast.
    QWidget *configuration = showPage(QStringLiteral("QenB7 Configuration"));
    QVERIFY(configuration && configuration->inherits("BaseWidget"));
    DialogCatcher catcher;
    catcher.fileName = QStringLiteral(QENB7_GOLDEN_DIR "/profile-1.2.xml");
    QVERIFY(static_cast<BaseWidget *>(configuration)->open());
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_Qenb7Layout::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

// The page of the plug-in's feature-tree item, shown in the main window.
QWidget *tst_Qenb7Layout::showPage(const QString &item)
{
    auto *features = window->findChild<EvaluationView *>();
    QTreeWidgetItem *bluetooth = features ? features->rootItem(4) : nullptr;
    for (int i = 0; bluetooth && i < bluetooth->childCount(); ++i) {
        const QTreeWidgetItem *child = bluetooth->child(i);
        if (child->text(0) == item) {
            WidgetSignalBridge::instance()->emitWidgetChange(child->data(0, WidgetTypeRole).toInt(),
                                                             child->data(0, BoardIdRole).toInt(),
                                                             child->data(0, SubIdRole).toInt());
            return shellwindow::shownPage(window);
        }
    }
    return nullptr;
}

void tst_Qenb7Layout::pagesLayOutWhole_data()
{
    shellwindow::addWindowSizeRows({"QenB7 Configuration", "Dispatcher", "Trace Translator", "Direct Test Mode"});
}

void tst_Qenb7Layout::pagesLayOutWhole()
{
    QFETCH(QString, item);
    QFETCH(QSize, windowSize);
    DialogCatcher catcher;
    QVERIFY(shellwindow::resizeMainWindow(window, windowSize));
    QWidget *page = showPage(item);
    QVERIFY(page);
    const QStringList faults = layoutFaultsOfEveryTab(page);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_Qenb7Layout::gapRowsLineUp_data()
{
    QTest::addColumn<QSize>("windowSize");
    for (const int width : {1024, 1050, 1366, 1920})
        QTest::addRow("%d x 768", width) << QSize(width, 768);
}

void tst_Qenb7Layout::gapRowsLineUp()
{
    QFETCH(QSize, windowSize);
    QVERIFY(shellwindow::resizeMainWindow(window, windowSize));
    QWidget *page = showPage(QStringLiteral("QenB7 Configuration"));
    QVERIFY(page);
    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    QWidget *gap = page->findChild<QWidget *>(QStringLiteral("gapSetup"));
    QVERIFY(tabs && gap);
    tabs->setCurrentWidget(gap->parentWidget());
    layoutcheck::settle();
    const QStringList faults = misalignedModeTabRows(gap);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_Qenb7Layout::pipeColumnsShowWholeNames()
{
    QVERIFY(shellwindow::resizeMainWindow(window, QSize(1366, 768)));
    QWidget *page = showPage(QStringLiteral("QenB7 Configuration"));
    QVERIFY(page);
    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    auto *tree = page->findChild<QTreeView *>(QStringLiteral("profile"));
    QVERIFY(tabs && tree);
    tabs->setCurrentIndex(0);
    layoutcheck::settle();
    // Every row of the tree: the pipe column's type names and the air
    // column's directions as the model gives them whole (its tool tips).
    QAbstractItemModel *model = tree->model();
    QList<QModelIndex> rows{QModelIndex()};
    int pipes = 0;
    for (int next = 0; next < rows.size(); ++next) {
        for (int row = 0; row < model->rowCount(rows.at(next)); ++row)
            rows << model->index(row, 0, rows.at(next));
    }
    rows.removeFirst();
    for (const QModelIndex &row : qAsConst(rows)) {
        for (int column : {0, 2}) {
            const QModelIndex cell = row.siblingAtColumn(column);
            const QString whole = model->data(cell, Qt::ToolTipRole).toString();
            QCOMPARE(model->data(cell).toString(), whole);
            pipes += column == 0 && !whole.isEmpty() ? 1 : 0;
        }
    }
    QVERIFY(pipes > 0);
}

QTEST_MAIN(tst_Qenb7Layout)
#include "tst_qenb7layout.moc"
