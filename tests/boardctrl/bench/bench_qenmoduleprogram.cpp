// Programming a whole QenL3 image (16 KiB, no byte erased) over the emulated
// motherboard: the time of one programming and the USB transfers it needs.

#include "hexmodel.h"
#include "motherboardfixture.h"
#include "qenmodule.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Times one full programming of an emulated QenL3 and counts its USB transfers. The bench sets up
// the chip's size and information page, fills the module's image once, then calls program each
// iteration. The transfer log is cleared before every call, so the count kept is that of the last
// programming.
constexpr uint ImageSize = 0x4000;

void fillImage(HexModel *image)
{
    for (uint address = 0; address < ImageSize; ++address) {
        // Any value but the erased 0xFF.
        const uchar value = uchar(address % 0xFF);
        image->setData(image->index(int(address), 1), QVariant::fromValue(value), Qt::EditRole);
    }
    image->clean();
}

void BM_ProgramFullImage(benchmark::State &state)
{
    libusb_init(nullptr);
    fixture::Bench bench;
    bench.model->setHardwareIds(1, 24, 0);   // a QenL3
    bench.model->chip(0).configure(ImageSize, 0x400, 0x200);
    // A page of 0x26 bytes, all 0xFF except the first 0x1A, which get 0x10 upward (byte 0x19 holds
    // 0x29).
    usbemu::Bytes page(0x26, 0xFF);
    for (int i = 0; i < 0x1A; ++i)
        page[size_t(i)] = uint8_t(0x10 + i);
    bench.model->chip(0).loadInfopage(0, page);
    bench.start();
    QenModule *module = bench.board->getModule(0);
    fillImage(module->getModel());

    size_t transfers = 0;
    for (auto _ : state) {
        usbemu::clearTransfers();
        const quint32 result = module->program();
        if (result != 0) {
            state.SkipWithError("programming failed");
            break;
        }
        transfers = usbemu::transfers(bench.deviceId).size();
    }
    const double kib = ImageSize / 1024.0;
    state.counters["transfers_per_KiB"] = double(transfers) / kib;
    // kIsIterationInvariantRate multiplies the 16 KiB by the iterations and divides by the elapsed
    // time, giving KiB per second.
    state.counters["KiB_per_s"] = benchmark::Counter(kib, benchmark::Counter::kIsIterationInvariantRate);
    // The board goes before libusb_exit releases the libusb reference taken at the start.
    bench.board.reset();
    libusb_exit(nullptr);
}
BENCHMARK(BM_ProgramFullImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
