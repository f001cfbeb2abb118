// Intel HEX file -> image model -> Intel HEX file, for images of 1 to 16 MiB
// of data spread over many 64 KB segments. The times per MiB should stay
// flat as the image grows.
#include "hexmodel.h"
#include "intelhexparser.h"

#include <QBuffer>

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

} // namespace

BENCHMARK(BM_ParseIntelHex)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIntelHex)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndWriteBack)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
