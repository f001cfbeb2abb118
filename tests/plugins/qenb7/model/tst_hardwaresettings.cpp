// The hardware settings of a QenB7 profile: the conversions to physical
// values, the Hardwaresettings element, and the process-wide object.
#include "hardwaresettings.h"
#include "modeltestsupport.h"

#include <QtTest>

using namespace modeltest;

namespace {

// The Hardwaresettings element is opened and closed here around what writeToXML writes, and the
// written helper returns the bytes the writer produced.
QByteArray settingsElement(const HardwareSettings &settings)
{
    return written([&](QXmlStreamWriter *writer) {
        writer->writeStartElement(QStringLiteral("Hardwaresettings"));
        settings.writeToXML(writer);
        writer->writeEndElement();
    });
}

// The fields as one text, for comparing whole objects.
QString fields(const HardwareSettings &s)
{
    // This order sets the order of the expected strings in read_data; the bool shows as 1 or 0.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(s.clockSource)
        .arg(s.clockAccuracy)
        .arg(s.initialTxPower)
        .arg(s.hfClkSource)
        .arg(s.dcDcConverter)
        .arg(s.activeSignalModeIndex)
        .arg(s.activeSignalToTickDistance)
        .arg(s.dynamicWindowLimitingEnabled);
}

} // namespace

class TestHardwareSettings : public QObject
{
    Q_OBJECT

private slots:
    void txPower_data();
    void txPower();
    void clockAccuracy_data();
    void clockAccuracy();
    void windowLimit_data();
    void windowLimit();
    void defaultsWrittenAndReadBack();
    void read_data();
    void read();
    void readStopsAtTheEndOfBrokenInput_data();
    void readStopsAtTheEndOfBrokenInput();
    void readRefusesAnotherElement();
    void singletonAndCopies();
};

void TestHardwareSettings::txPower_data()
{
    // Indexes 0 to 2 go up in steps of 6 dBm from -18; index 3 and any index outside 0 to 3 give 0
    // dBm.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("dbm");
    QTest::newRow("0") << 0 << -18;
    QTest::newRow("1") << 1 << -12;
    QTest::newRow("2") << 2 << -6;
    QTest::newRow("3 (default)") << 3 << 0;
    QTest::newRow("7") << 7 << 0;
    QTest::newRow("-1") << -1 << 0;
}

void TestHardwareSettings::txPower()
{
    QFETCH(int, index);
    HardwareSettings settings;
    settings.initialTxPower = index;
    QTEST(int(settings.initialTxPowerDbm()), "dbm");
}

void TestHardwareSettings::clockAccuracy_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ppm");
    // Codes 0 to 7 index this table; codes out of range give 250 ppm, while setClockAccuracy still
    // stores the code unchanged.
    const int ppm[] = {500, 250, 150, 100, 75, 50, 30, 20};
    for (int code = 0; code < 8; ++code)
        QTest::addRow("%d", code) << code << ppm[code];
    QTest::newRow("9") << 9 << 250;
    QTest::newRow("-1") << -1 << 250;
}

void TestHardwareSettings::clockAccuracy()
{
    QFETCH(int, code);
    HardwareSettings settings;
    settings.setClockAccuracy(code);
    QCOMPARE(settings.clockAccuracy, code);
    QTEST(settings.clockAccuracyPpm(), "ppm");
}

void TestHardwareSettings::windowLimit_data()
{
    QTest::addColumn<int>("clockSource");
    QTest::addColumn<int>("limit");
    // Only clock source 0 gives a window limit of 20; every other value shown, the unknown 5
    // included, gives 100. The dropped-packet threshold is 2 whatever the source.
    QTest::newRow("external crystal") << 0 << 20;
    QTest::newRow("RC oscillator") << 1 << 100;
    QTest::newRow("analog source") << 2 << 100;
    QTest::newRow("digital source") << 3 << 100;
    QTest::newRow("unknown") << 5 << 100;
}

void TestHardwareSettings::windowLimit()
{
    QFETCH(int, clockSource);
    HardwareSettings settings;
    settings.clockSource = clockSource;
    QTEST(settings.windowLimit(), "limit");
    QCOMPARE(int(HardwareSettings::droppedPacketThreshold()), 2);
}

void TestHardwareSettings::defaultsWrittenAndReadBack()
{
    // By the tables above, 500 ppm is code 0 and a limit of 20 means clock source 0; the written
    // element must match the golden file byte for byte.
    const HardwareSettings defaults;
    QCOMPARE(defaults.initialTxPowerDbm(), qint8(0));
    QCOMPARE(defaults.clockAccuracyPpm(), 500);
    QCOMPARE(defaults.windowLimit(), 20);
    const QByteArray element = settingsElement(defaults);
    QCOMPARE(element, goldenFile("hardwaresettings-defaults.xml"));

    // Three fields are moved off their defaults first, so equal fields afterwards show that the
    // read overwrote them, and an empty log shows that nothing was reported.
    HardwareSettings back;
    back.clockSource = 3;
    back.initialTxPower = 0;
    back.dynamicWindowLimitingEnabled = true;
    QString log;
    QTextStream stream(&log);
    QVERIFY(back.readFromXML(readerAt(element).get(), &stream));
    QCOMPARE(fields(back), fields(defaults));
    QCOMPARE(log, QString());
}

void TestHardwareSettings::read_data()
{
    // Expected strings follow the order of fields(); a row that sets nothing reads as "1 0 3 0 0 0
    // 0 1".
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("fields");

    // Read into settings with clock source 1 and the flag on; the defaults
    // elsewhere.
    QTest::newRow("all fields") << QByteArray("<Clocksource>2</Clocksource><ClockAccuracy>7</ClockAccuracy>"
                                              "<InitialTxPower>1</InitialTxPower><HfClkSource>1</HfClkSource>"
                                              "<DcDcConverter>1</DcDcConverter>"
                                              "<ActiveSignalModeIndex>2</ActiveSignalModeIndex>"
                                              "<ActiveSignalToTickDistance>16</ActiveSignalToTickDistance>"
                                              "<DynamicWindowLimitingEnabled>false</DynamicWindowLimitingEnabled>")
                                << "2 7 1 1 1 2 16 0";
    // 300 does not fit in 8 bits; 300 minus 256 leaves 44.
    QTest::newRow("300 keeps its low 8 bits")
        << QByteArray("<ActiveSignalToTickDistance>300</ActiveSignalToTickDistance>") << "1 0 3 0 0 0 44 1";
    // The flag's text is matched without regard to case or surrounding blanks; the row with 1
    // shows that 1 does not switch the flag off.
    QTest::newRow("flag in capitals with blanks")
        << QByteArray("<DynamicWindowLimitingEnabled> TRUE </DynamicWindowLimitingEnabled>") << "1 0 3 0 0 0 0 1";
    QTest::newRow("flag false with blanks")
        << QByteArray("<DynamicWindowLimitingEnabled>\n False\n</DynamicWindowLimitingEnabled>")
        << "1 0 3 0 0 0 0 0";
    QTest::newRow("flag 1 leaves it") << QByteArray("<DynamicWindowLimitingEnabled>1</DynamicWindowLimitingEnabled>")
                                      << "1 0 3 0 0 0 0 1";
    // Text that is not a number sets the tx power to 0 instead of keeping 3.
    QTest::newRow("tx power not a number") << QByteArray("<InitialTxPower>high</InitialTxPower>")
                                           << "1 0 0 0 0 0 0 1";
    // Children may come in any order and may repeat, with the last value standing; names must
    // match exactly, case included, and unknown elements such as Colour are skipped.
    QTest::newRow("any order, later wins") << QByteArray("<Clocksource>3</Clocksource><HfClkSource>1</HfClkSource>"
                                                         "<Clocksource>0</Clocksource>")
                                           << "0 0 3 1 0 0 0 1";
    QTest::newRow("names are exact") << QByteArray("<ClockSource>3</ClockSource><clocksource>3</clocksource>")
                                     << "1 0 3 0 0 0 0 1";
    QTest::newRow("other elements passed over") << QByteArray("<Colour>red</Colour><DcDcConverter>1</DcDcConverter>")
                                                << "1 0 3 0 1 0 0 1";
}

void TestHardwareSettings::read()
{
    // The reader starts on the Hardwaresettings start tag; the Clocksource after the element lies
    // outside it, so the expected fields show that the read stopped at the element's end, where
    // the reader is left.
    QFETCH(QByteArray, children);
    HardwareSettings settings;
    settings.clockSource = 1;
    settings.dynamicWindowLimitingEnabled = true;
    QString log;
    QTextStream stream(&log);
    auto reader = readerAt("<Profile><Hardwaresettings>" + children + "</Hardwaresettings><Clocksource>3</Clocksource>"
                           "</Profile>", QStringLiteral("Hardwaresettings"));
    QVERIFY(settings.readFromXML(reader.get(), &stream));
    QTEST(fields(settings), "fields");
    QVERIFY(reader->isEndElement());
    QCOMPARE(reader->name(), QLatin1String("Hardwaresettings"));
    QCOMPARE(log, QString());
}

void TestHardwareSettings::readStopsAtTheEndOfBrokenInput_data()
{
    QTest::addColumn<QByteArray>("document");
    // Each document breaks before the Hardwaresettings end tag is reached.
    QTest::newRow("truncated") << QByteArray("<Profile><Hardwaresettings><Clocksource>2</Clocksource>");
    QTest::newRow("truncated inside a child") << QByteArray("<Hardwaresettings><Clocksource>2");
    QTest::newRow("mismatched tags") << QByteArray("<Hardwaresettings><Clocksource>2</Clock></Hardwaresettings>");
}

void TestHardwareSettings::readStopsAtTheEndOfBrokenInput()
{
    QFETCH(QByteArray, document);
    HardwareSettings settings;
    QString log;
    QTextStream stream(&log);
    auto reader = readerAt(document, QStringLiteral("Hardwaresettings"));
    QVERIFY(reader->isStartElement());
    // On a stream error readFromXML returns false and leaves the reader at its end; the log is not
    // checked here.
    QVERIFY(!settings.readFromXML(reader.get(), &stream));
    QVERIFY(reader->atEnd());
}

void TestHardwareSettings::readRefusesAnotherElement()
{
    HardwareSettings settings;
    settings.clockSource = 2;
    QString log;
    QTextStream stream(&log);
    // A reader on any other element makes readFromXML return false and log this exact line, while
    // clockSource keeps its value and the reader stays on Gapsettings.
    auto reader = readerAt("<Gapsettings><Clocksource>1</Clocksource></Gapsettings>");
    QVERIFY(!settings.readFromXML(reader.get(), &stream));
    QCOMPARE(log, QStringLiteral("HardwareSettings::readFromXML: expected \"hardwaresettings\" but got Gapsettings\n"));
    QCOMPARE(settings.clockSource, 2);
    QCOMPARE(reader->name(), QLatin1String("Gapsettings"));
}

void TestHardwareSettings::singletonAndCopies()
{
    // instance returns the same object on every call; copying it by value and destroying the copy
    // leaves that object in place.
    HardwareSettings *settings = HardwareSettings::instance();
    QCOMPARE(HardwareSettings::instance(), settings);
    settings->clockSource = 2;
    settings->dcDcConverter = 1;
    {
        const HardwareSettings snapshot = *settings; // the hardware page's copies
        QCOMPARE(snapshot.clockSource, 2);
    }
    QCOMPARE(HardwareSettings::instance(), settings);

    // setDefaults brings each field shown by fields() back to what the constructor gives.
    settings->setDefaults();
    QCOMPARE(fields(*settings), fields(HardwareSettings()));

    // Deleting the instance lets the next call make a new one with the defaults.
    settings->initialTxPower = 1;
    delete settings;
    HardwareSettings *fresh = HardwareSettings::instance();
    QCOMPARE(fresh->initialTxPower, 3);
    delete fresh;
}

QTEST_GUILESS_MAIN(TestHardwareSettings)
#include "tst_hardwaresettings.moc"
