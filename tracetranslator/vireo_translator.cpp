/*
 * Turns 3-byte trace codes into text using three header parsers, one each for log information, log
 * errors and test codes, and offers C-style functions over one global instance. The constructor
 * loads the parsers in that order and stops at the first that fails, recording 1, 2 or 3 and the
 * line reached. The parsers after the failed one stay null, and code2text then uses fallback
 * texts. code2text picks the trace type from the top two bits of the first byte and formats into
 * one static 200-byte buffer.
 */
#include "vireo_translator.h"

#include "vireo_hfile_parser.h"

#include <cstdio>

namespace {
const char builtInTestCodes[] = ":/Resources/test_codes.h";
const char unknownTestId[] = "TRANSLATOR_UNKNOWN_TEST_ID";
const char unknownTestResult[] = "TRANSLATOR_UNKNOWN_TEST_RESULT";

const char categoryTestResult[] = "TEST_RES";
const char categoryLogInfo[] = "LOG_INFO";
const char categoryLogError[] = "LOG_ERROR";
const char categoryInvalid[] = "INVALID__";

// Shared by every translator: each code2text overwrites it.
char outputBuffer[200];

// vireo_translator_init sets this, and vireo_translator_terminate deletes it and sets it back to
// null.
vireo_translator *libraryInstance = nullptr;

// Creates the parser into slot; on a failed load deletes it again and gives
// back its line count through failedLine.
bool loadParser(vireo_hfile_parser *&slot, const char *fileName, int kind, int descrSize,
                int *failedLine)
{
    // A throw from the parser constructor leaves slot null, so the caller's cleanup deletes only
    // parsers that exist.
    slot = new vireo_hfile_parser(nullptr, fileName, kind, descrSize);
    if (slot->isValid())
        return true;
    *failedLine = slot->lineCount();
    delete slot;
    slot = nullptr;
    return false;
}
} // namespace

vireo_translator::vireo_translator(char *logInfoFile, char *logErrorFile, char *testCodesFile,
                                   int descrSize)
    : m_lastError(0)
    , m_lastProcessedLine(0)
    , m_logInfoParser(nullptr)
    , m_logErrorParser(nullptr)
    , m_testCodesParser(nullptr)
{
    // Only a null name selects the Qt resource header; a name that is given but missing fails as a
    // load error.
    const char *testFile = testCodesFile ? testCodesFile : builtInTestCodes;
    try {
        if (!loadParser(m_logInfoParser, logInfoFile, vireo_hfile_parser::LogInfo, descrSize,
                        &m_lastProcessedLine)) {
            m_lastError = 1;
            return;
        }
        if (!loadParser(m_logErrorParser, logErrorFile, vireo_hfile_parser::LogError, descrSize,
                        &m_lastProcessedLine)) {
            m_lastError = 2;
            return;
        }
        if (!loadParser(m_testCodesParser, testFile, vireo_hfile_parser::TestCodes, descrSize,
                        &m_lastProcessedLine)) {
            m_lastError = 3;
            return;
        }
    } catch (...) {
        // The destructor does not run for an object that was never made.
        delete m_logInfoParser;
        delete m_logErrorParser;
        delete m_testCodesParser;
        throw;
    }
    m_lastError = 0;
}

vireo_translator::~vireo_translator()
{
    delete m_logInfoParser;
    delete m_logErrorParser;
    delete m_testCodesParser;
}

int vireo_translator::getLastError()
{
    return m_lastError;
}

int vireo_translator::getLastProccessedLineNum()
{
    return m_lastProcessedLine;
}

const char *vireo_translator::code2text(const unsigned char *code)
{
    const unsigned int b0 = code[0];
    const unsigned int b1 = code[1];
    const unsigned int b2 = code[2];

    // snprintf cuts a text that does not fit; nothing is written past the buffer.
    switch (b0 >> 6) {
    case 0: {
        // For example, bytes 0x01 and 0x00 give identifier 0x100 = 256.
        const int testId = int(((b0 & 0x3F) << 8) | b1);
        const char *text = m_testCodesParser ? m_testCodesParser->text(testId) : unknownTestId;
        const char *result = m_testCodesParser ? m_testCodesParser->resultText(int(b2))
                                               : unknownTestResult;
        std::snprintf(outputBuffer, sizeof outputBuffer, "%s:%s:%s", categoryTestResult, text,
                      result);
        break;
    }
    case 1: {
        // Log codes use only the second byte, so the low six bits of the first are ignored, and a
        // missing parser yields the test-identifier text.
        const char *text = m_logErrorParser ? m_logErrorParser->text(int(b1)) : unknownTestId;
        // %01x prints hex with no padding: 0 gives 0x0 and 0xab gives 0xab.
        std::snprintf(outputBuffer, sizeof outputBuffer, "%s:%s:0x%01x", categoryLogError, text,
                      b2);
        break;
    }
    case 3: {
        const char *text = m_logInfoParser ? m_logInfoParser->text(int(b1)) : unknownTestId;
        std::snprintf(outputBuffer, sizeof outputBuffer, "%s:%s:0x%01x", categoryLogInfo, text,
                      b2);
        break;
    }
    // Top bits 10 (case 2) have no parser and are reported as INVALID__.
    default:
        std::snprintf(outputBuffer, sizeof outputBuffer, "%s:%s:0x%01x", categoryInvalid,
                      unknownTestId, b2);
        break;
    }
    return outputBuffer;
}

void vireo_translator_init(char *logInfoFile, char *logErrorFile, char *testCodesFile)
{
    // Assigned only once the translator exists: a throw leaves the old value.
    vireo_translator *translator = new vireo_translator(logInfoFile, logErrorFile, testCodesFile, 0);
    libraryInstance = translator;
}

const char *vireo_translator_code2text(const unsigned char *code)
{
    // Returns nullptr before init or after terminate.
    return libraryInstance ? libraryInstance->code2text(code) : nullptr;
}

void vireo_translator_terminate()
{
    delete libraryInstance;
    libraryInstance = nullptr;
}

int vireo_translator_getLastError()
{
    // -1 marks that no instance exists and is distinct from the load results 0 to 3.
    return libraryInstance ? libraryInstance->getLastError() : -1;
}
