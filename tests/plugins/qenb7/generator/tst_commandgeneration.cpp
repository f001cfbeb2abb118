// What the generator asks vireo_setup for after the setup, against the
// recorder: the setup and lock commands and the usage words, the per cent
// the estimate computes from them, each refusal's message, and answers that
// cannot be trusted (a length beyond the buffer, a message running past the
// length), which write no file.

#include "generatortestsupport.h"

#include "recordedcalls.h"

using namespace generatortest;
namespace rec = vireosetuprecorder;

class tst_CommandGeneration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void estimateFromUsageWords_data();
    void estimateFromUsageWords();
    void estimateRefused();
    void headersFromEachBuffer();
    void refusals_data();
    void refusals();
};

// Clears the recorder before every test, so calls recorded and statuses set by an earlier test do
// not count in this one.
void tst_CommandGeneration::init()
{
    rec::reset();
}

void tst_CommandGeneration::cleanup()
{
    resetModel();
}

void tst_CommandGeneration::estimateFromUsageWords_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QVector<quint16>>("usage");
    QTest::addColumn<int>("percent");

    // These rows give the per cent as the sum of the words from index 4 on, over word 3, times
    // 100; words 0 to 2 are not counted: revision D adds seven words of 100, 700 over 1000 is 70,
    // and revision C leaves out the word at index 9, giving 600 over 1000, 60.
    const QVector<quint16> spread = {9, 9, 9, 1000, 100, 100, 100, 100, 100, 100, 100};
    QTest::newRow("revision D counts word 9") << int(G::QenB7_Dx) << spread << 70;
    QTest::newRow("revision C leaves word 9 out") << int(G::QenB7_Cx) << spread << 60;
    // 2 over 3 is 66.67, and the per cent is cut to 66, not rounded.
    QTest::newRow("truncated toward zero") << int(G::QenB7_Dx) << QVector<quint16>{0, 0, 0, 3, 2} << 66;
    // Not capped: 250 over 100 gives 250.
    QTest::newRow("above the capacity") << int(G::QenB7_Dx) << QVector<quint16>{0, 0, 0, 100, 250} << 250;
    // With word 3 at 0 there is nothing to divide by, and the estimate gives -1.
    QTest::newRow("no capacity") << int(G::QenB7_Dx) << QVector<quint16>{0, 0, 0, 0, 250} << -1;
}

void tst_CommandGeneration::estimateFromUsageWords()
{
    QFETCH(int, device);
    QFETCH(QVector<quint16>, usage);
    QFETCH(int, percent);

    newProfile(device);
    rec::setUsage(std::vector<uint16_t>(usage.begin(), usage.end()));
    QCOMPARE(estimate(), percent);
    // The estimate makes a single call, with a usage array and no buffer.
    QCOMPARE(recordedCalls("gen_cmds"), QStringList{"gen_cmds(1, 4711, 0, null, usage, 0)"});
}

void tst_CommandGeneration::estimateRefused()
{
    newProfile();
    RecordingReporter reporter;
    StandardErrorCatcher catcher;

    // A refused command generation gives -1; after a refused add_service the estimate gives -1
    // again, and the call count staying at 1 shows it stops before asking for commands again.
    rec::setStatus("gen_cmds", 1, VIREO_SETUP_STATUS_TOO_BIG);
    QCOMPARE(estimate(), -1);
    rec::setStatus("add_service", 1, VIREO_SETUP_STATUS_TOO_BIG);
    addService(AttributeServer::instance(), "Heart Rate", uuid("180D"), true);
    QCOMPARE(estimate(), -1);
    QCOMPARE(rec::callCount("gen_cmds"), 1);
    // Refusals during an estimate reach neither the reporter nor standard error.
    QVERIFY(reporter.failures.isEmpty());
    QCOMPARE(catcher.text(), QString());
}

void tst_CommandGeneration::headersFromEachBuffer()
{
    // The lock header takes the lock buffer with the lock length, whatever
    // the setup length.
    newProfile();
    // Going by the expected output, each message is a length byte followed by that many bytes, so
    // these seven bytes make the three messages 02 10 20, 01 30 and 01 7F, and the lock buffer
    // holds the single message 01 31.
    rec::setCommands(1, {0x02, 0x10, 0x20, 0x01, 0x30, 0x01, 0x7F});
    rec::setCommands(2, {0x01, 0x31});
    QTemporaryDir folder;
    RecordingReporter reporter;

    // Version 1 writes the two headers only; the setup commands are fetched before the lock
    // commands.
    QCOMPARE(generateInto(folder.path(), 1), 0);
    QCOMPARE(recordedCalls("gen_cmds"), (QStringList{"gen_cmds(1, 4711, 8000, buffer, null, 0)",
                                          "gen_cmds(2, 4711, 8000, buffer, null, 0)"}));
    const QByteArray setup = fileIn(folder.path(), "services.h");
    const QByteArray lock = fileIn(folder.path(), "services_lock.h");
    QVERIFY(setup.contains("#define NB_SETUP_MESSAGES 3\n"));
    QVERIFY(setup.contains("            0x02,0x10,0x20,\\\n"));
    QVERIFY(setup.contains("            0x01,0x7f,\\\n"));
    QVERIFY(lock.contains("#define NB_SETUP_MESSAGES 1\n"));
    QVERIFY(lock.contains("#define SETUP_MESSAGES_CONTENT {\\\n    {0x00,\\\n        {\\\n            0x01,0x31,\\\n"
                          "        },\\\n    },\\\n}\n"));
}

void tst_CommandGeneration::refusals_data()
{
    QTest::addColumn<int>("storage");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length"); // -1: the bytes' own
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");

    const QByteArray header("\x08\x01\x00\x00\x12\x67\x01\x03\x01", 9);
    const QString setupFailed = "The generation of commands failed.";
    const QString lockFailed = "The generation of lock commands failed.";
    const QString secondary = "There is at least one secondary service which is not included by anyone.";
    const QString untrusted = "Generate cmds returned commands that do not fit their length: %1\n";

    // A status of 6 gives the message about a secondary service in both buffers; other non-zero
    // statuses give a message naming the buffer, with the status in hexadecimal in the log.
    QTest::newRow("setup: status 6") << 1 << 6 << -1 << header << secondary << "Failed to generate source files.\n";
    QTest::newRow("setup: status 4") << 1 << 4 << -1 << header << setupFailed << "Generate cmds failed Error code: 0x4\n";
    QTest::newRow("lock: status 6") << 2 << 6 << -1 << header << secondary << "Failed to generate source files.\n";
    QTest::newRow("lock: status 3") << 2 << 3 << -1 << header << lockFailed << "Generate cmds failed. Error code: 0x3\n";
    // A reported length beyond the buffer is refused even with status 0, with the length in the
    // log line.
    QTest::newRow("setup: length past the buffer") << 1 << 0 << 8001 << header << setupFailed << untrusted.arg(8001);
    QTest::newRow("lock: length past the buffer") << 2 << 0 << 65535 << header << lockFailed << untrusted.arg(65535);
    // The three added bytes bring the commands to 12, the number the log line carries, and their
    // message runs past that end.
    QTest::newRow("setup: message past the length") << 1 << 0 << -1 << header + QByteArray("\x05\x7F\x01", 3)
                                                     << setupFailed << untrusted.arg(12);
    // A reported length of 5 ends partway through a message, so the answer is refused.
    QTest::newRow("lock: length cuts a message") << 2 << 0 << 5 << header << lockFailed << untrusted.arg(5);
}

void tst_CommandGeneration::refusals()
{
    QFETCH(int, storage);
    QFETCH(int, status);
    QFETCH(int, length);
    QFETCH(QByteArray, commands);
    QFETCH(QString, message);
    QFETCH(QString, logLine);

    buildLocalFixture();
    rec::setCommands(storage, std::vector<uint8_t>(commands.begin(), commands.end()));
    // A negative length keeps the length that rec::setCommands gave, the size of the bytes
    // themselves.
    if (length >= 0)
        rec::setLength(storage, length);
    rec::setStatus("gen_cmds", storage, status);
    QTemporaryDir folder;
    RecordingReporter reporter;

    // Each refusal gives result 3 and leaves the folder empty: no header is written before both
    // command buffers are accepted.
    QCOMPARE(generateInto(folder.path()), 3);
    QCOMPARE(reporter.messages(), QStringList{message});
    QVERIFY2(reporter.failures.first().log.endsWith(logLine), qPrintable(reporter.failures.first().log.right(200)));
    // The number of calls equals the storage number: a refused setup answer stops before the lock
    // commands are asked for, and a refused lock answer comes after both calls.
    QCOMPARE(rec::callCount("gen_cmds"), storage);
    QVERIFY(QDir(folder.path()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_CommandGeneration)
#include "tst_commandgeneration.moc"
