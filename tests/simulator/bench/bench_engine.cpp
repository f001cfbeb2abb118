// Cost of a simulation run and of its thread hand-overs. Run by hand:
//   build/benchmarks/simulator_bench_engine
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

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

// One simulation in mode 0 on the revision B/C set (connection interval
// 4 s) with 20 pipe processes of the given kinds, each transacting once per
// connection interval with 20 bytes.
void runEngine(benchmark::State &state, const std::function<int(int)> &kindOf)
{
    quiet();
    ConfigurationCx cx;
    delete ParameterTable::instance();
    ParameterTable::instance()->setConfiguration(&cx);
    const int interval = int(ParameterTable::instance()->value(56) * 1e6);
    double total = 0;
    int phases = 0;
    for (auto _ : state) {
        CurrentConsumptionSimulator simulator;
        for (int i = 0; i < 20; ++i)
            simulator.addProcess(kindOf(i), interval, 20);
        const QVector<double> result = simulator.simulate(0);
        total = result.value(5);
        phases = simulator.timeline().size();
    }
    state.counters["total_uA"] = total;
    state.counters["timeline"] = phases;
    delete ParameterTable::instance();
}

void BM_EnginePipeKindsCycling(benchmark::State &state)
{
    runEngine(state, [](int i) { return ModelRxLocalPipe + i % 12; });
}

void BM_EngineAllLocalRxAck(benchmark::State &state)
{
    runEngine(state, [](int) { return int(ModelRxAckLocalPipe); });
}

void BM_EngineNoProcess(benchmark::State &state)
{
    runEngine(state, [](int) { return -1; });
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
