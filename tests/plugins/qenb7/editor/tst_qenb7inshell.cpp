// The QenB7 plug-in inside the GUI program: the plug-in library in the
// shell's plug-in host beside the other plug-ins, its items of the feature
// tree opening its four pages in the main window, its menus, and its help
// pages among those of the other deliverables; the estimate of a profile
// with pipes on its current-consumption tab.
#include "basewidget.h"
#include "dialogcatcher.h"
#include "evaluationview.h"
#include "pluginhelpers.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QPluginLoader>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

} // namespace

class tst_Qenb7InShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesOfTheFeatureTree();
    void helpPagesBesideTheOthers();
    void currentTabShowsTheEstimate();

private:
    QenM5 *window = nullptr;
};

void tst_Qenb7InShell::initTestCase()
{
    // The other plug-ins first: their help pages share the one resource
    // tree of the process with this plug-in's.
    for (const char *path : {PROGRAM_PLUGIN_PATH, FETEST_PLUGIN_PATH, QENB7_PLUGIN_PATH}) {
        QPluginLoader loader(QString::fromLocal8Bit(path));
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
        QVERIFY(root);
        WidgetFactory::registerPlugin(root);
    }
    window = new QenM5(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_Qenb7InShell::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

void tst_Qenb7InShell::pagesOfTheFeatureTree()
{
    auto *features = window->findChild<EvaluationView *>();
    QVERIFY(features);
    QTreeWidgetItem *bluetooth = features->rootItem(4);
    QStringList items;
    for (int i = 0; i < bluetooth->childCount(); ++i)
        items << bluetooth->child(i)->text(0);
    QCOMPARE(items, QStringList({"QenB7 Configuration", "Dispatcher", "Trace Translator", "Direct Test Mode"}));

    QMenu *setupMenu = nullptr;
    for (QAction *action : window->menuBar()->actions()) {
        if (action->text() == QLatin1String("&QenB7 Setup"))
            setupMenu = action->menu();
    }
    QVERIFY(setupMenu);
    QVERIFY(!setupMenu->isEnabled());

    const QStringList pages = {"ProfileWidget", "DispatcherWidget", "uart_translator_tool", "DTMWidget"};
    const QStringList titles = {"QenB7 Configuration - Not saved", "Dispatcher - Not saved", "Trace Translator",
                                "Direct Test Mode UART interface"};
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    for (int i = 0; i < bluetooth->childCount(); ++i) {
        const QTreeWidgetItem *item = bluetooth->child(i);
        WidgetSignalBridge::instance()->emitWidgetChange(item->data(0, WidgetTypeRole).toInt(),
                                                         item->data(0, BoardIdRole).toInt(),
                                                         item->data(0, SubIdRole).toInt());
        area = qobject_cast<QScrollArea *>(window->centralWidget());
        QVERIFY(area);
        QCOMPARE(className(area->widget()), pages.at(i));
        QVERIFY(window->windowTitle().endsWith(QStringLiteral(" - ") + titles.at(i)));
        // The setup menu is live on the configuration page only.
        QCOMPARE(setupMenu->isEnabled(), i == 0);
    }

    // The same configuration page again; each Direct Test Mode request a new
    // page, the one left deleted by the shell.
    QPointer<QWidget> dtm = area->widget();
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(0)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QTRY_VERIFY(!dtm);
    QWidget *profile = area->widget();
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(1)->data(0, WidgetTypeRole).toInt(), 0, 0);
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(0)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QCOMPARE(area->widget(), profile);
    // Leaving it ends the page's hold on the window: nothing to save.
    WidgetSignalBridge::instance()->emitWidgetChange(bluetooth->child(2)->data(0, WidgetTypeRole).toInt(), 0, 0);
    QVERIFY(WidgetFactory::closeCheck());
}

void tst_Qenb7InShell::helpPagesBesideTheOthers()
{
    QDirIterator pages(QStringLiteral(QENB7_HELP_DIR), {QStringLiteral("*.html")});
    QList<QByteArray> ours;
    while (pages.hasNext()) {
        pages.next();
        const QByteArray bytes = readFile(pages.filePath());
        QString stem = pages.fileName();
        stem.chop(5);
        for (const QString &url : {QStringLiteral("bluetooth/doc/") + pages.fileName(),
                                   QStringLiteral("bluetooth/doc/") + stem})
            QCOMPARE(WidgetFactory::helpResource(url).toByteArray(), bytes);
        ours << bytes;
    }
    QCOMPARE(ours.size(), 20);

    // The other deliverables' pages are still their own.
    const QStringList others = {"general/doc/index", "general/doc/commandline", "programming/doc/programming",
                                "programming/doc/board", "proprietary_fetest/doc/frontend"};
    for (const QString &url : others) {
        const QByteArray page = WidgetFactory::helpResource(url).toByteArray();
        QVERIFY2(page.contains("<html"), qPrintable(url));
        QVERIFY2(!ours.contains(page), qPrintable(url));
    }
}

void tst_Qenb7InShell::currentTabShowsTheEstimate()
{
    auto *features = window->findChild<EvaluationView *>();
    const QTreeWidgetItem *configuration = features->rootItem(4)->child(0);
    WidgetSignalBridge::instance()->emitWidgetChange(configuration->data(0, WidgetTypeRole).toInt(), 0, 0);
    // The plug-in's page base is its own copy of the class: the shell's
    // cast, not the meta-object's.
    QWidget *shown = qobject_cast<QScrollArea *>(window->centralWidget())->widget();
    QVERIFY(shown && shown->inherits("BaseWidget"));
    auto *page = static_cast<BaseWidget *>(shown);

    // A profile with a local and a remote service and a notify period.
    DialogCatcher catcher;
    catcher.fileName = QStringLiteral(QENB7_GOLDEN_DIR "/profile-1.2.xml");
    QVERIFY(page->open());
    QCOMPARE(catcher.boxes.size(), 0);

    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("settingsPages"));
    QWidget *current = page->findChild<QWidget *>(QStringLiteral("currentApplicationWidget"));
    QVERIFY(tabs && current);
    int tab = 0;
    while (tab < tabs->count() && !tabs->widget(tab)->isAncestorOf(current))
        ++tab;
    QVERIFY(tab < tabs->count());
    tabs->setCurrentIndex(tab);

    auto *total = current->findChild<QLabel *>(QStringLiteral("totalAverageCurrent"));
    QTRY_VERIFY_WITH_TIMEOUT(total->text().endsWith(QStringLiteral(" \u00B5A")), 120000);
    bool number = false;
    total->text().chopped(3).toDouble(&number);
    QVERIFY2(number, qPrintable(total->text()));
    QVERIFY(current->findChild<QLabel *>(QStringLiteral("batteryLifeTimeYearsLabel"))->text().toDouble() > 0);
}

QTEST_MAIN(tst_Qenb7InShell)
#include "tst_qenb7inshell.moc"
