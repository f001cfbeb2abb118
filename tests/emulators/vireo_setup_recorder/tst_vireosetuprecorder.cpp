// Self-test of the vireo_setup recorder: the process binds it in place of the
// stand-in it also links, it records every call with its arguments, and it
// answers as scripted.

#include "vireosetuprecorder.h"

#include "vireo_setup.h"

#include <QtTest>

#include <climits>
#include <functional>

#include <dlfcn.h>
#include <link.h>

using Script = std::function<int()>;
// Registers std::function<int()> with Qt's meta-type system so that QTest data columns can carry a
// call to run.
Q_DECLARE_METATYPE(Script)

namespace rec = vireosetuprecorder;

namespace {

// Converts to a QStringList for QCOMPARE, which then prints both lists on a mismatch.
QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

QStringList recordedTexts()
{
    return toQStringList(rec::callTexts());
}

// Calls init with format 3 and an all-zero hardware array; the pipe test uses it to restart the
// recorder's pipe counter.
int initD()
{
    const int hardware[4] = {0, 0, 0, 0};
    return vireo_setup_init(3, 0, 0, hardware, 0);
}

} // namespace

// Each slot runs after init(), which clears the recorder, so every test starts with no calls and
// no scripts.
class tst_VireoSetupRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void bindsInPlaceOfStandIn();
    void recordsArguments_data();
    void recordsArguments();
    void scriptsStatusOfNthCall();
    void handsOutPipeNumbers();
    void genCmdsAnswersFromScript();
    void resetForgetsCallsAndScripts();
};

void tst_VireoSetupRecorder::init()
{
    rec::reset();
}

// Checks that the dynamic linker bound the vireo_setup functions to the recorder: nothing is left
// unbound, the recorder's library sits in CORVO_VIREO_SETUP_RECORDER_DIR, and it is the only
// loaded object whose name contains libvireo_setup.
void tst_VireoSetupRecorder::bindsInPlaceOfStandIn()
{
    QCOMPARE(toQStringList(rec::unboundFunctions()), QStringList());

    char expectedDir[PATH_MAX];
    // realpath resolves symbolic links, so the comparison with the library's directory does not
    // depend on how the build spelled the path.
    QVERIFY(realpath(CORVO_VIREO_SETUP_RECORDER_DIR, expectedDir));
    const QFileInfo library(QString::fromStdString(rec::libraryPath()));
    QCOMPARE(library.path(), QString::fromLocal8Bit(expectedDir));

    // The stand-in is linked as well (as by the code a test drives), yet only
    // one libvireo_setup.so is in the process.
    QStringList loaded;
    // The callback returns 0 so dl_iterate_phdr visits every loaded object; a null name, such as
    // the main program may have, is treated as "".
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
            if (name.contains("libvireo_setup"))
                static_cast<QStringList *>(data)->append(name);
            return 0;
        },
        &loaded);
    QCOMPARE(loaded.size(), 1);
    // library.filePath() is compared unchanged with a canonical path, so libraryPath() must
    // already return a canonical path for this to pass.
    QCOMPARE(QFileInfo(loaded.first()).canonicalFilePath(), library.filePath());

    // The functions this program calls directly are the recorder's too.
    Dl_info info{};
    // dladdr names the object that holds the address this program calls, and that object must be
    // the recorder's file.
    QVERIFY(dladdr(reinterpret_cast<void *>(&vireo_setup_gen_cmds), &info));
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(), library.filePath());
}

// Each row pairs a call with the text the recorder must produce. The recorded forms are decimal
// integers, 0x-prefixed eight-digit identifiers, hexadecimal masks without padding, byte arrays
// such as "[4D 79]", and "null" for null pointers.
void tst_VireoSetupRecorder::recordsArguments_data()
{
    QTest::addColumn<Script>("call");
    QTest::addColumn<QString>("text");

    // Static so the data outlives this function: the lambdas run later, in recordsArguments, and
    // having no captures they can only refer to objects of static storage.
    static const int hardware[4] = {1, 7, 0, 1};
    static const uint8_t name[] = {'M', 'y'};
    static const uint16_t ppcp[4] = {6, 3200, 0, 0xFFFF};
    static uint8_t table[32];
    for (int i = 0; i < 32; ++i)
        table[i] = static_cast<uint8_t>(i);
    static const uint8_t value[] = {0x2C, 0x01};
    static const uint32_t local[] = {0x180D0001, 0x00010002};
    static uint8_t customMasks[6] = {1, 0, 3, 0, 2, 0};
    static uint32_t fieldMasks[6] = {0x4041, 0, 0x10, 0x1, 0, 0x1000};

    // 0x0341 is recorded in decimal, as 833.
    QTest::newRow("init") << Script([] { return vireo_setup_init(3, 2, 0x0341, hardware, 20); })
                          << "init(3, 2, 833, {1, 7, 0, 1}, 20)";
    QTest::newRow("init without hardware")
        << Script([] { return vireo_setup_init(1, 0, 0, nullptr, 0); }) << "init(1, 0, 0, null, 0)";
    // A pipe-number pointer is recorded by the value it holds on entry: 0 here, and 255 in the
    // "assign_pipe" row.
    QTest::newRow("assign_pipe_ex") << Script([] {
        uint8_t number = 0;
        return vireo_setup_assign_pipe_ex(0x2A000001, 128, &number);
    }) << "assign_pipe_ex(0x2A000001, 128, 0)";
    QTest::newRow("whitelist") << Script([] { return vireo_setup_gap_set_whitelist_disable(1); })
                               << "gap_set_whitelist_disable(1)";
    QTest::newRow("device name") << Script([] { return vireo_setup_gap_set_device_name(2, 1, name); })
                                 << "gap_set_device_name(2, 1, [4D 79])";
    // With length 0 the name is recorded as an empty byte list, "[]".
    QTest::newRow("empty device name") << Script([] { return vireo_setup_gap_set_device_name(0, 0, name); })
                                       << "gap_set_device_name(0, 0, [])";
    QTest::newRow("security") << Script([] { return vireo_setup_sec_set_params(1, 4, 0, 7, 16, 600, 30); })
                              << "sec_set_params(1, 4, 0, 7, 16, 600, 30)";
    QTest::newRow("window limit") << Script([] { return vireo_setup_hw_set_window_limit(20, 2, 255); })
                                  << "hw_set_window_limit(20, 2, 255)";
    QTest::newRow("active signal") << Script([] { return vireo_setup_hw_set_active_signal(2, 16); })
                                   << "hw_set_active_signal(2, 16)";
    QTest::newRow("tx power, negative offset") << Script([] { return vireo_setup_hw_ad_set_tx_power(0, -4); })
                                               << "hw_ad_set_tx_power(0, -4)";
    QTest::newRow("ppcp") << Script([] { return vireo_setup_gap_set_ppcp(ppcp); })
                          << "gap_set_ppcp({6, 3200, 0, 65535})";
    // Two rows of 16 bytes each, so all 32 bytes of table are recorded.
    QTest::newRow("vendor uuids, two rows")
        << Script([] { return vireo_setup_assign_vs_uuids(2, table); })
        << "assign_vs_uuids(2, [00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A "
           "1B 1C 1D 1E 1F])";
    QTest::newRow("service") << Script([] { return vireo_setup_add_service(2, 0x180D0001, 1); })
                             << "add_service(2, 0x180D0001, 1)";
    QTest::newRow("included service") << Script([] { return vireo_setup_add_included_service(0x00010002); })
                                      << "add_included_service(0x00010002)";
    QTest::newRow("characteristic")
        << Script([] {
               // 0x2700 and 0x0106 appear in decimal as 9984 and 262, while the identifier keeps
               // its hexadecimal form.
               return vireo_setup_add_char_definition(0x2A370001, 2, 1, 6, -2, 0x2700, 1, 0x0106, 2, value, 1);
           })
        << "add_char_definition(0x2A370001, 2, 1, 6, -2, 9984, 1, 262, 2, [2C 01], 1)";
    QTest::newRow("characteristic without value")
        << Script([] { return vireo_setup_add_char_definition(0x2A370001, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0); })
        << "add_char_definition(0x2A370001, 0, 1, 0, 0, 0, 0, 0, 0, null, 0)";
    QTest::newRow("assign_pipe") << Script([] {
        uint8_t number = 255;
        return vireo_setup_assign_pipe(1024, &number);
    }) << "assign_pipe(1024, 255)";
    QTest::newRow("assign_pipe without pointer") << Script([] { return vireo_setup_assign_pipe(2, nullptr); })
                                                 << "assign_pipe(2, null)";
    QTest::newRow("descriptor") << Script([] { return vireo_setup_add_char_descriptor(0x29010001, 2, 1, 2, name, 0); })
                                << "add_char_descriptor(0x29010001, 2, 1, 2, [4D 79], 0)";
    QTest::newRow("custom type") << Script([] { return vireo_setup_ad_add_custom_type(0xFF, 2, value); })
                                 << "ad_add_custom_type(255, 2, [2C 01])";
    // Mask pointers are recorded by the values they point to, in hexadecimal without padding.
    QTest::newRow("custom fields") << Script([] {
        return vireo_setup_ad_select_custom_fields(&customMasks[0], &customMasks[1], &customMasks[2],
                                                   &customMasks[3], &customMasks[4], &customMasks[5]);
    }) << "ad_select_custom_fields(0x1, 0x0, 0x3, 0x0, 0x2, 0x0)";
    QTest::newRow("service uuids") << Script([] { return vireo_setup_ad_set_svcuuids(2, local, 0, nullptr); })
                                   << "ad_set_svcuuids(2, {0x180D0001, 0x00010002}, 0, null)";
    QTest::newRow("fields") << Script([] {
        return vireo_setup_ad_select_fields(&fieldMasks[0], &fieldMasks[1], &fieldMasks[2], &fieldMasks[3],
                                            &fieldMasks[4], &fieldMasks[5]);
    }) << "ad_select_fields(0x4041, 0x0, 0x10, 0x1, 0x0, 0x1000)";
    QTest::newRow("fields, one null") << Script([] {
        return vireo_setup_ad_select_fields(&fieldMasks[0], nullptr, &fieldMasks[2], &fieldMasks[3],
                                            &fieldMasks[4], &fieldMasks[5]);
    }) << "ad_select_fields(0x4041, null, 0x10, 0x1, 0x0, 0x1000)";
    // gen_cmds records the room on entry, 8000, and names its buffer arguments "buffer" and
    // "usage" instead of recording their contents.
    QTest::newRow("gen_cmds into a buffer") << Script([] {
        uint8_t buffer[8000];
        uint16_t length = sizeof buffer;
        return vireo_setup_gen_cmds(1, 4711, &length, buffer, nullptr, 0);
    }) << "gen_cmds(1, 4711, 8000, buffer, null, 0)";
    QTest::newRow("gen_cmds for the usage") << Script([] {
        uint16_t usage[VIREO_SETUP_USAGE_WORDS];
        uint16_t length = 0;
        return vireo_setup_gen_cmds(1, 0, &length, nullptr, usage, 0);
    }) << "gen_cmds(1, 0, 0, null, usage, 0)";
}

// init() has cleared the recorder, so the row's call must be the only one recorded, unscripted,
// with status 0. The stored function name carries the full vireo_setup_ prefix that the text
// leaves out.
void tst_VireoSetupRecorder::recordsArguments()
{
    QFETCH(Script, call);
    QFETCH(QString, text);

    QCOMPARE(call(), 0);
    QCOMPARE(recordedTexts(), QStringList{text});
    const std::vector<rec::Call> calls = rec::calls();
    QVERIFY(QString::fromStdString(calls.front().function).startsWith("vireo_setup_"));
    QCOMPARE(calls.front().status, 0);
}

void tst_VireoSetupRecorder::scriptsStatusOfNthCall()
{
    // Scripts accept the short name and the full name alike.
    rec::setStatus("add_service", 2, VIREO_SETUP_STATUS_TOO_BIG);
    rec::setStatus("vireo_setup_gen_cmds", 1, VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED);

    QCOMPARE(vireo_setup_add_service(1, 0x18000001, 1), 0);
    QCOMPARE(vireo_setup_add_included_service(0x18010001), 0); // another function: its own count
    QCOMPARE(vireo_setup_add_service(1, 0x18010001, 1), VIREO_SETUP_STATUS_TOO_BIG);
    QCOMPARE(vireo_setup_add_service(1, 0x18020001, 1), 0);

    // A scripted failure writes nothing.
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    uint16_t length = sizeof buffer;
    // The failing gen_cmds leaves length at 4 and the buffer's 0xEE bytes in place.
    QCOMPARE(vireo_setup_gen_cmds(1, 1, &length, buffer, nullptr, 0), VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED);
    QCOMPARE(length, uint16_t(4));
    QCOMPARE(buffer[0], uint8_t(0xEE));

    // Counting also takes both forms of the name and reaches the same three add_service calls.
    QCOMPARE(rec::callCount("add_service"), 3);
    QCOMPARE(rec::callCount("vireo_setup_add_service"), 3);
    std::vector<int> statuses;
    for (const rec::Call &call : rec::calls())
        statuses.push_back(call.status);
    // In call order: add_service 0, add_included_service 0, the second add_service TOO_BIG, the
    // third add_service 0, and gen_cmds SECONDARY_NOT_INCLUDED. The literals 3 and 6 are what this
    // test expects those two statuses to equal.
    QCOMPARE(statuses, (std::vector<int>{0, 0, 3, 0, 6}));
}

void tst_VireoSetupRecorder::handsOutPipeNumbers()
{
    // One counter for both functions; a failing call neither advances it nor
    // writes; a scripted number replaces the counter's; init starts again.
    rec::setStatus("assign_pipe", 2, VIREO_SETUP_STATUS_PIPE_TYPE);
    // The fourth assign_pipe call writes 9 in place of the counter's next number.
    rec::setPipeNumber("assign_pipe", 4, 9);

    QCOMPARE(initD(), 0);
    std::vector<int> numbers;
    uint8_t number = 0;
    QCOMPARE(vireo_setup_assign_pipe_ex(0x2A000001, 128, &number), 0);
    numbers.push_back(number);
    for (int i = 0; i < 4; ++i) {
        number = 255;
        vireo_setup_assign_pipe(2, &number);
        numbers.push_back(number);
    }
    QCOMPARE(initD(), 0);
    number = 255;
    QCOMPARE(vireo_setup_assign_pipe(2, &number), 0);
    numbers.push_back(number);

    // Traced: assign_pipe_ex takes 1, the first assign_pipe takes 2, the second fails and leaves
    // 255, the third takes 3, the fourth writes the scripted 9, and after init the counter starts
    // over at 1.
    QCOMPARE(numbers, (std::vector<int>{1, 2, 255, 3, 9, 1}));
}

void tst_VireoSetupRecorder::genCmdsAnswersFromScript()
{
    QCOMPARE(initD(), 0);

    // Unscripted: the stand-in's header message of the setup id.
    uint8_t buffer[64] = {};
    uint16_t length = sizeof buffer;
    QCOMPARE(vireo_setup_gen_cmds(2, 0x01020304, &length, buffer, nullptr, 0), 0);
    // length comes back as 9, the count of bytes compared here.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), length).toHex(' '),
             QByteArray("08 01 01 02 03 04 02 03 01"));

    uint16_t usage[VIREO_SETUP_USAGE_WORDS];
    std::fill(std::begin(usage), std::end(usage), 0xEEEE);
    // A null buffer still gets usage filled: unscripted, word 3 holds VIREO_SETUP_CAPACITY and
    // word 10 is 0.
    QCOMPARE(vireo_setup_gen_cmds(1, 0, &length, nullptr, usage, 0), 0);
    QCOMPARE(usage[3], uint16_t(VIREO_SETUP_CAPACITY));
    QCOMPARE(usage[10], uint16_t(0));

    // Scripted bytes and usage words.
    rec::setCommands(1, {0x02, 0x10, 0x20, 0x01, 0x30});
    // The scripted usage words replace the first entries in order, so word 3 becomes 100 and word
    // 4 150, while word 5, beyond the script, is 0.
    rec::setUsage({0, 0, 0, 100, 150});
    length = sizeof buffer;
    QCOMPARE(vireo_setup_gen_cmds(1, 7, &length, buffer, usage, 0), 0);
    QCOMPARE(length, uint16_t(5));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), length).toHex(' '), QByteArray("02 10 20 01 30"));
    QCOMPARE(usage[3], uint16_t(100));
    QCOMPARE(usage[4], uint16_t(150));
    QCOMPARE(usage[5], uint16_t(0));

    // Too little room: 4, nothing changes.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    length = 4;
    // The five scripted bytes do not fit in 4, so the call fails with NO_ROOM and neither length
    // nor buffer changes.
    QCOMPARE(vireo_setup_gen_cmds(1, 7, &length, buffer, nullptr, 0), VIREO_SETUP_STATUS_NO_ROOM);
    QCOMPARE(length, uint16_t(4));
    QCOMPARE(buffer[0], uint8_t(0xEE));

    // A scripted length, beyond the bytes and the room alike.
    rec::setLength(1, 9000);
    length = sizeof buffer;
    QCOMPARE(vireo_setup_gen_cmds(1, 7, &length, buffer, nullptr, 0), 0);
    QCOMPARE(length, uint16_t(9000));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 5).toHex(' '), QByteArray("02 10 20 01 30"));
}

void tst_VireoSetupRecorder::resetForgetsCallsAndScripts()
{
    rec::setStatus("init", 1, VIREO_SETUP_STATUS_INVALID);
    rec::setCommands(1, {0x01, 0x7F});
    rec::setLength(1, 1);
    // The first init call returns its scripted status.
    QCOMPARE(initD(), VIREO_SETUP_STATUS_INVALID);

    rec::reset();
    QCOMPARE(rec::calls().size(), size_t(0));
    QCOMPARE(initD(), 0);
    uint8_t buffer[16];
    uint16_t length = sizeof buffer;
    QCOMPARE(vireo_setup_gen_cmds(1, 0, &length, buffer, nullptr, 0), 0);
    QCOMPARE(length, uint16_t(9));
    QCOMPARE(rec::callCount("init"), 1);
}

QTEST_GUILESS_MAIN(tst_VireoSetupRecorder)
#include "tst_vireosetuprecorder.moc"
