// The help-page browser: pages, pictures and style sheets from the
// resources, whatever form of address the page uses.
#include "htmlbrowser.h"

#include <documentpictures.h>
#include <qenb9helppages.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Checks that HtmlBrowser shows a help page from the resources with its pictures and both style
// sheets, and that its loadResource answers every resource type from the right file or with an
// invalid variant. It also checks that a page on disk loads with its picture, and that a missing
// page leaves the browser empty. initTestCase registers the plug-in's help pages first, because
// several rows compare against ":/doc/quillon.css". The helpers read the document back: bytesOf
// gives a file's bytes, picturesOf the loaded pictures and colourOf a block's text colour.
const char page[] = "qrc:/browsertest/doc/index.html";

// A path that can't be opened gives an empty array instead of an error, so initTestCase can tell
// an unregistered style sheet from a registered one.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pictures of the shown page: name and size of each one loaded.
QStringList picturesOf(QTextBrowser &browser)
{
    // Formats each entry from documentPictures as "name WxH", keeping the order it returns; a 24
    // by 12 ready.png gives "ready.png 24x12".
    QStringList pictures;
    for (const auto &picture : documentPictures(browser.document()))
        pictures << QStringLiteral("%1 %2x%3").arg(picture.first).arg(picture.second.width()).arg(picture.second.height());
    return pictures;
}

// The text colour of the first block whose text starts with start.
QColor colourOf(QTextBrowser &browser, const QString &start)
{
    // Only the colour of the block's first fragment is taken. When no block matches, the result is
    // an invalid QColor, which equals none of the expected colours.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block.begin().fragment().charFormat().foreground().color();
    }
    return QColor();
}

} // namespace

class tst_HtmlBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageWithPicturesAndStyleSheets();
    void loadResource_data();
    void loadResource();
    void plainFileOnDisk();
    void missingPageShowsNothing();
};

void tst_HtmlBrowser::initTestCase()
{
    // The plug-in's copy of the style sheet, ":/doc/quillon.css".
    registerQenB9HelpPages();
    // A non-empty read proves the registration worked. Every loadResource row that expects
    // ":/doc/quillon.css" compares against these same bytes.
    QVERIFY(!bytesOf(":/doc/quillon.css").isEmpty());
}

void tst_HtmlBrowser::pageWithPicturesAndStyleSheets()
{
    HtmlBrowser browser;
    // page is a qrc URL, so the page, its pictures and its style sheets all come through the
    // browser's resource loading.
    browser.setSource(QUrl(page));
    QVERIFY(browser.toPlainText().contains("Getting started"));
    // Both pictures must be loaded at their own sizes, in document order; a picture that failed to
    // load would be missing from the list.
    QCOMPARE(picturesOf(browser), QStringList({"ready.png 24x12", "devices.png 16x20"}));
    // The heading takes the plug-in's style sheet, the paragraph the page's
    // own one beside it.
    QCOMPARE(colourOf(browser, "Getting started"), QColor("#1b4f8a"));
    QCOMPARE(colourOf(browser, "Wait for"), QColor("#00aa00"));
}

void tst_HtmlBrowser::loadResource_data()
{
    // Every resource type asked for a row's URL must return the bytes of that row's resource file.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("resource"); // empty: nothing

    QTest::newRow("the application's style sheet") << "qrc:/browsertest/doc/general/css/quillon.css"
                                                   << ":/doc/quillon.css";
    QTest::newRow("any quillon.css") << "help/quillon.css" << ":/doc/quillon.css";
    QTest::newRow("another style sheet where it points") << "qrc:/browsertest/doc/local.css"
                                                         << ":/browsertest/doc/local.css";
    // Only the name quillon.css maps to the plug-in's copy, even from a relative URL as the row
    // above shows; quillon_chm.css, absent from the resources, gives nothing.
    QTest::newRow("missing style sheet") << "qrc:/browsertest/doc/quillon_chm.css" << QString();
    QTest::newRow("picture") << "qrc:/browsertest/doc/ready.png" << ":/browsertest/doc/ready.png";
    QTest::newRow("nothing there") << "qrc:/browsertest/doc/missing.html" << QString();
    // A URL with another scheme gives an invalid variant, the same as a missing file.
    QTest::newRow("another scheme") << "http://example.com/index.html" << QString();
}

void tst_HtmlBrowser::loadResource()
{
    QFETCH(QString, url);
    QFETCH(QString, resource);

    HtmlBrowser browser;
    // The same URL is asked for as page, picture and style sheet, and the answer must not depend
    // on the type; a picture URL asked for as a style sheet still returns the picture's bytes.
    for (int type : {int(QTextDocument::HtmlResource), int(QTextDocument::ImageResource),
                     int(QTextDocument::StyleSheetResource)}) {
        const QVariant loaded = browser.loadResource(type, QUrl(url));
        if (resource.isEmpty()) {
            QVERIFY(!loaded.isValid());
        } else {
            // A found resource must come back as raw bytes, not as a string or an image, and must
            // match the file byte for byte.
            QCOMPARE(loaded.type(), QVariant::ByteArray);
            QCOMPARE(loaded.toByteArray(), bytesOf(resource));
        }
    }
}

void tst_HtmlBrowser::plainFileOnDisk()
{
    // The folder and both files in it are removed when folder goes out of scope at the end of the
    // test.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile html(folder.filePath("page.html"));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<html><body><h1>On disk</h1><p><img src=\"ready.png\"></p></body></html>");
    html.close();
    // The picture beside the page is a copy of the resource picture, so it is expected at the same
    // 24x12 size.
    QVERIFY(QFile::copy(":/browsertest/doc/ready.png", folder.filePath("ready.png")));

    HtmlBrowser browser;
    // This is a plain local path, not a qrc URL, so the relative img src has to resolve against
    // the page's own folder.
    browser.setSource(QUrl(folder.filePath("page.html")));
    QVERIFY(browser.toPlainText().contains("On disk"));
    QCOMPARE(picturesOf(browser), QStringList({"ready.png 24x12"}));
}

void tst_HtmlBrowser::missingPageShowsNothing()
{
    HtmlBrowser browser;
    // A page is shown first, so the empty result also proves that the old content is cleared.
    browser.setSource(QUrl(page));
    // Qt's own note; the browser adds no message of its own.
    QTest::ignoreMessage(QtWarningMsg, "QTextBrowser: No document for qrc:/browsertest/doc/missing.html");
    browser.setSource(QUrl("qrc:/browsertest/doc/missing.html"));
    QVERIFY(browser.toPlainText().trimmed().isEmpty());
}

QTEST_MAIN(tst_HtmlBrowser)
#include "tst_htmlbrowser.moc"
