// The front-end test plug-in inside the GUI program: the plug-in library in
// the shell's plug-in host, its branch of the feature tree on the emulated
// motherboard, the pages its items open, and its help page in the shell's
// help browser.
#include "fetestfixture.h"

#include "basewidget.h"
#include "evaluationview.h"
#include "helpbrowser.h"
#include "pluginhelpers.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"

#include <QPluginLoader>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

using namespace fetestfixture;

namespace {

// Searches one level only, returning the first direct child whose column-0 text matches exactly,
// or null; callers chain it to reach grandchildren.
QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

// The names of the pictures of a document, in order.
QStringList imageNames(const QTextDocument *document)
{
    QStringList names;
    // A picture is a fragment whose character format is an image format, and its name is the
    // resource address the document asks for, so blocks and their fragments are walked in document
    // order.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                names << format.toImageFormat().name();
        }
    }
    return names;
}

} // namespace

// The plug-in is loaded and registered once, and both tests share the tree it filled;
// itemsOpenThePage plugs the board in and unplugs it again, leaving no board for the help test.
class tst_FetestInShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void itemsOpenThePage();
    void helpPageInTheHelpBrowser();

private:
    Motherboard board;
    EvaluationView *tree = nullptr;
};

void tst_FetestInShell::initTestCase()
{
    // Refuses to run against real USB hardware; reset() clears the emulated devices so the tree
    // starts with no board.
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    QPluginLoader loader(QStringLiteral(FETEST_PLUGIN_PATH));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    // qobject_cast gives null when the library's root object lacks the shell's plug-in interface,
    // which fails the next check.
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    QVERIFY(root);
    WidgetFactory::registerPlugin(root);

    // The feature tree as the main window fills it.
    tree = new EvaluationView;
    // Kind 0 holds the branch; kinds 1 and 4 are filled too, so the test can check that kind 4
    // stays empty.
    WidgetFactory::createMenu(0, tree);
    for (int kind : {1, 4})
        WidgetFactory::createMenu(kind, tree);
}

void tst_FetestInShell::cleanupTestCase()
{
    stopManager();
    delete tree;
}

void tst_FetestInShell::itemsOpenThePage()
{
    MessageBoxes watcher;
    QTreeWidgetItem *radio = tree->rootItem(0);
    QTreeWidgetItem *tests = childNamed(radio, QStringLiteral("Front-End Tests"));
    QVERIFY(tests);
    QCOMPARE(tests->childCount(), 4);
    QCOMPARE(tree->rootItem(4)->childCount(), 0);
    QTreeWidgetItem *sensitivity = childNamed(tests, QStringLiteral("RX sensitivity"));
    QVERIFY(sensitivity);

    // The spy keeps each itemChange's arguments, which the test later passes to createWidget in
    // the order 0, 2, 1.
    QSignalSpy requests(tree, &MenuView::itemChange);
    // Greyed out without a board: a press opens nothing.
    ConnectionManager::Instance()->update();
    QTRY_VERIFY(!(sensitivity->flags() & Qt::ItemIsEnabled));
    emit tree->itemPressed(sensitivity, 0);
    QCOMPARE(requests.count(), 0);

    QVERIFY(board.plugIn("FE-SHELL"));
    // Waits on Selectable: the group item becomes enabled but never selectable, so pressing it
    // emits no request, while a test item does.
    QTRY_VERIFY(sensitivity->flags() & Qt::ItemIsSelectable);
    emit tree->itemPressed(tests, 0);
    QCOMPARE(requests.count(), 0);
    emit tree->itemPressed(sensitivity, 0);
    QCOMPARE(requests.count(), 1);
    const QList<QVariant> address = requests.takeFirst();
    // Index 1 of the address is the test's number under the branch; 5 is RX sensitivity.
    QCOMPARE(address.at(1).toInt(), 5);

    // The shell makes, binds and fills the page of the address.
    QScopedPointer<BaseWidget> page(
        WidgetFactory::createWidget(address.at(0).toInt(), address.at(2).toInt(), address.at(1).toInt()));
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), QStringLiteral("TestWidget"));
    QCOMPARE(page->title(), QStringLiteral("Proprietary front end tests - RX sensitivity"));
    auto *devices = page->findChild<QComboBox *>(QStringLiteral("deviceSelector"));
    // The selector lists only the plugged board, named from its id.
    QCOMPARE(itemTexts(devices), QStringList({QStringLiteral("Board %1").arg(board.boardId)}));
    QVERIFY(page->findChild<QLineEdit *>(QStringLiteral("addressEdit")));

    emit tree->itemPressed(childNamed(tests, QStringLiteral("TX/RX channel sweep")), 0);
    QCOMPARE(requests.count(), 1);
    const QList<QVariant> sweep = requests.takeFirst();
    QScopedPointer<BaseWidget> sweepPage(
        WidgetFactory::createWidget(sweep.at(0).toInt(), sweep.at(2).toInt(), sweep.at(1).toInt()));
    QCOMPARE(sweepPage->title(), QStringLiteral("Proprietary front end tests - TX/RX channel sweep"));
    // The watcher records message boxes shown meanwhile; none may have appeared.
    QVERIFY(watcher.boxes.isEmpty());

    // The pages are destroyed before the board goes.
    page.reset();
    sweepPage.reset();
    QVERIFY(board.unplug());
    // Unplugging greys the items out again, as at the start.
    QTRY_VERIFY(!(sensitivity->flags() & Qt::ItemIsEnabled));
}

void tst_FetestInShell::helpPageInTheHelpBrowser()
{
    // A bare item stands in as the root under which the shell adds its help categories.
    QTreeWidgetItem contents;
    WidgetFactory::addHelpContents(&contents);
    // Under the shell's own help, the first of the three categories.
    QTreeWidgetItem *help = childNamed(&contents, QStringLiteral("Corvo Studio help"));
    QVERIFY(help);
    QTreeWidgetItem *item = childNamed(help, QStringLiteral("2.4 GHz Proprietary Front-end Tests"));
    QVERIFY(item);
    // Later categories stay empty, so the page appears in one place only.
    for (int i = 1; i < contents.childCount(); ++i)
        QCOMPARE(contents.child(i)->childCount(), 0);

    HelpBrowser browser;
    // The item carries its help address in HelpUrlRole.
    browser.setSource(QUrl(item->data(0, HelpUrlRole).toString()));
    QCOMPARE(browser.documentTitle(), QStringLiteral("2.4 GHz Proprietary Front-end Tests"));
    const QStringList pictures = imageNames(browser.document());
    QCOMPARE(pictures.size(), 4);
    for (const QString &picture : pictures) {
        // An invalid QVariant means the browser could not load that picture, whose name is printed
        // on failure.
        const QVariant image = browser.document()->resource(QTextDocument::ImageResource, QUrl(picture));
        QVERIFY2(image.isValid(), qPrintable(picture));
    }
}

QTEST_MAIN(tst_FetestInShell)
#include "tst_fetestinshell.moc"
