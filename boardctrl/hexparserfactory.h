#pragma once

#include "qenm5ctrl_global.h"

#include <QStringList>

class AbstractHexFileParser;
class QFile;

// Hands out the parser for a file by its suffix, compared without regard to
// case. The caller owns the parser and deletes it.
class QENM5CTRL_EXPORT HexParserFactory
{
public:
    // "hex": Intel HEX; "ehex": scrambled; "mhex": the annotated dump
    // (write only); any other suffix, or none: null.
    static AbstractHexFileParser *getParser(const QString &fileName);
    static AbstractHexFileParser *getParser(const QFile &file);

    static QStringList supportedReadFormats();
    static QStringList supportedWriteFormats();

private:
    HexParserFactory() = delete;
};
