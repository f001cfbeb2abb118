// Intel HEX file -> image model -> Intel HEX file, for images of 1 to 16 MiB
// of data spread over many 64 KB segments. The times per MiB should stay
// flat as the image grows.
#include "hexline.h"
#include "hexmodel.h"
#include "intelhexparser.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const qint64 MiB = 1024 * 1024;

// An image of `size` bytes from address 0x08000000 on, with a one-byte hole
// every 4 KB, so that records and segments are written as a real tool would.
void fillModel(HexModel &model, qint64 size)
{
    quint32 state = 0x12345678;
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const uchar byte = (i % 4096 == 4095) ? 0xFF : uchar(state % 255);
        model.setData(model.index(int(0x08000000 + i), 1), QVariant::fromValue(byte));
    }
    model.clean();
}

QByteArray writeModel(HexModel &model)
{
    QByteArray text;
    QBuffer buffer(&text);
    IntelHexParser parser;
    parser.setModel(&model);
    if (!parser.write(buffer))
        return QByteArray();
    return text;
}

QByteArray makeFile(qint64 size)
{
    HexModel model;
    fillModel(model, size);
    return writeModel(model);
}

bool readModel(HexModel &model, QByteArray &text)
{
    QBuffer buffer(&text);
    IntelHexParser parser;
    parser.setModel(&model);
    parser.setColumnInModel(1);
    return parser.read(buffer, -1);
}

void BM_ParseIntelHex(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    QByteArray text = makeFile(size);
    for (auto _ : state) {
        HexModel model;
        if (!readModel(model, text))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(model.totalSize());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MiB"] = double(text.size()) / MiB;
}

void BM_WriteIntelHex(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    HexModel model;
    fillModel(model, size);
    for (auto _ : state) {
        const QByteArray text = writeModel(model);
        if (text.isEmpty())
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ParseAndWriteBack(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    QByteArray text = makeFile(size);
    for (auto _ : state) {
        HexModel model;
        if (!readModel(model, text))
            state.SkipWithError("read failed");
        const QByteArray back = writeModel(model);
        if (back != text)
            state.SkipWithError("written file differs from the one read");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The whole-file round trip that scripts/bench-hex times against srec_cat:
// an image without 0xFF bytes from 0x08000000 on, read from a file and
// written to another one, which must come out the same.
void BM_FileRoundTrip(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.hex"));
    const QString out = dir.filePath(QStringLiteral("out.hex"));
    {
        HexModel model;
        HexLine line;
        QByteArray data(16, Qt::Uninitialized);
        quint32 seed = 0x2468ACE1;
        for (qint64 offset = 0; offset < size; offset += data.size()) {
            for (char &byte : data) {
                seed = seed * 1103515245u + 12345u;
                byte = char((seed >> 16) % 255);
            }
            line.setStartAddress(quint32(0x08000000 + offset));
            line.setContent(data);
            model.setData(line, 1);
        }
        model.clean();
        QFile file(in);
        IntelHexParser writer;
        writer.setModel(&model);
        if (!writer.write(file)) {
            state.SkipWithError("cannot write the input file");
            return;
        }
    }

    for (auto _ : state) {
        HexModel model;
        IntelHexParser parser;
        parser.setModel(&model);
        QFile source(in);
        QFile target(out);
        if (!parser.read(source, -1) || !parser.write(target))
            state.SkipWithError("round trip failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MiB"] = double(QFileInfo(in).size()) / MiB;

    QFile a(in);
    QFile b(out);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
        state.SkipWithError("written file differs from the one read");
}

} // namespace

BENCHMARK(BM_FileRoundTrip)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseIntelHex)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIntelHex)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndWriteBack)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
