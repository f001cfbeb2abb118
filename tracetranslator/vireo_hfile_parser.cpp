/*
 * Loads one trace-code header into lookup tables and answers lookups from them. The constructor
 * builds the tables with the caller's descrSize and copies the kind's default text, then calls
 * load. load reads the file line by line: parseLine picks the value and comment text of a #define
 * line, tableFor chooses the identifier or result table, and addElem stores the text. The first
 * refused index or negative value ends loading with isValid false. text and resultText then return
 * a stored entry or a fallback literal.
 */
#include "vireo_hfile_parser.h"

#include "vireo_lookup_table.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const char memoryFailure[] = "Memory allocation failure!";
const char stringTooLong[] = "String Too Long!";
const char unknownTestResult[] = "TRANSLATOR_UNKNOWN_TEST_RESULT";
// resultText refuses result texts longer than this when they are looked up.
const int maxResultLength = 200;

const char *defaultTextOf(int kind)
{
    switch (kind) {
    case vireo_hfile_parser::LogInfo:
        return "TRANSLATOR_UNKNOWN_LOG_INFO";
    case vireo_hfile_parser::LogError:
        return "TRANSLATOR_UNKNOWN_LOG_ERROR";
    default:
        return "TRANSLATOR_UNKNOWN_TEST_ID";
    }
}

// The comment marker must stand alone between blanks; the line feed that
// ends the line does not count as part of the last token.
bool isCommentMarker(const QString &token)
{
    QStringRef bare(&token);
    if (bare.endsWith(QLatin1Char('\n')))
        bare.chop(1);
    // For example, the tokens "//" and "//\n" match, while "//text" does not.
    return bare == QLatin1String("//");
}
} // namespace

vireo_hfile_parser::vireo_hfile_parser(QObject *parent, const char *fileName, int kind,
                                       int descrSize)
    : QObject(parent)
    , m_kind(kind)
{
    m_textTable.reset(new vireo_lookup_table);
    m_textTable->setDescrSize(descrSize);
    // Only the test-code kind has a result table, and resultText checks for its absence.
    if (m_kind == TestCodes) {
        m_resultTable.reset(new vireo_lookup_table);
        m_resultTable->setDescrSize(descrSize);
    }

    const char *defaultText = defaultTextOf(m_kind);
    const size_t size = std::strlen(defaultText) + 1;
    // The nothrow new gives null on failure, which is turned into the same literal the tables
    // throw.
    m_defaultText.reset(new (std::nothrow) char[size]);
    if (!m_defaultText)
        throw memoryFailure;
    std::memcpy(m_defaultText.get(), defaultText, size);

    // Loading runs last, so both tables exist before any addElem call.
    load(fileName);
}

vireo_hfile_parser::~vireo_hfile_parser() = default;

void vireo_hfile_parser::load(const char *fileName)
{
    m_ok = true;
    m_lineCount = 0;
    if (!fileName) {
        m_ok = false;
        return;
    }
    // File names come in the system's 8-bit encoding (QFile::encodeName).
    QFile file(QFile::decodeName(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_ok = false;
        return;
    }

    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        // In text mode a blank line still yields its line feed, so an empty read means an error.
        if (raw.isEmpty())
            break; // read error: nothing more to be had
        ++m_lineCount;
        // Text up to the first NUL byte, as Latin-1.
        const QString line = QString::fromLatin1(raw.constData());

        const QString description = parseLine(line);
        // parseLine clears m_ok for a negative value, ending the load on the current line.
        if (!m_ok)
            break;
        if (description.isEmpty())
            continue;
        // An index at or below one already stored, or above maxIndex, is refused and fails the
        // load, leaving m_lineCount at this line.
        m_ok = tableFor(line)->addElem(description, m_value);
        if (!m_ok)
            break;
    }
}

vireo_lookup_table *vireo_hfile_parser::tableFor(const QString &line) const
{
    if (m_kind == TestCodes
        && line.split(QLatin1Char('_'), Qt::SkipEmptyParts).contains(QLatin1String("RES"))) {
        return m_resultTable.get();
    }
    return m_textTable.get();
}

QString vireo_hfile_parser::parseLine(const QString &line)
{
    const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int define = tokens.indexOf(QStringLiteral("#define"));
    // The name and a value must follow #define, and tokens are split only on blanks.
    if (define < 0 || define + 2 >= tokens.size())
        return QString();

    bool converted = false;
    // Base 0 accepts decimal, 0x hex and leading-zero octal, and a token that does not convert
    // gives 0 with converted false.
    m_value = tokens.at(define + 2).toInt(&converted, 0);
    // This is checked before converted, but a failed conversion gives 0, so it never ends the
    // load.
    if (m_value < 0) {
        m_ok = false;
        return QString();
    }
    if (!converted)
        return QString();
    if (std::none_of(tokens.cbegin(), tokens.cend(), isCommentMarker))
        return QString();

    // Splitting on every "//" keeps only the text up to a second marker, and SkipEmptyParts drops
    // empty pieces.
    const QStringList pieces = line.split(QStringLiteral("//"), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return QString();
    return pieces.at(1);
}

const char *vireo_hfile_parser::text(int code) const
{
    const char *entry = m_textTable->getElem(code);
    // Codes with no entry, including skipped ones below count, fall back to the kind's default
    // text.
    return entry ? entry : m_defaultText.get();
}

const char *vireo_hfile_parser::resultText(int result) const
{
    if (m_kind != TestCodes || !m_resultTable)
        return unknownTestResult;
    const char *entry = m_resultTable->getElem(result);
    if (!entry)
        return unknownTestResult;
    // The check runs on every lookup, so a long result loads but throws when it is read.
    if (std::strlen(entry) > size_t(maxResultLength))
        throw stringTooLong;
    return entry;
}
