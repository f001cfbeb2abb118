// The vireo_setup stand-in through its C interface: the same calls give the
// same bytes, the streams follow the byte format its header documents, the
// usage words add up, pipe numbers come from one counter, and each status is
// reachable from a short call sequence. A failing call changes nothing.

#include "vireo_setup.h"

#include <QtTest>

#include <functional>
#include <numeric>
#include <vector>

#include <dlfcn.h>

using Script = std::function<int()>;
// Lets a Script travel through QTest data columns; each script returns a status of the C
// interface, 0 meaning success, so scripts that join statuses with | give 0 only when every call
// gave 0.
Q_DECLARE_METATYPE(Script)

namespace {

// The header message shows it big-endian as 00 00 12 67; sameCallsGiveSameBytes swaps it for
// another id to see which bytes depend on it.
const uint32_t setupId = 0x00001267;
// Target of the device-name pipe made with vireo_setup_assign_pipe_ex, which only revision D (init
// revision 3) accepts.
const uint32_t deviceName = 0x2A000001;
// The service message shows its bytes in order as 18 0D 00 01 (see messageLayout).
const uint32_t heartRate = 0x180D0001;
// fullProfile assigns a vendor base before it uses this uuid; a service on 0x00010005 is expected
// to fail as an unknown base.
const uint32_t vendorService = 0x00010002; // on the first vendor base
const uint32_t userDescription = 0x29010001;
// The descriptor that fullProfile puts a pipe on, and the one the descriptor-length rows use.
const uint32_t clientConfiguration = 0x29020001;
// The single 16-byte base that fullProfile passes to vireo_setup_assign_vs_uuids; the tests only
// need it to be accepted.
const uint8_t vendorBase[16] = {0xFB, 0x34, 0x9B, 0x5F, 0x80, 0x00, 0x00, 0x80,
                                0x00, 0x10, 0x00, 0x00, 0xCD, 0xAB, 0x00, 0x00};

// Value bytes 0x00, 0x01, ... for characteristics and descriptors.
const uint8_t *counting()
{
    // Static, so the pointer stays valid after return; every call writes the same bytes again.
    static uint8_t bytes[VIREO_SETUP_MAX_VALUE_LENGTH];
    for (int i = 0; i < VIREO_SETUP_MAX_VALUE_LENGTH; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// Zeroed hardware settings; the revisions run 1 for B, 2 for C and 3 for D, as the row names show.
// nameWriteLength stays 0 unless a row needs a writable name counted in the advertising room.
int start(uint8_t revision, uint8_t nameWriteLength = 0)
{
    const int hardware[4] = {0, 0, 0, 0};
    return vireo_setup_init(revision, 0, 0, hardware, nameWriteLength);
}

// Kind 1 is a primary service and 2 a secondary one; location 2 gives the remote service of
// fullProfile.
int service(uint32_t uuid, uint8_t kind = 1, uint8_t location = 1)
{
    return vireo_setup_add_service(kind, uuid, location);
}

// maxLength bounds the value and decides whether a pipe may sit on it; valueLength bytes of
// counting() become the initial value, and 0 leaves it empty.
int characteristic(uint32_t uuid, uint16_t maxLength, uint16_t valueLength = 0)
{
    return vireo_setup_add_char_definition(uuid, maxLength, 1, 0, 0, 0, 0, 0, valueLength, counting(), 0);
}

int descriptor(uint32_t uuid, uint16_t maxLength, uint16_t length = 0)
{
    return vireo_setup_add_char_descriptor(uuid, maxLength, 1, length, counting(), 0);
}

// The pipe goes on the characteristic or descriptor added last; when the caller wants no number,
// the number is written to a throwaway byte.
int pipe(uint16_t type, uint8_t *number = nullptr)
{
    uint8_t ignored = 255;
    return vireo_setup_assign_pipe(type, number ? number : &ignored);
}

int name(const char *text)
{
    // The text length serves as both the name length and its write length, cut to 8 bits.
    const uint8_t length = static_cast<uint8_t>(qstrlen(text));
    return vireo_setup_gap_set_device_name(length, length, reinterpret_cast<const uint8_t *>(text));
}

// The six field masks with one packet set: 0 bonded, 2 general, 4 broadcast
// advertising data; +1 for the scan response.
int selectFields(int packet, uint32_t fields)
{
    // Only the chosen packet gets a mask; the other five stay zero.
    uint32_t m[6] = {};
    m[packet] = fields;
    return vireo_setup_ad_select_fields(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
}

int selectCustomFields(int packet, uint8_t types)
{
    uint8_t m[6] = {};
    m[packet] = types;
    return vireo_setup_ad_select_custom_fields(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
}

// The first length bytes of counting() become the value of the type.
int customType(uint8_t type, uint8_t length)
{
    return vireo_setup_ad_add_custom_type(type, length, counting());
}

// A revision-D configuration that uses every call, in the order the
// generator makes them; the first status that is not 0, else 0.
int fullProfile()
{
    const int hardware[4] = {1, 7, 0, 1};
    // Minimum 6, maximum 3200, latency 0, timeout 400: the order that the PPCP rows of
    // statuses_data use.
    const uint16_t ppcp[4] = {6, 3200, 0, 400};
    const uint32_t advertised[2] = {heartRate, vendorService};
    const uint32_t solicited[1] = {0x18050001};
    const char text[] = "Heart rate sensor";
    // Captured by reference so that the device-name step can write its pipe number.
    uint8_t number = 0;
    // Each call is a lambda, so that the loop can stop at the first failure and report its status;
    // the lambdas that capture by reference read locals that outlive the loop.
    const std::vector<Script> steps = {
        [&] { return vireo_setup_init(3, 1, 0x0341, hardware, 20); },
        [&] { return vireo_setup_assign_pipe_ex(deviceName, VIREO_SETUP_PIPE_SET, &number); },
        [] { return vireo_setup_gap_set_whitelist_disable(1); },
        [] { return vireo_setup_gap_set_device_name(9, 6, reinterpret_cast<const uint8_t *>("My device")); },
        [] { return vireo_setup_sec_set_params(1, 4, 0, 7, 16, 600, 0); },
        [] { return vireo_setup_hw_set_window_limit(100, 2, 255); },
        [] { return vireo_setup_hw_set_active_signal(1, 16); },
        [] { return vireo_setup_hw_ad_set_tx_power(3, -2); },
        [&] { return vireo_setup_gap_set_ppcp(ppcp); },
        [] { return vireo_setup_assign_vs_uuids(1, vendorBase); },
        [] { return service(heartRate); },
        [] { return vireo_setup_add_included_service(vendorService); },
        [] { return vireo_setup_add_char_definition(0x2A370001, 20, 2, 0, 0, 0, 0, 0, 2, counting(), 0); },
        [] { return pipe(VIREO_SETUP_PIPE_TX); },
        [] { return vireo_setup_add_char_descriptor(clientConfiguration, 2, 1, 2, counting(), 1); },
        [] { return pipe(VIREO_SETUP_PIPE_SET); },
        [] { return vireo_setup_add_char_definition(0x2A380001, 1, 1, 4, 0, 0x2700, 1, 0, 1, counting(), 0); },
        [] { return pipe(VIREO_SETUP_PIPE_SET); },
        [] { return service(vendorService, 2); },
        [] { return characteristic(0x00020002, 30, 30); },
        [&] {
            // sizeof text - 1 leaves out the terminating zero, so both the maximum and the value
            // length are 17.
            return vireo_setup_add_char_descriptor(userDescription, sizeof text - 1, 1, sizeof text - 1,
                                                   reinterpret_cast<const uint8_t *>(text), 0);
        },
        [] { return service(0x18050001, 1, 2); },
        [] { return characteristic(0x2A2B0001, 0); },
        [] { return pipe(VIREO_SETUP_PIPE_RX_ACK); },
        [] { return pipe(VIREO_SETUP_PIPE_RX_REQ); },
        [] { return customType(0xFF, 3); },
        [] { return selectCustomFields(2, 1); },
        [&] { return vireo_setup_ad_set_svcuuids(2, advertised, 1, solicited); },
        [] {
            // Masks for all six packets in one call, unlike selectFields; the expected stream ends
            // with the six AD_FIELDS messages this call adds.
            uint32_t m[6] = {0x0001, 0x0000, 0x4041, 0x0010, 0x0000, 0x0400};
            return vireo_setup_ad_select_fields(&m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
        },
    };
    for (const Script &step : steps) {
        // Steps after a failure never run, so a later step never hides an earlier status.
        if (const int status = step())
            return status;
    }
    return 0;
}

// Storage 1 gives the setup stream and 2 the lock stream. length goes in as the room in the
// 8000-byte buffer and comes back as the bytes written; on failure the result is empty and *status
// says why.
QByteArray generate(uint8_t storage, int *status = nullptr, uint32_t id = setupId)
{
    QByteArray buffer(8000, '\0');
    uint16_t length = static_cast<uint16_t>(buffer.size());
    // No usage words are wanted here; the last argument must be 0, because roomForTheStream shows
    // that 1 is refused.
    const int result = vireo_setup_gen_cmds(storage, id, &length, reinterpret_cast<uint8_t *>(buffer.data()),
                                            nullptr, 0);
    if (status)
        *status = result;
    return result == 0 ? buffer.left(length) : QByteArray();
}

std::vector<uint16_t> usage()
{
    // Filled with 0xEEEE, so that a word the call leaves unwritten shows up in comparisons.
    std::vector<uint16_t> words(VIREO_SETUP_USAGE_WORDS, 0xEEEE);
    uint16_t length = 0;
    // A null buffer still gives the usage words; an empty vector on failure makes every later
    // comparison fail.
    if (vireo_setup_gen_cmds(1, setupId, &length, nullptr, words.data(), 0) != 0)
        return {};
    return words;
}

int usedBytes(const std::vector<uint16_t> &words)
{
    // Words 4 to 10 hold the bytes that each group of messages takes. Their sum is the stream
    // without the 9-byte header and the 4-byte END.
    return std::accumulate(words.begin() + 4, words.begin() + 11, 0);
}

// The messages of a stream, each with its length byte; empty when the
// length bytes do not cover the stream exactly or a message is too long.
QList<QByteArray> messages(const QByteArray &stream)
{
    QList<QByteArray> list;
    int p = 0;
    while (p < stream.size()) {
        // The first byte counts the bytes after it, so a message takes n + 1 bytes; with n of 0, p
        // would never advance, which is why n < 1 rejects the stream.
        const int n = static_cast<uint8_t>(stream.at(p));
        if (n < 1 || n + 1 > VIREO_SETUP_MAX_MESSAGE_LENGTH || p + n + 1 > stream.size())
            return {};
        list << stream.mid(p, n + 1);
        p += n + 1;
    }
    return list;
}

QByteArray opcodes(const QByteArray &stream)
{
    QByteArray codes;
    // Byte 1 of each message, just after its length byte; an invalid stream gives no codes at all.
    for (const QByteArray &message : messages(stream))
        codes += message.at(1);
    return codes;
}

uint16_t crc16(const QByteArray &bytes)
{
    // CRC-16 with polynomial 0x1021, start value 0xFFFF, most significant bit first and no final
    // XOR (CCITT-FALSE), which gives 0x29B1 for the ASCII text 123456789.
    uint16_t crc = 0xFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

uint16_t word16(const QByteArray &bytes, int at)
{
    // Big-endian: the byte at `at` is the high byte.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) << 8 | static_cast<uint8_t>(bytes.at(at + 1)));
}

QByteArray hex(const QByteArray &bytes)
{
    // Upper-case hex with spaces, so that a failing QCOMPARE shows readable bytes.
    return bytes.toHex(' ').toUpper();
}

// Adds characteristics with 512-byte values until one fails, then 1-byte
// ones until one fails, which leaves less room than one more takes; the
// status of that last call.
int fillSetup()
{
    int status = service(heartRate);
    // The 512-byte pass reaches the hard limit fast; the 1-byte pass then fills most of the rest,
    // and setupMayGrowPastCapacity checks that under 24 bytes stay free.
    for (const uint16_t length : {512, 1}) {
        // Reset so that the second pass runs even though the first one ended on a failure.
        status = 0;
        for (int i = 0; status == 0; ++i)
            status = characteristic(static_cast<uint32_t>(0x30000001 + (i << 16)), length, length);
    }
    return status;
}

} // namespace

class tst_VireoSetup : public QObject
{
    Q_OBJECT

private slots:
    void bindsTheStandIn();
    void sameCallsGiveSameBytes();
    void setupStreamFollowsTheFormat();
    void messageLayout();
    void lockStream();
    void usageWordsAddUp();
    void usageWordOfEachMessage_data();
    void usageWordOfEachMessage();
    void setupMayGrowPastCapacity();
    void roomForTheStream();
    void pipeNumbersFromOneCounter();
    void statuses_data();
    void statuses();
    void failedCallChangesNothing_data();
    void failedCallChangesNothing();
};

void tst_VireoSetup::bindsTheStandIn()
{
    Dl_info info{};
    // dladdr names the shared object that holds the symbol, so the test fails if the loader bound
    // vireo_setup_gen_cmds to some other library.
    QVERIFY(dladdr(reinterpret_cast<void *>(&vireo_setup_gen_cmds), &info));
    // Canonical paths, so that symlinks and relative parts of either path do not matter.
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(),
             QFileInfo(CORVO_OUTPUT_DIR "/libvireo_setup.so").canonicalFilePath());
}

void tst_VireoSetup::sameCallsGiveSameBytes()
{
    // The interface keeps a single configuration between calls; fullProfile begins a new one with
    // init.
    QCOMPARE(fullProfile(), 0);
    const QByteArray setup = generate(1);
    const QByteArray lock = generate(2);
    const std::vector<uint16_t> words = usage();
    QVERIFY(setup.size() > 200);
    QCOMPARE(generate(1), setup); // generating does not change the configuration

    // Something else in between: init forgets it entirely.
    QCOMPARE(start(1), 0);
    QCOMPARE(service(0x18000001, 2), 0);
    QCOMPARE(characteristic(0x2A000001, 8, 8), 0);
    QCOMPARE(pipe(VIREO_SETUP_PIPE_TX), 0);
    // The small configuration must give a different stream, or the next comparison would prove
    // nothing.
    QVERIFY(generate(1) != setup);

    QCOMPARE(fullProfile(), 0);
    // The same call sequence after a different configuration must give the same bytes, so no state
    // may survive init.
    QCOMPARE(hex(generate(1)), hex(setup));
    QCOMPARE(hex(generate(2)), hex(lock));
    QCOMPARE(usage(), words);

    // The setup id changes the header and the checksums only.
    const QByteArray other = generate(1, nullptr, 0xA1B2C3D4);
    QCOMPARE(other.size(), setup.size());
    // 9 header bytes in front and the 4-byte END at the back make 13 bytes left out of the
    // comparison.
    QCOMPARE(other.mid(9, other.size() - 13), setup.mid(9, setup.size() - 13));
}

void tst_VireoSetup::setupStreamFollowsTheFormat()
{
    QCOMPARE(fullProfile(), 0);
    const QByteArray setup = generate(1);
    const QList<QByteArray> list = messages(setup);
    QVERIFY(!list.isEmpty());

    // Opens with the header: the setup id big-endian, storage, revision,
    // format version.
    QCOMPARE(hex(list.first()), QByteArray("08 01 00 00 12 67 01 03 01"));
    // Closes with the checksum of everything before.
    QCOMPARE(list.last().left(2), QByteArray::fromHex("037F"));
    // The checksum covers every byte before END, that is, all but the last 4.
    QCOMPARE(word16(list.last(), 2), crc16(setup.left(setup.size() - 4)));

    // The sections in their documented order.
    const QByteArray expected = QByteArray::fromHex(
        "01"                 // HEADER
        "02 03 1F 14"        // DEVICE, DEVICE_NAME and its name, the device name's PIPE
        "04 05 06 07 08 09"  // SECURITY, ACTIVE_SIGNAL, TX_POWER, PPCP, WHITELIST, WINDOW_LIMIT
        "0A"                 // VENDOR_UUID
        "10 11 12 1F 14 13 1F 14 12 1F 14" // heart rate: include, two characteristics, descriptor, pipes
        "10 12 1F 1F 13 1F"  // secondary service: 30-byte value, user description
        "10 12 14 14"        // remote service
        "20 1F"              // CUSTOM_AD_TYPE and its value
        "21 21"              // AD_SERVICES: advertised, solicited
        "22 22 22 22 22 22"  // AD_FIELDS
        "7F");               // END
    // Comparing in hex makes a mismatch show which section moved.
    QCOMPARE(hex(opcodes(setup)), hex(expected));
}

void tst_VireoSetup::messageLayout()
{
    // One message of each layout, byte by byte.
    const int hardware[4] = {1, 7, 0, 1};
    // The DEVICE message at list.at(1) shows these arguments in order: 02, then 03 41, then the
    // four hardware values.
    QCOMPARE(vireo_setup_init(3, 2, 0x0341, hardware, 0), 0);
    QCOMPARE(service(heartRate), 0);
    // Every argument shows in list.at(3) in this order: 16-bit values big-endian, -2 as FE, 0x2700
    // as 27 00.
    QCOMPARE(vireo_setup_add_char_definition(0x2A370001, 30, 2, 6, -2, 0x2700, 1, 0x0106, 30, counting(), 1), 0);
    QCOMPARE(characteristic(0x2A380001, 2), 0);
    QCOMPARE(pipe(VIREO_SETUP_PIPE_RX_ACK_AUTO), 0);
    const uint32_t advertised[8] = {0x18000001, 0x18010001, 0x18020001, 0x18030001,
                                    0x18040001, 0x18050001, 0x18060001, 0x18070001};
    QCOMPARE(vireo_setup_ad_set_svcuuids(8, advertised, 0, nullptr), 0);

    QList<QByteArray> list = messages(generate(1));
    // Header, DEVICE, the service, the first characteristic, its value in two messages, the second
    // characteristic, its pipe, two AD_SERVICES messages and END make 11.
    QCOMPARE(list.size(), 11);
    QCOMPARE(hex(list.at(1)), QByteArray("09 02 02 03 41 01 07 00 01 00"));
    QCOMPARE(hex(list.at(2)), QByteArray("07 10 01 01 18 0D 00 01"));
    QCOMPARE(hex(list.at(3)), QByteArray("12 12 2A 37 00 01 00 1E 02 06 FE 27 00 01 01 06 00 1E 01"));
    // The 30-byte value is split: this message, with length byte 0x1F, holds offset 00 00 and the
    // first 28 bytes.
    QCOMPARE(hex(list.at(4)), "1F 1F 00 00 " + hex(QByteArray(reinterpret_cast<const char *>(counting()), 28)));
    // The last two value bytes, 0x1C and 0x1D, follow at offset 00 1C, which is 28.
    QCOMPARE(hex(list.at(5)), QByteArray("05 1F 00 1C 1C 1D"));
    // A characteristic without a value still takes the full layout, zero-filled.
    QCOMPARE(hex(list.at(6)), QByteArray("12 12 2A 38 00 01 00 02 01 00 00 00 00 00 00 00 00 00 00"));
    // The pipe message names pipe 1 and ends with the uuid of the characteristic it sits on.
    QCOMPARE(hex(list.at(7)), QByteArray("08 14 01 04 00 2A 38 00 01"));
    // Seven 4-byte uuids fill one message: 1 opcode byte + 2 + 28 = 31, the length byte 0x1F; the
    // eighth follows at position 00 07.
    QCOMPARE(hex(list.at(8)), QByteArray("1F 21 00 00 18 00 00 01 18 01 00 01 18 02 00 01 18 03 00 01 18 04 00 01 "
                                         "18 05 00 01 18 06 00 01"));
    QCOMPARE(hex(list.at(9)), QByteArray("07 21 00 07 18 07 00 01"));
}

void tst_VireoSetup::lockStream()
{
    QCOMPARE(fullProfile(), 0);
    const QByteArray setup = generate(1);
    const QList<QByteArray> lock = messages(generate(2));
    // The header, one message with opcode 0x30 and END.
    QCOMPARE(lock.size(), 3);
    QCOMPARE(hex(lock.at(0)), QByteArray("08 01 00 00 12 67 02 03 01"));
    QCOMPARE(lock.at(1).left(2), QByteArray::fromHex("0530"));
    // The lock message carries the length of the setup stream, then the last two bytes of that
    // stream, its checksum.
    QCOMPARE(word16(lock.at(1), 2), uint16_t(setup.size()));
    QCOMPARE(word16(lock.at(1), 4), word16(setup, setup.size() - 2));
    // The lock stream's own checksum covers its first two messages.
    QCOMPARE(word16(lock.at(2), 2), crc16(lock.at(0) + lock.at(1)));
}

void tst_VireoSetup::usageWordsAddUp()
{
    QCOMPARE(fullProfile(), 0);
    const QByteArray setup = generate(1);
    const std::vector<uint16_t> words = usage();
    QCOMPARE(words.size(), size_t(VIREO_SETUP_USAGE_WORDS));
    QVERIFY(words[3] > 0);
    // Word 3 is the fixed capacity, whatever the configuration holds.
    QCOMPARE(words[3], uint16_t(VIREO_SETUP_CAPACITY));
    QCOMPARE(words[0], uint16_t(messages(setup).size()));
    // fullProfile makes six pipes: the device-name pipe, then TX, two SET, RX_ACK and RX_REQ.
    QCOMPARE(words[1], uint16_t(6));
    QCOMPARE(words[2], uint16_t(setup.size()));
    // 9 for the header message and 4 for END, the two messages that no usage word counts.
    QCOMPARE(usedBytes(words), setup.size() - 9 - 4); // all but HEADER and END
    QVERIFY(words[9] > 0);                             // revision-D settings are in use
}

void tst_VireoSetup::usageWordOfEachMessage_data()
{
    QTest::addColumn<Script>("calls");
    QTest::addColumn<QVector<int>>("added"); // bytes added to w4 .. w10

    // Each number is a message's length byte plus one, as in messageLayout: 8 for a service (07),
    // 19 for a characteristic (12), 32 + 6 for a 30-byte value split in two, 9 for a pipe (08).
    QTest::newRow("device name") << Script([] { return name("My device"); })
                                 << QVector<int>{4 + 13, 0, 0, 0, 0, 0, 0};
    QTest::newRow("security, active signal, TX power, PPCP") << Script([] {
        const uint16_t ppcp[4] = {6, 8, 0, 400};
        return vireo_setup_sec_set_params(0, 0, 0, 7, 16, 0, 0) | vireo_setup_hw_set_active_signal(0, 0)
            | vireo_setup_hw_ad_set_tx_power(3, 0) | vireo_setup_gap_set_ppcp(ppcp);
    }) << QVector<int>{10 + 4 + 4 + 10, 0, 0, 0, 0, 0, 0};
    QTest::newRow("two vendor bases") << Script([] {
        uint8_t table[32] = {};
        return vireo_setup_assign_vs_uuids(2, table);
    }) << QVector<int>{0, 2 * 19, 0, 0, 0, 0, 0};
    QTest::newRow("service with an include")
        << Script([] { return service(heartRate) | vireo_setup_add_included_service(0x180F0001); })
        << QVector<int>{0, 8 + 6, 0, 0, 0, 0, 0};
    QTest::newRow("characteristic with a 30-byte value")
        << Script([] { return service(heartRate) | characteristic(0x2A370001, 30, 30); })
        << QVector<int>{0, 8, 19 + 32 + 6, 0, 0, 0, 0};
    QTest::newRow("descriptor with a 2-byte value")
        << Script([] {
               return service(heartRate) | characteristic(0x2A370001, 1) | descriptor(clientConfiguration, 2, 2);
           })
        << QVector<int>{0, 8, 19, 12 + 6, 0, 0, 0};
    QTest::newRow("pipe") << Script([] { return service(heartRate) | characteristic(0x2A370001, 1) | pipe(2); })
                          << QVector<int>{0, 8, 19, 0, 9, 0, 0};
    QTest::newRow("device-name pipe") << Script([] {
        uint8_t number = 0;
        return vireo_setup_assign_pipe_ex(deviceName, VIREO_SETUP_PIPE_SET, &number);
    }) << QVector<int>{0, 0, 0, 0, 9, 0, 0};
    QTest::newRow("whitelist and window limit")
        << Script([] { return vireo_setup_gap_set_whitelist_disable(1) | vireo_setup_hw_set_window_limit(20, 2, 255); })
        << QVector<int>{0, 0, 0, 0, 0, 3 + 5, 0};
    QTest::newRow("custom AD type with 3 bytes") << Script([] { return customType(0xFF, 3); })
                                                 << QVector<int>{0, 0, 0, 0, 0, 5 + 7, 0};
    QTest::newRow("eight advertised services") << Script([] {
        const uint32_t local[8] = {heartRate, heartRate, heartRate, heartRate,
                                   heartRate, heartRate, heartRate, heartRate};
        return vireo_setup_ad_set_svcuuids(8, local, 0, nullptr);
    }) << QVector<int>{0, 0, 0, 0, 0, 0, 32 + 8};
    QTest::newRow("field selection") << Script([] { return selectFields(2, 0x40); })
                                     << QVector<int>{0, 0, 0, 0, 0, 0, 6 * 9};
}

void tst_VireoSetup::usageWordOfEachMessage()
{
    QFETCH(Script, calls);
    QFETCH(QVector<int>, added);

    QCOMPARE(start(3), 0);
    const std::vector<uint16_t> before = usage();
    // Even an empty configuration holds the 10-byte DEVICE message in word 4.
    QCOMPARE(before[4], uint16_t(10)); // the DEVICE message
    QCOMPARE(calls(), 0);
    const std::vector<uint16_t> after = usage();
    QVector<int> difference;
    // Only words 4 to 10 are compared; words 0 to 2 change with any message.
    for (int word = 4; word <= 10; ++word)
        difference << after[word] - before[word];
    QCOMPARE(difference, added);
    // Word 2 stays the whole stream length: the 9-byte header, the counted bytes and 4 for END.
    QCOMPARE(int(after[2]), 9 + usedBytes(after) + 4);
}

void tst_VireoSetup::setupMayGrowPastCapacity()
{
    // The hard limit lies well above the capacity, so an estimate of the
    // chip's setup memory can pass 100 %; past the limit the call fails.
    QCOMPARE(start(3), 0);
    QCOMPARE(fillSetup(), VIREO_SETUP_STATUS_TOO_BIG);
    const std::vector<uint16_t> words = usage();
    QVERIFY(words[2] <= VIREO_SETUP_MAX_SETUP_LENGTH);
    // The limit minus 24 bounds the room that the failed 1-byte characteristic left unused.
    QVERIFY(words[2] > VIREO_SETUP_MAX_SETUP_LENGTH - 24);
    // More than 2.5 times the capacity; QVERIFY2 prints the sum when the check fails.
    QVERIFY2(usedBytes(words) > 2.5 * words[3], qPrintable(QString::number(usedBytes(words))));
    QCOMPARE(generate(1).size(), int(words[2]));
}

void tst_VireoSetup::roomForTheStream()
{
    QCOMPARE(fullProfile(), 0);
    uint16_t length = 0;
    // With no buffer, only the needed length comes back.
    QCOMPARE(vireo_setup_gen_cmds(1, setupId, &length, nullptr, nullptr, 0), 0);
    const QByteArray setup = generate(1);
    QCOMPARE(int(length), setup.size());

    // Exactly enough room.
    QByteArray buffer(length, '\xEE');
    uint16_t room = length;
    QCOMPARE(vireo_setup_gen_cmds(1, setupId, &room, reinterpret_cast<uint8_t *>(buffer.data()), nullptr, 0), 0);
    QCOMPARE(buffer, setup);

    // One byte short: nothing changes.
    buffer.fill('\xEE');
    room = static_cast<uint16_t>(length - 1);
    uint16_t words[VIREO_SETUP_USAGE_WORDS] = {};
    QCOMPARE(vireo_setup_gen_cmds(1, setupId, &room, reinterpret_cast<uint8_t *>(buffer.data()), words, 0),
             VIREO_SETUP_STATUS_NO_ROOM);
    // A failure leaves room as passed in, so the caller cannot read it as a length written.
    QCOMPARE(room, uint16_t(length - 1));
    QCOMPARE(buffer, QByteArray(length, '\xEE'));
    // The usage words stay untouched too: word 3 would hold the capacity after a successful call.
    QCOMPARE(words[3], uint16_t(0));

    // Arguments the call refuses.
    QCOMPARE(vireo_setup_gen_cmds(3, setupId, &room, nullptr, nullptr, 0), VIREO_SETUP_STATUS_INVALID);
    QCOMPARE(vireo_setup_gen_cmds(1, setupId, nullptr, nullptr, nullptr, 0), VIREO_SETUP_STATUS_INVALID);
    QCOMPARE(vireo_setup_gen_cmds(1, setupId, &room, nullptr, nullptr, 1), VIREO_SETUP_STATUS_INVALID);
}

void tst_VireoSetup::pipeNumbersFromOneCounter()
{
    // Both functions draw from one counter that starts at 1; numbers above
    // 62 come back as they are; a refused pipe takes no number.
    QCOMPARE(start(3), 0);
    uint8_t number = 0;
    QCOMPARE(vireo_setup_assign_pipe_ex(deviceName, VIREO_SETUP_PIPE_SET, &number), 0);
    QCOMPARE(number, uint8_t(1));
    QCOMPARE(service(heartRate), 0);
    QCOMPARE(characteristic(0x2A370001, 20), 0);
    QCOMPARE(descriptor(userDescription, 40), 0);
    // The 40-byte descriptor is the item added last, so the pipe would sit on it; it is refused
    // and takes no number.
    QCOMPARE(pipe(VIREO_SETUP_PIPE_TX, &number), VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE);
    // A new 20-byte characteristic becomes the item added last, so pipes are accepted again.
    QCOMPARE(characteristic(0x2A380001, 20), 0);
    std::vector<int> numbers;
    // The device-name pipe took 1, so these pipes take 2 up to VIREO_SETUP_MAX_PIPE_NUMBER.
    for (int i = 0; i < VIREO_SETUP_MAX_PIPE_NUMBER - 1; ++i) {
        number = 255;
        QCOMPARE(pipe(VIREO_SETUP_PIPE_TX, &number), 0);
        numbers.push_back(number);
    }
    std::vector<int> expected(VIREO_SETUP_MAX_PIPE_NUMBER - 1);
    std::iota(expected.begin(), expected.end(), 2);
    QCOMPARE(numbers, expected);
    // Word 1 counts pipes: the device-name pipe plus the VIREO_SETUP_MAX_PIPE_NUMBER - 1 added in
    // the loop.
    QCOMPARE(usage()[1], uint16_t(VIREO_SETUP_MAX_PIPE_NUMBER));
    number = 0;
    QCOMPARE(pipe(VIREO_SETUP_PIPE_TX, &number), VIREO_SETUP_STATUS_TOO_BIG);
    // The refused call leaves the caller's number as it was.
    QCOMPARE(number, uint8_t(0));

    // A new configuration starts again at 1; before revision D the device
    // name takes no pipe.
    QCOMPARE(start(2), 0);
    QCOMPARE(vireo_setup_assign_pipe_ex(deviceName, VIREO_SETUP_PIPE_SET, &number), VIREO_SETUP_STATUS_PIPE_TYPE);
    QCOMPARE(service(heartRate), 0);
    QCOMPARE(characteristic(0x2A370001, 20), 0);
    QCOMPARE(pipe(VIREO_SETUP_PIPE_RX_ACK_AUTO, &number), VIREO_SETUP_STATUS_PIPE_TYPE);
    QCOMPARE(pipe(VIREO_SETUP_PIPE_RX_ACK, &number), 0);
    // Neither refused pipe took a number, so the first accepted pipe gets 1.
    QCOMPARE(number, uint8_t(1));
}

void tst_VireoSetup::statuses_data()
{
    QTest::addColumn<Script>("calls"); // gives the status of its last call
    QTest::addColumn<int>("status");

    const int success = VIREO_SETUP_STATUS_SUCCESS;

    QTest::newRow("nothing before a successful init") << Script([] {
        // Its status is ignored; the row expects ORDER, so init with revision 4 must leave no
        // configuration to add to.
        start(4);
        return service(heartRate);
    }) << int(VIREO_SETUP_STATUS_ORDER);
    QTest::newRow("characteristic before any service")
        << Script([] { return start(3) | characteristic(0x2A370001, 1); }) << int(VIREO_SETUP_STATUS_ORDER);
    QTest::newRow("pipe before any characteristic")
        << Script([] { return start(3) | service(heartRate) | pipe(2); }) << int(VIREO_SETUP_STATUS_ORDER);

    // 3: setup or advertising packet too big.
    QTest::newRow("setup past the hard limit") << Script([] { return start(3) | fillSetup(); })
                                               << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("too many vendor bases") << Script([] {
        uint8_t table[16 * (VIREO_SETUP_MAX_VENDOR_UUIDS + 1)] = {};
        return start(3) | vireo_setup_assign_vs_uuids(VIREO_SETUP_MAX_VENDOR_UUIDS + 1, table);
    }) << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("the most vendor bases") << Script([] {
        uint8_t table[16 * VIREO_SETUP_MAX_VENDOR_UUIDS] = {};
        return start(3) | vireo_setup_assign_vs_uuids(VIREO_SETUP_MAX_VENDOR_UUIDS, table);
    }) << success;
    // The 27-character name is one character longer than the 26 that the next row puts at exactly
    // 31 bytes.
    QTest::newRow("advertising data of 32 bytes")
        << Script([] { return start(3) | name("Twenty-seven characters !!!") | selectFields(2, 0x10); })
        << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("advertising data of 31 bytes")
        << Script([] { return start(3) | name("Twenty-six characters !!!!") | selectFields(4, 0x10); }) << success;
    // The name is only 9 characters, but the write length of 27 is what counts against the packet.
    QTest::newRow("writable name keeps room for its write length")
        << Script([] { return start(3, 27) | name("My device") | selectFields(0, 0x10); })
        << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("shortened name of a long name")
        << Script([] {
               return start(3) | vireo_setup_gap_set_device_name(40, 8, counting()) | selectFields(2, 0x20);
           })
        << success;
    // Three characters more than the general advertising data holds still fit in the scan
    // response.
    QTest::newRow("scan response of 31 bytes")
        << Script([] { return start(3) | name("Twenty-nine characters !!!!!!") | selectFields(3, 0x10); })
        << success;
    QTest::newRow("service data after a long name")
        << Script([] { return start(3) | name("Twenty-four characters!!") | selectFields(2, 0x1010); })
        << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("16-bit services to advertise") << Script([] {
        // 3 + 2 + 28 is 33 bytes, past the 31 of a packet.
        uint32_t entries[14]; // 3 + 2 + 14 x 2 bytes
        std::fill(std::begin(entries), std::end(entries), heartRate);
        return start(3) | vireo_setup_ad_set_svcuuids(14, entries, 0, nullptr) | selectFields(0, 0x02);
    }) << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("custom types over 31 bytes") << Script([] {
        // Mask bits pick the custom types in the order they were added: 1 the first, 2 the second,
        // 3 both.
        return start(3) | customType(0xFF, 13) | customType(0x20, 13) | selectCustomFields(2, 3);
    }) << int(VIREO_SETUP_STATUS_TOO_BIG);
    QTest::newRow("custom types in separate packets") << Script([] {
        return start(3) | customType(0xFF, 13) | customType(0x20, 13) | selectCustomFields(2, 1)
            | selectCustomFields(3, 2);
    }) << success;
    QTest::newRow("custom type longer than any packet")
        << Script([] { return start(3) | customType(0xFF, VIREO_SETUP_MAX_CUSTOM_AD_VALUE + 1); })
        << int(VIREO_SETUP_STATUS_TOO_BIG);

    // A pipe on a characteristic of the given length, on the given revision.
    const auto pipeOn = [](uint8_t revision, uint16_t maxLength, uint16_t type) {
        // Captures by value, because the script runs in statuses() after this data function has
        // returned.
        return Script([=] {
            return start(revision) | service(heartRate) | characteristic(0x2A370001, maxLength) | pipe(type);
        });
    };

    // 5: pipe type not on the revision.
    QTest::newRow("RX_ACK_AUTO on revision B") << pipeOn(1, 1, VIREO_SETUP_PIPE_RX_ACK_AUTO)
        << int(VIREO_SETUP_STATUS_PIPE_TYPE);
    QTest::newRow("TX_BROADCAST on revision C") << pipeOn(2, 1, VIREO_SETUP_PIPE_TX_BROADCAST)
        << int(VIREO_SETUP_STATUS_PIPE_TYPE);
    QTest::newRow("RX_ACK_AUTO on revision D") << pipeOn(3, 1, VIREO_SETUP_PIPE_RX_ACK_AUTO) << success;
    QTest::newRow("TX_BROADCAST on revision D") << pipeOn(3, 1, VIREO_SETUP_PIPE_TX_BROADCAST) << success;
    QTest::newRow("RX_ACK on revision B") << pipeOn(1, 1, VIREO_SETUP_PIPE_RX_ACK) << success;

    // 6: a secondary service that nobody includes.
    QTest::newRow("secondary service not included, setup") << Script([] {
        int status = start(3) | service(heartRate) | service(0x180A0001, 2);
        // The add calls all succeed; the check runs at generation, and the status comes back
        // through the pointer.
        generate(1, &status);
        return status;
    }) << int(VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED);
    QTest::newRow("secondary service not included, lock") << Script([] {
        int status = start(3) | service(heartRate) | service(0x180A0001, 2);
        generate(2, &status);
        return status;
    }) << int(VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED);
    QTest::newRow("secondary service included by a later one") << Script([] {
        // A secondary service added before the primary that includes it still counts as included.
        int status = start(3) | service(0x180A0001, 2) | service(heartRate)
            | vireo_setup_add_included_service(0x180A0001);
        generate(1, &status);
        return status;
    }) << success;

    // 7: invalid custom AD type.
    QTest::newRow("custom AD type 0") << Script([] { return start(3) | customType(0x00, 2); })
                                      << int(VIREO_SETUP_STATUS_AD_TYPE);
    QTest::newRow("custom AD type flags") << Script([] { return start(3) | customType(0x01, 2); })
                                          << int(VIREO_SETUP_STATUS_AD_TYPE);
    QTest::newRow("custom AD type complete local name") << Script([] { return start(3) | customType(0x09, 2); })
                                                        << int(VIREO_SETUP_STATUS_AD_TYPE);
    QTest::newRow("custom AD type service data") << Script([] { return start(3) | customType(0x16, 2); })
                                                 << int(VIREO_SETUP_STATUS_AD_TYPE);
    QTest::newRow("custom AD type appearance") << Script([] { return start(3) | customType(0x19, 2); })
                                               << success;
    QTest::newRow("custom AD type manufacturer data") << Script([] { return start(3) | customType(0xFF, 2); })
                                                      << success;

    // 8: pipe on a value over 20 bytes.
    QTest::newRow("pipe on a 21-byte characteristic") << pipeOn(3, 21, VIREO_SETUP_PIPE_TX)
        << int(VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE);
    QTest::newRow("pipe on a 20-byte characteristic") << pipeOn(3, 20, VIREO_SETUP_PIPE_TX) << success;
    QTest::newRow("pipe on a 21-byte descriptor") << Script([] {
        return start(3) | service(heartRate) | characteristic(0x2A370001, 2) | descriptor(clientConfiguration, 21)
            | pipe(128);
    }) << int(VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE);
    // Only the item the pipe sits on counts, here the 2-byte descriptor, not its 100-byte
    // characteristic.
    QTest::newRow("pipe on a short descriptor of a long characteristic") << Script([] {
        return start(3) | service(heartRate) | characteristic(0x2A370001, 100) | descriptor(clientConfiguration, 2)
            | pipe(128);
    }) << success;

    // Includes need revision D.
    QTest::newRow("include on revision B")
        << Script([] { return start(1) | service(heartRate) | vireo_setup_add_included_service(0x180A0001); })
        << int(VIREO_SETUP_STATUS_REVISION);
    QTest::newRow("include on revision C")
        << Script([] { return start(2) | service(heartRate) | vireo_setup_add_included_service(0x180A0001); })
        << int(VIREO_SETUP_STATUS_REVISION);
    QTest::newRow("include on revision D")
        << Script([] { return start(3) | service(heartRate) | vireo_setup_add_included_service(0x180A0001); })
        << success;

    // PPCP: a minimum above the maximum, unless either has no preference.
    const auto ppcp = [](uint16_t minimum, uint16_t maximum) {
        // Captures by value, for the same reason as pipeOn.
        return Script([=] {
            const uint16_t values[4] = {minimum, maximum, 0, 400};
            return start(3) | vireo_setup_gap_set_ppcp(values);
        });
    };
    QTest::newRow("PPCP minimum above maximum") << ppcp(40, 20) << int(VIREO_SETUP_STATUS_INVALID);
    QTest::newRow("PPCP minimum equal to maximum") << ppcp(20, 20) << success;
    QTest::newRow("PPCP maximum without preference") << ppcp(40, 0xFFFF) << success;
    QTest::newRow("PPCP minimum without preference") << ppcp(0xFFFF, 20) << success;
}

void tst_VireoSetup::statuses()
{
    QFETCH(Script, calls);
    QFETCH(int, status);
    QCOMPARE(calls(), status);
}

void tst_VireoSetup::failedCallChangesNothing_data()
{
    QTest::addColumn<Script>("base");
    QTest::addColumn<Script>("failing");

    const Script profile = [] { return fullProfile(); };
    // The base returns 0 only when fillSetup stopped at TOO_BIG, so every row with it begins with
    // the setup at its hard limit.
    const Script full = [] { return start(3) | (fillSetup() == VIREO_SETUP_STATUS_TOO_BIG ? 0 : -1); };
    QTest::newRow("characteristic past the hard limit") << full << Script([] {
        return characteristic(0x2A370001, 512, 512);
    });
    QTest::newRow("short characteristic past the hard limit") << full << Script([] {
        return characteristic(0x2A370001, 1, 1);
    });
    QTest::newRow("device name past the hard limit") << full << Script([] {
        return name("Twenty characters !!"); // 28 bytes of messages
    });
    QTest::newRow("pipe on a long value")
        << Script([] { return fullProfile() | characteristic(0x2A390001, 21); })
        << Script([] { return pipe(VIREO_SETUP_PIPE_TX); });
    QTest::newRow("service on an unknown vendor base") << profile << Script([] { return service(0x00010005); });
    QTest::newRow("invalid custom AD type") << profile << Script([] { return customType(0x09, 2); });
    QTest::newRow("advertising packet too big") << profile << Script([] { return selectFields(2, 0x1FFF); });
    // fullProfile added only one custom type, so bit 2, the second type, names none.
    QTest::newRow("custom type selected but never added") << profile << Script([] { return selectCustomFields(0, 2); });
    QTest::newRow("device name too long") << profile << Script([] {
        return vireo_setup_gap_set_device_name(VIREO_SETUP_MAX_DEVICE_NAME + 1, 0, counting());
    });
    QTest::newRow("key sizes the wrong way round")
        << profile << Script([] { return vireo_setup_sec_set_params(0, 0, 0, 16, 7, 0, 0); });
    QTest::newRow("PPCP minimum above maximum") << profile << Script([] {
        const uint16_t values[4] = {40, 20, 0, 400};
        return vireo_setup_gap_set_ppcp(values);
    });
    // fullProfile has already added services, and vendor bases after a service are refused.
    QTest::newRow("vendor bases after the first service") << profile << Script([] {
        return vireo_setup_assign_vs_uuids(1, vendorBase);
    });
}

void tst_VireoSetup::failedCallChangesNothing()
{
    QFETCH(Script, base);
    QFETCH(Script, failing);

    QCOMPARE(base(), 0);
    const QByteArray before = generate(1);
    const std::vector<uint16_t> usageBefore = usage();
    QVERIFY(!before.isEmpty());
    // A failing call that succeeded would make the comparisons below meaningless.
    QVERIFY(failing() != 0);
    // Stream bytes and usage words must match the snapshot exactly, so a failed call may leave no
    // partial message or count behind.
    QCOMPARE(hex(generate(1)), hex(before));
    QCOMPARE(usage(), usageBefore);
}

// No widgets are used, so a QCoreApplication serves.
QTEST_GUILESS_MAIN(tst_VireoSetup)
#include "tst_vireosetup.moc"
