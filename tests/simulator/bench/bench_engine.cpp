// Cost of a simulation run and of its thread hand-overs. Run by hand:
//   build/benchmarks/simulator_bench_engine
// and for the peak memory of one case:
//   /usr/bin/time -v build/benchmarks/simulator_bench_engine --benchmark_filter=<case>
// Each run of the worst inputs the pages accept stays under 2 s and 256 MB.
// A run with 20 pipe processes makes some 200 000 hand-overs between the
// run's thread and the process threads; the pairs below show what one costs
// with a plain QSemaphore pair and with the engine's handshake.
#include "configurationcx.h"
#include "currentconsumptionsimulator.h"
#include "currentmodel.h"
#include "modelhandshake.h"
#include "parametertable.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QThread>
#include <QVector>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

// One simulation in mode 0 on the revision B/C set with the connection
// interval (ms) and the pipe processes given (kind, period in µs), each
// with 20 bytes, run as the pages run it: no period shorter than the
// connection interval.
struct BenchPipe
{
    int kind;
    int periodUs;
};

void runEngine(benchmark::State &state, double intervalMs, const QVector<BenchPipe> &pipes)
{
    quiet();
    ConfigurationCx cx;
    delete ParameterTable::instance();
    ParameterTable::instance()->setConfiguration(&cx);
    ParameterTable::instance()->setValue(56, intervalMs / 1000);
    double total = 0;
    int phases = 0;
    for (auto _ : state) {
        CurrentConsumptionSimulator simulator;
        for (const BenchPipe &pipe : pipes)
            simulator.addProcess(pipe.kind, pipe.periodUs, 20);
        simulator.holdPeriodsToConnectionInterval();
        const QVector<double> result = simulator.simulate(0);
        total = result.value(5);
        phases = simulator.timeline().size();
    }
    state.counters["total_uA"] = total;
    state.counters["timeline"] = phases;
    delete ParameterTable::instance();
}

// 20 pipes of the kinds given, each transacting once per connection
// interval.
QVector<BenchPipe> twentyPipes(double intervalMs, const std::function<int(int)> &kindOf)
{
    QVector<BenchPipe> pipes;
    for (int i = 0; i < 20; ++i)
        pipes.append({kindOf(i), int(intervalMs * 1000)});
    return pipes;
}

int cyclingKinds(int i)
{
    return ModelRxLocalPipe + i % 12;
}

// The revision B/C set's own connection interval, 4 s.
constexpr double SetIntervalMs = 4000;
// The shortest and the longest connection interval of the QenB7 page.
constexpr double ShortestIntervalMs = 7.5;
constexpr double LongestIntervalMs = 4000;

void BM_EnginePipeKindsCycling(benchmark::State &state)
{
    runEngine(state, SetIntervalMs, twentyPipes(SetIntervalMs, cyclingKinds));
}

void BM_EngineAllLocalRxAck(benchmark::State &state)
{
    runEngine(state, SetIntervalMs, twentyPipes(SetIntervalMs, [](int) { return int(ModelRxAckLocalPipe); }));
}

void BM_EngineNoProcess(benchmark::State &state)
{
    runEngine(state, SetIntervalMs, {});
}

// The worst inputs the pages accept: 20 busy pipes of every kind at the
// shortest connection interval, each with a period of one interval.
void BM_EngineShortestIntervalBusyPipes(benchmark::State &state)
{
    runEngine(state, ShortestIntervalMs, twentyPipes(ShortestIntervalMs, cyclingKinds));
}

// One SET pipe with the shortest period the period editor takes at any
// interval (7.5 ms) at the longest interval; before the pages held periods
// to the interval, a run took 30 s and 2 GB.
void BM_EngineLongestIntervalShortestPeriod(benchmark::State &state)
{
    runEngine(state, LongestIntervalMs, {{ModelSetLocalPipe, int(ShortestIntervalMs * 1000)}});
}

// Hand-over pairs between two threads: resume and wait for the yield.
void BM_QSemaphorePingPong(benchmark::State &state)
{
    QSemaphore toProcess, toSimulator;
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> process(QThread::create([&] {
        for (;;) {
            toProcess.acquire();
            if (done)
                return;
            toSimulator.release();
        }
    }));
    process->start();
    for (auto _ : state) {
        toProcess.release();
        toSimulator.acquire();
    }
    done = true;
    toProcess.release();
    process->wait();
}

void BM_HandshakePingPong(benchmark::State &state)
{
    ModelHandshake handshake;
    handshake.setSpinRounds(int(state.range(0)));
    std::unique_ptr<QThread> process(QThread::create([&] {
        try {
            for (;;)
                handshake.yieldToSimulator();
        } catch (const ModelStopped &) {
        }
    }));
    process->start();
    handshake.waitForModel();
    for (auto _ : state)
        handshake.resumeModel(false);
    handshake.stop();
    handshake.resumeModel(true);
    process->wait();
}

} // namespace

BENCHMARK(BM_EngineNoProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnginePipeKindsCycling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineAllLocalRxAck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineShortestIntervalBusyPipes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EngineLongestIntervalShortestPeriod)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_QSemaphorePingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandshakePingPong)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
