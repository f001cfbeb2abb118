// The help window: contents from the shell and the plug-ins, pages and
// pictures from their help resources, link handling, translucency while
// inactive and the "helpDialog" settings.

#include "helpbrowser.h"
#include "helptestplugin.h"
#include "helpwindow.h"
#include "widgetfactory.h"

#include <QDesktopServices>
#include <QBuffer>
#include <QScrollBar>
#include <QTextDocument>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// Receives the addresses the help window hands to the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Addresses in the order they were handed over.
    QList<QUrl> opened;

public slots:
    // The desktop handler calls this slot by its name with the address, so it must stay a slot
    // called "open".
    void open(const QUrl &url) { opened << url; }
};

// Two test plug-ins are registered once, and every window is made under one hidden main window.
// The window is a single shared instance, so tests that need a clean one call freshWindow().
class TestHelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void saveBeforeAnyWindowWritesNothing();
    void loadSettingsBoundsTransparency_data();
    void loadSettingsBoundsTransparency();
    void firstStartWithoutSettings();
    void storedGeometryIsRestored();
    void instanceIsOneWindow();
    void contentsTree();
    void inactiveOpacityFollowsSlider_data();
    void inactiveOpacityFollowsSlider();
    void clickingAnEntryShowsItsPage();
    void openingAPageSelectsItsEntry();
    void anchorBehindAddressLoadsThePage();
    void picturesComeFromHelpResources();
    void shellPagesWithStyleAndPicture();
    void anchorLinkScrollsWithinThePage();
    void httpLinkOpensTheDesktopBrowser();
    void otherLinksStayInThePane();

private:
    // Each call makes an INI file in the given folder; the caller owns the returned object.
    static QSettings *settingsIn(const QTemporaryDir &dir);
    HelpDialog *freshWindow();
    HelpBrowser *browser(HelpDialog *dialog) { return dialog->findChild<HelpBrowser *>(); }
    QTreeWidget *tree(HelpDialog *dialog) { return dialog->findChild<QTreeWidget *>(); }
    QSlider *slider(HelpDialog *dialog) { return dialog->findChild<QSlider *>(); }

    // Serves the "test/..." pages and notes every address it is asked for in requests.
    HelpTestPlugin *plugin = nullptr;
    HelpTestPlugin *secondPlugin = nullptr;
    // Parent for every help window made in the tests; it is never shown.
    QWidget *mainWindow = nullptr;
};

// Holds a picture, an anchor link, a link to another help page, an http and an https link. The
// paragraph 3000 px down makes jumping to #second move the scroll bar.
static const char indexPage[] =
    "<html><body><h1>Test index</h1>"
    "<img src=\"test/images/pic.png\">"
    "<p><a href=\"#second\">to second</a> <a href=\"test/doc/other\">other</a>"
    " <a href=\"http://example.com/page\">web</a> <a href=\"https://example.com/secure\">secure</a></p>"
    "<p style=\"margin-top:3000px\"><a name=\"second\"></a>Second part</p></body></html>";
static const char otherPage[] = "<html><body><h1>Other page</h1></body></html>";

void TestHelpWindow::initTestCase()
{
    plugin = new HelpTestPlugin(20, QStringLiteral("Test"), 1, 0);
    // pages maps a help address to its bytes; an address not in the map has nothing to serve.
    plugin->pages.insert(QStringLiteral("test/doc/index"), indexPage);
    plugin->pages.insert(QStringLiteral("test/doc/other"), otherPage);
    // The 8 x 4 size is checked again once the page shows the picture.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray pictureBytes;
    QBuffer buffer(&pictureBytes);
    picture.save(&buffer, "PNG");
    plugin->pages.insert(QStringLiteral("test/images/pic.png"), pictureBytes);
    // Regular content goes under the first root and command-line content under "Command line
    // possibilities", as contentsTree() expects.
    plugin->contents = {
        {CorvoStudio::RegularContent, QStringLiteral("Test help"), QStringLiteral("test/doc/index")},
        {CorvoStudio::CommandLineContent, QStringLiteral("Test options"), QStringLiteral("test/doc/other")},
    };
    // A second plug-in with a lower id comes first under every root.
    secondPlugin = new HelpTestPlugin(10, QStringLiteral("Early"), 2, 1);
    // Only a contents entry: its page address is not in pages.
    secondPlugin->contents = {
        {CorvoStudio::RegularContent, QStringLiteral("Early help"), QStringLiteral("early/doc/index")},
    };
    WidgetFactory::registerPlugin(plugin);
    // Registered after the plug-in with id 20, yet listed before it, so the order follows the id,
    // not registration.
    WidgetFactory::registerPlugin(secondPlugin);
    mainWindow = new QWidget;
}

void TestHelpWindow::cleanup()
{
    // Cleared after each test, so contains() checks see only the current test's requests.
    plugin->requests.clear();
}

QSettings *TestHelpWindow::settingsIn(const QTemporaryDir &dir)
{
    return new QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
}

HelpDialog *TestHelpWindow::freshWindow()
{
    // instance() builds a window when there is none, so the first call may make one only to delete
    // it. The window built next reads the values last given to loadSettings().
    delete HelpDialog::instance(mainWindow);
    return HelpDialog::instance(mainWindow);
}

void TestHelpWindow::saveBeforeAnyWindowWritesNothing()
{
    QTemporaryDir dir;
    QScopedPointer<QSettings> settings(settingsIn(dir));
    settings->setValue(QStringLiteral("helpDialog/transparancy"), 55);
    settings->setValue(QStringLiteral("helpDialog/geometry"), QByteArray("kept"));

    // This slot runs first, before any freshWindow(), so no help window exists yet.
    HelpDialog::saveSettings(settings.data());

    QCOMPARE(settings->value(QStringLiteral("helpDialog/transparancy")).toInt(), 55);
    QCOMPARE(settings->value(QStringLiteral("helpDialog/geometry")).toByteArray(), QByteArray("kept"));
}

void TestHelpWindow::loadSettingsBoundsTransparency_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("expected");
    // Worked cases: a missing value gives 100, 5 is raised to 30, 250 is lowered to 100, and a
    // text that is no number comes back as 30.
    QTest::newRow("missing") << QVariant() << 100;
    QTest::newRow("in range") << QVariant(55) << 55;
    QTest::newRow("below 30") << QVariant(5) << 30;
    QTest::newRow("above 100") << QVariant(250) << 100;
    QTest::newRow("not a number") << QVariant(QStringLiteral("clear")) << 30;
}

void TestHelpWindow::loadSettingsBoundsTransparency()
{
    QFETCH(QVariant, stored);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QScopedPointer<QSettings> settings(settingsIn(dir));
    if (stored.isValid())
        settings->setValue(QStringLiteral("helpDialog/transparancy"), stored);

    HelpDialog::loadSettings(settings.data());
    // loadSettings() sets a value shared by the class that needs no window, and transparency()
    // reads it.
    QCOMPARE(HelpDialog::transparency(), expected);
}

void TestHelpWindow::firstStartWithoutSettings()
{
    QTemporaryDir dir;
    QScopedPointer<QSettings> settings(settingsIn(dir));
    HelpDialog::loadSettings(settings.data());

    HelpDialog *dialog = freshWindow();
    QCOMPARE(dialog->size(), QSize(800, 600));
    QCOMPARE(dialog->parentWidget(), mainWindow);
    QVERIFY(dialog->windowTitle().isEmpty());
    // The slider reaches down to 25, below the stored lowest value of 30; see the 25 row of
    // inactiveOpacityFollowsSlider.
    QCOMPARE(slider(dialog)->minimum(), 25);
    QCOMPARE(slider(dialog)->maximum(), 100);
    QCOMPARE(slider(dialog)->value(), 100);

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dialog, &deactivate);
    // At 100 the window stays fully opaque even while inactive.
    QCOMPARE(dialog->windowOpacity(), 1.0);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog, &activate);
    QCOMPARE(dialog->windowOpacity(), 1.0);

    HelpDialog::saveSettings(settings.data());
    QCOMPARE(settings->value(QStringLiteral("helpDialog/transparancy")).toInt(), 100);
    // Once a window exists, saving also writes its geometry.
    QVERIFY(!settings->value(QStringLiteral("helpDialog/geometry")).toByteArray().isEmpty());
}

void TestHelpWindow::storedGeometryIsRestored()
{
    QTemporaryDir dir;
    QScopedPointer<QSettings> settings(settingsIn(dir));
    HelpDialog *dialog = freshWindow();
    dialog->resize(640, 480);
    HelpDialog::saveSettings(settings.data());

    HelpDialog::loadSettings(settings.data());
    dialog = freshWindow();
    QCOMPARE(dialog->size(), QSize(640, 480));

    // A damaged value falls back to 800 x 600.
    settings->setValue(QStringLiteral("helpDialog/geometry"), QByteArray("damaged"));
    HelpDialog::loadSettings(settings.data());
    dialog = freshWindow();
    QCOMPARE(dialog->size(), QSize(800, 600));
}

void TestHelpWindow::instanceIsOneWindow()
{
    HelpDialog *dialog = HelpDialog::instance(mainWindow);
    QWidget otherParent;
    // Once a window exists, a different parent is ignored and the same window is returned.
    QCOMPARE(HelpDialog::instance(&otherParent), dialog);
    QCOMPARE(dialog->parentWidget(), mainWindow);

    // Closing only hides the window.
    dialog->show();
    // sendPostedEvents() runs any pending deferred delete, so a close that deleted the window
    // would show up below.
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(HelpDialog::instance(mainWindow), dialog);

    // A window that went with its parent is made anew, not used after its end.
    QPointer<HelpDialog> gone = dialog;
    // The window made for parent dies with it at delete parent; instance() must then build a new
    // one for mainWindow instead of returning the dead pointer.
    auto *parent = new QWidget;
    delete dialog;
    dialog = HelpDialog::instance(parent);
    delete parent;
    QVERIFY(!gone);
    dialog = HelpDialog::instance(mainWindow);
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), mainWindow);
}

void TestHelpWindow::contentsTree()
{
    QTreeWidget *contents = tree(freshWindow());
    QCOMPARE(contents->headerItem()->text(0), QStringLiteral("Contents"));
    // Three roots; the release notes root has no plug-in entry.
    QCOMPARE(contents->topLevelItemCount(), 3);

    QStringList lines;
    // The iterator walks depth-first, so each child line follows its root. UserRole holds the page
    // address the entry opens.
    for (QTreeWidgetItemIterator it(contents); *it; ++it) {
        QString indent = (*it)->parent() ? QStringLiteral("  ") : QString();
        lines << indent + (*it)->text(0) + QLatin1Char(' ') + (*it)->data(0, Qt::UserRole).toString();
        if ((*it)->childCount())
            QVERIFY((*it)->isExpanded());
    }
    // Early help (id 10) comes before Test help (id 20) under the first root.
    QCOMPARE(lines, QStringList({
        "Corvo Studio help general/doc/index",
        "  Early help early/doc/index",
        "  Test help test/doc/index",
        "Command line possibilities general/doc/commandline",
        "  Test options test/doc/other",
        "Release notes general/doc/release",
    }));
}

void TestHelpWindow::inactiveOpacityFollowsSlider_data()
{
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("stored");
    // A slider at 25 still gives opacity 0.30 and a stored 30, because 30 is the lowest value
    // kept.
    QTest::newRow("lowest slider position") << 25 << 0.30 << 30;
    QTest::newRow("exactly 30") << 30 << 0.30 << 30;
    QTest::newRow("60") << 60 << 0.60 << 60;
    QTest::newRow("opaque") << 100 << 1.0 << 100;
}

void TestHelpWindow::inactiveOpacityFollowsSlider()
{
    QFETCH(int, sliderValue);
    QFETCH(double, opacity);
    QFETCH(int, stored);

    HelpDialog *dialog = freshWindow();
    slider(dialog)->setValue(sliderValue);

    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dialog, &deactivate);
    // Compared within 0.01, since values such as 0.30 and 0.60 are not exact as doubles.
    QVERIFY(qAbs(dialog->windowOpacity() - opacity) < 0.01);

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog, &activate);
    QCOMPARE(dialog->windowOpacity(), 1.0);

    QTemporaryDir dir;
    QScopedPointer<QSettings> settings(settingsIn(dir));
    HelpDialog::saveSettings(settings.data());
    QCOMPARE(settings->value(QStringLiteral("helpDialog/transparancy")).toInt(), stored);

    // The next window starts with the kept value.
    HelpDialog::loadSettings(settings.data());
    QCOMPARE(slider(freshWindow())->value(), stored);
}

void TestHelpWindow::clickingAnEntryShowsItsPage()
{
    HelpDialog *dialog = freshWindow();
    QTreeWidget *contents = tree(dialog);
    // Root 1 is "Command line possibilities", and its first child is the plug-in's options page.
    QTreeWidgetItem *entry = contents->topLevelItem(1)->child(0);
    QCOMPARE(entry->text(0), QStringLiteral("Test options"));

    // The signal is emitted directly, so the test does not depend on where the item sits on
    // screen.
    emit contents->itemClicked(entry, 0);

    QCOMPARE(browser(dialog)->source(), QUrl("test/doc/other"));
    QVERIFY(browser(dialog)->toPlainText().contains(QStringLiteral("Other page")));
    QCOMPARE(contents->currentItem(), entry);
}

void TestHelpWindow::openingAPageSelectsItsEntry()
{
    HelpDialog *dialog = freshWindow();
    QTreeWidget *contents = tree(dialog);

    dialog->openPage(QStringLiteral("test/doc/index"));
    QVERIFY(browser(dialog)->toPlainText().contains(QStringLiteral("Test index")));
    // Opening a page by address also selects the contents entry with that address.
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Test help"));

    // A page that has no entry leaves the selection as it was.
    plugin->pages.insert(QStringLiteral("test/doc/hidden"), otherPage);
    dialog->openPage(QStringLiteral("test/doc/hidden"));
    QVERIFY(browser(dialog)->toPlainText().contains(QStringLiteral("Other page")));
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Test help"));
}

void TestHelpWindow::anchorBehindAddressLoadsThePage()
{
    HelpDialog *dialog = freshWindow();
    // Shown so that the page is laid out and the jump to the anchor can move the scroll bar.
    dialog->show();
    dialog->openPage(QStringLiteral("test/doc/index#second"));

    // The anchor is stripped before the plug-in is asked, so only the page's own address is
    // requested.
    QVERIFY(plugin->requests.contains(QStringLiteral("test/doc/index")));
    QVERIFY(!plugin->requests.contains(QStringLiteral("test/doc/index#second")));
    QVERIFY(browser(dialog)->toPlainText().contains(QStringLiteral("Test index")));
    QTRY_VERIFY(browser(dialog)->verticalScrollBar()->value() > 0);
}

void TestHelpWindow::picturesComeFromHelpResources()
{
    HelpDialog *dialog = freshWindow();
    dialog->show();
    dialog->openPage(QStringLiteral("test/doc/index"));
    // The page names its picture by full help address.
    QTRY_VERIFY(plugin->requests.contains(QStringLiteral("test/images/pic.png")));
    // The document finds the picture by the name written in the page.
    const QVariant shown = browser(dialog)->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("test/images/pic.png")));
    // The size matches the 8 x 4 picture made in initTestCase().
    QCOMPARE(shown.value<QPixmap>().size(), QSize(8, 4));
}

void TestHelpWindow::shellPagesWithStyleAndPicture()
{
    // The shell's own pages name their style sheet and picture by full help
    // address ("general/css/...", "general/images/...").
    HelpDialog *dialog = freshWindow();
    // Shown so that the shell's pages and their resources are loaded as on screen.
    dialog->show();
    QTreeWidget *contents = tree(dialog);
    emit contents->itemClicked(contents->topLevelItem(0), 0);
    HelpBrowser *pane = browser(dialog);
    QCOMPARE(pane->source(), QUrl(QStringLiteral("general/doc/index")));
    QVERIFY(!pane->toPlainText().trimmed().isEmpty());
    const QVariant picture = pane->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("general/images/default_view.png")));
    QVERIFY(!picture.value<QPixmap>().isNull());
    // The sheet is asked for with the page's "general/doc/" in front of its address and is still
    // found.
    QVERIFY(pane->loadResource(QTextDocument::StyleSheetResource,
                               QUrl(QStringLiteral("general/doc/general/css/quillon.css"))).isValid());

    // The two remaining roots also show a non-empty page and become the current item.
    for (int root = 1; root < 3; ++root) {
        emit contents->itemClicked(contents->topLevelItem(root), 0);
        QVERIFY(!pane->toPlainText().trimmed().isEmpty());
        QCOMPARE(contents->currentItem(), contents->topLevelItem(root));
    }
}

void TestHelpWindow::anchorLinkScrollsWithinThePage()
{
    HelpDialog *dialog = freshWindow();
    dialog->show();
    dialog->openPage(QStringLiteral("test/doc/index"));
    HelpBrowser *pane = browser(dialog);
    QCOMPARE(pane->verticalScrollBar()->value(), 0);
    // Cleared so that the last check shows no other page was fetched for the jump.
    plugin->requests.clear();

    // The relative anchor is taken against the current page's address.
    emit pane->anchorClicked(QUrl(QStringLiteral("#second")));

    QCOMPARE(pane->source(), QUrl(QStringLiteral("test/doc/index#second")));
    // The jump adds one history entry.
    QCOMPARE(pane->backwardHistoryCount(), 1);
    QTRY_VERIFY(pane->verticalScrollBar()->value() > 0);
    QVERIFY(!plugin->requests.contains(QStringLiteral("test/doc/other")));

    // A second anchor click replaces the anchor, it does not stack it.
    emit pane->anchorClicked(QUrl(QStringLiteral("#top")));
    QCOMPARE(pane->source(), QUrl(QStringLiteral("test/doc/index#top")));
}

void TestHelpWindow::httpLinkOpensTheDesktopBrowser()
{
    UrlRecorder recorder;
    // Both schemes go to the recorder, so no real browser opens during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");

    HelpDialog *dialog = freshWindow();
    dialog->openPage(QStringLiteral("test/doc/index"));
    HelpBrowser *pane = browser(dialog);

    emit pane->anchorClicked(QUrl(QStringLiteral("http://example.com/page")));
    QCOMPARE(recorder.opened, QList<QUrl>({QUrl("http://example.com/page")}));
    QCOMPARE(pane->source(), QUrl(QStringLiteral("test/doc/index")));
    // A link handed to the desktop adds no history entry and leaves the pane on its page.
    QCOMPARE(pane->backwardHistoryCount(), 0);

    // Only the scheme "http" goes to the desktop; https is asked of the help
    // resources, which have nothing for it, so the page stays.
    emit pane->anchorClicked(QUrl(QStringLiteral("https://example.com/secure")));
    QCOMPARE(recorder.opened.size(), 1);
    QVERIFY(plugin->requests.contains(QStringLiteral("https://example.com/secure")));
    QCOMPARE(pane->source(), QUrl(QStringLiteral("test/doc/index")));
    QVERIFY(pane->toPlainText().contains(QStringLiteral("Test index")));
    QCOMPARE(pane->backwardHistoryCount(), 0);

    // Removes the handlers so that later code gets the desktop's normal behaviour again.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestHelpWindow::otherLinksStayInThePane()
{
    HelpDialog *dialog = freshWindow();
    dialog->openPage(QStringLiteral("test/doc/index"));
    HelpBrowser *pane = browser(dialog);

    emit pane->anchorClicked(QUrl(QStringLiteral("test/doc/other")));

    QCOMPARE(pane->source(), QUrl(QStringLiteral("test/doc/other")));
    QVERIFY(pane->toPlainText().contains(QStringLiteral("Other page")));
    // The contents selection follows a link to a page that has an entry.
    QCOMPARE(tree(dialog)->currentItem()->text(0), QStringLiteral("Test options"));
    // Following the link adds one entry to the pane's history.
    QCOMPARE(pane->backwardHistoryCount(), 1);
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
