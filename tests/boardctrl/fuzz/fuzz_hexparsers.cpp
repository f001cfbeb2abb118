// libFuzzer target for the Intel HEX and scrambled hex readers.
//
// The first input byte chooses the reader (even: Intel HEX, odd: scrambled),
// the rest is the file. Whatever a reader accepts must survive a round
// trip: written back by the same parser and read again, column 0 must hold
// the same bytes.
#include "encryptedhexparser.h"
#include "fuzztarget.h"
#include "hexmodel.h"
#include "imagecheck.h"
#include "intelhexparser.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<AbstractHexFileParser> makeParser(bool scrambled)
{
    if (scrambled)
        return std::make_unique<EncryptedHexParser>();
    return std::make_unique<IntelHexParser>();
}

bool readInto(bool scrambled, const QByteArray &content, HexModel &model)
{
    QByteArray bytes(content);
    QBuffer buffer(&bytes);
    auto parser = makeParser(scrambled);
    parser->setModel(&model);
    parser->setColumnInModel(1);
    return parser->read(buffer, -1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(fuzztarget::quiet);
    EncryptedHexParser::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool scrambled = data[0] & 1;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), int(size - 1));

    HexModel model;
    if (!readInto(scrambled, content, model))
        return 0;

    QByteArray written;
    QBuffer out(&written);
    auto writer = makeParser(scrambled);
    writer->setModel(&model);
    if (!writer->write(out)) {
        // Only the scrambled writer refuses an image, the one reaching past
        // 16-bit addresses.
        if (!scrambled && model.nextUsedAddress(0) >= 0) {
            std::fprintf(stderr, "Intel HEX writer failed\n");
            std::abort();
        }
        return 0;
    }

    HexModel again;
    if (!readInto(scrambled, written, again)) {
        std::fprintf(stderr, "written file does not read back\n");
        std::abort();
    }
    imagecheck::sameImage(model, again);
    return 0;
}
