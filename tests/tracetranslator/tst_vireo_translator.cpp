/*
 * Qt Test cases for vireo_translator. They load fixture log headers, or headers written into a
 * temporary directory, and compare the text that code2text builds from 3-byte trace codes.
 * fixturePath and writeHeader from headerfiles.h give file names as byte arrays, which data() or
 * arg hand to the char* constructor. The cases cover decoding of every trace type, the built-in
 * test-code resource, the error number and line reported when a header fails to load, the shared
 * 200-byte output buffer, const char* exceptions leaving the constructor and code2text, and the
 * library functions around one global instance.
 */
#include "vireo_translator.h"

#include "headerfiles.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// The exported constructor takes char*; keeps the bytes alive for the call.
char *arg(QByteArray &bytes)
{
    // A default-constructed QByteArray maps to nullptr, which lets a row pass no file name at all.
    return bytes.isNull() ? nullptr : bytes.data();
}

QByteArray translate(vireo_translator &translator, const QByteArray &code)
{
    // The text is copied at once, because code2text returns the one shared buffer that the next
    // call overwrites.
    return QByteArray(translator.code2text(reinterpret_cast<const unsigned char *>(code.constData())));
}
} // namespace

class tst_vireo_translator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decoding_data();
    void decoding();
    void longestBuiltInText();
    void builtInTableByResourcePath();
    void loadErrors_data();
    void loadErrors();
    void partialTranslator();
    void sharedOutputBuffer();
    void longTextsStayInBuffer_data();
    void longTextsStayInBuffer();
    void thrownTexts();
    void libraryInstance();

private:
    // Holds the headers that the tests write; each writeHeader call adds a file here.
    QTemporaryDir m_dir;
    // The fixture paths are kept as members, so data() stays valid for every constructor call in
    // every test.
    QByteArray m_info;
    QByteArray m_error;
};

void tst_vireo_translator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_info = fixturePath("info_codes.h");
    m_error = fixturePath("error_codes.h");
    QVERIFY(QFile::exists(QString::fromLocal8Bit(m_info)));
}

void tst_vireo_translator::decoding_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("text");

    // The top two bits of b0 are 0, which selects a test result: the identifier is ((b0 & 0x3F) <<
    // 8) | b1 = 1 and the result is b2 = 3.
    QTest::newRow("test 1, result 3")
        << QByteArray("\x00\x01\x03", 3)
        << QByteArray("TEST_RES: test_hal_wpi_tl wait for device started event : test SUCCESS ");
    QTest::newRow("test 3, result 3")
        << QByteArray("\x00\x03\x03", 3)
        << QByteArray("TEST_RES: test_hal_wpi_tl test sending/receiving of one message of 1 byte in "
                      "loop_back mode : test SUCCESS ");
    QTest::newRow("tests finished, result 0x0A")
        << QByteArray("\x00\x00\x0a", 3)
        << QByteArray("TEST_RES: tests_finished : test FAILED, an event was received while none were "
                      "expected ");
    // Identifier 9 has no entry in the built-in table, so the identifier default text appears
    // while the result is still looked up.
    QTest::newRow("unknown test") << QByteArray("\x00\x09\x00", 3)
                                  << QByteArray("TEST_RES:TRANSLATOR_UNKNOWN_TEST_ID: test FAILED ");
    // Result 0x0B is past the last result entry, so resultText returns its fallback literal, which
    // has no trailing blank, unlike stored texts.
    QTest::newRow("unknown result") << QByteArray("\x00\x00\x0b", 3)
                                    << QByteArray("TEST_RES: tests_finished :TRANSLATOR_UNKNOWN_TEST_RESULT");
    // 0x3F and 0xFF give identifier (0x3F << 8) | 0xFF = 16383, which has no entry.
    QTest::newRow("identifier from six bits of b0") << QByteArray("\x3f\xff\x03", 3)
                                                    << QByteArray("TEST_RES:TRANSLATOR_UNKNOWN_TEST_ID: test SUCCESS ");
    // b0 = 0x01 gives identifier 0x100 = 256, not 1, so a match with test 0 or 1 here would mean
    // the high bits were lost.
    QTest::newRow("high bits of b0 reach the identifier") << QByteArray("\x01\x00\x03", 3)
                                                          << QByteArray("TEST_RES:TRANSLATOR_UNKNOWN_TEST_ID: test SUCCESS ");
    // Top bits 11 select log information, looked up by b1 = 5 alone, and b2 is printed in hex
    // after the text.
    QTest::newRow("log info without entry") << QByteArray("\xc0\x05\x1f", 3)
                                            << QByteArray("LOG_INFO:TRANSLATOR_UNKNOWN_LOG_INFO:0x1f");
    // The low six bits of 0xFF are ignored for logs, so b1 = 0x10 is the code, and %01x prints a
    // zero b2 as 0x0.
    QTest::newRow("log info") << QByteArray("\xff\x10\x00", 3)
                              << QByteArray("LOG_INFO: pipe opened :0x0");
    QTest::newRow("log error") << QByteArray("\x40\x01\xab", 3) << QByteArray("LOG_ERROR: CRC mismatch :0xab");
    QTest::newRow("log error 0xff") << QByteArray("\x7f\xff\xff", 3)
                                    << QByteArray("LOG_ERROR: transmit buffer full :0xff");
    QTest::newRow("log error without entry") << QByteArray("\x40\x03\x07", 3)
                                             << QByteArray("LOG_ERROR:TRANSLATOR_UNKNOWN_LOG_ERROR:0x7");
    // Top bits 10 have no table, so the category is INVALID__ with the test-identifier default
    // text and b2.
    QTest::newRow("invalid") << QByteArray("\x80\x12\x00", 3)
                             << QByteArray("INVALID__:TRANSLATOR_UNKNOWN_TEST_ID:0x0");
    QTest::newRow("invalid, other bits") << QByteArray("\xbf\x01\x10", 3)
                                         << QByteArray("INVALID__:TRANSLATOR_UNKNOWN_TEST_ID:0x10");
}

// Fixture log headers and the built-in test-code table.
void tst_vireo_translator::decoding()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, text);

    // A null test-code name makes the constructor load the built-in resource header.
    vireo_translator translator(m_info.data(), m_error.data(), nullptr, 0);
    QCOMPARE(translator.getLastError(), 0);
    QCOMPARE(translate(translator, code), text);
}

void tst_vireo_translator::longestBuiltInText()
{
    vireo_translator translator(m_info.data(), m_error.data(), nullptr, 0);
    const QByteArray text = translate(translator, QByteArray("\x00\x04\x07", 3));
    QCOMPARE(text, QByteArray("TEST_RES: test_hal_wpi_tl test set device in setup mode, get device "
                              "version and set interval for general advertising : test FAILED, "
                              "event received from the radio is not the one which was expected "));
    // 196 characters fit within the 199 the output buffer can hold, so nothing is cut.
    QCOMPARE(text.size(), 196);
}

void tst_vireo_translator::builtInTableByResourcePath()
{
    // Naming the resource path explicitly loads the same header that a null name selects.
    QByteArray resource(":/Resources/test_codes.h");
    vireo_translator translator(m_info.data(), m_error.data(), resource.data(), 0);
    QCOMPARE(translator.getLastError(), 0);
    QCOMPARE(translate(translator, QByteArray("\x00\x02\x01", 3)),
             QByteArray("TEST_RES: test_hal_wpi_tl test set radio in test mode, loop_back on : test "
                        "FAILED, not started "));
}

void tst_vireo_translator::loadErrors_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("test");
    QTest::addColumn<int>("lastError");
    QTest::addColumn<int>("line");

    // A default-constructed array, which arg turns into nullptr.
    const QByteArray none;
    QTest::newRow("all loaded") << fixturePath("info_codes.h") << fixturePath("error_codes.h")
                                << none << 0 << 0;
    QTest::newRow("no file names") << none << none << none << 1 << 0;
    QTest::newRow("missing info file") << fixturePath("no_such_file.h") << fixturePath("error_codes.h")
                                       << none << 1 << 0;
    QTest::newRow("negative info code") << fixturePath("info_codes_negative.h")
                                        << fixturePath("error_codes.h") << none << 1 << 4;
    QTest::newRow("no error file") << fixturePath("info_codes.h") << none << none << 2 << 0;
    QTest::newRow("falling error code") << fixturePath("info_codes.h")
                                        << fixturePath("error_codes_falling.h") << none << 2 << 7;
    QTest::newRow("duplicate test code") << fixturePath("info_codes.h") << fixturePath("error_codes.h")
                                         << fixturePath("test_codes_duplicate.h") << 3 << 5;
    // Only nullptr selects the built-in resource; a given name that does not exist is a load
    // failure.
    QTest::newRow("missing test file") << fixturePath("info_codes.h") << fixturePath("error_codes.h")
                                       << fixturePath("no_such_file.h") << 3 << 0;
}

void tst_vireo_translator::loadErrors()
{
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, test);
    QFETCH(int, lastError);
    QFETCH(int, line);

    // The unique_ptr frees the translator when the row ends, whichever checks fail.
    std::unique_ptr<vireo_translator> translator(
        new vireo_translator(arg(info), arg(error), arg(test), 0));
    QCOMPARE(translator->getLastError(), lastError);
    QCOMPARE(translator->getLastProccessedLineNum(), line);

    // Parsers after the failing one do not exist.
    const QByteArray testCode("\x00\x01\x03", 3);
    const QByteArray errorCode("\x40\x01\x00", 3);
    const QByteArray infoCode("\xc0\x01\x00", 3);
    // With lastError 1 the info parser was deleted, so log information falls back to the
    // test-identifier text, not the log-info default.
    if (lastError == 1)
        QCOMPARE(translate(*translator, infoCode), QByteArray("LOG_INFO:TRANSLATOR_UNKNOWN_TEST_ID:0x0"));
    // The error parser is absent when loading stopped at the info header or the error header.
    if (lastError == 1 || lastError == 2)
        QCOMPARE(translate(*translator, errorCode), QByteArray("LOG_ERROR:TRANSLATOR_UNKNOWN_TEST_ID:0x0"));
    // Every failure leaves the test-code parser absent, so both the identifier and the result use
    // their fallback literals.
    if (lastError != 0) {
        QCOMPARE(translate(*translator, testCode),
                 QByteArray("TEST_RES:TRANSLATOR_UNKNOWN_TEST_ID:TRANSLATOR_UNKNOWN_TEST_RESULT"));
    }
}

// Parsers loaded before the failing header keep translating.
void tst_vireo_translator::partialTranslator()
{
    QByteArray falling = fixturePath("error_codes_falling.h");
    // The falling error codes stop loading at the error header, so the info parser survives while
    // the others stay null.
    vireo_translator translator(m_info.data(), falling.data(), nullptr, 0);
    QCOMPARE(translator.getLastError(), 2);
    QCOMPARE(translate(translator, QByteArray("\xc0\x01\x2a", 3)),
             QByteArray("LOG_INFO: radio switched on :0x2a"));
    // Without an error parser, code 0x20 gets the test-identifier text rather than the log-error
    // default.
    QCOMPARE(translate(translator, QByteArray("\x40\x20\x00", 3)),
             QByteArray("LOG_ERROR:TRANSLATOR_UNKNOWN_TEST_ID:0x0"));
}

// One buffer serves every call and every translator.
void tst_vireo_translator::sharedOutputBuffer()
{
    vireo_translator first(m_info.data(), m_error.data(), nullptr, 0);
    vireo_translator second(m_info.data(), m_error.data(), nullptr, 0);
    const unsigned char infoCode[] = {0xc0, 0x01, 0x00};
    const unsigned char errorCode[] = {0x40, 0x01, 0x00};
    // text points at the shared buffer itself, so every later call changes what it reads.
    const char *text = first.code2text(infoCode);
    QCOMPARE(text, "LOG_INFO: radio switched on :0x0");
    QCOMPARE(first.code2text(errorCode), text);
    QCOMPARE(text, "LOG_ERROR: CRC mismatch :0x0");
    // A second translator writes into the same buffer as the first.
    QCOMPARE(second.code2text(infoCode), text);
    QCOMPARE(text, "LOG_INFO: radio switched on :0x0");
}

void tst_vireo_translator::longTextsStayInBuffer_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("descrSize");

    QTest::newRow("test identifier") << QByteArray("\x00\x01\x00", 3) << QByteArray("TEST_RES: ") << 0;
    QTest::newRow("log information") << QByteArray("\xc0\x01\x00", 3) << QByteArray("LOG_INFO: ") << 0;
    QTest::newRow("log error") << QByteArray("\x40\x01\xff", 3) << QByteArray("LOG_ERROR: ") << 0;
    // This result text is a blank, 198 letters and a line feed: 200 characters, which does not
    // exceed maxResultLength, so resultText returns it and snprintf cuts the output.
    QTest::newRow("result of 200 characters") << QByteArray("\x00\x02\x01", 3)
                                              << QByteArray("TEST_RES: short : ") << 0;
    // descrSize 200 pads both texts to 200 characters, so " short" plus blanks already fills the
    // buffer.
    QTest::newRow("padded texts") << QByteArray("\x00\x02\x02", 3) << QByteArray("TEST_RES: short") << 200;
}

// A 300-character description is cut at the end of the 200-byte buffer:
// 199 characters and the terminating NUL.
void tst_vireo_translator::longTextsStayInBuffer()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, prefix);
    QFETCH(int, descrSize);

    // With descrSize 0, each stored text keeps its own length of about 300 characters, which is
    // more than the buffer holds.
    const QByteArray description(300, 'd');
    QByteArray info = writeHeader(m_dir, QStringLiteral("long_info.h"),
                                  "#define INFO_LONG 1 // " + description + "\n");
    QByteArray error = writeHeader(m_dir, QStringLiteral("long_error.h"),
                                   "#define ERROR_LONG 1 // " + description + "\n");
    // Names with a separate RES part go to the result table, and the others go to the identifier
    // table.
    QByteArray test = writeHeader(m_dir, QStringLiteral("long_test.h"),
                                  "#define TEST_CODE_RES_A 0x01 // " + QByteArray(198, 'r') + "\n"
                                  "#define TEST_CODE_RES_B 0x02 // b\n"
                                  "#define TEST_CODE_TEST_LONG 0x0001 // " + description + "\n"
                                  "#define TEST_CODE_TEST_SHORT 0x0002 // short\n");
    vireo_translator translator(info.data(), error.data(), test.data(), descrSize);
    QCOMPARE(translator.getLastError(), 0);

    const char *text = translator.code2text(reinterpret_cast<const unsigned char *>(code.constData()));
    // snprintf writes at most 199 characters and the NUL into the 200-byte buffer.
    QCOMPARE(int(std::strlen(text)), 199);
    QVERIFY2(QByteArray(text).startsWith(prefix), text);
}

// Texts thrown by the loader and the decoder reach the caller unchanged.
void tst_vireo_translator::thrownTexts()
{
    // An information header without entries loads; the error header throws.
    QByteArray noEntries = writeHeader(m_dir, QStringLiteral("no_entries.h"),
                                       "#ifndef INFO_H\n#define INFO_H\n#endif\n");
    try {
        // The info header has no entries, so addElem never runs for it. The first error-header
        // entry throws there, and the constructor deletes the info parser before rethrowing.
        vireo_translator translator(noEntries.data(), m_error.data(), nullptr, 201);
        QFAIL("no exception");
    } catch (const char *text) {
        QCOMPARE(text, "vireo_lookup_table::addElem descrSize Too Long!");
    }

    // A 300-character result loads, because its length is checked only when resultText reads it.
    QByteArray test = writeHeader(m_dir, QStringLiteral("long_result.h"),
                                  "#define TEST_CODE_RES_LONG 0x01 // " + QByteArray(300, 'r') + "\n"
                                  "#define TEST_CODE_TEST_A 0x0001 // a\n");
    vireo_translator translator(m_info.data(), m_error.data(), test.data(), 0);
    QCOMPARE(translator.getLastError(), 0);
    try {
        // Result 1 is the long text, so resultText throws from inside code2text.
        translate(translator, QByteArray("\x00\x01\x01", 3));
        QFAIL("no exception");
    } catch (const char *text) {
        QCOMPARE(text, "String Too Long!");
    }
    // Result 0 has no entry in this header, and the translator still decodes after the earlier
    // throw.
    QCOMPARE(translate(translator, QByteArray("\x00\x01\x00", 3)),
             QByteArray("TEST_RES: a :TRANSLATOR_UNKNOWN_TEST_RESULT"));
}

void tst_vireo_translator::libraryInstance()
{
    const unsigned char code[] = {0x00, 0x01, 0x03};
    // Before any init the global instance is null, so code2text gives nullptr and the error number
    // is -1.
    QVERIFY(!vireo_translator_code2text(code));
    QCOMPARE(vireo_translator_getLastError(), -1);
    // With no instance, terminate deletes a null pointer, which does nothing.
    vireo_translator_terminate();

    QByteArray falling = fixturePath("error_codes_falling.h");
    // init keeps a translator whose load failed, and only its error number shows the failure.
    vireo_translator_init(m_info.data(), falling.data(), nullptr);
    QCOMPARE(vireo_translator_getLastError(), 2);
    vireo_translator_terminate();
    QCOMPARE(vireo_translator_getLastError(), -1);

    // init always passes descrSize 0, and a null test-code name selects the built-in resource.
    vireo_translator_init(m_info.data(), m_error.data(), nullptr);
    QCOMPARE(vireo_translator_getLastError(), 0);
    QCOMPARE(vireo_translator_code2text(code),
             "TEST_RES: test_hal_wpi_tl wait for device started event : test SUCCESS ");
    const unsigned char infoCode[] = {0xc0, 0x05, 0x1f};
    QCOMPARE(vireo_translator_code2text(infoCode), "LOG_INFO:TRANSLATOR_UNKNOWN_LOG_INFO:0x1f");
    vireo_translator_terminate();
    QVERIFY(!vireo_translator_code2text(code));
    // A second terminate again deletes a null pointer.
    vireo_translator_terminate();
}

QTEST_APPLESS_MAIN(tst_vireo_translator)

#include "tst_vireo_translator.moc"
