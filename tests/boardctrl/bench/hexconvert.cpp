// hexconvert IN OUT: reads a hex file into an image model and writes the
// image out again, each through the parser its suffix names. It serves to
// measure the library as a whole process against general tools
// (scripts/bench-hex), so it does nothing else.
//
// Exit codes: 0 done, 1 the input could not be read, 2 the output could not
// be written, 64 wrong use.
#include "abstracthexfileparser.h"
#include "hexmodel.h"
#include "hexparserfactory.h"

#include <QFile>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
        return 64;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[2]));
    const std::unique_ptr<AbstractHexFileParser> reader(HexParserFactory::getParser(in));
    const std::unique_ptr<AbstractHexFileParser> writer(HexParserFactory::getParser(out));
    if (!reader || !writer) {
        std::fprintf(stderr, "%s: unsupported file suffix\n", argv[0]);
        return 64;
    }

    HexModel model;
    reader->setModel(&model);
    if (!reader->read(in, -1)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    writer->setModel(&model);
    if (!writer->write(out)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 2;
    }
    return 0;
}
