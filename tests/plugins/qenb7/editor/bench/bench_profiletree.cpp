// One change of a profile at the chip's limits (62 pipes, 62 attribute rows,
// 10 remote services) through the profile tree: the model renumbers every
// pipe, checks the limits and resets; with the views, the profile view
// expands every row again and the two service check lists of the GAP page
// follow too.
#include "profiletestsupport.h"

#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "presentationformat.h"
#include "profiletreeadapterfactory.h"
#include "profileview.h"
#include "servicelistview.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace profiletest;
using G = QenB7Globals;

namespace {

// 10 remote services with 3 pipes and 2 rows each; one local service with
// 16 characteristics of 2 pipes and a user description each, and 10
// without pipes.
void buildLimitProfile()
{
    AttributeServer *profile = AttributeServer::instance();
    for (int i = 0; i < 10; ++i) {
        ServiceInstance *remote = makeService(QStringLiteral("Remote %1").arg(i), uuid(QStringLiteral("18%1").arg(i, 2, 10, QLatin1Char('0'))), false);
        profile->addService(remote);
        CharacteristicInstance *instance = addCharacteristic(remote, "Measurement", uuid("2a37"), G::Notify | G::Indicate);
        addDescriptor(instance, "Range", uuid("2906"), G::Read);
    }
    ServiceInstance *local = makeService("Local", uuid("1900"), true);
    profile->addService(local);
    for (int i = 0; i < 26; ++i) {
        CharacteristicInstance *instance = addCharacteristic(local, QStringLiteral("C%1").arg(i), uuid("2a38"),
                                                             i < 16 ? G::Notify | G::Indicate : G::NoProperties);
        if (i < 16) {
            instance->characteristic()->setUserDescription("Text");
            instance->characteristic()->setUsePresentationFormat(true);
        }
    }
}

class Limits : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State &) override
    {
        // The factory is installed before the profile is built, and the model below is built from
        // the root adapter that the profile then carries.
        ProfileAdapterFactory::install(&m_factory);
        buildLimitProfile();
        m_model = std::make_unique<AttributeServerModel>(
            dynamic_cast<AttributeServerAdapter *>(AttributeServer::instance()->adapter()), false);
        // m_errors starts at -1 and only this signal changes it, so run() reports an error unless
        // the model emits errorMessage with no errors at least once.
        QObject::connect(m_model.get(), &AttributeServerModel::errorMessage,
                         [this](G::ErrorsInAttributeServerModel errors) { m_errors = int(errors); });
    }

    void TearDown(const benchmark::State &) override
    {
        // The fixture is torn down in the reverse order of setup: the views point at the model, so
        // they go first, and the factory is removed only after resetModel() clears the profile.
        m_lists.clear();
        m_view.reset();
        m_model.reset();
        resetModel();
        ProfileAdapterFactory::install(nullptr);
    }

    void addViews()
    {
        m_view = std::make_unique<ProfileView>();
        m_view->setModel(m_model.get());
        // Each model reset reaches the view's own modelReset slot, which is where the view expands
        // its rows again.
        QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, m_view.get(), &ProfileView::modelReset);
        m_view->resize(800, 600);
        m_view->show();
        // One list is made for local services (true) and one for remote services (false).
        for (bool local : {true, false}) {
            m_lists.push_back(std::make_unique<ServiceListView>());
            m_lists.back()->setupModel(local);
        }
    }

    void run(benchmark::State &state)
    {
        // Only notifyDataChanged() is timed; the checks below run once, after the timing loop.
        for (auto _ : state)
            AttributeServer::instance()->notifyDataChanged();
        const QList<Pipe> pipes = AttributeServer::instance()->pipes();
        state.counters["pipes"] = pipes.size();
        state.counters["errors"] = m_errors;
        // The 10 remote services of 3 pipes plus the 16 local characteristics of 2 pipes give the
        // expected 62 pipes.
        if (pipes.size() != 62 || m_errors != 0)
            state.SkipWithError("the profile is not at the limits");
    }

private:
    ProfileTreeAdapterFactory m_factory;
    std::unique_ptr<AttributeServerModel> m_model;
    std::unique_ptr<ProfileView> m_view;
    std::vector<std::unique_ptr<ServiceListView>> m_lists;
    int m_errors = -1;
};

BENCHMARK_F(Limits, ProfileModel)(benchmark::State &state)
{
    run(state);
}

// This case is the same as ProfileModel apart from the views, so the difference between the two
// measures the cost of the views.
BENCHMARK_F(Limits, WithViews)(benchmark::State &state)
{
    addViews();
    run(state);
}

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept; offscreen is only the default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any benchmark runs, because SetUp and addViews create
    // widgets.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The program returns 0 even when a benchmark was skipped with an error.
    return 0;
}
