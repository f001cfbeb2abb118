// Building the QenB9 wizard on a built configuration page: all 34 pages,
// the copies of the page's editors and their help texts (offscreen).
#include <qenb9data.h>
#include <qenb9helppages.h>
#include <qenb9widget.h>
#include <qenb9wizard.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

static void BM_BuildWizard(benchmark::State &state)
{
    registerQenB9HelpPages();
    QenB9Widget::setShowWizardOnLoad(false);
    QenB9Widget page;
    for (auto _ : state) {
        auto wizard = std::make_unique<QenB9Wizard>(&page);
        benchmark::DoNotOptimize(wizard.get());
    }
}
BENCHMARK(BM_BuildWizard)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
