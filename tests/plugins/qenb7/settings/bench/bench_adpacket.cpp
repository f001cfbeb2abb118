// Speed of the GAP tab's packet preview: one buildAdPacket(), which renders
// all six packets anew, with every AD field selected in every packet. The
// preview runs on every edit and every tab change of the page.
#include "devicesetupwidget.h"

#include "attributeserver.h"
#include "baseuuid.h"
#include "baseuuids.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "service.h"
#include "serviceinstance.h"

#include <QApplication>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

ServiceInstance *addService(const QString &value, bool local, BaseUUID *base = nullptr)
{
    Service serviceTemplate(false);
    serviceTemplate.setName(QStringLiteral("Service ") + value);
    UUIDVireo uuid(value);
    if (base)
        uuid.base = base;
    serviceTemplate.setUuid(uuid);
    auto *service = new ServiceInstance(&serviceTemplate);
    service->setLocal(local);
    AttributeServer::instance()->addService(service);
    return service;
}

// Every field in every packet: service lists, the shortened name, TX power,
// the interval range, solicitation, both custom types and service data.
// With one service per list and a shortened name of no characters every
// packet takes exactly its 31 bytes; with three 128-bit services the first
// packet runs over.
struct Page
{
    explicit Page(bool overflowing)
    {
        AttributeServer::instance()->setDevice(QenB7Globals::QenB7_Dx);
        page = std::make_unique<DeviceSetupWidget>();
        page->setWidgetsEnabled(QenB7Globals::QenB7_Dx);
        page->setHardwareSettingsObject(HardwareSettings::instance());
        DeviceSettings *settings = DeviceSettings::instance();

        if (overflowing) {
            auto *vendor = new BaseUUID;
            vendor->name = QStringLiteral("Vendor");
            vendor->setBase(QStringLiteral("6E400000B5A3F393E0A9E50E24DCCA9E"));
            BaseUUIDs::instance()->list().append(vendor);
            for (const char *value : {"0001", "0002", "0003"})
                settings->servicesToAdvertise << addService(QLatin1String(value), true, vendor);
        } else {
            settings->servicesToAdvertise << addService(QStringLiteral("180d"), true);
        }
        settings->servicesToSolicit << addService(QStringLiteral("1802"), false);
        page->findChild<QSpinBox *>(QStringLiteral("deviceNameShortLength"))->setValue(0);
        settings->setCustomAdType(1, 0xff);
        settings->setCustomAdValue(1, QStringLiteral("01"));
        settings->setCustomAdType(2, 0x16);
        settings->setCustomAdValue(2, QString());
        for (int mode = 0; mode < 3; ++mode) {
            for (int part = 0; part < 2; ++part) {
                *settings->advertisingBitmap(mode, part) = 0x1d6a;
                *settings->customBitmap(mode, part) = 0x3;
            }
        }
        page->buildAdPacket();
    }

    ~Page()
    {
        page.reset();
        delete HardwareSettings::instance();
        delete AttributeServer::existingInstance();
    }

    std::unique_ptr<DeviceSetupWidget> page;
};

void run(benchmark::State &state, bool overflowing)
{
    Page p(overflowing);
    const bool full = p.page->advertisingPacketLength(0) == 31;
    if (full == overflowing) {
        state.SkipWithError("the packets are not as the case needs them");
        return;
    }
    for (auto _ : state)
        p.page->buildAdPacket();
}

} // namespace

static void BM_BuildAdPacket_EveryFieldInSixFullPackets(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_BuildAdPacket_EveryFieldInSixFullPackets)->Unit(benchmark::kMicrosecond);

static void BM_BuildAdPacket_EveryFieldFirstPacketOverflows(benchmark::State &state)
{
    run(state, true);
}
BENCHMARK(BM_BuildAdPacket_EveryFieldFirstPacketOverflows)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
