// The FTDI path of the program operation: the board on an FTDI cable,
// programmed in one blocking call through the D2XX driver (the stand-in
// library of the tests).

#include "clirunner.h"

#include <QtTest>

using namespace clitest;

namespace {

// The cable's serial number; the driver lists its first channel with an 'A'.
const QString Cable = QStringLiteral("FT7QX");
const QString Channel = Cable + QLatin1Char('A');
constexpr uint ImageStart = 0x100;
constexpr int ImageLength = 0x80;

} // namespace

class TestCliFtdi : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void programmed();
    void failedStep_data();
    void failedStep();
    void memoryOptionsRefused_data();
    void memoryOptionsRefused();

private:
    std::unique_ptr<Runner> m_runner;
    QString m_file;
};

void TestCliFtdi::init()
{
    m_runner.reset(new Runner);
    QVERIFY(m_runner->isValid());
    m_runner->setFtdiDriver(true);
    m_runner->setScenario(QStringLiteral("ftdi %1\nflash\n").arg(Channel));
    m_file = m_runner->writeFile(QStringLiteral("image.hex"), intelHex({{ImageStart, pattern(ImageLength)}}));
}

void TestCliFtdi::programmed()
{
    // The serial number is taken in upper case.
    const Result result = m_runner->run({QStringLiteral("-p"), m_file, QStringLiteral("-ftdi"),
                                         Cable.toLower()});
    QVERIFY(result.finished);
    QCOMPARE(result.out, QStringLiteral("Programmed successfully\n"));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report.ftdiMemory(Channel, QStringLiteral("flash"), ImageStart, ImageLength),
             pattern(ImageLength));
}

void TestCliFtdi::failedStep_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("driver");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");

    const QString cable = QStringLiteral("ftdi %1\nflash\n").arg(Channel);
    QTest::newRow("no such cable") << QString() << true << QStringLiteral("image.hex")
                                   << QStringLiteral("Failed during open");
    // Not "Failed during open", which would send the user looking for a cable.
    QTest::newRow("no driver installed") << QString() << false << QStringLiteral("image.hex")
                                         << QStringLiteral("The FTDI D2XX library (libftd2xx.so) was not found");
    QTest::newRow("bad cell") << cable + QStringLiteral("defect 0x120 0x00\n") << true
                              << QStringLiteral("image.hex") << QStringLiteral("Failed during verify");
    // The file is parsed first, before the cable is opened.
    QTest::newRow("missing file") << cable << true << QStringLiteral("missing.hex")
                                  << QStringLiteral("Failed during parse");
    QTest::newRow("no file name") << cable << true << QString() << QStringLiteral("Failed during parse");
}

void TestCliFtdi::failedStep()
{
    QFETCH(QString, scenario);
    QFETCH(bool, driver);
    QFETCH(QString, file);
    QFETCH(QString, line);
    m_runner->setScenario(scenario);
    m_runner->setFtdiDriver(driver);
    const QString path = file.isEmpty() ? QString() : m_runner->workPath(file);
    const Result result = m_runner->run({QStringLiteral("--program"), path, QStringLiteral("-ftdi"), Cable});
    QVERIFY(result.finished);
    QCOMPARE(result.out, line + QLatin1Char('\n'));
    QCOMPARE(result.exitCode, 7);
}

void TestCliFtdi::memoryOptionsRefused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("OTP") << QStringList{QStringLiteral("-memtype"), QStringLiteral("otp")};
    QTest::newRow("read-back protection") << QStringList{QStringLiteral("-readbackdisable"), QStringLiteral("true")};
}

void TestCliFtdi::memoryOptionsRefused()
{
    // The FTDI board writes a fixed information page and flash only.
    QFETCH(QStringList, options);
    const Result result = m_runner->run(QStringList{QStringLiteral("-p"), m_file, QStringLiteral("-ftdi"), Cable}
                                        + options);
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.startsWith(QLatin1String("ERROR: ")));
    QCOMPARE(result.report.ftdiMemory(Channel, QStringLiteral("flash"), ImageStart, ImageLength),
             QByteArray(ImageLength, char(0xFF)));
}

QTEST_GUILESS_MAIN(TestCliFtdi)
#include "tst_cliftdi.moc"
