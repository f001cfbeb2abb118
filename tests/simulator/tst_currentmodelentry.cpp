// The 22 phase kinds: names, current keys, categories, lengths computed
// from the parameter table on every call, clones, and the factory's misses.
#include "currentmodelentries.h"
#include "currentmodelentryfactory.h"
#include "parametertable.h"

#include <QTest>

#include <memory>
#include <typeinfo>

using KeyValues = QList<QPair<int, double>>;

namespace {

using Entry = std::unique_ptr<CurrentModelEntry>;

// Wraps the factory's owning pointer, which is null for an unknown kind.
Entry make(int kind)
{
    return Entry(CurrentModelEntryFactory().create(kind));
}

// A table where every key k holds 1000 + k, so each length names its keys.
void fillDistinct(ParameterTable *table)
{
    // Covers every key up to 143, so each length or current in the expectations can be traced back
    // to its keys.
    for (int key = 0; key <= 143; ++key) {
        // Key 139 is left out so that it reads as missing, as baseEntry expects.
        if (key != 139)
            table->setValue(key, 1000 + key);
    }
}

} // namespace

class tst_CurrentModelEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void kinds_data();
    void kinds();
    void lengths_data();
    void lengths();
    void lengthFollowsTable();
    void baseEntry();
    void factoryMisses_data();
    void factoryMisses();
    void clonesKeepEveryField();
};

void tst_CurrentModelEntry::init()
{
    // A new table per test, filled with the distinct values, so overrides made in lengths do not
    // leak into other rows.
    delete ParameterTable::instance();
    fillDistinct(ParameterTable::instance());
}

void tst_CurrentModelEntry::cleanup()
{
    delete ParameterTable::instance();
}

// key0 and key1 are the current keys for modes 0 and 1; variable marks the kinds whose length is
// the stored value.
void tst_CurrentModelEntry::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key0");
    QTest::addColumn<int>("key1");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("variable");

    QTest::newRow("ControllerProcInRom") << 0 << "Controller processing" << 15 << 16 << 2 << false;
    QTest::newRow("HostFinalProcOtp") << 1 << "Host final processing" << 17 << 18 << 3 << false;
    QTest::newRow("HostProcessing") << 2 << "Host processing" << 17 << 18 << 3 << true;
    QTest::newRow("Idle") << 3 << "Idle" << 19 << 20 << 0 << true;
    QTest::newRow("LLAdvProcessing") << 4 << "LL ADV processing" << 15 << 16 << 1 << false;
    QTest::newRow("LlAdvFinalProcessing")
            << 5 << "LL ADV final processing" << 15 << 16 << 1 << false;
    QTest::newRow("LlFinalProcessing") << 6 << "LL final processing" << 15 << 16 << 2 << false;
    QTest::newRow("LlEncryptionProcessing")
            << 7 << "LL encryption processing" << 15 << 16 << 2 << false;
    QTest::newRow("LLPreProcMcuRom")
            << 8 << "LL pre-processing, pluss Crystal startup" << 17 << 18 << 2 << false;
    QTest::newRow("RampUpRf") << 9 << "Radio ramp-up" << 13 << 14 << 1 << false;
    QTest::newRow("RxSettle") << 10 << "Rx settle" << 1 << 2 << 1 << false;
    QTest::newRow("RxTimeBaseNoPkt") << 11 << "Rx, no data received" << 1 << 2 << 1 << false;
    QTest::newRow("RxTimeBasePayload") << 12 << "Rx, radio receiving" << 1 << 2 << 1 << false;
    QTest::newRow("SpiClockData") << 13 << "SPI transmission" << 27 << 28 << 3 << false;
    QTest::newRow("Standby") << 14 << "Standby" << 25 << 26 << 2 << true;
    QTest::newRow("Tifs") << 15 << "T_IFS, time between frames" << 13 << 14 << 1 << false;
    QTest::newRow("TxSettle") << 16 << "Tx settle" << 3 << 4 << 1 << false;
    QTest::newRow("TxTimeBasePayload") << 17 << "Tx, radio transmitting" << 3 << 4 << 1 << false;
    // The advertising transmit kind has the same name and keys as the ordinary one and differs
    // only in length.
    QTest::newRow("TxTimeBasePayloadAdv") << 18 << "Tx, radio transmitting" << 3 << 4 << 1 << false;
    QTest::newRow("WindowWidening") << 19 << "Window widening" << 1 << 2 << 1 << false;
    QTest::newRow("Sleep") << 20 << "Sleep" << 21 << 22 << 4 << true;
    // The calibration kind uses key 143 in both modes.
    QTest::newRow("Bug20Ms") << 21 << "Calibrating rc oscilator" << 143 << 143 << 2 << false;
}

void tst_CurrentModelEntry::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, key0);
    QFETCH(int, key1);
    QFETCH(int, category);
    QFETCH(bool, variable);

    const Entry entry = make(kind);
    QVERIFY(entry);
    QCOMPARE(entry->name(), name);
    QCOMPARE(entry->currentKey(0), key0);
    QCOMPARE(entry->currentKey(1), key1);
    QCOMPARE(entry->category(), category);
    QCOMPARE(entry->hasVariableDuration(), variable);
    // A new entry starts with size 0.
    QCOMPARE(entry->size(), 0);
    // Currents come from the table on every call; any other mode draws 0.
    QCOMPARE(entry->current(0), 1000.0 + key0);
    QCOMPARE(entry->current(1), 1000.0 + key1);
    // Only modes 0 and 1 have keys; any other mode, -1 included, returns 0 without reading the
    // table.
    QCOMPARE(entry->current(2), 0.0);
    QCOMPARE(entry->current(-1), 0.0);
    // The change is seen at once, and charge is current × duration / 1e6 in that mode.
    ParameterTable::instance()->setValue(key1, 7.5);
    QCOMPARE(entry->current(1), 7.5);
    QCOMPARE(entry->charge(1), 7.5 * entry->duration() / 1e6);
}

void tst_CurrentModelEntry::lengths_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    // -2 marks "not set" because -1 and -50 are stored values that the rows test.
    QTest::addColumn<int>("storedUs");                // -2: setDuration not called
    QTest::addColumn<KeyValues>("keys"); // written over the distinct table
    QTest::addColumn<int>("duration");

    using Keys = KeyValues;
    // Base plus size × per-byte: 1040 + 1042 × 3 = 4166; at size 0 key 41 is used instead.
    QTest::newRow("ControllerProcInRom size 3") << 0 << 3 << -2 << Keys{} << 1040 + 1042 * 3;
    QTest::newRow("ControllerProcInRom size 0 takes key 41") << 0 << 0 << -2 << Keys{} << 1041;
    // One more than key 46: 1046 + 1 = 1047.
    QTest::newRow("HostFinalProcOtp key 46 + 1") << 1 << 0 << -2 << Keys{} << 1047;
    QTest::newRow("HostProcessing stored") << 2 << 5 << 1234 << Keys{} << 1234;
    // A variable-length kind with nothing stored reports -1.
    QTest::newRow("HostProcessing unset") << 2 << 0 << -2 << Keys{} << -1;
    QTest::newRow("Idle stored") << 3 << 0 << 77 << Keys{} << 77;
    // The size of 9 and the stored 5 are both ignored; the length is key 38 alone.
    QTest::newRow("LLAdvProcessing") << 4 << 9 << 5 << Keys{} << 1038;
    QTest::newRow("LlAdvFinalProcessing") << 5 << 0 << -2 << Keys{} << 1043;
    // An empty final step lasts 0; otherwise 1044 + 1045 × size.
    QTest::newRow("LlFinalProcessing size 0 lasts 0") << 6 << 0 << -2 << Keys{} << 0;
    QTest::newRow("LlFinalProcessing size 2") << 6 << 2 << -2 << Keys{} << 1044 + 1045 * 2;
    QTest::newRow("encryption off") << 7 << 20 << -2 << Keys{{67, 0}, {54, 667}} << 0;
    QTest::newRow("encryption on, no bytes") << 7 << 0 << -2 << Keys{{67, 1}, {54, 667}} << 0;
    // Key 54 applies only when the flag is exactly 1 and the size is above 0.
    QTest::newRow("encryption on") << 7 << 20 << -2 << Keys{{67, 1}, {54, 667}} << 667;
    QTest::newRow("encryption flag 2 is off") << 7 << 20 << -2 << Keys{{67, 2}, {54, 667}} << 0;
    QTest::newRow("LLPreProcMcuRom") << 8 << 0 << -2 << Keys{} << 1030;
    QTest::newRow("RampUpRf") << 9 << 0 << -2 << Keys{} << 1033;
    QTest::newRow("RxSettle") << 10 << 0 << -2 << Keys{} << 1034;
    QTest::newRow("RxTimeBaseNoPkt") << 11 << 4 << -2 << Keys{} << 1037;
    // 1035 + 1052 × 4: the same base and per-byte keys serve receive and transmit.
    QTest::newRow("RxTimeBasePayload") << 12 << 4 << -2 << Keys{} << 1035 + 1052 * 4;
    // The per-byte value is truncated to 8 before multiplying: 8 × 10 = 80.
    QTest::newRow("SpiClockData 8.9 x 10 is 80") << 13 << 10 << -2 << Keys{{53, 8.9}} << 80;
    QTest::newRow("Standby stored") << 14 << 0 << 1250 << Keys{} << 1250;
    QTest::newRow("Tifs") << 15 << 0 << -2 << Keys{} << 1039;
    QTest::newRow("TxSettle") << 16 << 0 << -2 << Keys{} << 1034;
    QTest::newRow("TxTimeBasePayload") << 17 << 7 << -2 << Keys{} << 1035 + 1052 * 7;
    // Uses key 36 + key 52 × key 50 = 128 + 160 = 288, whatever the size.
    QTest::newRow("TxTimeBasePayloadAdv ignores its size")
            << 18 << 99 << -2 << Keys{{36, 128}, {52, 8}, {50, 20}} << 128 + 8 * 20;
    // 80 + 0.7 × 3 = 82.1, truncated to 82.
    QTest::newRow("fractional length truncated")
            << 17 << 3 << -2 << Keys{{35, 80}, {52, 0.7}} << 82;
    // lengths sets 1 s elapsed: (20 + 20) ppm of 1 s = 40 µs; a limit of -1 means no limit.
    QTest::newRow("WindowWidening 40 ppm over 1 s")
            << 19 << 0 << -2 << Keys{{58, 20}, {59, 20}, {60, -1}} << 40;
    QTest::newRow("Sleep stored") << 20 << 0 << 4000000 << Keys{} << 4000000;
    // Fixed at 20000 µs, ignoring both the size and the stored value.
    QTest::newRow("Bug20Ms") << 21 << 3 << 5 << Keys{} << 20000;
    QTest::newRow("negative length passes on") << 2 << 0 << -50 << Keys{} << -50;
}

void tst_CurrentModelEntry::lengths()
{
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(int, storedUs);
    QFETCH(KeyValues, keys);
    QFETCH(int, duration);

    // Overrides are written before the entry exists, although each call reads the table again
    // anyway.
    for (const auto &key : keys)
        ParameterTable::instance()->setValue(key.first, key.second);
    const Entry entry = make(kind);
    entry->setSize(size);
    if (storedUs != -2)
        entry->setDuration(storedUs);
    // Only WindowWidening has an elapsed time; 1 s here matches the ppm rows.
    if (kind == EntryWindowWidening)
        static_cast<WindowWidening *>(entry.get())->setElapsedUs(1000000);
    QCOMPARE(entry->duration(), duration);
}

void tst_CurrentModelEntry::lengthFollowsTable()
{
    ParameterTable *table = ParameterTable::instance();
    WindowWidening widening;

    // Elapsed time 0: the drift over the longest sleep slave latency allows,
    // without the limit: (57 + 1) × 56 s × (59 + 58) ppm.
    table->setValue(56, 0.5);
    table->setValue(57, 3);
    table->setValue(58, 50);
    table->setValue(59, 20);
    table->setValue(60, 10);
    // (3 + 1) × 0.5 × (20 + 50) = 140 µs; with no elapsed time the limit of 10 is not used.
    QCOMPARE(widening.duration(), int(4 * 0.5 * 70));

    // With elapsed time the limit (key 60) applies when it is below the sum.
    widening.setElapsedUs(2000000);
    // Over 2 s the limit of 10 ppm is below the 70 ppm sum, so 10 × 2 = 20 µs.
    QCOMPARE(widening.duration(), 20);
    table->setValue(60, 70); // not below the sum: the sum counts
    // 70 ppm × 2 s = 140 µs.
    QCOMPARE(widening.duration(), 140);
    table->setValue(60, -1);
    QCOMPARE(widening.duration(), 140);
    table->setValue(60, 0); // 0 is a limit
    QCOMPARE(widening.duration(), 0);

    // Every call reads the table: the same phase gives another length.
    ControllerProcInRom controller;
    controller.setSize(2);
    table->setValue(40, 100);
    table->setValue(42, 10);
    // 100 + 10 × 2 = 120, then 100 + 20 × 2 = 140 with no new setSize call.
    QCOMPARE(controller.duration(), 120);
    table->setValue(42, 20);
    QCOMPARE(controller.duration(), 140);

    // A missing key reads as 0.
    table->setValue(37, 0);
    delete ParameterTable::instance();
    RxTimeBaseNoPkt fresh;
    // A missing key logs this debug line once per read and yields 0.
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 37");
    QCOMPARE(fresh.duration(), 0);
}

void tst_CurrentModelEntry::baseEntry()
{
    CurrentModelEntry entry;
    // The base entry has no stored length (-1), no name, the idle category, and key 139 in both
    // modes.
    QCOMPARE(entry.duration(), -1);
    QCOMPARE(entry.name(), QString());
    QCOMPARE(entry.category(), int(PhaseIdle));
    QCOMPARE(entry.currentKey(0), 139);
    // Key 139 is absent from the filled table, so each of the two reads logs one message.
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 139");
    QTest::ignoreMessage(QtDebugMsg, "does not contain key: 139");
    QCOMPARE(entry.current(0), 0.0);
    QCOMPARE(entry.current(1), 0.0);
}

void tst_CurrentModelEntry::factoryMisses_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("-1") << -1;
    // 22 is one past the last kind, and 139 is not a kind at all.
    QTest::newRow("22") << 22;
    QTest::newRow("139") << 139;
}

void tst_CurrentModelEntry::factoryMisses()
{
    QFETCH(int, kind);
    QCOMPARE(CurrentModelEntryFactory().create(kind), nullptr);
}

void tst_CurrentModelEntry::clonesKeepEveryField()
{
    // Goes through every kind from 0 to EntryTypeCount - 1.
    for (int kind = 0; kind < EntryTypeCount; ++kind) {
        const Entry entry = make(kind);
        entry->setSize(12);
        entry->setDuration(345);
        entry->setName(QStringLiteral("Prefix ") + entry->name());
        if (kind == EntryWindowWidening)
            static_cast<WindowWidening *>(entry.get())->setElapsedUs(250000);
        const Entry copy(entry->clone());
        // Matching typeid names show that clone keeps the dynamic type, not just the base fields.
        QCOMPARE(typeid(*copy).name(), typeid(*entry).name());
        QCOMPARE(copy->name(), entry->name());
        QCOMPARE(copy->size(), 12);
        // Compared with the original instead of 345 because most kinds compute their length and
        // ignore the stored value.
        QCOMPARE(copy->duration(), entry->duration());
        QCOMPARE(copy->category(), entry->category());
        QCOMPARE(copy->currentKey(0), entry->currentKey(0));
        QCOMPARE(copy->currentKey(1), entry->currentKey(1));
        QCOMPARE(copy->hasVariableDuration(), entry->hasVariableDuration());
    }
    WindowWidening widening;
    widening.setElapsedUs(250000);
    const Entry copy(widening.clone());
    // The clone also copies the elapsed time, which only WindowWidening has.
    QCOMPARE(static_cast<WindowWidening *>(copy.get())->elapsedUs(), 250000);
}

// Same runner as in the model tests; the moc include is needed for the Q_OBJECT class declared in
// this file.
QTEST_GUILESS_MAIN(tst_CurrentModelEntry)
#include "tst_currentmodelentry.moc"
