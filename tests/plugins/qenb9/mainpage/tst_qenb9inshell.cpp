// The qenb9 plug-in inside the GUI program: the plug-in library in the
// shell's plug-in host and main window, its feature-tree item and menu
// actions showing the configuration page, the close check of the window and
// the plug-in's help pages in the shell's help browser.
#include "dialogcatcher.h"

#include "basewidget.h"
#include "evaluationview.h"
#include "helpbrowser.h"
#include "pluginhelpers.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include "usbemulator.h"

#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <QPluginLoader>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

namespace {

QString className(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// The action "text" in the submenu "submenu" of the menu bar's "menu".
QAction *menuAction(QMainWindow *window, const QString &menu, const QString &submenu, const QString &text)
{
    for (QAction *top : window->menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction *sub : top->menu()->actions()) {
            if (sub->text() != submenu || !sub->menu())
                continue;
            for (QAction *action : sub->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
    }
    return nullptr;
}

} // namespace

class tst_QenB9InShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void treeItemShowsThePage();
    void menuActionsShowThePage_data();
    void menuActionsShowThePage();
    void closingAsksAboutChanges();
    void helpPagesInTheHelpBrowser();

private:
    QWidget *shownPage() const;

    QenM5 *window = nullptr;
};

void tst_QenB9InShell::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QPluginLoader loader(QStringLiteral(QENB9_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(root);
    // As the plug-in host does for each library it loads.
    root->setSignalBridge(WidgetSignalBridge::instance());
    WidgetFactory::registerPlugin(root);
    {
        // The user switched the wizard off on an earlier run.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                           QStringLiteral("Corvo Studio"));
        settings.setValue(QStringLiteral("QenB9/showWizard"), false);
    }
    window = new QenM5(false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_QenB9InShell::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

QWidget *tst_QenB9InShell::shownPage() const
{
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    return area ? area->widget() : nullptr;
}

void tst_QenB9InShell::treeItemShowsThePage()
{
    auto *features = window->findChild<EvaluationView *>();
    QVERIFY(features);
    QTreeWidgetItem *bluetooth = features->rootItem(4);
    QTreeWidgetItem *item = childNamed(bluetooth, QStringLiteral("QenB9"));
    QVERIFY(item);
    QCOMPARE(features->rootItem(0)->childCount(), 0);

    emit features->itemPressed(item, 0);
    QTRY_COMPARE(className(shownPage()), QStringLiteral("QenB9Widget"));
    QCOMPARE(window->windowTitle().contains(QLatin1String("QenB9")), true);
    // The page hides the log and offers Save.
    const QList<QDockWidget *> docks = window->findChildren<QDockWidget *>();
    QVERIFY(std::any_of(docks.begin(), docks.end(), [](QDockWidget *dock) { return dock->isHidden(); }));
}

void tst_QenB9InShell::menuActionsShowThePage_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("submenu");
    QTest::newRow("File, New") << "&File" << "&New";
    QTest::newRow("File, Open") << "&File" << "&Open";
    QTest::newRow("View, tutorial") << "&View" << "&Open tutorial ...";
}

void tst_QenB9InShell::menuActionsShowThePage()
{
    QFETCH(QString, menu);
    QFETCH(QString, submenu);
    QWidget *page = shownPage();
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    // Another page first: the shell's own.
    WidgetSignalBridge::instance()->emitWidgetChange(0, 0, 0);
    QTRY_VERIFY(shownPage() != page);

    QAction *action = menuAction(window, menu, submenu, QStringLiteral("&QenB9"));
    QVERIFY(action);
    DialogCatcher catcher;
    action->trigger();
    QTRY_COMPARE(shownPage(), page);
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_QenB9InShell::closingAsksAboutChanges()
{
    QWidget *page = shownPage();
    QCOMPARE(className(page), QStringLiteral("QenB9Widget"));
    page->findChild<QSpinBox *>(QStringLiteral("connectedSlaveLatency"))->setValue(23);
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().text, QStringLiteral("The QenB9 Configuration may have unsaved changes."));
}

void tst_QenB9InShell::helpPagesInTheHelpBrowser()
{
    QTreeWidgetItem contents;
    WidgetFactory::addHelpContents(&contents);
    QTreeWidgetItem *help = childNamed(&contents, QStringLiteral("Corvo Studio help"));
    QVERIFY(help);
    QTreeWidgetItem *top = childNamed(help, QStringLiteral("QenB9 configuration"));
    QVERIFY(top);
    QCOMPARE(top->childCount(), 9);

    HelpBrowser browser;
    for (int i = 0; i < top->childCount(); ++i) {
        const QString url = top->child(i)->data(0, HelpUrlRole).toString();
        browser.setSource(QUrl(url));
        QVERIFY2(!browser.toPlainText().trimmed().isEmpty(), qPrintable(url));
    }
}

QTEST_MAIN(tst_QenB9InShell)
#include "tst_qenb9inshell.moc"
