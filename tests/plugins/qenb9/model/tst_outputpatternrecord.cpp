// One output pattern's values: limits, steps, units, the change of type and
// which fields may be edited.
#include "outputpatternrecord.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using R = OutputPatternRecord;

namespace {

// A record of that type with the times and counts set in an order that keeps
// them, as a file or the editor sets them.
R pattern(int type, int t1, int t2, int trainCount = 1, int pulseRepeat = 2)
{
    // The type is set first so that T1 and T2 are limited in its units, and T1 comes before T2
    // because T2 may be 0 only when T1 is one step; in another order a value could be clamped
    // against the old limits.
    R record;
    record.setData(R::PatternType, type);
    record.setData(R::T1, t1);
    record.setData(R::T2, t2);
    record.setData(R::TrainCount, trainCount);
    record.setData(R::PulseRepeat, pulseRepeat);
    return record;
}

QVariant valueOf(const R &record, int column)
{
    // ValueRole gives the stored value as it was kept, e.g. the text "1" rather than the int 1; a
    // value never set gives an invalid QVariant.
    return record.data(column, R::ValueRole);
}

// A new row's values, as the pattern table gives them.
R newRow()
{
    // The same defaults the model shows for a new row: fast, 150 and 300 ms, three pulses, a 3 s
    // period and 440 Hz, which is stored as 490.2.
    R record = pattern(1, 150, 300, 3);
    record.setData(R::SleepTime, 3);
    record.setData(R::PwmFrequency, 440);
    record.setData(R::PulseForever, false);
    record.setData(R::PulseTrainForever, false);
    return record;
}

QByteArray written(const R &record)
{
    // Writes the record's XML into a byte array, so two writings can be compared byte for byte.
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    record.writeXml(&writer);
    return xml;
}

// The pattern element read into a new row.
R read(const QByteArray &xml)
{
    // Starting from a new row's values means any element the XML leaves out keeps its default.
    R record = newRow();
    QXmlStreamReader reader(xml);
    // Moves the reader onto the OutputPattern element, where readXml expects to start.
    reader.readNextStartElement();
    record.readXml(&reader);
    return record;
}

} // namespace

class tst_OutputPatternRecord : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void roles_data();
    void roles();
    void typeChange_data();
    void typeChange();
    void sameTypeChangesNothing();
    void limitedValuesFollow_data();
    void limitedValuesFollow();
    void readsBackAsWritten_data();
    void readsBackAsWritten();
    void enabledRole_data();
    void enabledRole();
    void columnsOutsideTheRecord();
};

void tst_OutputPatternRecord::limits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("trainCount");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");

    // In 50 ms steps, 175 falls between 150 and 200 and goes down to 150.
    QTest::newRow("fast t1 rounded down to the step") << 1 << 150 << 300 << 3 << int(R::T1) << QVariant(175) << QVariant(150);
    // The most is 255 steps: 255 × 50 = 12750 ms.
    QTest::newRow("fast t1 above 255 steps") << 1 << 150 << 300 << 3 << int(R::T1) << QVariant(13000) << QVariant(12750);
    // Anything below one step is raised to one step, 50 ms.
    QTest::newRow("fast t1 below one step") << 1 << 150 << 300 << 3 << int(R::T1) << QVariant(10) << QVariant(50);
    // Text, as read from a file, is converted and rounded the same way as an int.
    QTest::newRow("fast t1 as file text") << 1 << 150 << 300 << 3 << int(R::T1) << QVariant("175") << QVariant(150);
    // T2 may be 0 only while T1 is a single step (50 ms fast, 1 s slow); otherwise its least value
    // is one step.
    QTest::newRow("fast t2 0 while t1 is one step") << 1 << 50 << 300 << 3 << int(R::T2) << QVariant(0) << QVariant(0);
    QTest::newRow("fast t2 0 while t1 is two steps") << 1 << 100 << 300 << 3 << int(R::T2) << QVariant(0) << QVariant(50);
    QTest::newRow("fast t2 above the maximum") << 1 << 100 << 300 << 3 << int(R::T2) << QVariant(12999) << QVariant(12750);
    QTest::newRow("slow t1 above 255 s") << 0 << 1 << 3 << 1 << int(R::T1) << QVariant(300) << QVariant(255);
    QTest::newRow("slow t1 0") << 0 << 1 << 3 << 1 << int(R::T1) << QVariant(0) << QVariant(1);
    QTest::newRow("slow t2 0 while t1 is 1") << 0 << 1 << 3 << 1 << int(R::T2) << QVariant(0) << QVariant(0);
    QTest::newRow("slow t2 0 while t1 is 2") << 0 << 2 << 3 << 1 << int(R::T2) << QVariant(0) << QVariant(1);
    // (150 + 300) ms × 3 = 1350 ms, and the least period is 2 s.
    QTest::newRow("fast sleepTime below its train") << 1 << 150 << 300 << 3 << int(R::SleepTime) << QVariant(0) << QVariant(2);
    // (1 + 3) s × 1 pulse = 4 s, the least slow period.
    QTest::newRow("slow sleepTime below its train") << 0 << 1 << 3 << 1 << int(R::SleepTime) << QVariant(0) << QVariant(4);
    QTest::newRow("sleepTime above 255") << 0 << 1 << 3 << 1 << int(R::SleepTime) << QVariant(300) << QVariant(255);
    // (200 + 100) s × 2 = 600 s is more than the maximum of 255, and the least value wins: 600 is
    // stored even when 255 is asked.
    QTest::newRow("sleepTime minimum above maximum") << 0 << 200 << 100 << 2 << int(R::SleepTime) << QVariant(10) << QVariant(600);
    QTest::newRow("sleepTime minimum above maximum, 255") << 0 << 200 << 100 << 2 << int(R::SleepTime) << QVariant(255) << QVariant(600);
    // Train count and pulse repeat both stay between 1 and 127.
    QTest::newRow("trainCount above 127") << 1 << 150 << 300 << 3 << int(R::TrainCount) << QVariant(200) << QVariant(127);
    QTest::newRow("trainCount 0") << 1 << 150 << 300 << 3 << int(R::TrainCount) << QVariant(0) << QVariant(1);
    QTest::newRow("pulseRepeat 0") << 1 << 150 << 300 << 3 << int(R::PulseRepeat) << QVariant(0) << QVariant(1);
    QTest::newRow("pulseRepeat above 127") << 1 << 150 << 300 << 3 << int(R::PulseRepeat) << QVariant(128) << QVariant(127);
    // 1000 Hz is nearer 984.25 than 1124.86, so it moves to 984.25.
    QTest::newRow("frequency snapped") << 1 << 150 << 300 << 3 << int(R::PwmFrequency) << QVariant(1000) << QVariant(984.25);
    QTest::newRow("frequency text snapped") << 1 << 150 << 300 << 3 << int(R::PwmFrequency) << QVariant("440") << QVariant(490.2);
    QTest::newRow("name unchanged") << 1 << 150 << 300 << 3 << int(R::PatternName) << QVariant("Beep") << QVariant("Beep");
    // Values without limits are stored as given: the text "false" stays text.
    QTest::newRow("pulseForever unchanged") << 1 << 150 << 300 << 3 << int(R::PulseForever) << QVariant("false") << QVariant("false");
    QTest::newRow("signal id unchanged") << 1 << 150 << 300 << 3 << int(R::OutputSignalId) << QVariant(7) << QVariant(7);
}

void tst_OutputPatternRecord::limits()
{
    QFETCH(int, type);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, trainCount);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);

    R record = pattern(type, t1, t2, trainCount);
    // These two checks show the setup itself was not clamped, so the row tests only the one column
    // it sets.
    QCOMPARE(valueOf(record, R::T1), QVariant(t1));
    QCOMPARE(valueOf(record, R::T2), QVariant(t2));
    // setData reports success even when it stores a clamped value.
    QVERIFY(record.setData(column, value));
    QCOMPARE(valueOf(record, column), stored);
}

void tst_OutputPatternRecord::roles_data()
{
    // Step, minimum, maximum and unit of a column; "-" stands for no value.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("answers");

    QTest::newRow("fast t1") << 1 << 150 << int(R::T1) << "50 50 12750 msec";
    QTest::newRow("slow t1") << 0 << 2 << int(R::T1) << "1 1 255 sec";
    QTest::newRow("fast t2 after a longer t1") << 1 << 150 << int(R::T2) << "50 50 12750 msec";
    // With a one-step T1 the least value of T2 drops to 0.
    QTest::newRow("fast t2 after a one-step t1") << 1 << 50 << int(R::T2) << "50 0 12750 msec";
    QTest::newRow("slow t2 after a one-step t1") << 0 << 1 << int(R::T2) << "1 0 255 sec";
    QTest::newRow("trainCount") << 1 << 150 << int(R::TrainCount) << "1 1 127 -";
    // (150 + 300) ms × 3 pulses = 1.35 s: at least 2 s.
    QTest::newRow("fast sleepTime") << 1 << 150 << int(R::SleepTime) << "1 2 255 sec";
    // (2 + 300 → 255) s × 3 pulses.
    QTest::newRow("slow sleepTime") << 0 << 2 << int(R::SleepTime) << "1 771 255 sec";
    QTest::newRow("pulseRepeat") << 0 << 2 << int(R::PulseRepeat) << "1 1 127 -";
    // Columns without limits still answer a step of 1 but give no minimum, maximum or unit.
    QTest::newRow("pulseTrainForever") << 1 << 150 << int(R::PulseTrainForever) << "1 - - -";
    QTest::newRow("name") << 1 << 150 << int(R::PatternName) << "1 - - -";
    QTest::newRow("frequency") << 1 << 150 << int(R::PwmFrequency) << "1 - - -";
}

void tst_OutputPatternRecord::roles()
{
    QFETCH(int, type);
    QFETCH(int, t1);
    QFETCH(int, column);
    QFETCH(QString, answers);

    // T2 is set to 300 each time; on a slow pattern it is clamped to 255 s.
    const R record = pattern(type, t1, 300, 3);
    QStringList actual;
    for (int role : {R::StepRole, R::MinimumRole, R::MaximumRole, R::UnitRole}) {
        const QVariant answer = record.data(column, role);
        // An answer with no value is written as "-", which the expected strings use.
        actual << (answer.isValid() ? answer.toString() : QStringLiteral("-"));
        // Steps and limits must come back as ints, not as doubles or text.
        if (answer.isValid() && role != R::UnitRole)
            QCOMPARE(answer.userType(), int(QMetaType::Int));
    }
    QCOMPARE(actual.join(QLatin1Char(' ')), answers);
    // EnabledRole answers with a bool for every column tested.
    QCOMPARE(record.data(column, R::EnabledRole).userType(), int(QMetaType::Bool));
}

void tst_OutputPatternRecord::typeChange_data()
{
    QTest::addColumn<int>("fromType");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<QVariant>("toType");
    QTest::addColumn<int>("newT1");
    QTest::addColumn<int>("newT2");

    // Slow to fast multiplies by 1000: 1 s and 3 s become 1000 and 3000 ms.
    QTest::newRow("slow to fast") << 0 << 1 << 3 << QVariant(1) << 1000 << 3000;
    // 20 s and 255 s become 20000 and 255000 ms, both clamped to 12750.
    QTest::newRow("slow to fast beyond the maximum") << 0 << 20 << 255 << QVariant(1) << 12750 << 12750;
    // 1500 ms gives 1 s and 500 ms gives 0 s, which T2 may hold because T1 is then one step.
    QTest::newRow("fast to slow") << 1 << 1500 << 500 << QVariant(0) << 1 << 0;
    // 150 ms gives less than a second, so T1 is raised to its least value, 1 s, and T2 may be 0.
    QTest::newRow("fast to slow below a second") << 1 << 150 << 300 << QVariant(0) << 1 << 0;
    // The type given as text is stored as that text, yet the times are still converted.
    QTest::newRow("fast to slow as file text") << 1 << 5000 << 2000 << QVariant("0") << 5 << 2;
}

void tst_OutputPatternRecord::typeChange()
{
    QFETCH(int, fromType);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(QVariant, toType);
    QFETCH(int, newT1);
    QFETCH(int, newT2);

    R record = pattern(fromType, t1, t2);
    QVERIFY(record.setData(R::PatternType, toType));
    // The type is stored exactly as given, int or text.
    QCOMPARE(valueOf(record, R::PatternType), toType);
    QCOMPARE(valueOf(record, R::T1), QVariant(newT1));
    QCOMPARE(valueOf(record, R::T2), QVariant(newT2));
    // The T1 unit follows the new type at once.
    QCOMPARE(record.data(R::T1, R::UnitRole), QVariant(toType.toInt() ? "msec" : "sec"));
}

void tst_OutputPatternRecord::sameTypeChangesNothing()
{
    R record;
    // The type is set as text, so a later int 1 counts as the same type.
    record.setData(R::PatternType, QStringLiteral("1"));
    record.setData(R::T1, 1500);
    QVERIFY(record.setData(R::PatternType, 1));
    // Neither converted nor replaced by the int.
    QCOMPARE(valueOf(record, R::PatternType), QVariant("1"));
    QCOMPARE(valueOf(record, R::T1), QVariant(1500));

    // A fresh record counts as slow: setting 0 stores nothing.
    R fresh;
    QVERIFY(fresh.setData(R::PatternType, 0));
    QVERIFY(!valueOf(fresh, R::PatternType).isValid());
}

void tst_OutputPatternRecord::limitedValuesFollow_data()
{
    // A change of t1, t2, the train or the type moves t2 and the period
    // into their new limits at once.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("sleepTime");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("newT2");
    QTest::addColumn<int>("newSleepTime");

    // (700 + 300) ms × 3 pulses.
    QTest::newRow("longer t1") << 1 << 150 << 300 << 2 << int(R::T1) << QVariant(700) << 300 << 4;
    // (50 + 4000) × 3 = 12150 ms, so the least period is 13 s.
    QTest::newRow("longer t2") << 1 << 50 << 300 << 2 << int(R::T2) << QVariant(4000) << 4000 << 13;
    // (150 + 300) × 10 = 4500 ms gives 5 s.
    QTest::newRow("more pulses") << 1 << 150 << 300 << 2 << int(R::TrainCount) << QVariant(10) << 300 << 5;
    // A shorter train only lowers the least period; a period of 9 that is already longer stays at
    // 9.
    QTest::newRow("shorter t1 keeps the period") << 1 << 700 << 300 << 9 << int(R::T1) << QVariant(50) << 300 << 9;
    // T2 0 was allowed only because T1 was one step; at two steps T2 must be at least 50.
    QTest::newRow("steady output lengthened") << 1 << 50 << 0 << 2 << int(R::T1) << QVariant(100) << 50 << 2;
    // Slow: (5 + 1) s × 3 = 18 s, with no whole second added.
    QTest::newRow("slow t1 longer") << 0 << 1 << 1 << 6 << int(R::T1) << QVariant(5) << 1 << 18;
    // 1.5 s + 0.5 s become 1 s + 0 s: the period is limited in seconds
    // only, never by the mixed units of half a conversion.
    QTest::newRow("fast to slow") << 1 << 1500 << 500 << 7 << int(R::PatternType) << QVariant(0) << 0 << 7;
    // The times become 1000 and 3000 ms, (1000 + 3000) × 3 = 12000 ms, so the period rises from 12
    // to 13.
    QTest::newRow("slow to fast") << 0 << 1 << 3 << 12 << int(R::PatternType) << QVariant(1) << 3000 << 13;
}

void tst_OutputPatternRecord::limitedValuesFollow()
{
    QFETCH(int, type);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, sleepTime);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(int, newT2);
    QFETCH(int, newSleepTime);

    // Three pulses in every row, so the expected periods follow from the times alone.
    R record = pattern(type, t1, t2, 3);
    record.setData(R::SleepTime, sleepTime);
    // Checks that the starting period was accepted as given, before the change under test.
    QCOMPARE(valueOf(record, R::SleepTime), QVariant(sleepTime));
    QVERIFY(record.setData(column, value));
    QCOMPARE(valueOf(record, R::T2), QVariant(newT2));
    QCOMPARE(valueOf(record, R::SleepTime), QVariant(newSleepTime));
}

void tst_OutputPatternRecord::readsBackAsWritten_data()
{
    // Patterns that leave out values or give them out of order: what is
    // read is written so that it reads back the same, never with a period
    // shorter than the train that a second reading then lengthens.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("sleepTime");

    // 715 ms is rounded to 700, and (700 + 300) × 3 = 3000 ms raises the default period of 3 to 4.
    QTest::newRow("longer t1, period left out")
        << QByteArray("<OutputPattern Index=\"9\"><t1>715</t1></OutputPattern>") << 4;
    // The period read first meets a train of three 4.05 s pulses before the
    // count of one arrives; it is lengthened then, and not shortened again.
    QTest::newRow("period before the times")
        << QByteArray("<OutputPattern Index=\"11\"><sleepTime>3</sleepTime><t1>50</t1><t2>4000</t2>"
                      "<trainCount>1</trainCount></OutputPattern>") << 13;
    // The period of 7 is read while the times are still 1500 and 500 ms; the type read last turns
    // them into 1 and 0 s without lowering it.
    QTest::newRow("type last")
        << QByteArray("<OutputPattern Index=\"2\"><t1>1500</t1><t2>500</t2><sleepTime>7</sleepTime>"
                      "<patternType>0</patternType></OutputPattern>") << 7;
    // (200 + 500) × 3 = 2100 ms asks for 3 s, so the period of 8 is kept.
    QTest::newRow("in the order written")
        << QByteArray("<OutputPattern Index=\"3\"><patternType>1</patternType><t1>200</t1><t2>500</t2>"
                      "<trainCount>3</trainCount><sleepTime>8</sleepTime></OutputPattern>") << 8;
}

void tst_OutputPatternRecord::readsBackAsWritten()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, sleepTime);

    const R first = read(xml);
    // Checks the period right after the first reading, before any writing.
    QCOMPARE(valueOf(first, R::SleepTime), QVariant(sleepTime));
    const QByteArray once = written(first);
    // The second writing must match the first byte for byte, so a save and reload leaves the
    // pattern as it was.
    QCOMPARE(written(read(once)), once);
}

void tst_OutputPatternRecord::enabledRole_data()
{
    QTest::addColumn<QVariant>("pulseForever");
    QTest::addColumn<QVariant>("pulseTrainForever");
    QTest::addColumn<int>("pulseRepeat");
    QTest::addColumn<bool>("editable");
    // The columns expected to be disabled, in ascending order, because the loop below collects
    // them that way.
    QTest::addColumn<QList<int>>("disabled");

    // Every column, 0 to 11, for records that cannot be edited.
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Pulsing forever disables the train count, the period, the repeat and the forever-train flag.
    QTest::newRow("pulses forever") << QVariant(true) << QVariant(false) << 2 << true
                                    << QList<int>{R::TrainCount, R::SleepTime, R::PulseRepeat, R::PulseTrainForever};
    QTest::newRow("pulses forever, as file text") << QVariant("true") << QVariant("false") << 2 << true
                                    << QList<int>{R::TrainCount, R::SleepTime, R::PulseRepeat, R::PulseTrainForever};
    // A pulse repeat of 1 leaves only the period disabled.
    QTest::newRow("one train: no period") << QVariant(false) << QVariant(false) << 1 << true
                                          << QList<int>{R::SleepTime};
    QTest::newRow("one train, text false") << QVariant("false") << QVariant("false") << 1 << true
                                           << QList<int>{R::SleepTime};
    // Trains forever disable only the pulse repeat.
    QTest::newRow("trains forever") << QVariant(false) << QVariant(true) << 1 << true
                                    << QList<int>{R::PulseRepeat};
    QTest::newRow("counted trains") << QVariant(false) << QVariant(false) << 2 << true << QList<int>();
    // A record that cannot be edited disables every column, whatever its values.
    QTest::newRow("not editable") << QVariant(false) << QVariant(false) << 2 << false << all;
    QTest::newRow("not editable, forever") << QVariant(true) << QVariant(true) << 1 << false << all;
}

void tst_OutputPatternRecord::enabledRole()
{
    QFETCH(QVariant, pulseForever);
    QFETCH(QVariant, pulseTrainForever);
    QFETCH(int, pulseRepeat);
    QFETCH(bool, editable);
    QFETCH(QList<int>, disabled);

    // Whether the record can be edited is set once, when it is built.
    R record(editable);
    QCOMPARE(record.isEditable(), editable);
    record.setData(R::PulseForever, pulseForever);
    record.setData(R::PulseTrainForever, pulseTrainForever);
    record.setData(R::PulseRepeat, pulseRepeat);
    QList<int> actual;
    // Gathers each column whose EnabledRole reads false.
    for (int column = 0; column < R::ColumnCount; ++column) {
        if (!record.data(column, R::EnabledRole).toBool())
            actual << column;
    }
    QCOMPARE(actual, disabled);
}

void tst_OutputPatternRecord::columnsOutsideTheRecord()
{
    R record = pattern(1, 150, 300);
    // Columns 12 and -1 lie outside 0 to 11 and are refused.
    QVERIFY(!record.setData(12, 5));
    QVERIFY(!record.setData(-1, 5));
    QVERIFY(!record.data(12, R::ValueRole).isValid());
    // The record gives nothing for DisplayRole, although the model answers it with the same value
    // as ValueRole.
    QVERIFY(!record.data(R::T1, Qt::DisplayRole).isValid());
    QVERIFY(!record.data(R::T1, R::EnabledRole + 1).isValid());
}

QTEST_GUILESS_MAIN(tst_OutputPatternRecord)
#include "tst_outputpatternrecord.moc"
