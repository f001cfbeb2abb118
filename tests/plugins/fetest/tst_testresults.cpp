// The RX sensitivity result: the page polls the firmware once a second
// and shows the bit error rate, an error or nothing yet, depending on the
// reply and on whether the test still runs.
#include "fetestfixture.h"

using namespace fetestfixture;

namespace {

using Reply = QList<int>;    // status, value low byte, value high byte

} // namespace

class tst_TestResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void replies_data();
    void replies();

private:
    RunBench bench;
    Motherboard &board = bench.board;
};

void tst_TestResults::initTestCase()
{
    QVERIFY(bench.setUp("FE-RESULTS"));
}

void tst_TestResults::init()
{
    loadDefaultSettings();
}

void tst_TestResults::cleanup()
{
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), Timeout);
}

void tst_TestResults::cleanupTestCase()
{
    bench.tearDown();
}

void tst_TestResults::replies_data()
{
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<QList<Reply>>("replies");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("log");
    // Whether to wait and see that no further poll comes.
    QTest::addColumn<bool>("quietAfter");

    const QStringList error{"2 There was an error when running the RX sensitivity check.",
                            "2 Check that all settings are correct and try again"};
    const auto rate = [](const QString &percent) {
        return QStringList{QStringLiteral("1 RX sensitivity test done. Bit error rate: %1%").arg(percent)};
    };

    // Not ready (status bits 0 and 1 not both set) and not finished (above
    // 10099) while the test runs: the page asks again.
    QTest::newRow("not ready, not finished, then 6.66 %")
        << false << QList<Reply>{{0x01, 0x9A, 0x02}, {0x02, 0x9A, 0x02}, {0x03, 0x74, 0x27}, {0x03, 0x9A, 0x02}}
        << "6.66%" << rate("6.66") << true;
    QTest::newRow("3.84 %") << false << QList<Reply>{{0x03, 0x80, 0x01}} << "3.84%" << rate("3.84") << false;
    QTest::newRow("0 %, other status bits") << false << QList<Reply>{{0xFF, 0x00, 0x00}} << "0%" << rate("0")
                                            << false;
    QTest::newRow("9999: 99.99 %") << false << QList<Reply>{{0x03, 0x0F, 0x27}} << "99.99%" << rate("99.99")
                                   << false;
    QTest::newRow("10000: failed") << false << QList<Reply>{{0x03, 0x10, 0x27}} << "ERROR" << error << false;
    QTest::newRow("10050: failed") << false << QList<Reply>{{0x03, 0x42, 0x27}} << "ERROR" << error << true;
    QTest::newRow("10099: failed") << false << QList<Reply>{{0x03, 0x73, 0x27}} << "ERROR" << error << false;
    // After Stop Test the poll already scheduled still runs once.
    QTest::newRow("10100 after Stop") << true << QList<Reply>{{0x03, 0x74, 0x27}} << "ERROR" << error << true;
    QTest::newRow("not ready after Stop") << true << QList<Reply>{{0x01, 0x74, 0x27}} << "N/A" << QStringList()
                                          << true;
    QTest::newRow("6.66 % after Stop") << true << QList<Reply>{{0x03, 0x9A, 0x02}} << "6.66%" << rate("6.66")
                                       << false;
}

void tst_TestResults::replies()
{
    QFETCH(bool, stopFirst);
    QFETCH(QList<Reply>, replies);
    QFETCH(QString, label);
    QFETCH(QStringList, log);
    QFETCH(bool, quietAfter);

    MessageBoxes watcher;
    TestWidget page(TestWidget::TypeRxSensitivity);
    PageLog recorder(&page);
    page.boardUpdate();
    button(&page, QStringLiteral("&Start Test"))->click();
    QVERIFY(QTest::qWaitFor([&] { return recorder.lines.contains(QStringLiteral("1 Starting test")); }, Timeout));
    auto *result = page.findChild<QLabel *>(QStringLiteral("resultLabel"));
    QCOMPARE(result->text(), QStringLiteral("N/A"));

    const size_t first = board.frameCount();
    if (stopFirst)
        button(&page, QStringLiteral("Sto&p Test"))->click();
    const int lines = recorder.lines.size();
    for (const Reply &reply : replies)
        queueResult(*board.model, uchar(reply.at(0)), uchar(reply.at(1)), uchar(reply.at(2)));

    // Each poll is a request and, 10 ms later, the 3-byte read.
    QStringList polls;
    for (int i = 0; i < replies.size(); ++i)
        polls << "8 0 0" << "read 3";
    const QStringList stop = stopFirst ? QStringList{"4 0 0"} : QStringList();
    QTRY_COMPARE_WITH_TIMEOUT(board.frames(first), stop + polls, 1500 * replies.size());
    QCOMPARE(result->text(), label);
    QCOMPARE(recorder.lines.mid(lines), log);
    if (quietAfter) {
        QTest::qWait(1300);
        QCOMPARE(board.frames(first), stop + polls);
    }
    QVERIFY(watcher.boxes.isEmpty());
}

QTEST_MAIN(tst_TestResults)
#include "tst_testresults.moc"
