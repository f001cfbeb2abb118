// A screenshot run from the welcome page's hidden button: one picture per
// page into "pics" under the working folder, named by counter and title.
#include "wizardfixture.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

using namespace wizardtest;

class tst_WizardScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void runFromTheWelcomePage();
};

void tst_WizardScreenshots::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_WizardScreenshots::runFromTheWelcomePage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    WizardBench bench;
    QVERIFY(bench.open());
    QCOMPARE(bench.wizard->currentId(), 0);
    // The button never shows; its click starts the run.
    auto *button = child<QPushButton>(bench.wizard->currentPage(), "screenShot");
    QVERIFY(button->isHidden());
    button->click();
    QDir::setCurrent(previous);

    QCOMPARE(bench.wizard->currentId(), 33);
    QCOMPARE(bench.tree()->currentItem()->data(0, Qt::UserRole).toInt(), 32);

    // Pages without a title of their own are saved under the counter alone;
    // the pages that wait for hardware wait no longer than the run.
    QStringList expected;
    for (int id = 0; id <= 33; ++id) {
        expected << QStringLiteral("%1-%2.png")
                        .arg(id, 2, 10, QLatin1Char('0'))
                        .arg(bench.wizard->page(id)->title().remove(QLatin1Char(' ')));
    }
    QCOMPARE(expected.at(0), QStringLiteral("00-.png"));
    QCOMPARE(expected.at(7), QStringLiteral("07-DirectTestMode(DTM).png"));
    QCOMPARE(expected.at(8), QStringLiteral("08-Generalsettings.png"));
    const QDir pictures(folder.filePath(QStringLiteral("pics")));
    QStringList written = pictures.entryList(QDir::Files, QDir::Name);
    expected.sort();
    QCOMPARE(written, expected);

    const QImage first(pictures.filePath(QStringLiteral("00-.png")));
    QCOMPARE(first.size(), bench.wizard->size());
    const QImage last(pictures.filePath(QStringLiteral("33-Productiontool.png")));
    QCOMPARE(last.size(), bench.wizard->size());
}

QTEST_MAIN(tst_WizardScreenshots)
#include "tst_wizardscreenshots.moc"
