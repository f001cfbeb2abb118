// The wizard's pictures as its pages show them: screenshots of the program's
// own windows and labelled drawings (scripts/help-screenshots), each of some
// size and many colours, not a placeholder of a few plain boxes, and small
// enough for the wizard's window.
#include "wizardfixture.h"

#include "documentpictures.h"

#include <QTextBrowser>

using namespace wizardtest;

namespace {

// The pictures a page shows: its labels' pixmaps and the images of its
// help browsers, each under the name of its label or picture.
QList<QPair<QString, QImage>> pagePictures(const QWizardPage *page)
{
    QList<QPair<QString, QImage>> pictures;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        // The maker's logo on the welcome page is an icon.
        if (!pixmap.isNull() && label->objectName() != QLatin1String("label_3"))
            pictures << qMakePair(label->objectName(), pixmap.toImage());
    }
    for (QTextBrowser *browser : page->findChildren<QTextBrowser *>())
        pictures << documentPictures(browser->document());
    return pictures;
}

} // namespace

class tst_WizardPictures : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void picturesAreReal_data();
    void picturesAreReal();
};

void tst_WizardPictures::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_WizardPictures::picturesAreReal_data()
{
    QTest::addColumn<int>("id");

    QTest::newRow("0 welcome: the View menu with Open tutorial") << 0;
    QTest::newRow("1 the board on USB") << 1;
    QTest::newRow("3 the download page") << 3;
    QTest::newRow("4 the master dongle") << 4;
    QTest::newRow("7 the Direct Test Mode page") << 7;
    QTest::newRow("13 the output-pattern editor") << 13;
}

void tst_WizardPictures::picturesAreReal()
{
    QFETCH(int, id);

    WizardBench bench;
    QVERIFY(bench.open());
    const QList<QPair<QString, QImage>> pictures = pagePictures(bench.wizard->page(id));
    QCOMPARE(pictures.size(), 1);
    const QString name = pictures.first().first;
    const QImage &picture = pictures.first().second;
    QVERIFY2(!picture.isNull(), qPrintable(name));
    QVERIFY2(picture.width() >= 300 && picture.height() >= 100, qPrintable(name));
    QVERIFY2(picture.width() <= 760 && picture.height() <= 560, qPrintable(name));
    QVERIFY2(sampledColours(picture) >= 16, qPrintable(name));
}

QTEST_MAIN(tst_WizardPictures)
#include "tst_wizardpictures.moc"
