// Decoding speed of the trace translator: one million 3-byte codes per
// iteration, drawn at random over all four code categories, with the fixture
// log headers and the built-in test-code table.
#include "vireo_translator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {
const int codesPerRun = 1000000;

std::vector<unsigned char> randomCodes()
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> testId(0, 9);
    std::vector<unsigned char> codes(size_t(codesPerRun) * 3);
    for (size_t i = 0; i < codes.size(); i += 3) {
        const int kind = byte(random) >> 6;
        // Test codes mostly name tests of the table, as a real stream does.
        codes[i] = static_cast<unsigned char>(kind << 6);
        codes[i + 1] = static_cast<unsigned char>(kind == 0 ? testId(random) : byte(random));
        codes[i + 2] = static_cast<unsigned char>(kind == 0 ? byte(random) % 12 : byte(random));
    }
    return codes;
}
} // namespace

static void BM_Code2Text_MillionCodes(benchmark::State &state)
{
    char info[] = TRANSLATOR_FIXTURES "/info_codes.h";
    char error[] = TRANSLATOR_FIXTURES "/error_codes.h";
    vireo_translator translator(info, error, nullptr, 0);
    if (translator.getLastError() != 0) {
        state.SkipWithError("fixture headers did not load");
        return;
    }
    const std::vector<unsigned char> codes = randomCodes();

    for (auto _ : state) {
        for (size_t i = 0; i < codes.size(); i += 3)
            benchmark::DoNotOptimize(translator.code2text(&codes[i]));
    }
    state.SetItemsProcessed(state.iterations() * codesPerRun);
}
BENCHMARK(BM_Code2Text_MillionCodes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
