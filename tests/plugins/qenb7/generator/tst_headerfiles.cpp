// services.h and services_lock.h: the command byte map, the header of a
// profile without pipes (golden file), the connection parameters, the pipe
// mapping and declarations of each code generation version, the order of
// defines and declarations, and a lock header that differs from the setup
// header only in its messages.

#include "generatortestsupport.h"

using namespace generatortest;

namespace {

// Builds a message whose first byte is length minus one and whose remaining bytes count up from 1.
// For 25 that gives 0x18 followed by 0x01 to 0x18, which is the text spelled out in
// commandByteMap_data. A length of 1 gives the single byte 0x00.
QList<uchar> message(int length)
{
    QList<uchar> bytes = {uchar(length - 1)};
    for (int i = 1; i < length; ++i)
        bytes << uchar(i);
    return bytes;
}

// The header of the current profile written from these commands.
QString header(const QByteArray &commands, int codeGenVersion, bool *written = nullptr)
{
    // Uses the profile and device-settings singletons as they stand at call time, so a test can
    // change a setting and call header() again to see the effect.
    AttributeServer *profile = AttributeServer::instance();
    CodeGenerator generator(profile->usedVendorBases());
    // QTemporaryDir removes its folder when this function returns, so the file must be read back
    // before the return, as the last line does.
    QTemporaryDir folder;
    const QString fileName = folder.filePath("services.h");
    const bool ok = generator.writeHeaderFile(fileName, reinterpret_cast<const uchar *>(commands.constData()),
                                              commands.size(), profile, DeviceSettings::instance(), codeGenVersion);
    // The text is read back even when writing failed, so callers that care about success pass the
    // flag and check it separately.
    if (written)
        *written = ok;
    return QString::fromLatin1(fileIn(folder.path(), "services.h"));
}

// The explicit length of 9 keeps the embedded zero bytes; the pointer-only QByteArray constructor
// would stop at the first zero.
const QByteArray headerMessage("\x08\x01\x00\x00\x12\x67\x01\x03\x01", 9);

} // namespace

// Test class for the generated services.h and services_lock.h; cleanup resets the shared model
// after each run, so every test builds its profile from scratch through the singletons.
class tst_HeaderFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void commandByteMap_data();
    void commandByteMap();
    void profileWithoutPipes();
    void connectionParameters();
    void versions_data();
    void versions();
    void declarations_data();
    void declarations();
    void definesByNumberDeclarationsInProfileOrder();
    void lockHeaderDiffersOnlyInMessages();
    void unwritableFile();
};

// Qt calls this after every test function and after every data row, so profile and settings
// changes made by one row do not reach the next.
void tst_HeaderFiles::cleanup()
{
    resetModel();
}

void tst_HeaderFiles::commandByteMap_data()
{
    // Each row pairs a list of message lengths with the exact macro text expected; every line ends
    // in a backslash-newline continuation, so the map can sit inside a define.
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QString>("map");

    // open and close form the wrapper put around each message: an entry starting with 0x00 and an
    // inner brace block whose bytes are indented by 12 spaces.
    const QString open = "{\\\n    {0x00,\\\n        {\\\n            ";
    const QString close = "\\\n        },\\\n    },\\\n";
    // These are the bytes of message(20): 0x13 and then 0x01 to 0x13. Exactly 20 bytes fit on one
    // line, so no extra continuation line follows.
    const QString twenty = "0x13,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0a,0x0b,0x0c,0x0d,0x0e,0x0f,0x10,"
                           "0x11,0x12,0x13,";
    // With no messages, only the outer braces and one continuation remain.
    QTest::newRow("no message") << QList<int>{} << "{\\\n}";
    QTest::newRow("exactly 20 bytes: one line") << QList<int>{20} << open + twenty + close + "}";
    // At 25 bytes, the line breaks after the 20th byte and the remaining five go on a new line
    // with the same 12-space indent.
    QTest::newRow("25 bytes: 20 and 5") << QList<int>{25}
                                        << open
                                               + "0x18,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0a,0x0b,0x0c,"
                                                 "0x0d,0x0e,0x0f,0x10,0x11,0x12,0x13,\\\n"
                                                 "            0x14,0x15,0x16,0x17,0x18,"
                                               + close + "}";
    // At 40 bytes there are two full lines of 20 and no empty third line.
    QTest::newRow("40 bytes: two full lines") << QList<int>{40}
                                              << open
                                                     + "0x27,0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08,0x09,0x0a,0x0b,"
                                                       "0x0c,0x0d,0x0e,0x0f,0x10,0x11,0x12,0x13,\\\n"
                                                       "            0x14,0x15,0x16,0x17,0x18,0x19,0x1a,0x1b,0x1c,"
                                                       "0x1d,0x1e,0x1f,0x20,0x21,0x22,0x23,0x24,0x25,0x26,0x27,"
                                                     + close + "}";
    // message(2) is {0x01, 0x01} and message(1) is {0x00}; the second entry follows the first with
    // a 4-space indent inside the same outer braces.
    QTest::newRow("two messages") << QList<int>{2, 1}
                                  << open + "0x01,0x01," + close
                                         + "    {0x00,\\\n        {\\\n            0x00,\\\n        },\\\n    },\\\n}";
}

void tst_HeaderFiles::commandByteMap()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QString, map);

    QList<QList<uchar>> messages;
    for (int length : lengths)
        messages << message(length);
    // commandByteMap is static and works on the message list alone, with no profile needed.
    QCOMPARE(CodeGenerator::commandByteMap(messages), map);
}

void tst_HeaderFiles::profileWithoutPipes()
{
    // A fresh profile has no pipes, which is the case the golden file captures.
    newProfile();
    bool written = false;
    // Version 0 is the array form that writes the mapping table; the golden file holds that form.
    QString text = header(headerMessage, 0, &written);
    QVERIFY(written);
    // The golden file is the same for every release.
    text.replace("Corvo Studio " + CodeGenerator::versionText(), "Corvo Studio <release> ");
    QCOMPARE(text, QString::fromLatin1(modeltest::goldenFile("services-without-pipes.h")));

    // The define form maps nothing at all.
    const QString defineForm = header(headerMessage, 1);
    // With no pipes, none of the mapping macro, the pipe count or the update declaration may
    // appear.
    QVERIFY(!defineForm.contains("MAPPING"));
    QVERIFY(!defineForm.contains("NUMBER_OF_PIPES"));
    QVERIFY(!defineForm.contains("services_update_pipes"));
}

void tst_HeaderFiles::connectionParameters()
{
    newProfile();
    // The header is regenerated after these fields change, and header() reads the singleton each
    // time, so the new values reach the second text.
    DeviceSettings *gap = DeviceSettings::instance();
    QString text = header(headerMessage, 1);
    // The defaults are 0xffff for both intervals and for the timeout and 0 for latency; the two
    // spaces after MIN_CONN_INT are part of the expected text.
    QVERIFY(text.contains("\n#define GAP_PPCP_MAX_CONN_INT 0xffff /**< Maximum connection interval as a multiple of "
                          "1.25 msec , 0xFFFF means no specific value requested */\n"
                          "#define GAP_PPCP_MIN_CONN_INT  0xffff /**< Minimum connection interval as a multiple of "
                          "1.25 msec , 0xFFFF means no specific maximum*/\n"
                          "#define GAP_PPCP_SLAVE_LATENCY 0\n"
                          "#define GAP_PPCP_CONN_TIMEOUT 0xffff /** Connection Supervision timeout multiplier as a "
                          "multiple of 10msec, 0xFFFF means no specific value requested */\n"));

    // Worked values: 6 is written as 0x6, 0xC80 (3200) as 0xc80 and 0x190 (400) as 0x190, so hex
    // is lowercase and unpadded, while the slave latency of 12 stays decimal.
    gap->minimumConnectionInterval = 6;
    gap->maximumConnectionInterval = 0xC80;
    gap->slaveLatency = 12;
    gap->timeoutMultiplier = 0x190;
    text = header(headerMessage, 1);
    QVERIFY(text.contains("#define GAP_PPCP_MAX_CONN_INT 0xc80 /**<"));
    QVERIFY(text.contains("#define GAP_PPCP_MIN_CONN_INT  0x6 /**<"));
    QVERIFY(text.contains("#define GAP_PPCP_SLAVE_LATENCY 12\n"));
    QVERIFY(text.contains("#define GAP_PPCP_CONN_TIMEOUT 0x190 /**"));
}

void tst_HeaderFiles::versions_data()
{
    // arrayForm says whether the mapping is a static array or a define; declarations says whether
    // function prototypes are written. Version 3 expects the same as version 1.
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("arrayForm");
    QTest::addColumn<bool>("declarations");

    QTest::newRow("0: array, declarations") << 0 << true << true;
    QTest::newRow("1: define, no declarations") << 1 << false << false;
    QTest::newRow("2: define, declarations") << 2 << false << true;
    QTest::newRow("3: as 1") << 3 << false << false;
}

void tst_HeaderFiles::versions()
{
    QFETCH(int, version);
    QFETCH(bool, arrayForm);
    QFETCH(bool, declarations);

    // By the checks below, the remote fixture gives 9 pipes: the first two are RX and RX_REQ and
    // the last is RX_ACK_AUTO.
    buildRemoteFixture();
    const QString text = header(headerMessage, version);

    // In the array form the struct is typedef'd and the array is sized by NUMBER_OF_PIPES.
    const QString array = "typedef struct\n{\n  wpi_pipe_store_t  location;\n  wpi_pipe_type_t   pipe_type;\n"
                          "} services_pipe_type_mapping_t;\n\n"
                          "static services_pipe_type_mapping_t services_pipe_type_mapping[NUMBER_OF_PIPES] =\n{\n"
                          "  {WPI_STORE_REMOTE, WPI_RX},\n  {WPI_STORE_REMOTE, WPI_RX_REQ},\n";
    // In the define form each entry is followed by three spaces and a continuation backslash.
    const QString define = "#define SERVICES_PIPE_TYPE_MAPPING_CONTENT {\\\n  {WPI_STORE_REMOTE, WPI_RX},   \\\n"
                           "  {WPI_STORE_REMOTE, WPI_RX_REQ},   \\\n";
    QCOMPARE(text.contains(array), arrayForm);
    QCOMPARE(text.contains(define), !arrayForm);
    // The last entry closes the array with "};" or the define with a brace and no semicolon, and
    // NUMBER_OF_PIPES is written in both forms.
    QVERIFY(text.contains("  {WPI_STORE_REMOTE, WPI_RX_ACK_AUTO}" + QString(arrayForm ? ",\n};\n" : ",   \\\n}\n")));
    QVERIFY(text.contains("#define NUMBER_OF_PIPES 9\n\n"));

    // When present, the declarations sit between the closing comment block and NB_SETUP_MESSAGES.
    // When absent, that comment block runs straight into the messages define, which the branch
    // below checks.
    QCOMPARE(text.contains(" */\nvoid services_open_rx_battery_service_battery_level(void);\n\n"), declarations);
    QCOMPARE(text.contains("void services_update_pipes(void);\n\n#define NB_SETUP_MESSAGES 1\n"), declarations);
    if (!declarations)
        QVERIFY(text.contains(" */\n\n#define NB_SETUP_MESSAGES 1\n"));
}

void tst_HeaderFiles::declarations_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("golden");

    // Each row builds a fixture and names the golden file that holds its expected prototypes.
    QTest::newRow("local: set, send, acknowledge") << Builder(buildLocalFixture) << "declarations-local.txt";
    QTest::newRow("remote: read, open, close, acknowledge, send") << Builder(buildRemoteFixture)
                                                                  << "declarations-remote.txt";
}

void tst_HeaderFiles::declarations()
{
    QFETCH(Builder, build);
    QFETCH(QString, golden);

    build();
    // functionPrototypes reads the profile directly, without writing a file.
    const QString text = CodeGenerator::functionPrototypes(AttributeServer::instance());
    QCOMPARE(text, QString::fromLatin1(modeltest::goldenFile(golden)));
}

void tst_HeaderFiles::definesByNumberDeclarationsInProfileOrder()
{
    // The remote vendor service stands first in the profile, its pipes are
    // numbered after the local ones.
    AttributeServer *profile = newProfile();
    // The device-name pipe is switched on, so it takes number 1 ahead of every service pipe.
    DeviceSettings::instance()->setLocalPipeOnDeviceName(true);
    ServiceInstance *local = addService(profile, "Local", uuid("1900"), true);
    withValue(addCharacteristic(local, "Out", uuid("2B00"), G::Notify), 1, "");
    ServiceInstance *remote = addService(profile, "Remote", uuid("0001", addVendorBase()), false);
    withValue(addCharacteristic(remote, "In", uuid("2B01"), G::Read), 1, "");
    // numberPipes has to run once the profile is complete, so that the defines below carry the
    // final numbers.
    profile->numberPipes();
    QCOMPARE(profile->serviceAt(0), remote);

    const QString text = header(headerMessage, 0);
    // The defines run in pipe-number order 1, 2, 3, although the remote service stands first in
    // the profile.
    QVERIFY(text.contains("#include \"wpi.h\"\n#define PIPE_GAP_DEVICE_NAME_SET 1\n#define PIPE_LOCAL_OUT_TX 2\n"
                          "#define PIPE_REMOTE_IN_RX_REQ 3\n\n#define NUMBER_OF_PIPES 3\n"));
    QVERIFY(text.contains("  {WPI_STORE_LOCAL, WPI_SET},\n  {WPI_STORE_LOCAL, WPI_TX},\n"
                          "  {WPI_STORE_REMOTE, WPI_RX_REQ},\n};\n"));
    // The declarations instead follow profile order: device name, then the remote read, then the
    // local send. indexOf returns -1 when a declaration is missing, so deviceName > 0 also proves
    // it is present.
    const int deviceName = text.indexOf("void services_set_gap_device_name(void *src, int size);");
    const int read = text.indexOf("void services_read_remote_in(void);");
    const int send = text.indexOf("bool services_send_local_out(uint8_t src, bool is_freshest_sample);");
    QVERIFY(deviceName > 0);
    QVERIFY(read > deviceName);
    QVERIFY(send > read);
}

void tst_HeaderFiles::lockHeaderDiffersOnlyInMessages()
{
    buildLocalFixture();
    QTemporaryDir folder;
    RecordingReporter reporter;
    // A return of 0 is expected, with both services.h and services_lock.h written into the folder.
    QCOMPARE(generateInto(folder.path()), 0);

    const QByteArray setup = fileIn(folder.path(), "services.h");
    const QByteArray lock = fileIn(folder.path(), "services_lock.h");
    const QByteArray messages = "#define NB_SETUP_MESSAGES ";
    QVERIFY(setup.indexOf(messages) > 0);
    // Everything before the first NB_SETUP_MESSAGES define must match byte for byte between the
    // two headers.
    QCOMPARE(lock.left(lock.indexOf(messages)), setup.left(setup.indexOf(messages)));
    // The lock header holds 3 messages and the setup header a different count, while both end with
    // the same closing block.
    QVERIFY(lock.contains("#define NB_SETUP_MESSAGES 3\n#define SETUP_MESSAGES_CONTENT {\\\n"));
    QVERIFY(!setup.contains("#define NB_SETUP_MESSAGES 3\n"));
    QVERIFY(setup.endsWith("    },\\\n}\n\n#endif\n"));
    QVERIFY(lock.endsWith("    },\\\n}\n\n#endif\n"));
    // The setup header has no carriage returns, so it is written with bare newlines.
    QVERIFY(!setup.contains('\r'));
}

void tst_HeaderFiles::unwritableFile()
{
    newProfile();
    // The generator is given no vendor bases; the write fails before any content matters.
    CodeGenerator generator({});
    RecordingReporter reporter;
    QTemporaryDir folder;
    // The subfolder "missing" is never created, so opening the file fails.
    const QString fileName = folder.filePath("missing/services.h");

    QVERIFY(!generator.writeHeaderFile(fileName, reinterpret_cast<const uchar *>(headerMessage.constData()),
                                       headerMessage.size(), AttributeServer::instance(), DeviceSettings::instance(),
                                       0));
    // The reporter receives the short message, while the generator's log carries the file name and
    // the reason.
    QCOMPARE(reporter.messages(), QStringList{"Could not open file"});
    QVERIFY(generator.logText().startsWith("Could not open file " + fileName + " due to: \n"));
    QVERIFY(generator.logText().endsWith("\n"));
    // A failed open leaves no file behind.
    QVERIFY(!QFile::exists(fileName));
}

QTEST_GUILESS_MAIN(tst_HeaderFiles)
#include "tst_headerfiles.moc"
