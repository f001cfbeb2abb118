// CurrentInput: the process-wide instance, the clamped percentages, the
// derived shares, the "CurrentInput" XML element as the profile and the
// QenB9 file embed it, and the ranges of a page's editors that what is read
// is brought into.
#include "currentinput.h"
#include "hangguard.h"
#include "shareedits.h"

#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>
#include <memory>

namespace {

// Tests CurrentInput, a record of battery charge, clock accuracy, application latency, two
// intervals and two time shares that can also be reached as one process-wide instance. The helpers
// wrap a record's writeToXML output in a CurrentInput start and end tag, then read it back with
// readFromXML from inside a surrounding File element. This lets each test check both the written
// child texts and where the reader is left afterwards. cleanup deletes the instance after every
// test, so each test begins with none registered and the first record it constructs becomes the
// instance. Share tests build the held state through ordered setter calls, because each setter
// clamps against the other share. ChildOrder is the order in which the six written children
// appear.
const QStringList ChildOrder = {
    QStringLiteral("BatteryCharge"),         QStringLiteral("Master32KhzClockAccuracy"),
    QStringLiteral("ConnectionInterval"),    QStringLiteral("PercentOfTimeSleeping"),
    QStringLiteral("PercentOfTimeAdvertising"), QStringLiteral("AdvertisingInterval")};

// The element as a containing file writes it: start tag, the record's
// children, end tag.
QString writeElement(const CurrentInput &input)
{
    // Writing into a QString gives exactly the element text, with no document header. writeToXML
    // supplies only the children inside the tag opened here.
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("CurrentInput"));
    input.writeToXML(&writer);
    writer.writeEndElement();
    return xml;
}

// (name, text) pairs of the element's children, in file order.
QList<QPair<QString, QString>> childTexts(const QString &xml)
{
    QList<QPair<QString, QString>> result;
    QXmlStreamReader reader(xml);
    // The first call lands on CurrentInput itself. Each later call returns the next child, and
    // readElementText leaves the reader on that child's end tag, so the loop walks siblings and
    // stops at the CurrentInput end tag.
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        result.append({name, reader.readElementText()});
    }
    return result;
}

// Runs readFromXML on a document "<File>body</File>" with the reader placed
// on the first start element inside <File>, as a containing reader would.
struct ReadOutcome
{
    bool ok = false;
    QString log;
    QString nextElement; // the start element a caller meets next, if any
};

ReadOutcome readInto(CurrentInput &input, const QString &body)
{
    ReadOutcome outcome;
    // The File wrapper gives the element a following sibling. This shows whether readFromXML left
    // the reader on the CurrentInput end tag: had it stopped earlier, the next start element found
    // would be one of its children.
    QXmlStreamReader reader(QStringLiteral("<File>") + body + QStringLiteral("</File>"));
    reader.readNextStartElement();
    // The first call reaches File and the second reaches the first element of body, which is where
    // readFromXML expects to start.
    reader.readNextStartElement();
    QTextStream log(&outcome.log);
    outcome.ok = input.readFromXML(&reader, &log);
    // QTextStream buffers what readFromXML writes, so the log string is complete only after the
    // flush.
    log.flush();
    // The next element is recorded only on success. roundTrip and readChildren append an element
    // after the body and expect its name here; a failed read leaves nextElement empty.
    if (outcome.ok && reader.readNextStartElement())
        outcome.nextElement = reader.name().toString();
    return outcome;
}

QString element(const QString &children)
{
    return QStringLiteral("<CurrentInput>") + children + QStringLiteral("</CurrentInput>");
}

QString child(const QString &name, const QString &text)
{
    // arg with two strings fills %1 twice, so child("BatteryCharge", "300") gives
    // <BatteryCharge>300</BatteryCharge>. The text goes in unescaped.
    return QStringLiteral("<%1>%2</%1>").arg(name, text);
}

// Fields of a record, for whole-record comparisons.
QVariantList fields(const CurrentInput &input)
{
    // The order is battery charge, clock accuracy, application latency, connection interval,
    // sleeping, advertising, advertising interval. The expected lists in the tests follow it,
    // writing the first three as ints and the rest as doubles.
    return {input.batteryCharge(),         input.master32KhzClockAccuracy(),
            input.applicationLatency(),    input.connectionInterval(),
            input.percentOfTimeSleeping(), input.percentOfTimeAdvertising(),
            input.advertisingInterval()};
}

// The ranges of the QenB7 page's editors.
const CurrentInputRanges PageRanges{{7.5, 4000, 2}, {20, 102400, 3}};

} // namespace

// QTest runs each private slot as a test function. A slot ending in _data fills the rows its
// namesake fetches with QFETCH, and cleanup runs after every test function.
class tst_CurrentInput : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void instanceLifecycle();
    void copiesAreValues();

    void percentageSetters_data();
    void percentageSetters();
    void derivedShares_data();
    void derivedShares();

    void freshInstanceWritesDefaults();
    void numberFormat_data();
    void numberFormat();
    void roundTrip();
    void earlierNumberTextsWrittenAgain_data();
    void earlierNumberTextsWrittenAgain();
    void sharesReadBackAsHeld_data();
    void sharesReadBackAsHeld();
    void pairReadWhateverWasHeld_data();
    void pairReadWhateverWasHeld();

    void readChildren_data();
    void readChildren();
    void refusesOtherElement_data();
    void refusesOtherElement();
    void damagedElementEnds_data();
    void damagedElementEnds();

    void readIntoRanges_data();
    void readIntoRanges();
    void rangesBringInTheValuesHeld();
};

void tst_CurrentInput::cleanup()
{
    // instance() builds a record when none exists, so there is always something to delete here.
    // Deleting the registered record unregisters it, so the next test starts with none. If a
    // test's own first record was the instance, it is already destroyed by now, and this call only
    // makes and deletes a fresh default one.
    delete CurrentInput::instance();
}

void tst_CurrentInput::instanceLifecycle()
{
    // With none registered, instance() makes a record, and later calls return that same pointer.
    CurrentInput *first = CurrentInput::instance();
    QVERIFY(first);
    QCOMPARE(CurrentInput::instance(), first);
    first->setBatteryCharge(500);
    first->setApplicationLatency(4);

    // A record made while an instance exists stays a plain value.
    {
        // Because first is already registered, this record does not replace it, and destroying it
        // does not unregister first.
        CurrentInput other;
        QCOMPARE(CurrentInput::instance(), first);
    }
    QCOMPARE(CurrentInput::instance(), first);

    delete first;
    // After the registered record is deleted, instance() builds a new one with the defaults:
    // battery charge 220 and latency 0, not the 500 and 4 set on the deleted record.
    CurrentInput *second = CurrentInput::instance();
    QVERIFY(second);
    QCOMPARE(second->batteryCharge(), 220);
    QCOMPARE(second->applicationLatency(), 0);
    delete second;

    // With no instance, the first record constructed becomes it, until it goes.
    {
        // When this record leaves scope, the next instance() call builds a new default record
        // instead of returning the destroyed one.
        CurrentInput registered;
        QCOMPARE(CurrentInput::instance(), &registered);
    }
    QVERIFY(CurrentInput::instance());
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 220);
}

void tst_CurrentInput::copiesAreValues()
{
    CurrentInput *instance = CurrentInput::instance();
    instance->setConnectionInterval(7.5);
    instance->setPercentOfTimeSleeping(40);

    // The copy is made while the original is registered, so it holds equal fields but is a
    // separate value: setting its connection interval to 30 leaves the instance at 7.5.
    std::unique_ptr<CurrentInput> copy(new CurrentInput(*instance));
    QCOMPARE(fields(*copy), fields(*instance));
    copy->setConnectionInterval(30);
    QCOMPARE(instance->connectionInterval(), 7.5);

    // Deleting a copy leaves the instance registered.
    copy.reset();
    QCOMPARE(CurrentInput::instance(), instance);

    // assigned is constructed while the instance exists, so it is a plain value before and after
    // the assignment.
    CurrentInput assigned;
    assigned = *instance;
    QCOMPARE(fields(assigned), fields(*instance));
}

void tst_CurrentInput::percentageSetters_data()
{
    // Each row gives the shares held before one setter call. In every row the expected shares sum
    // to at most 100.
    QTest::addColumn<double>("sleeping");    // before the call
    QTest::addColumn<double>("advertising"); // before the call
    QTest::addColumn<bool>("setSleeping");   // which setter
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expectSleeping");
    QTest::addColumn<double>("expectAdvertising");

    // The infinity row shows an unbounded value clamped to the room left (100 - 20 = 80), and the
    // NaN rows show NaN stored as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("sleeping -5 → 0") << 10.0 << 10.0 << true << -5.0 << 0.0 << 10.0;
    // Sleeping is clamped to 100 minus the advertising share held: 100 - 10 = 90, and advertising
    // stays 10.
    QTest::newRow("sleeping 95 with advertising 10 → 90")
            << 10.0 << 10.0 << true << 95.0 << 90.0 << 10.0;
    QTest::newRow("sleeping exactly fills") << 10.0 << 10.0 << true << 90.0 << 90.0 << 10.0;
    QTest::newRow("sleeping within") << 10.0 << 10.0 << true << 33.5 << 33.5 << 10.0;
    QTest::newRow("advertising -1 → 0") << 10.0 << 10.0 << false << -1.0 << 10.0 << 0.0;
    QTest::newRow("advertising 95 with sleeping 10 → 90")
            << 10.0 << 10.0 << false << 95.0 << 10.0 << 90.0;
    // With sleeping at 100 there is no room left, so advertising set to 5 becomes 100 - 100 = 0.
    QTest::newRow("advertising gives way to full sleep")
            << 100.0 << 0.0 << false << 5.0 << 100.0 << 0.0;
    QTest::newRow("sleeping above 100 alone") << 0.0 << 0.0 << true << 250.0 << 100.0 << 0.0;
    QTest::newRow("sleeping infinite") << 0.0 << 20.0 << true << inf << 80.0 << 20.0;
    // Not a number is no share: kept at 0 so the invariant holds.
    QTest::newRow("sleeping NaN → 0") << 10.0 << 10.0 << true << nan << 0.0 << 10.0;
    QTest::newRow("advertising NaN → 0") << 10.0 << 10.0 << false << nan << 10.0 << 0.0;
}

void tst_CurrentInput::percentageSetters()
{
    QFETCH(double, sleeping);
    QFETCH(double, advertising);
    QFETCH(bool, setSleeping);
    QFETCH(double, value);
    QFETCH(double, expectSleeping);
    QFETCH(double, expectAdvertising);

    CurrentInput input;
    // Advertising is zeroed first so the sleeping value is not clamped against the default
    // advertising of 10; a starting sleeping of 100 would otherwise be held to 90. Advertising is
    // set only afterwards, against the sleeping share just placed.
    input.setPercentOfTimeAdvertising(0);
    input.setPercentOfTimeSleeping(sleeping);
    input.setPercentOfTimeAdvertising(advertising);
    if (setSleeping)
        input.setPercentOfTimeSleeping(value);
    else
        input.setPercentOfTimeAdvertising(value);
    QCOMPARE(input.percentOfTimeSleeping(), expectSleeping);
    QCOMPARE(input.percentOfTimeAdvertising(), expectAdvertising);
    // The connected share follows from the other two; for example, sleeping 90 and advertising 10
    // leave 0.
    QCOMPARE(input.percentOfTimeConnected(), 100.0 - expectSleeping - expectAdvertising);
}

void tst_CurrentInput::derivedShares_data()
{
    QTest::addColumn<double>("sleeping");
    QTest::addColumn<double>("advertising");
    QTest::addColumn<double>("connected");
    QTest::addColumn<double>("advertisingShareOfAwake");

    // The rows agree with advertising taken over the time not spent sleeping. With the defaults
    // that is 10 of 90, or 100/9 percent; for 50/10 it is 10 of 50, or 20 percent.
    QTest::newRow("defaults") << 10.0 << 10.0 << 80.0 << 100.0 / 9.0;
    QTest::newRow("50/10") << 50.0 << 10.0 << 40.0 << 20.0;
    // With no awake time the share is 0, not the result of a division by zero.
    QTest::newRow("always asleep") << 100.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("never asleep, never advertising") << 0.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("awake only to advertise") << 30.0 << 70.0 << 0.0 << 100.0;
}

void tst_CurrentInput::derivedShares()
{
    QFETCH(double, sleeping);
    QFETCH(double, advertising);
    QFETCH(double, connected);
    QFETCH(double, advertisingShareOfAwake);

    CurrentInput input;
    // This uses the same zeroing order as percentageSetters, so each row's shares are held exactly
    // as given.
    input.setPercentOfTimeAdvertising(0);
    input.setPercentOfTimeSleeping(sleeping);
    input.setPercentOfTimeAdvertising(advertising);
    QCOMPARE(input.percentOfTimeConnected(), connected);
    QCOMPARE(input.advertisingShareOfAwakeTime(), advertisingShareOfAwake);
}

void tst_CurrentInput::freshInstanceWritesDefaults()
{
    // cleanup left no instance, so instance() builds a default record here. The expected texts are
    // those defaults, in ChildOrder.
    const QString xml = writeElement(*CurrentInput::instance());
    const QList<QPair<QString, QString>> expected = {
        {ChildOrder[0], QStringLiteral("220")},  {ChildOrder[1], QStringLiteral("10")},
        {ChildOrder[2], QStringLiteral("1000")}, {ChildOrder[3], QStringLiteral("10")},
        {ChildOrder[4], QStringLiteral("10")},   {ChildOrder[5], QStringLiteral("1280")}};
    QCOMPARE(childTexts(xml), expected);

    // No attributes, and the application latency is never part of the file.
    CurrentInput::instance()->setApplicationLatency(9);
    // Comparing whole strings rather than parsed children catches any change the latency could
    // make anywhere in the output.
    const QString again = writeElement(*CurrentInput::instance());
    QCOMPARE(again, xml);
    QVERIFY(!again.contains(QLatin1String("Latency")));
    QVERIFY(again.startsWith(QLatin1String("<CurrentInput><BatteryCharge>")));
}

void tst_CurrentInput::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack");

    QTest::newRow("1000") << 1000.0 << "1000" << 1000.0;
    QTest::newRow("7.5") << 7.5 << "7.5" << 7.5;
    // Six digits where they read back as the value, else what it takes.
    QTest::newRow("12.3456789") << 12.3456789 << "12.3456789" << 12.3456789;
    QTest::newRow("1280.625") << 1280.625 << "1280.625" << 1280.625;
    QTest::newRow("102399.375") << 102399.375 << "102399.375" << 102399.375;
    // Six digits give 1.25e-05, the exponent form that the six-digit general format takes below
    // 0.0001, and it reads back exactly.
    QTest::newRow("0.0000125") << 0.0000125 << "1.25e-05" << 0.0000125;
    QTest::newRow("1234567") << 1234567.0 << "1234567" << 1234567.0;
    // Six digits give 1.23457e+06, which reads back as 1234570 exactly, so that short form is
    // kept. For 1234567 the same text would read back as 1234570, so all seven digits are written.
    QTest::newRow("1234570") << 1234570.0 << "1.23457e+06" << 1234570.0;
    QTest::newRow("negative") << -2.5 << "-2.5" << -2.5;
}

void tst_CurrentInput::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, readBack);

    // Both intervals get the same value, so the text is checked at children 2 and 5 in ChildOrder.
    // No ranges are set, so -2.5 is stored as given.
    CurrentInput written;
    written.setConnectionInterval(value);
    written.setAdvertisingInterval(value);
    const QList<QPair<QString, QString>> texts = childTexts(writeElement(written));
    QCOMPARE(texts.at(2).second, text);
    QCOMPARE(texts.at(5).second, text);

    CurrentInput read;
    // A fresh record reads the text back to show it parses to the same double.
    QVERIFY(readInto(read, writeElement(written)).ok);
    QCOMPARE(read.connectionInterval(), readBack);
    QCOMPARE(read.advertisingInterval(), readBack);
}

void tst_CurrentInput::roundTrip()
{
    // Every written field is set away from its default, so a field left unread would show in the
    // comparison. Battery charge -3 and connection interval 0 are held as given because no ranges
    // are set.
    CurrentInput saved;
    saved.setBatteryCharge(-3);
    saved.setMaster32KhzClockAccuracy(250);
    saved.setConnectionInterval(0);
    saved.setAdvertisingInterval(20.625);
    // Sleeping 62.5 fits beside the default advertising of 10, and advertising 37.5 then fills
    // exactly to 100, so neither setter clamps.
    saved.setPercentOfTimeSleeping(62.5);
    saved.setPercentOfTimeAdvertising(37.5);
    saved.setApplicationLatency(7);

    // The loading record keeps its own application latency: the file has none.
    CurrentInput loaded;
    loaded.setApplicationLatency(3);
    // The trailing Next element checks that readFromXML stops on the CurrentInput end tag; the
    // empty log shows a clean read writes nothing.
    const ReadOutcome outcome = readInto(loaded, writeElement(saved) + QStringLiteral("<Next/>"));
    QVERIFY(outcome.ok);
    QVERIFY(outcome.log.isEmpty());
    QCOMPARE(outcome.nextElement, QStringLiteral("Next"));
    QCOMPARE(loaded.applicationLatency(), 3);
    // The latency is copied across only so that the whole-record comparison covers the six written
    // fields.
    loaded.setApplicationLatency(saved.applicationLatency());
    QCOMPARE(fields(loaded), fields(saved));
}

// Every text that the six digits of earlier files can hold, in a share or
// an interval, is read and written again as that text.
void tst_CurrentInput::earlierNumberTextsWrittenAgain_data()
{
    QTest::addColumn<QString>("text");

    // These texts use six significant digits. They include subnormal values near the bottom of the
    // double range and texts outside 0 to 100, which only the interval half of the test uses.
    for (const char *text : {"0", "10", "100", "7.5", "1e-05", "1.25e-05", "0.0001", "0.000123457",
                             "33.3334", "66.6666", "99.9999", "12.3457", "50.5", "1e-300",
                             "2.22507e-308", "4.94066e-324", "1.4822e-323", "1280.63", "1.23457e+06", "-2.5"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void tst_CurrentInput::earlierNumberTextsWrittenAgain()
{
    QFETCH(QString, text);

    CurrentInput intervals;
    // A six-digit text parses to a value that those same six digits read back as, so the writer's
    // rule gives the text again.
    QVERIFY(readInto(intervals, element(child("ConnectionInterval", text) + child("AdvertisingInterval", text))).ok);
    QCOMPARE(childTexts(writeElement(intervals)).at(2).second, text);
    QCOMPARE(childTexts(writeElement(intervals)).at(5).second, text);

    // A share is a percentage.
    if (text.toDouble() < 0 || text.toDouble() > 100)
        return;
    // Advertising 0 is read in the same element so the pair fits in 100 and the sleeping text is
    // kept as read. Read alone, it would be clamped against the held advertising of 10; for
    // example, 100 would become 90.
    CurrentInput sleeping;
    QVERIFY(readInto(sleeping, element(child("PercentOfTimeSleeping", text)
                                       + child("PercentOfTimeAdvertising", "0"))).ok);
    QCOMPARE(childTexts(writeElement(sleeping)).at(3).second, text);

    CurrentInput advertising;
    QVERIFY(readInto(advertising, element(child("PercentOfTimeSleeping", "0")
                                          + child("PercentOfTimeAdvertising", text))).ok);
    QCOMPARE(childTexts(writeElement(advertising)).at(4).second, text);
}

// The shares a page can hold are written with the digits they need, and
// read back to the last bit into a record that held anything; written
// again, they give the same texts.
void tst_CurrentInput::sharesReadBackAsHeld_data()
{
    QTest::addColumn<ShareEdits>("edits");
    QTest::addColumn<QString>("sleepingText");
    QTest::addColumn<QString>("advertisingText");

    // Each row from shares::pagePairs gives the edits that build a pair of shares and the texts
    // expected when they are written.
    for (const shares::PairRow &row : shares::pagePairs())
        QTest::newRow(row.name) << row.edits << row.sleepingText << row.advertisingText;
}

void tst_CurrentInput::sharesReadBackAsHeld()
{
    QFETCH(ShareEdits, edits);
    QFETCH(QString, sleepingText);
    QFETCH(QString, advertisingText);

    CurrentInput saved;
    // The saved record's shares are built by applying the row's edits in order.
    shares::apply(&saved, edits);
    const QString written = writeElement(saved);
    QCOMPARE(childTexts(written).at(3).second, sleepingText);
    QCOMPARE(childTexts(written).at(4).second, advertisingText);

    // What the reading record held: the defaults, either share at 100, the
    // pair the other way round.
    const QVector<ShareEdits> held = {
        {},
        {{ShareEdit::Sleeping, 0}, {ShareEdit::Advertising, 100}},
        {{ShareEdit::Advertising, 0}, {ShareEdit::Sleeping, 100}},
        {{ShareEdit::Sleeping, 0},
         {ShareEdit::Advertising, saved.percentOfTimeSleeping()},
         {ShareEdit::Sleeping, saved.percentOfTimeAdvertising()}},
    };
    // Each held state puts the reading record's shares somewhere different, including both
    // extremes. The read must give the saved shares exactly every time, so a pair that fits is
    // never clamped against what was held.
    for (const ShareEdits &before : held) {
        CurrentInput read;
        shares::apply(&read, before);
        QVERIFY(readInto(read, written).ok);
        // exactShares returns text, so the shares are compared exactly rather than with QCOMPARE's
        // fuzzy double comparison.
        QCOMPARE(shares::exactShares(read), shares::exactShares(saved));
        // Written again, the read record reproduces the saved text byte for byte.
        QCOMPARE(writeElement(read), written);
    }
}

// A pair of shares is read the same way whatever the record held: as read
// when the setters could have left it, else the share read last gives way.
// A share read alone is clamped against the one held (readChildren).
void tst_CurrentInput::pairReadWhateverWasHeld_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<double>("sleeping");
    QTest::addColumn<double>("advertising");

    // The two children are built in the given order, because the share read last is the one that
    // gives way.
    const auto pair = [](const char *first, const char *firstText, const char *second,
                         const char *secondText) {
        return child(QLatin1String(first), QLatin1String(firstText))
                + child(QLatin1String(second), QLatin1String(secondText));
    };
    const char *S = "PercentOfTimeSleeping";
    const char *A = "PercentOfTimeAdvertising";
    QTest::newRow("fits") << element(pair(S, "33.3334", A, "66.6666")) << true << 33.3334 << 66.6666;
    QTest::newRow("adds up to 100") << element(pair(A, "40", S, "60")) << true << 60.0 << 40.0;
    // 95 + 8 = 103 exceeds 100, so advertising, read last, becomes 100 - 95 = 5.
    QTest::newRow("over 100: advertising read last gives way")
            << element(pair(S, "95", A, "8")) << true << 95.0 << 5.0;
    QTest::newRow("over 100: sleeping read last gives way")
            << element(pair(A, "8", S, "95")) << true << 92.0 << 8.0;
    // 33.3334 + 66.6667 = 100.0001, so advertising is held to 100 - 33.3334.
    QTest::newRow("over 100 in the digits of earlier files")
            << element(pair(S, "33.3334", A, "66.6667")) << true << 33.3334 << 100 - 33.3334;
    QTest::newRow("the fuzzers' shares") << element(pair(S, "33.33335", A, "666")) << true
                                         << 33.33335 << 100 - 33.33335;
    // Advertising 666 is read first and exceeds 100 on its own, so it becomes 100. Sleeping, read
    // last, gives way to 100 - 100 = 0.
    QTest::newRow("the fuzzers' shares the other way round")
            << element(pair(A, "666", S, "33.33335")) << true << 0.0 << 100.0;
    // Sleeping 150 becomes 100 on its own, and advertising, read last, gives way to 0.
    QTest::newRow("first share over 100 alone")
            << element(pair(S, "150", A, "5")) << true << 100.0 << 0.0;
    QTest::newRow("negative first share") << element(pair(S, "-5", A, "50")) << true << 0.0 << 50.0;
    QTest::newRow("no numbers") << element(pair(S, "x", A, "")) << true << 0.0 << 0.0;
    QTest::newRow("sleeping held to 100 - advertising")
            << element(pair(S, "99.9", A, "0.1")) << true << 99.9 << 0.1;
    // Only the last text of each share counts, and the clamp is decided on those. Sleeping 95 with
    // advertising 85 exceeds 100, so sleeping, read last, becomes 100 - 85 = 15; the earlier
    // sleeping 20 plays no part.
    QTest::newRow("sleeping twice: the last counts, and gives way")
            << element(pair(S, "20", A, "85") + child("PercentOfTimeSleeping", "95")) << true
            << 15.0 << 85.0;
    // An unknown child holding elements makes readFromXML return false. The pair read before it is
    // still held, clamped as usual.
    QTest::newRow("element breaks after the pair")
            << element(pair(S, "95", A, "8") + QStringLiteral("<Extra><Inner/></Extra>")) << false
            << 95.0 << 5.0;
}

void tst_CurrentInput::pairReadWhateverWasHeld()
{
    QFETCH(QString, body);
    QFETCH(bool, complete);
    QFETCH(double, sleeping);
    QFETCH(double, advertising);

    // The held states are the defaults, either share at 100, and a pair summing exactly to 100
    // with advertising set first.
    const QVector<ShareEdits> held = {
        {},
        {{ShareEdit::Sleeping, 0}, {ShareEdit::Advertising, 100}},
        {{ShareEdit::Advertising, 0}, {ShareEdit::Sleeping, 100}},
        {{ShareEdit::Advertising, 45.5}, {ShareEdit::Sleeping, 54.5}},
    };
    for (const ShareEdits &before : held) {
        CurrentInput input;
        shares::apply(&input, before);
        // The reader starts directly on CurrentInput with no File wrapper, since only the return
        // value and the shares are checked here.
        QXmlStreamReader reader(body);
        reader.readNextStartElement();
        QString log;
        QTextStream stream(&log);
        // complete is false only in the row whose element breaks after the pair.
        QCOMPARE(input.readFromXML(&reader, &stream), complete);
        QCOMPARE(shares::exactShares(input),
                 (QStringList{shares::exact(sleeping), shares::exact(advertising)}));
    }
}

void tst_CurrentInput::readChildren_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QVariantList>("expected"); // fields() after reading

    // The record read into holds advertising 10, sleeping 10 and the other
    // defaults, with application latency 5.
    // Shares that fit together come back as saved, in either order; only a
    // pair over 100 is clamped, the share read last giving way.
    QTest::newRow("sleeping 95 then advertising 3")
            << element(child("PercentOfTimeSleeping", "95")
                       + child("PercentOfTimeAdvertising", "3"))
            << QVariantList{220, 10, 5, 1000.0, 95.0, 3.0, 1280.0};
    QTest::newRow("sleeping 95 then advertising 0")
            << element(child("PercentOfTimeSleeping", "95")
                       + child("PercentOfTimeAdvertising", "0"))
            << QVariantList{220, 10, 5, 1000.0, 95.0, 0.0, 1280.0};
    QTest::newRow("sleeping 95 then advertising 8: over 100")
            << element(child("PercentOfTimeSleeping", "95")
                       + child("PercentOfTimeAdvertising", "8"))
            << QVariantList{220, 10, 5, 1000.0, 95.0, 5.0, 1280.0};
    QTest::newRow("advertising 8 then sleeping 95: over 100")
            << element(child("PercentOfTimeAdvertising", "8")
                       + child("PercentOfTimeSleeping", "95"))
            << QVariantList{220, 10, 5, 1000.0, 92.0, 8.0, 1280.0};
    // Read alone, sleeping 95 meets the held advertising of 10 and becomes 100 - 10 = 90.
    QTest::newRow("sleeping 95 alone is clamped against the held share")
            << element(child("PercentOfTimeSleeping", "95"))
            << QVariantList{220, 10, 5, 1000.0, 90.0, 10.0, 1280.0};
    QTest::newRow("advertising 3 then sleeping 95")
            << element(child("PercentOfTimeAdvertising", "3")
                       + child("PercentOfTimeSleeping", "95"))
            << QVariantList{220, 10, 5, 1000.0, 95.0, 3.0, 1280.0};
    // The ApplicationLatency child is ignored, so the latency stays at the 5 set before reading,
    // while all six known children apply.
    QTest::newRow("seventh child between the six is ignored")
            << element(child("BatteryCharge", "300") + child("Master32KhzClockAccuracy", "50")
                       + child("ConnectionInterval", "30") + child("ApplicationLatency", "99")
                       + child("PercentOfTimeSleeping", "20")
                       + child("PercentOfTimeAdvertising", "5")
                       + child("AdvertisingInterval", "100"))
            << QVariantList{300, 50, 5, 30.0, 20.0, 5.0, 100.0};
    QTest::newRow("missing children keep the current values")
            << element(child("BatteryCharge", "1000"))
            << QVariantList{1000, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
    QTest::newRow("empty element changes nothing")
            << QStringLiteral("<CurrentInput/>")
            << QVariantList{220, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
    QTest::newRow("a child twice: the last wins")
            << element(child("BatteryCharge", "100") + child("BatteryCharge", "150"))
            << QVariantList{150, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
    // Text that does not parse gives 0 instead of keeping the held value; "7,5" with a comma does
    // not parse. Advertising is absent and keeps 10.
    QTest::newRow("text that is no number gives 0")
            << element(child("BatteryCharge", "lots") + child("Master32KhzClockAccuracy", "")
                       + child("ConnectionInterval", "7,5") + child("PercentOfTimeSleeping", "x")
                       + child("AdvertisingInterval", "fast"))
            << QVariantList{0, 0, 5, 0.0, 0.0, 10.0, 0.0};
    // Battery charge is parsed as an integer, so 220.5 fails and gives 0, not 220.
    QTest::newRow("an integer child does not take a fraction")
            << element(child("BatteryCharge", "220.5"))
            << QVariantList{0, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
    // Without ranges, only the shares are clamped at 0; battery charge and connection interval
    // keep their negative values.
    QTest::newRow("negative values: shares to 0, the rest as read")
            << element(child("BatteryCharge", "-1") + child("ConnectionInterval", "-7.5")
                       + child("PercentOfTimeAdvertising", "-4"))
            << QVariantList{-1, 10, 5, -7.5, 10.0, 0.0, 1280.0};
    QTest::newRow("names are case-sensitive")
            << element(child("batterycharge", "1") + child("CONNECTIONINTERVAL", "2"))
            << QVariantList{220, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
    QTest::newRow("comments and blanks between children")
            << QStringLiteral("<CurrentInput>\n  <!-- saved -->\n  "
                              "<BatteryCharge>42</BatteryCharge>\n</CurrentInput>")
            << QVariantList{42, 10, 5, 1000.0, 10.0, 10.0, 1280.0};
}

void tst_CurrentInput::readChildren()
{
    QFETCH(QString, body);
    QFETCH(QVariantList, expected);

    CurrentInput input;
    // A latency of 5, unlike the default 0, shows whether reading touches the field the file never
    // holds.
    input.setApplicationLatency(5);
    // The After sibling confirms in every row that readFromXML finished on the CurrentInput end
    // tag.
    const ReadOutcome outcome = readInto(input, body + QStringLiteral("<After/>"));
    QVERIFY(outcome.ok);
    QVERIFY(outcome.log.isEmpty());
    QCOMPARE(outcome.nextElement, QStringLiteral("After"));
    QCOMPARE(fields(input), expected);
}

void tst_CurrentInput::refusesOtherElement_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("log");

    // A different element name fails at once. The log names the element met, and no field changes.
    QTest::newRow("Gapsettings")
            << QStringLiteral("<Gapsettings><BatteryCharge>1</BatteryCharge></Gapsettings>")
            << QStringLiteral(
                       "CurrentInput::readFromXML: expected \"CurrentInput\" but got Gapsettings\n");
    QTest::newRow("name differs in case")
            << QStringLiteral("<currentinput><BatteryCharge>1</BatteryCharge></currentinput>")
            << QStringLiteral(
                       "CurrentInput::readFromXML: expected \"CurrentInput\" but got currentinput\n");
}

void tst_CurrentInput::refusesOtherElement()
{
    QFETCH(QString, body);
    QFETCH(QString, log);

    CurrentInput input;
    // The fields are taken before the read to show that a refused element leaves the record
    // untouched.
    const QVariantList before = fields(input);
    const ReadOutcome outcome = readInto(input, body);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.log, log);
    QCOMPARE(fields(input), before);

    // A reader on the end tag of the element is not on its start either.
    QXmlStreamReader reader(element(QString()));
    reader.readNextStartElement();
    // element(QString()) is an empty CurrentInput element. readNext after its start tag lands on
    // the end tag, which has the right name but is not a start element.
    reader.readNext();
    QVERIFY(reader.isEndElement());
    QString text;
    QTextStream stream(&text);
    QVERIFY(!input.readFromXML(&reader, &stream));
    stream.flush();
    QCOMPARE(text,
             QStringLiteral(
                     "CurrentInput::readFromXML: expected \"CurrentInput\" but got CurrentInput\n"));
}

void tst_CurrentInput::damagedElementEnds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("batteryCharge"); // what was read before the damage stays

    // Battery charge 300 is read before the damage and kept. The Extra child holding elements
    // stops the read, so the connection interval after it stays 1000.
    QTest::newRow("unknown child holding elements") << element(
            child("BatteryCharge", "300") + QStringLiteral("<Extra><Inner>1</Inner></Extra>")
            + child("ConnectionInterval", "30")) << 300;
    // Reading the text of a child that holds an element fails, and battery charge stays 220 rather
    // than becoming 0 as unparsable text would.
    QTest::newRow("known child holding elements")
            << element(QStringLiteral("<BatteryCharge><Inner>1</Inner></BatteryCharge>")) << 220;
    // The input ends inside the second child. 300 is kept, and the partial text 3 is not applied.
    QTest::newRow("cut off inside a child") << QStringLiteral(
            "<CurrentInput><BatteryCharge>300</BatteryCharge><ConnectionInterval>3")
                                            << 300;
    QTest::newRow("cut off after a child")
            << QStringLiteral("<CurrentInput><BatteryCharge>300</BatteryCharge>") << 300;
    // The crossed end tags make the reader fail while the BatteryCharge text is read, so 300 is
    // not applied.
    QTest::newRow("end tags crossed")
            << QStringLiteral("<CurrentInput><BatteryCharge>300</CurrentInput></BatteryCharge>")
            << 220;
}

void tst_CurrentInput::damagedElementEnds()
{
    QFETCH(QString, body);
    QFETCH(int, batteryCharge);

    // No <File> wrapper here: the input itself ends or breaks.
    QXmlStreamReader reader(body);
    // This moves onto CurrentInput, where readFromXML expects to start.
    reader.readNextStartElement();
    QString log;
    QTextStream stream(&log);
    CurrentInput input;
    {
        // A reader that broke never reaches the end tag: the loop must end anyway.
        HangGuard guard("readFromXML on a damaged element", 10);
        QVERIFY(!input.readFromXML(&reader, &stream));
    }
    stream.flush();
    // Every damaged row logs with this prefix; QVERIFY2 prints the whole log when it does not.
    QVERIFY2(log.startsWith(QLatin1String("CurrentInput::readFromXML: element ends early: ")),
             qPrintable(log));
    QCOMPARE(input.batteryCharge(), batteryCharge);
    // The connection interval is 1000 in every row, since no row reaches an intact
    // ConnectionInterval child.
    QCOMPARE(input.connectionInterval(), 1000.0);
    // readFromXML leaves the reader broken or at the end of input; it is not rewound.
    QVERIFY(reader.hasError() || reader.atEnd());
}

void tst_CurrentInput::readIntoRanges_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QVariantList>("expected"); // fields() after reading

    // The record read into holds the defaults, with application latency 5.
    QTest::newRow("values inside the ranges stay as read")
            << element(child("BatteryCharge", "300") + child("Master32KhzClockAccuracy", "50")
                       + child("ConnectionInterval", "7.5") + child("AdvertisingInterval", "102400"))
            << true << QVariantList{300, 50, 5, 7.5, 10.0, 10.0, 102400.0};
    // With the page ranges, a connection interval of 0 or -20 rises to the lowest value, 7.5, and
    // 5000 falls to the highest, 4000.
    QTest::newRow("connection interval 0") << element(child("ConnectionInterval", "0")) << true
                                           << QVariantList{220, 10, 5, 7.5, 10.0, 10.0, 1280.0};
    QTest::newRow("connection interval -20") << element(child("ConnectionInterval", "-20")) << true
                                             << QVariantList{220, 10, 5, 7.5, 10.0, 10.0, 1280.0};
    QTest::newRow("connection interval 5000") << element(child("ConnectionInterval", "5000")) << true
                                              << QVariantList{220, 10, 5, 4000.0, 10.0, 10.0, 1280.0};
    // Values are rounded to the decimals of their range: 12.3456 to two decimals is 12.35, and
    // 20.0004 to three is 20.
    QTest::newRow("connection interval to its box's two decimals")
            << element(child("ConnectionInterval", "12.3456")) << true
            << QVariantList{220, 10, 5, 12.35, 10.0, 10.0, 1280.0};
    // NaN becomes the lowest connection interval, 7.5, and infinity becomes the highest
    // advertising interval, 102400.
    QTest::newRow("connection interval nan and advertising interval inf")
            << element(child("ConnectionInterval", "nan") + child("AdvertisingInterval", "inf")) << true
            << QVariantList{220, 10, 5, 7.5, 10.0, 10.0, 102400.0};
    QTest::newRow("advertising interval 0") << element(child("AdvertisingInterval", "0")) << true
                                            << QVariantList{220, 10, 5, 1000.0, 10.0, 10.0, 20.0};
    QTest::newRow("advertising interval to its box's three decimals")
            << element(child("AdvertisingInterval", "20.0004")) << true
            << QVariantList{220, 10, 5, 1000.0, 10.0, 10.0, 20.0};
    // With ranges set, battery charge and clock accuracy are kept at 0 or above.
    QTest::newRow("negative battery charge and clock accuracy")
            << element(child("BatteryCharge", "-220") + child("Master32KhzClockAccuracy", "-5")) << true
            << QVariantList{0, 0, 5, 1000.0, 10.0, 10.0, 1280.0};
    // Unparsable text gives 0, which the ranges then raise to each field's lowest value: 0 for
    // battery charge, 7.5 and 20 for the intervals.
    QTest::newRow("text that is no number gives the lowest values")
            << element(child("BatteryCharge", "lots") + child("ConnectionInterval", "7,5")
                       + child("AdvertisingInterval", "fast"))
            << true << QVariantList{0, 10, 5, 7.5, 10.0, 10.0, 20.0};
    // Even when the element is cut off and readFromXML returns false, the value read before the
    // break is brought into range, so 0 becomes 7.5.
    QTest::newRow("what a cut-off element gave")
            << QStringLiteral("<CurrentInput><ConnectionInterval>0</ConnectionInterval>") << false
            << QVariantList{220, 10, 5, 7.5, 10.0, 10.0, 1280.0};
}

void tst_CurrentInput::readIntoRanges()
{
    QFETCH(QString, body);
    QFETCH(bool, complete);
    QFETCH(QVariantList, expected);

    CurrentInput input;
    input.setApplicationLatency(5);
    // The ranges are set before reading, so everything read is brought into them. As the rows
    // show, the connection interval range is 7.5 to 4000 with two decimals and the advertising
    // interval range is 20 to 102400 with three.
    input.setRanges(PageRanges);
    QXmlStreamReader reader(body);
    reader.readNextStartElement();
    QString log;
    QTextStream stream(&log);
    QCOMPARE(input.readFromXML(&reader, &stream), complete);
    QCOMPARE(fields(input), expected);
    // Written back as it is held.
    CurrentInput again;
    again.setApplicationLatency(5);
    // again has no ranges, so it reproduces the expected fields only if the clamped values are the
    // ones input held and wrote.
    QVERIFY(readInto(again, writeElement(input)).ok);
    QCOMPARE(fields(again), expected);
}

// A page's ranges bring in what the record held before; the setters store
// what they are given.
void tst_CurrentInput::rangesBringInTheValuesHeld()
{
    CurrentInput input;
    input.setBatteryCharge(-1);
    input.setMaster32KhzClockAccuracy(-2);
    input.setApplicationLatency(-3);
    input.setConnectionInterval(0);
    input.setAdvertisingInterval(200000);
    input.setRanges(PageRanges);
    // setRanges brings the values already held into range: -1, -2 and -3 become 0, connection
    // interval 0 becomes 7.5, and advertising interval 200000 becomes 102400.
    QCOMPARE(fields(input), (QVariantList{0, 0, 0, 7.5, 10.0, 10.0, 102400.0}));

    // -1 is below the range's 7.5 yet is held as given; only setRanges and a read apply the
    // ranges.
    input.setConnectionInterval(-1);
    QCOMPARE(input.connectionInterval(), -1.0);
    // A copy keeps the ranges.
    CurrentInput copy = input;
    // The read brings every field into range, not only those in the element. Battery charge -9
    // becomes 0, and the copied connection interval -1 becomes 7.5 although no ConnectionInterval
    // child is read.
    QVERIFY(readInto(copy, element(child("BatteryCharge", "-9"))).ok);
    QCOMPARE(copy.batteryCharge(), 0);
    QCOMPARE(copy.connectionInterval(), 7.5);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication rather than a GUI application and runs every test
// function of the class.
QTEST_GUILESS_MAIN(tst_CurrentInput)
#include "tst_currentinput.moc"
