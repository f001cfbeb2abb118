// libFuzzer target for the scramble pad: reading a pad file and
// descrambling with the pad it gives.
//
// The first two input bytes give the length of the pad file (big-endian,
// cut to what follows), the next bytes are the pad file (Intel HEX text),
// the rest is a scrambled file. A pad file is either taken, giving a pad of
// 1 to 32768 bytes, or refused with a reason that names it. Whatever the
// scrambled file gives with that pad must survive a round trip: written
// with the same pad and read again, column 0 must hold the same bytes.
//
// The pad file is written to the temporary folder for every input: with
// TMPDIR=/dev/shm the target runs faster.
#include "encryptedhexparser.h"
#include "fuzztarget.h"
#include "hexmodel.h"
#include "imagecheck.h"

#include <QBuffer>
#include <QFile>


namespace {

using fuzztarget::fail;

bool readInto(const QByteArray &pad, const QByteArray &content, HexModel &model)
{
    QByteArray bytes(content);
    QBuffer buffer(&bytes);
    EncryptedHexParser parser(pad);
    parser.setModel(&model);
    parser.setColumnInModel(1);
    return parser.read(buffer, -1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzztarget::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const int padFileLength = qMin(int(data[0]) << 8 | data[1], input.size());

    const QString padFile = fuzztarget::filePath(QStringLiteral("pad.hex"));
    {
        QFile file(padFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(input.constData(), padFileLength) != padFileLength)
            fail("cannot write the pad file");
    }
    QByteArray pad;
    QString error;
    if (!EncryptedHexParser::readPad(padFile, pad, error)) {
        if (!error.contains(padFile))
            fail("a refused pad file is not named:", error);
        return 0;
    }
    if (pad.isEmpty() || pad.size() > EncryptedHexParser::MaxPadLength || !error.isEmpty())
        fail("a pad beyond its bounds was taken:", QString::number(pad.size()));

    HexModel model;
    if (!readInto(pad, input.mid(padFileLength), model))
        return 0;

    QByteArray written;
    QBuffer out(&written);
    EncryptedHexParser writer(pad);
    writer.setModel(&model);
    if (!writer.write(out)) {
        // The writer refuses only an image reaching past 16-bit addresses.
        if (model.nextUsedAddress(0x10000) < 0)
            fail("scrambled writer failed");
        return 0;
    }
    HexModel again;
    if (!readInto(pad, written, again))
        fail("written file does not read back");
    imagecheck::sameImage(model, again);
    return 0;
}
