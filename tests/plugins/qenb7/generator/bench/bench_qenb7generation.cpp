// Times the setup-size estimate, which the editor runs after every edit,
// and a whole generation (setup, both command buffers, services.h,
// services_lock.h and services.c) for a profile at the generator's limits:
// 62 pipes, 10 remote services. Against our vireo_setup stand-in.

#include "generatortestsupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>

using namespace generatortest;

static void estimateAtTheLimits(benchmark::State &state)
{
    buildLimitFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(estimate());
    state.counters["pipes"] = AttributeServer::instance()->pipes().size();
    resetModel();
}
BENCHMARK(estimateAtTheLimits)->Unit(benchmark::kMillisecond);

static void generationAtTheLimits(benchmark::State &state)
{
    buildLimitFixture();
    QTemporaryDir folder;
    for (auto _ : state) {
        if (generateInto(folder.path(), 0, true) != 0)
            state.SkipWithError("generation failed");
    }
    state.counters["services.c bytes"] = fileIn(folder.path(), "services.c").size();
    resetModel();
}
BENCHMARK(generationAtTheLimits)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every generation writes its whole log to the debug output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
