/*
 * Chooses a parser from a file's suffix, trying the Intel HEX, scrambled and annotated-dump
 * parsers in that order, and lists the suffixes each direction accepts; the read list leaves out
 * the annotated dump.
 */
#include "hexparserfactory.h"

#include "encryptedhexparser.h"
#include "intelhexparser.h"
#include "modifiedhexparser.h"

#include <QFile>
#include <QFileInfo>

AbstractHexFileParser *HexParserFactory::getParser(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (IntelHexParser::supports(suffix))
        return new IntelHexParser();
    if (EncryptedHexParser::supports(suffix))
        return new EncryptedHexParser();
    if (ModifiedHexParser::supports(suffix))
        return new ModifiedHexParser();
    // Callers must check for this null result before using the parser.
    return nullptr;
}

AbstractHexFileParser *HexParserFactory::getParser(const QFile &file)
{
    // Only the name is used, so the file need not be open.
    return getParser(file.fileName());
}

QStringList HexParserFactory::supportedReadFormats()
{
    return IntelHexParser::supportedReadFormats() + EncryptedHexParser::supportedReadFormats();
}

QStringList HexParserFactory::supportedWriteFormats()
{
    return IntelHexParser::supportedWriteFormats() + EncryptedHexParser::supportedWriteFormats()
           + ModifiedHexParser::supportedWriteFormats();
}
