// The report of a failed information page write: the text, the stored
// information page, the report file under the user's data folder and the
// prepared e-mail, which decodes back to the very report.
#include "programfixture.h"

#include "programmingwidget.h"

#include "infopage.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

using programfixture::BoardBench;
using programfixture::ModalWatcher;

// Receives the URLs the page hands to the desktop.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to open, in arrival order; init empties it so each test sees only its own
    // mails.
    QList<QUrl> urls;

public slots:
    // Invoked by name as the mailto handler registered in initTestCase, so a mail the page opens
    // lands here rather than in a desktop mail program.
    void open(const QUrl &url) { urls.append(url); }
};

class TestFailureReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void report_data();
    void report();
    void mailDecodesToReport();
    void sameSecondReplacesFile();
    void folderNotWritable();

private:
    ProgrammingWidget *openPage(quint8 target = 0);
    QStringList reportFiles() const;

    BoardBench bench;
    MailCatcher catcher;
};

void TestFailureReport::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    // The page's log signal carries this type; registering it lets QSignalSpy record those
    // arguments.
    qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
    // These names decide the application data path, and ProgrammingWidget::failureReportFolder
    // lies under it, as the check in report confirms.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon Semiconductor"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvo Studio"));
    // From here on, a mailto URL opened through QDesktopServices goes to catcher.open. The handler
    // is removed again in cleanupTestCase.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QVERIFY(bench.plugIn());
}

void TestFailureReport::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    programfixture::stopManager();
}

void TestFailureReport::init()
{
    // Clears the report folder so that reportFiles counts only the files this test writes.
    QDir(ProgrammingWidget::failureReportFolder()).removeRecursively();
    catcher.urls.clear();
}

ProgrammingWidget *TestFailureReport::openPage(quint8 target)
{
    auto *page = new ProgrammingWidget(bench.boardId);
    page->setBoard(bench.boardId);
    page->setTarget(target);
    return page;
}

QStringList TestFailureReport::reportFiles() const
{
    // Only files named "writelog *.log", sorted by name. Folders and other files in the report
    // folder are not counted.
    return QDir(ProgrammingWidget::failureReportFolder())
        .entryList({QStringLiteral("writelog *.log")}, QDir::Files, QDir::Name);
}

void TestFailureReport::report_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("connector");
    // Result codes are passed as quint32, so -1 and -8 reach operationUpdate as their two's
    // complement values. Target 0 reports the Module connector and target 2 the ISP connector.
    QTest::newRow("InfopageFailed, module") << -1 << 0 << "InfopageFailed" << "Module";
    QTest::newRow("InfopageInsane, ISP") << -8 << 2 << "InfopageInsane" << "ISP";
}

void TestFailureReport::report()
{
    QFETCH(int, result);
    QFETCH(int, target);
    QFETCH(QString, error);
    QFETCH(QString, connector);

    bench.model->setVoltage(33);
    bench.model->setFirmwareId(300);
    QScopedPointer<ProgrammingWidget> page(openPage(quint8(target)));
    QenModule *module = bench.board()->getModule(target);
    Infopage *infopage = module->getInfopage();
    infopage->setLastReadInfopage(QByteArray("\x01\x20\xff", 3));
    infopage->setLastReadInfopageWithError(QByteArray("\x07", 1));
    QSignalSpy log(page.data(), &BaseWidget::logmessage);

    ModalWatcher watcher;
    // Two message boxes are expected. Only the second, the failure box, is checked.
    page->operationUpdate(0, quint32(result));
    QCOMPARE(watcher.boxes.size(), 2);
    const programfixture::Box &box = watcher.boxes.at(1);
    QCOMPARE(box.title, QStringLiteral("Programming failed"));
    QVERIFY(box.text.contains(QStringLiteral("\"Send e-mail\" button")));
    QVERIFY(box.text.contains(QLatin1String(ProgrammingWidget::reportMailAddress)));
    QVERIFY(box.buttons.contains(QStringLiteral("Send e-mail")));

    const QString report = page->lastFailureReport();
    QCOMPARE(box.details, report);
    const QStringList lines = report.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 18);
    QVERIFY(QRegularExpression(QStringLiteral("^Date: \\d{4}/\\d\\d/\\d\\d$")).match(lines.at(0)).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^Time: \\d\\d:\\d\\d:\\d\\d$")).match(lines.at(1)).hasMatch());
    QCOMPARE(lines.at(2), QStringLiteral("Error: ") + error);
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Corvo studio version: ")) && lines.at(3).endsWith(QLatin1Char(' ')));
    QVERIFY(lines.at(4).startsWith(QStringLiteral("Operating system: ")));
    QCOMPARE(lines.at(5), QStringLiteral("Motherboard firmware ID: 300"));
    QCOMPARE(lines.at(6), QStringLiteral("Motherboard VTG: 3.3"));
    QCOMPARE(lines.at(7), QStringLiteral("Connector used: ") + connector);
    QCOMPARE(lines.at(8), QStringLiteral("Device type in the different connectors:"));
    QCOMPARE(lines.at(9), QStringLiteral(" *Qen Module: ") + bench.board()->getModule(0)->moduleName());
    QCOMPARE(lines.at(10), QStringLiteral(" *ISP: ") + bench.board()->getModule(2)->moduleName());
    QCOMPARE(lines.at(11), QStringLiteral(" *Extension Board: ") + bench.board()->getModule(1)->moduleName());
    QCOMPARE(lines.at(12), QString());
    QCOMPARE(lines.at(13), QStringLiteral("Infopage originally read:   1  32 255 "));
    QCOMPARE(lines.at(15), QStringLiteral("Wanted infopage: ")
                               + [&] {
                                     QString text;
                                     for (char byte : infopage->getByteArray())
                                         text += QStringLiteral("%1 ").arg(uint(uchar(byte)), 3);
                                     return text;
                                 }());
    QCOMPARE(lines.at(17), QStringLiteral("Last read error infopage:   7 "));

    // Kept on the board, written to the report file and logged.
    QCOMPARE(bench.board()->read(QStringLiteral("LastFailedInfopage")).toByteArray(), QByteArray("\x01\x20\xff", 3));
    const QStringList files = reportFiles();
    QCOMPARE(files.size(), 1);
    const QString path = QDir(ProgrammingWidget::failureReportFolder()).absoluteFilePath(files.first());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), report.toLatin1());
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    bool logged = false;
    // Each recorded logmessage holds the level at index 0 and the text at index 1. The report
    // file's full path must appear once at status level.
    for (const QList<QVariant> &entry : qAsConst(log))
        logged |= entry.at(1).toString() == path && entry.at(0).toInt() == CorvoStudio::LogStatus;
    QVERIFY(logged);
    // The failure box was not answered here, so no mail may have been opened.
    QVERIFY(catcher.urls.isEmpty());
}

void TestFailureReport::mailDecodesToReport()
{
    QScopedPointer<ProgrammingWidget> page(openPage());
    Infopage *infopage = bench.board()->getModule(0)->getInfopage();
    // Characters that would end the body or start a header if left as they are.
    infopage->setLastReadInfopage(QByteArray("\x26\x3d\x23\x25\x2b\x3f", 6));
    ModalWatcher watcher;
    // Clicks "Send e-mail" when a box offers it. Returning true marks the box as handled by this
    // callback; other boxes are left to the watcher.
    watcher.onBox = [](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("Send e-mail")) {
                button->click();
                return true;
            }
        }
        return false;
    };
    page->operationUpdate(0, quint32(-1));
    // QTRY_ because the click and the URL handler may run only after the event loop turns.
    QTRY_COMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QLatin1String(ProgrammingWidget::reportMailAddress));
    const QUrlQuery query(url);
    // Exactly two query items, subject and body. A stray & or = in the body would have split it
    // into more items.
    QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("[Infopage Issue]"));
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), page->lastFailureReport());
    // And the encoded form survives a round trip through text.
    const QUrl again(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    QCOMPARE(QUrlQuery(again).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), page->lastFailureReport());
}

void TestFailureReport::sameSecondReplacesFile()
{
    QScopedPointer<ProgrammingWidget> page(openPage());
    ModalWatcher watcher;
    // Two failures in one second: one file, holding the second report. A
    // loaded machine may let a second pass between the two; such a pair
    // left two files of different seconds and is tried again.
    QStringList files;
    // At most 20 tries. The loop ends at once unless both failures landed in different seconds and
    // left two files.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QDir(ProgrammingWidget::failureReportFolder()).removeRecursively();
        QTime start = QTime::currentTime();
        // Waits until the current second has at least about 300 ms left, so both writes are likely
        // to share one time stamp.
        while (start.msec() > 700) {
            QTest::qWait(50);
            start = QTime::currentTime();
        }
        page->operationUpdate(0, quint32(-1));
        page->operationUpdate(0, quint32(-8));
        files = reportFiles();
        if (files.size() != 2)
            break;
    }
    QCOMPARE(files.size(), 1);
    // The file name is read again from reportFiles, which after the loop holds the single file.
    QFile file(QDir(ProgrammingWidget::failureReportFolder()).absoluteFilePath(reportFiles().first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Error: InfopageInsane"));
}

void TestFailureReport::folderNotWritable()
{
    // A file in place of the folder: no report file, the box all the same.
    const QString folder = ProgrammingWidget::failureReportFolder();
    // Makes the parent folder, then puts a plain file at the report folder's path so the folder
    // cannot be created.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QScopedPointer<ProgrammingWidget> page(openPage());
    ModalWatcher watcher;
    page->operationUpdate(0, quint32(-1));
    QCOMPARE(watcher.boxes.size(), 2);
    // The report text is still attached to the failure box, even though no file could be written.
    QVERIFY(!watcher.boxes.at(1).details.isEmpty());
    // Removes the blocking file so later runs can create the folder again.
    QFile::remove(folder);
}

QTEST_MAIN(TestFailureReport)
#include "tst_failurereport.moc"
