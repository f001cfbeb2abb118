/*
 * Tests of the header parser behind the trace translator: each case writes a header into the
 * temporary folder with writeHeader, or names a file that cannot be opened, and builds a parser of
 * one kind (0 log information, 1 log errors, 2 test codes) with a description size. The checks
 * then read back isValid, lineCount, value, text and resultText. In the test-code kind a line goes
 * either to the identifier table or to the result table, and every code without an entry gives the
 * default text of its table. A failing line stops the load but keeps the entries read before it,
 * and texts that are too long are reported by a thrown C string.
 */
#include "vireo_hfile_parser.h"

#include "headerfiles.h"

#include <QtTest>

class tst_vireo_hfile_parser : public QObject
{
    Q_OBJECT

private slots:
    void parseLine_data();
    void parseLine();
    void load();
    void lineEnds();
    void testCodeTables_data();
    void testCodeTables();
    void failedLoads_data();
    void failedLoads();
    void unopenedFiles();
    void descrSizeTooLong();
    void longTexts();
    void defaultTexts_data();
    void defaultTexts();

private:
    // One folder shared by every test function; files are rewritten under the same names from row
    // to row, and opening them WriteOnly empties them first.
    QTemporaryDir m_dir;
};

// Each row gives a line, the text parseLine should return, the value it should leave and the
// validity after it. Rows expecting -1 (tabs, include guard, other or upper-case directive) are
// lines not taken as entries, and only the negative row leaves the parser invalid.
void tst_vireo_hfile_parser::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("hexadecimal") << "#define X 0x10 // hello\n" << " hello\n" << 16 << true;
    QTest::newRow("octal") << "#define X 020 // hello\n" << " hello\n" << 16 << true;
    QTest::newRow("decimal") << "#define X 99 // hello\n" << " hello\n" << 99 << true;
    QTest::newRow("no comment") << "#define X 5\n" << "" << 5 << true;
    QTest::newRow("empty comment") << "#define X 5 //\n" << "\n" << 5 << true;
    QTest::newRow("marker without blank after") << "#define X 5 //hello\n" << "" << 5 << true;
    // A marker glued to the value leaves value 0 and no text, the same result as a value that is
    // not a number.
    QTest::newRow("marker without blank before") << "#define X 5// text\n" << "" << 0 << true;
    QTest::newRow("tabs") << "#define\tX\t5\t//\thello\n" << "" << -1 << true;
    QTest::newRow("negative") << "#define X -1 // a\n" << "" << -1 << false;
    QTest::newRow("not a number") << "#define X abc // a\n" << "" << 0 << true;
    QTest::newRow("include guard") << "#define TEST_CODES_H\n" << "" << -1 << true;
    QTest::newRow("other directive") << "#undef X 5 // a\n" << "" << -1 << true;
    QTest::newRow("upper case directive") << "#DEFINE X 5 // a\n" << "" << -1 << true;
    QTest::newRow("second marker ends the text") << "#define X 7 // first // second\n" << " first "
                                                 << 7 << true;
    QTest::newRow("extra blanks") << "   #define   X   7   //  spaced  out\n" << "  spaced  out\n"
                                  << 7 << true;
    // Block comments are not recognised: the define inside one is read, and its text runs to the
    // line end with the closing marker included.
    QTest::newRow("inside a block comment") << "/* #define X 9 // in comment */\n"
                                            << " in comment */\n" << 9 << true;
    QTest::newRow("value ends the line") << "#define X 12\n" << "" << 12 << true;
    // parseLine keeps the carriage return; only the load drops it, as lineEnds shows.
    QTest::newRow("carriage return kept") << "#define X 3 // cr\r\n" << " cr\r\n" << 3 << true;
    QTest::newRow("largest int") << "#define X 0x7FFFFFFF // huge\n" << " huge\n" << INT_MAX << true;
    // A value past int leaves 0 and no text, yet the parser stays valid.
    QTest::newRow("beyond int") << "#define X 0x100000000 // huge\n" << "" << 0 << true;
}

// An empty file gives a parser in a known state (valid, value -1), so the one parseLine call alone
// decides the value and validity checked after it.
void tst_vireo_hfile_parser::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QString, description);
    QFETCH(int, value);
    QFETCH(bool, ok);

    const QByteArray empty = writeHeader(m_dir, QStringLiteral("empty.h"), QByteArray());
    vireo_hfile_parser parser(nullptr, empty.constData(), vireo_hfile_parser::LogInfo, 0);
    QVERIFY(parser.isValid());
    QCOMPARE(parser.value(), -1);
    QCOMPARE(parser.parseLine(line), description);
    QCOMPARE(parser.value(), value);
    QCOMPARE(parser.isValid(), ok);
}

// Entries land at their value; skipped and higher codes give the default text.
void tst_vireo_hfile_parser::load()
{
    // LOAD_H has no value and is not stored, but C's octal 020 is 16 again, the same as B, so the
    // load fails; lineCount still counts all five lines read.
    const QByteArray path = writeHeader(m_dir, QStringLiteral("load.h"),
                                        "#ifndef LOAD_H\n"
                                        "#define LOAD_H\n"
                                        "#define A 5 // five\n"
                                        "#define B 0x10 // sixteen\n"
                                        "#define C 020 // not stored, 16 again\n");
    vireo_hfile_parser parser(nullptr, path.constData(), vireo_hfile_parser::LogError, 0);
    QVERIFY(!parser.isValid());
    QCOMPARE(parser.lineCount(), 5);

    // Stored texts are the comment with a blank at each end. Codes in the gaps (0 to 4, 6 to 15,
    // 18 to 1999), past the highest code (2001) and -1 all give the log-error default.
    const QByteArray good = writeHeader(m_dir, QStringLiteral("good.h"),
                                        "#define A 5 // five\n"
                                        "#define B 0x10 // sixteen\n"
                                        "#define C 021 // seventeen\n"
                                        "#define D 2000 // far\n");
    vireo_hfile_parser loaded(nullptr, good.constData(), vireo_hfile_parser::LogError, 0);
    QVERIFY(loaded.isValid());
    QCOMPARE(loaded.lineCount(), 4);
    QCOMPARE(loaded.text(5), " five ");
    QCOMPARE(loaded.text(16), " sixteen ");
    QCOMPARE(loaded.text(17), " seventeen ");
    QCOMPARE(loaded.text(2000), " far ");
    for (int code : {0, 4, 6, 15, 18, 1999, 2001, -1})
        QCOMPARE(loaded.text(code), "TRANSLATOR_UNKNOWN_LOG_ERROR");

    // A file name in the system's 8-bit encoding, outside ASCII.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Spuren \u00fc\u00e9")));
    // writeHeader hands back the path through QFile::encodeName, so the parser gets the local
    // 8-bit bytes; an empty result means the write failed.
    const QByteArray foreign = writeHeader(m_dir, QStringLiteral("Spuren \u00fc\u00e9/codes.h"), "#define A 5 // five\n");
    QVERIFY(!foreign.isEmpty());
    vireo_hfile_parser named(nullptr, foreign.constData(), vireo_hfile_parser::LogError, 0);
    QVERIFY(named.isValid());
    QCOMPARE(named.text(5), " five ");
}

// Carriage returns before the line feed go; the text stops at a NUL byte; a
// last line without a line feed loses its last character.
void tst_vireo_hfile_parser::lineEnds()
{
    // The NUL sits inside the second line, so there are still three lines and " hidden" goes with
    // that line. Both the line cut by the NUL and the last line lose one character: "cut here"
    // becomes " cut her ".
    QByteArray content("#define A 1 // dos line\r\n"
                       "#define B 2 // cut here");
    content += '\0';
    content += " hidden\n"
               "#define C 3 // last line";
    const QByteArray path = writeHeader(m_dir, QStringLiteral("ends.h"), content);
    vireo_hfile_parser parser(nullptr, path.constData(), vireo_hfile_parser::LogInfo, 0);
    QVERIFY(parser.isValid());
    QCOMPARE(parser.lineCount(), 3);
    QCOMPARE(parser.text(1), " dos line ");
    QCOMPARE(parser.text(2), " cut her ");
    QCOMPARE(parser.text(3), " last lin ");
}

// Going by these rows, a line counts as a result when it holds "_RES_" in upper case anywhere,
// comment included; "RES_OK" without the leading underscore and "_res_" count as identifiers.
void tst_vireo_hfile_parser::testCodeTables_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isResult");

    QTest::newRow("result") << QByteArray("#define TEST_CODE_RES_OK 0x03 // entry\n") << true;
    QTest::newRow("identifier") << QByteArray("#define TEST_CODE_TESTS_FINISHED 0x03 // entry\n")
                                << false;
    QTest::newRow("RES first") << QByteArray("#define RES_OK 0x03 // entry\n") << false;
    QTest::newRow("RES in lower case") << QByteArray("#define TEST_res_OK 0x03 // entry\n") << false;
    QTest::newRow("RES in the text") << QByteArray("#define TEST_ID 0x03 // a _RES_ entry\n") << true;
}

// Code 3 is found only in the table the line went to. The other table gives its default text,
// which never starts with a blank, while stored texts always do.
void tst_vireo_hfile_parser::testCodeTables()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isResult);

    const QByteArray path = writeHeader(m_dir, QStringLiteral("tables.h"), line);
    vireo_hfile_parser parser(nullptr, path.constData(), vireo_hfile_parser::TestCodes, 0);
    QVERIFY(parser.isValid());
    const QByteArray text = parser.text(3);
    const QByteArray result = parser.resultText(3);
    QCOMPARE(text.startsWith(" "), !isResult);
    QCOMPARE(result.startsWith(" "), isResult);
    QCOMPARE(isResult ? text : result,
             QByteArray(isResult ? "TRANSLATOR_UNKNOWN_TEST_ID" : "TRANSLATOR_UNKNOWN_TEST_RESULT"));
}

// lineCount is the number of lines read up to and including the failing one, blank lines counted;
// keptText is the text of code 1, read before any failure.
void tst_vireo_hfile_parser::failedLoads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QByteArray>("keptText");

    QTest::newRow("negative value") << QByteArray("#define A 1 // one\n\n#define B -4 // b\n#define C 9 // c\n")
                                    << 0 << false << 3 << QByteArray(" one ");
    QTest::newRow("negative value without comment") << QByteArray("#define A 1 // one\n#define B -4\n")
                                                    << 0 << false << 2 << QByteArray(" one ");
    QTest::newRow("same value twice") << QByteArray("#define A 1 // one\n#define B 1 // b\n")
                                      << 1 << false << 2 << QByteArray(" one ");
    QTest::newRow("falling value") << QByteArray("#define A 1 // one\n#define B 8 // b\n#define C 2 // c\n")
                                   << 1 << false << 3 << QByteArray(" one ");
    // Results and identifiers are separate tables, so the same value in each is accepted, and
    // text(1) gives the identifier's " a ".
    QTest::newRow("same value in both test tables")
        << QByteArray("#define TEST_CODE_RES_OK 1 // one\n#define TEST_CODE_TEST_A 1 // a\n")
        << 2 << true << 2 << QByteArray(" a ");
    QTest::newRow("same value twice in the result table")
        << QByteArray("#define TEST_CODE_TEST_A 1 // one\n#define TEST_CODE_RES_OK 1 // a\n"
                      "#define TEST_CODE_RES_FAIL 1 // b\n")
        << 2 << false << 3 << QByteArray(" one ");
    QTest::newRow("huge value") << QByteArray("#define A 1 // one\n#define B 0x7FFFFFFF // b\n")
                                << 0 << false << 2 << QByteArray(" one ");
    // For test codes, 16383 is accepted and 16384 refused.
    QTest::newRow("just beyond a 3-byte code") << QByteArray("#define A 1 // one\n#define B 16384 // b\n")
                                               << 2 << false << 2 << QByteArray(" one ");
    QTest::newRow("highest test identifier") << QByteArray("#define A 1 // one\n#define B 16383 // b\n")
                                             << 2 << true << 2 << QByteArray(" one ");
    // Without a comment the huge value is not stored and the load passes, whereas a negative value
    // fails with or without a comment.
    QTest::newRow("huge value without comment") << QByteArray("#define A 1 // one\n#define B 0x7FFFFFFF\n")
                                                << 0 << true << 2 << QByteArray(" one ");
}

// The load stops at the failing line; entries before it stay.
void tst_vireo_hfile_parser::failedLoads()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(int, lineCount);
    QFETCH(QByteArray, keptText);

    const QByteArray path = writeHeader(m_dir, QStringLiteral("failed.h"), content);
    vireo_hfile_parser parser(nullptr, path.constData(), kind, 0);
    QCOMPARE(parser.isValid(), ok);
    QCOMPARE(parser.lineCount(), lineCount);
    QCOMPARE(QByteArray(parser.text(1)), keptText);
}

// A null name, a missing file and a folder each give an invalid parser with no lines, and both
// tables give their defaults.
void tst_vireo_hfile_parser::unopenedFiles()
{
    const QByteArray missing = QFile::encodeName(m_dir.filePath(QStringLiteral("missing.h")));
    const QByteArray folder = QFile::encodeName(m_dir.path());
    for (const char *name : {static_cast<const char *>(nullptr), missing.constData(),
                             folder.constData()}) {
        vireo_hfile_parser parser(nullptr, name, vireo_hfile_parser::TestCodes, 0);
        QVERIFY(!parser.isValid());
        QCOMPARE(parser.lineCount(), 0);
        QCOMPARE(parser.text(0), "TRANSLATOR_UNKNOWN_TEST_ID");
        QCOMPARE(parser.resultText(0), "TRANSLATOR_UNKNOWN_TEST_RESULT");
    }
}

// descrSize above 200 fails at the first entry only.
void tst_vireo_hfile_parser::descrSizeTooLong()
{
    // None of these lines has a comment, so nothing is stored and the size of 201 is never
    // checked; all four lines are read and the parser stays valid.
    const QByteArray noEntry = writeHeader(m_dir, QStringLiteral("noentry.h"),
                                           "#ifndef A_H\n#define A_H\n#define X 1\n#endif\n");
    vireo_hfile_parser quiet(nullptr, noEntry.constData(), vireo_hfile_parser::LogInfo, 201);
    QVERIFY(quiet.isValid());
    QCOMPARE(quiet.lineCount(), 4);

    const QByteArray entry = writeHeader(m_dir, QStringLiteral("entry.h"),
                                         "#define A_H\n#define X 1 // x\n");
    // The line with X has a comment, so building the parser throws the lookup table's C string.
    try {
        vireo_hfile_parser parser(nullptr, entry.constData(), vireo_hfile_parser::TestCodes, 201);
        QFAIL("no exception");
    } catch (const char *text) {
        QCOMPARE(text, "vireo_lookup_table::addElem descrSize Too Long!");
    }
}

// Result texts are limited to 200 characters, identifier and log texts are not.
void tst_vireo_hfile_parser::longTexts()
{
    // 198 and 199 characters become 200 and 201 once a blank is added at each end. The identifier
    // text of 300 characters, 302 stored, is not limited.
    const QByteArray text300(300, 'i');
    const QByteArray result200(198, 'r'); // stored with a blank at either end
    const QByteArray result201(199, 's');
    const QByteArray path = writeHeader(m_dir, QStringLiteral("long.h"),
                                        "#define TEST_CODE_RES_A 1 // " + result200 + "\n"
                                        "#define TEST_CODE_RES_B 2 // " + result201 + "\n"
                                        "#define TEST_CODE_TEST_A 1 // " + text300 + "\n");
    vireo_hfile_parser parser(nullptr, path.constData(), vireo_hfile_parser::TestCodes, 0);
    QVERIFY(parser.isValid());
    QCOMPARE(QByteArray(parser.text(1)), " " + text300 + " ");
    QCOMPARE(QByteArray(parser.resultText(1)), " " + result200 + " ");
    // The over-long result does not stop the load; the throw comes only when its text is read.
    try {
        parser.resultText(2);
        QFAIL("no exception");
    } catch (const char *text) {
        QCOMPARE(text, "String Too Long!");
    }
}

// The kind numbers are the same values as LogInfo, LogError and TestCodes used elsewhere, and each
// kind has its own default for unknown codes.
void tst_vireo_hfile_parser::defaultTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("defaultText");

    QTest::newRow("log information") << 0 << QByteArray("TRANSLATOR_UNKNOWN_LOG_INFO");
    QTest::newRow("log errors") << 1 << QByteArray("TRANSLATOR_UNKNOWN_LOG_ERROR");
    QTest::newRow("test codes") << 2 << QByteArray("TRANSLATOR_UNKNOWN_TEST_ID");
}

// A header with code 5 only: every other code gives the default text of the kind.
void tst_vireo_hfile_parser::defaultTexts()
{
    // resultText gives the test-result default for every kind, even for code 5, since "A" holds no
    // "_RES_" and so is never stored as a result.
    QFETCH(int, kind);
    QFETCH(QByteArray, defaultText);

    const QByteArray path = writeHeader(m_dir, QStringLiteral("five.h"), "#define A 5 // five\n");
    vireo_hfile_parser parser(nullptr, path.constData(), kind, 0);
    QVERIFY(parser.isValid());
    QCOMPARE(parser.text(5), " five ");
    for (int code : {0, 1, 2, 3, 4, 6, 255, -1})
        QCOMPARE(QByteArray(parser.text(code)), defaultText);
    for (int result : {0, 5, 6})
        QCOMPARE(parser.resultText(result), "TRANSLATOR_UNKNOWN_TEST_RESULT");
}

QTEST_APPLESS_MAIN(tst_vireo_hfile_parser)

#include "tst_vireo_hfile_parser.moc"
