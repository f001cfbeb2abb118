#pragma once

#include "vireo_translator_global.h"

class vireo_hfile_parser;

// Turns 3-byte trace codes of the BLE chip into text, from three C headers of
// codes: log information, log errors and test codes.
//
// The layout of this class is part of the library's interface: callers
// allocate it themselves. Thrown values are plain text literals (const char*):
// "Memory allocation failure!", "vireo_lookup_table::addElem descrSize Too
// Long!" (both from the constructor) and "String Too Long!" (from code2text).
class VIREO_TRANSLATOR_EXPORT vireo_translator
{
public:
    // A null testCodesFile selects the built-in ":/Resources/test_codes.h".
    // descrSize is the minimum length of every stored text (at most 200).
    vireo_translator(char *logInfoFile, char *logErrorFile, char *testCodesFile, int descrSize);
    ~vireo_translator();

    // 0 when all three headers loaded; 1, 2 or 3 for the first one that
    // failed (log information, log errors, test codes).
    int getLastError();
    // After a failed load: the line at which it stopped, 0 when the file
    // could not be opened.
    int getLastProccessedLineNum();

    // The text of the 3 bytes at code. The text lives in one buffer shared by
    // every translator: it stays valid only until the next call.
    const char *code2text(const unsigned char *code);

private:
    Q_DISABLE_COPY(vireo_translator)

    int m_lastError;
    int m_lastProcessedLine;
    vireo_hfile_parser *m_logInfoParser;
    vireo_hfile_parser *m_logErrorParser;
    vireo_hfile_parser *m_testCodesParser;
};

// The same service through one library-wide translator, in the order
// init, any number of code2text and getLastError, terminate.
// vireo_translator_init does not replace an existing instance: terminate first.
VIREO_TRANSLATOR_EXPORT void vireo_translator_init(char *logInfoFile, char *logErrorFile,
                                                   char *testCodesFile);
// Null when there is no library-wide translator.
VIREO_TRANSLATOR_EXPORT const char *vireo_translator_code2text(const unsigned char *code);
VIREO_TRANSLATOR_EXPORT void vireo_translator_terminate();
// -1 when there is no library-wide translator.
VIREO_TRANSLATOR_EXPORT int vireo_translator_getLastError();
