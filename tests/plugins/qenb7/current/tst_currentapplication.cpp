// The QenB7 current-consumption page on the fixture profile, with the real
// simulator: the keys written for a run per setting, the processes added
// for the pipes and reads, inputs and periods from a profile file, results
// handed to the page (numbers, the box of "not enough connection events",
// the highlight), requests during a run, a chip revision chosen during a
// run, the time split, the plot dialog while runs replace the simulator,
// and the page going during a run.
#include "currentapplication.h"
#include "currentplotdialog.h"
#include "currenttestsupport.h"

#include "currentpagetestsupport.h"
#include "dialogcatcher.h"

#include "devicesetupwidget.h"

#include <configurationcx.h>
#include <configurationdx.h>
#include <currentconsumptionsimulator.h>
#include <currentmodel.h>
#include <currentmodelfactory.h>
#include <parametertable.h>

#include <simulationrunner.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <tuple>
#include <typeinfo>

using namespace currenttest;
using namespace currentpage;

namespace {

// kind, period in µs, payload in bytes
using Process = std::tuple<int, qint64, int>;
// Periods in ms by row or by the file's element.
using PeriodMap = QMap<QString, double>;

// Drives the current-consumption page against the real simulator and checks what each run writes
// into the ParameterTable, which processes the simulator receives, and what the page's labels,
// trees and dialogs show. Each test sets the shared singletons (HardwareSettings, DeviceSettings,
// CurrentInput, ParameterTable, AttributeServer), builds a page, calls onSetChipRevision, then
// sets active before load() to start a run. The helpers above the test class identify a
// simulator's processes by kind, find the newest simulator, save and reload the profile with
// patched CurrentInput children, and read periods back from the trees and from profile XML. A
// process's kind is found by creating one sample model of every kind from the factory and matching
// dynamic types with typeid, giving -1 when none matches.
int kindOf(const CurrentModel *process)
{
    // Every kind is instantiated once per call and the first sample of the same dynamic type wins;
    // kinds for which the factory returns null are skipped.
    for (int kind = 0; kind < ModelTypeCount; ++kind) {
        std::unique_ptr<CurrentModel> sample(CurrentModelFactory::create(kind));
        if (sample && typeid(*sample) == typeid(*process))
            return kind;
    }
    // With -1 as the kind, a list sorted by processesOf puts such a process first.
    return -1;
}

// The simulator of the page's latest run.
CurrentConsumptionSimulator *latestSimulator(const CurrentApplication &page)
{
    // findChildren lists children in the order they were added, so the last one is the most
    // recently created simulator; nullptr when the page owns none.
    const QList<CurrentConsumptionSimulator *> simulators = page.findChildren<CurrentConsumptionSimulator *>();
    return simulators.isEmpty() ? nullptr : simulators.last();
}

// Callers must pass a non-null simulator; latestSimulator can return null.
QList<Process> processesOf(const CurrentConsumptionSimulator *simulator)
{
    QList<Process> processes;
    for (const CurrentModel *process : simulator->processes())
        processes.append(Process(kindOf(process), process->period(), process->payloadSize()));
    // Tuples sort by kind, then period, then payload, so comparing against an expected list does
    // not depend on the order in which the simulator holds its processes.
    std::sort(processes.begin(), processes.end());
    return processes;
}

// The period is in ms; processesOf later reports it in µs, so 12.5 here shows up as 12500.
void setPeriod(CharacteristicInstance *instance, int property, double ms)
{
    instance->setPeriodForProperty(property, ms);
}

// The profile saved to the file, with the children of its CurrentInput
// element replaced when some are given, and loaded again.
bool saveAndLoad(const QString &fileName, const QByteArray &currentInputChildren = QByteArray(),
                 QString *loadLog = nullptr)
{
    // The profile the AttributeServer holds now is what gets written, including any periods the
    // test set on m_profile.
    if (!AttributeServer::instance()->save(fileName))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray xml = file.readAll();
    file.close();
    // Without replacement children the saved file is loaded back unchanged.
    if (!currentInputChildren.isEmpty()) {
        const QByteArray endTag("</CurrentInput>");
        // Everything from the opening tag through the first closing tag is replaced, so every
        // former child goes: "<CurrentInput><A/></CurrentInput>" with "<B/>" becomes
        // "<CurrentInput><B/></CurrentInput>".
        const int start = xml.indexOf("<CurrentInput>");
        const int end = xml.indexOf(endTag) + endTag.size();
        xml.replace(start, end - start, "<CurrentInput>" + currentInputChildren + endTag);
        // The file is truncated and rewritten; a short write counts as a failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml) != xml.size())
            return false;
        file.close();
    }
    QString log;
    // The load writes its messages into this stream; the flush makes them reach the string before
    // it is handed back.
    QTextStream stream(&log);
    const bool loaded = AttributeServer::instance()->load(fileName, &stream);
    stream.flush();
    // The log is handed over even when the load fails, so a caller can see why.
    if (loadLog)
        *loadLog = log;
    if (!loaded)
        return false;
    // As the profile editor's tree does after a load.
    AttributeServer::instance()->numberPipes();
    return true;
}

// An unreadable file gives an empty array, which periodsWritten and inputsWritten then read as
// holding nothing.
QByteArray fileContent(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The period an enabled row of the page's trees shows, in ms, by
// "characteristic" for a read period and "characteristic TYPE" for a pipe.
void addShownPeriod(QMap<QString, double> *shown, const QModelIndex &row, const QString &key)
{
    // Column 3 holds the row's check box; unchecked rows contribute nothing, so a disabled pipe is
    // absent from the map rather than zero.
    if (row.siblingAtColumn(3).data(Qt::CheckStateRole).toInt() != Qt::Checked)
        return;
    // A failed QVERIFY2 returns from this helper only, recording the failure for the running test.
    const QString text = row.siblingAtColumn(2).data().toString();
    QVERIFY2(text.endsWith(QLatin1String(" ms")), qPrintable(text));
    // chopped(3) drops the " ms" suffix: "4000 ms" becomes 4000.
    shown->insert(key, text.chopped(3).toDouble());
}

QMap<QString, double> periodsShown(const CurrentApplication &page)
{
    QMap<QString, double> shown;
    // Both trees feed one map, so a key seen in both keeps the value of the remote tree, which is
    // read last.
    for (const char *tree : {"treeViewLocal", "treeViewRemote"}) {
        const QAbstractItemModel *model = child<QTreeView>(&page, tree)->model();
        // The model has three levels: services at the top, characteristics under them, pipes under
        // those.
        for (int service = 0; service < model->rowCount(); ++service) {
            const QModelIndex serviceRow = model->index(service, 0);
            for (int characteristic = 0; characteristic < model->rowCount(serviceRow); ++characteristic) {
                const QModelIndex characteristicRow = model->index(characteristic, 0, serviceRow);
                const QString name = characteristicRow.data().toString();
                addShownPeriod(&shown, characteristicRow, name);
                for (int pipe = 0; pipe < model->rowCount(characteristicRow); ++pipe) {
                    const QModelIndex pipeRow = model->index(pipe, 0, characteristicRow);
                    // section(") ", 1) keeps what follows the first ") ", so a pipe labelled "(1)
                    // TX" under Sensor gives the key "Sensor TX".
                    addShownPeriod(&shown, pipeRow, name + ' ' + pipeRow.data().toString().section(") ", 1));
                }
            }
        }
    }
    return shown;
}

// The periods in use (above 0) a profile document holds, in ms, by
// "characteristic read" for a read period and "characteristic PROPERTY" for
// a property's pipe.
QMap<QString, double> periodsWritten(const QByteArray &xml)
{
    QMap<QString, double> written;
    QXmlStreamReader reader(xml);
    QString characteristic;
    // Set between the start and end tags of PeriodForProperties, so every element in between is
    // read as a property's period.
    bool inProperties = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // The end tag is checked before the start-element filter below, which would otherwise skip
        // it.
        if (reader.isEndElement() && reader.name() == QLatin1String("PeriodForProperties"))
            inProperties = false;
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("PeriodForProperties")) {
            inProperties = true;
            continue;
        }
        // Only Name elements, read periods and children of PeriodForProperties are read;
        // everything else is passed over.
        if (name != QLatin1String("Name") && name != QLatin1String("PeriodForReadingThisCharacteristic")
            && !inProperties)
            continue;
        // readElementText consumes up to the element's end tag, so the reader continues after it.
        const QString text = reader.readElementText();
        // A period belongs to the most recent Name read before it.
        if (name == QLatin1String("Name"))
            characteristic = text;
        else if (text.toDouble() > 0)
            written.insert(characteristic + ' ' + (inProperties ? name : QStringLiteral("read")), text.toDouble());
    }
    return written;
}

// Whether a dataChanged of the spy told the views about the index.
bool announced(const QSignalSpy &spy, const QModelIndex &index)
{
    // Each emission carries topLeft and bottomRight; the index counts as announced when it shares
    // topLeft's parent and lies inside the rectangle the two span.
    for (const QList<QVariant> &arguments : spy) {
        const auto topLeft = arguments.at(0).value<QModelIndex>();
        const auto bottomRight = arguments.at(1).value<QModelIndex>();
        if (topLeft.parent() == index.parent() && topLeft.row() <= index.row() && index.row() <= bottomRight.row()
            && topLeft.column() <= index.column() && index.column() <= bottomRight.column())
            return true;
    }
    return false;
}

} // namespace

// Registering the aliases lets addColumn and QFETCH carry these types; the aliases also keep the
// comma of a template argument list out of the macro's argument.
Q_DECLARE_METATYPE(Process)
Q_DECLARE_METATYPE(PeriodMap)

class tst_CurrentApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysWrittenPerSetting_data();
    void keysWrittenPerSetting();
    void processesAdded_data();
    void processesAdded();
    void fileInputsAsTheBoxesShowThem_data();
    void fileInputsAsTheBoxesShowThem();
    void shortPeriodsShownWrittenAndSimulatedAlike_data();
    void shortPeriodsShownWrittenAndSimulatedAlike();
    void resultsShown_data();
    void resultsShown();
    void oneBoxForTwoNotEnoughResults();
    void highlightFadesInSteps();
    void requestsDuringARunGiveOneMoreRun();
    void noRunWhileInactiveOrLoading();
    void revisionChosenDuringARunWaitsForTheNextRun();
    void timeSplit_data();
    void timeSplit();
    void wholeNumberFields_data();
    void wholeNumberFields();
    void periodEditsRecalculate();
    void plotDialogKeepsItsPhasesWhileRunsReplaceTheSimulator();
    void phasesOfTheShownRunGoWithTheNextRun();
    void pageGoesDuringARun();

private:
    // Reset in init and cleanup, so every data row of every test gets its own scope.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    // Its sensor, control, config and peer members are the characteristic instances whose periods
    // the tests set.
    Profile m_profile;
};

// Qt Test calls init before each test function and before each data row, so the profile is built
// again for every row.
void tst_CurrentApplication::init()
{
    m_scope.reset(new profiletree::FactoryScope);
    m_profile = buildProfile();
}

void tst_CurrentApplication::cleanup()
{
    // Releasing the scope here keeps one row's scope from living on into the next init.
    m_scope.reset();
}

// Read across the rows, TX power indexes 0 to 3 show -18, -12, -6 and 0, and keys 3 and 4 copy
// keys 11/12, 9/10, 7/8 and 5/6 for those indexes.
void tst_CurrentApplication::keysWrittenPerSetting_data()
{
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("dcDc");
    QTest::addColumn<int>("txIndex");
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("windowLimiting");
    QTest::addColumn<int>("clockSource");
    // Labels: DC/DC, window limiting, TX power, security.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<double>("windowKey");     // key 60
    QTest::addColumn<double>("encryptionKey"); // key 67; NaN: left as the set has it
    QTest::addColumn<int>("dcDcOnSource");     // key 3 copies it; -1 unchanged
    QTest::addColumn<int>("dcDcOffSource");    // key 4
    QTest::addColumn<int>("mode");

    // A NaN expectation means key 67 must still hold what it held before the run.
    const double unchanged = qQNaN();
    QTest::newRow("defaults, revision C")
            << int(G::QenB7_Cx) << 0 << 3 << 0 << false << 0
            << QStringList{"No", "Disabled", "0", "No security"} << -1.0 << 0.0 << 5 << 6 << 1;
    QTest::newRow("revision D, window limiting on a crystal")
            << int(G::QenB7_Dx) << 1 << 2 << 1 << true << 0
            << QStringList{"Yes", "Enabeled (20 ppm)", "-6", "Authentication and encryption"} << 20.0 << 1.0
            << 7 << 8 << 0;
    QTest::newRow("revision D, window limiting on the RC oscillator")
            << int(G::QenB7_Dx) << 0 << 1 << 0 << true << 1
            << QStringList{"No", "Enabeled (100 ppm)", "-12", "No security"} << 100.0 << 0.0 << 9 << 10 << 1;
    QTest::newRow("revision C ignores window limiting")
            << int(G::QenB7_Cx) << 0 << 0 << 0 << true << 0
            << QStringList{"No", "Disabled", "-18", "No security"} << -1.0 << 0.0 << 11 << 12 << 1;
    QTest::newRow("revision D, window limiting off")
            << int(G::QenB7_Dx) << 0 << 3 << 0 << false << 0
            << QStringList{"No", "Disabled", "0", "No security"} << -1.0 << 0.0 << 5 << 6 << 1;
    // An index outside the known ones leaves key 3 and key 4 at their preset values and the
    // security label at "TextLabel", the text it has before the page sets it.
    QTest::newRow("unknown security level and TX power index")
            << int(G::QenB7_Cx) << 0 << 7 << 2 << false << 0
            << QStringList{"No", "Disabled", "0", "TextLabel"} << -1.0 << unchanged << -1 << -1 << 1;
}

void tst_CurrentApplication::keysWrittenPerSetting()
{
    QFETCH(int, revision);
    QFETCH(int, dcDc);
    QFETCH(int, txIndex);
    QFETCH(int, security);
    QFETCH(bool, windowLimiting);
    QFETCH(int, clockSource);
    QFETCH(QStringList, labels);
    QFETCH(double, windowKey);
    QFETCH(double, encryptionKey);
    QFETCH(int, dcDcOnSource);
    QFETCH(int, dcDcOffSource);
    QFETCH(int, mode);

    // The device revision is set on the AttributeServer as well as on the page, so both agree for
    // the row.
    AttributeServer::instance()->setDevice(revision);
    HardwareSettings *hardware = HardwareSettings::instance();
    hardware->dcDcConverter = dcDc;
    hardware->initialTxPower = txIndex;
    hardware->dynamicWindowLimitingEnabled = windowLimiting;
    hardware->clockSource = clockSource;
    // The same clock accuracy in every row keeps the slave clock label at one value.
    hardware->clockAccuracy = 3;
    DeviceSettings *device = DeviceSettings::instance();
    device->securityLevel = security;
    device->slaveLatency = 4;
    CurrentInput *input = CurrentInput::instance();
    input->setBatteryCharge(300);
    input->setMaster32KhzClockAccuracy(50);
    input->setApplicationLatency(2);
    input->setConnectionInterval(500);
    input->setAdvertisingInterval(1000);
    input->setPercentOfTimeSleeping(40);
    input->setPercentOfTimeAdvertising(15);

    // The page reads the advertising payload length from the GAP page it is given.
    DeviceSetupWidget gap;
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.setDeviceSetupWidget(&gap);
    page.onSetChipRevision(G::Device(revision));
    ParameterTable *table = ParameterTable::instance();
    // What the run must not take from a previous one.
    table->setValue(3, -3);
    table->setValue(4, -4);
    // Remembered before the run for the row whose encryption key stays as it was.
    const double setEncryption = table->value(67);
    // A run starts only when load() finds the page active; labels and keys are written before the
    // simulator finishes, hence "Calculating..." below.
    page.active = true;
    page.load();

    const QStringList shown{child<QLabel>(&page, "dcDcEnabledLabel")->text(),
                            child<QLabel>(&page, "windowLimitng")->text(),
                            child<QLabel>(&page, "txPowerLabel")->text(),
                            child<QLabel>(&page, "deviceSecurityLabel")->text()};
    QCOMPARE(shown, labels);
    QCOMPARE(child<QLabel>(&page, "slaveLatencyLabel")->text(), QStringLiteral("4"));
    QCOMPARE(child<QLabel>(&page, "slave32kHzClockAccuracyPpmLabel")->text(), QStringLiteral("100"));
    // The GAP page's general advertising packet (at least its flags).
    const int payload = gap.advertisingPacketLength(0);
    QVERIFY(payload > 0);
    QCOMPARE(child<QLabel>(&page, "advertisingPayloadLabel")->text(), QString::number(payload));
    QCOMPARE(child<QLineEdit>(&page, "applicationLatencyLineEdit")->text(), QStringLiteral("2"));
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("Calculating...")));

    // Advertising 15 of the 60 percent awake is a quarter of the awake time.
    const QList<QPair<int, double>> written = {{0, 300},   {56, 0.5}, {58, 50},  {141, 2},        {59, 100},
                                               {65, 40},   {66, 25},  {49, 1.0}, {57, 4},         {60, windowKey},
                                               {50, double(payload)}};
    // Compared exactly; the message names the key and both values, so a failing key is found at
    // once.
    for (const auto &entry : written)
        QVERIFY2(table->value(entry.first) == entry.second,
                 qPrintable(QStringLiteral("key %1: %2, expected %3")
                                    .arg(entry.first)
                                    .arg(table->value(entry.first))
                                    .arg(entry.second)));
    QCOMPARE(table->value(67), qIsNaN(encryptionKey) ? setEncryption : encryptionKey);
    QCOMPARE(table->value(3), dcDcOnSource < 0 ? -3.0 : table->value(dcDcOnSource));
    QCOMPARE(table->value(4), dcDcOffSource < 0 ? -4.0 : table->value(dcDcOffSource));
    // The table's configuration type follows the chosen revision.
    if (revision == G::QenB7_Dx)
        QVERIFY(dynamic_cast<ConfigurationDx *>(table->configuration()));
    else
        QVERIFY(dynamic_cast<ConfigurationCx *>(table->configuration()));

    CurrentConsumptionSimulator *simulator = latestSimulator(page);
    QVERIFY(simulator);
    // The mode is read only once the run has ended within the timeout.
    QVERIFY(simulator->wait(RunTimeoutMs));
    QCOMPARE(simulator->mode(), mode);
}

void tst_CurrentApplication::processesAdded_data()
{
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QList<Process>>("processes");

    // At a connection interval of 7.5 ms, nothing runs more often than
    // every 7500 µs.
    QTest::newRow("nothing enabled") << "" << QList<Process>{};
    QTest::newRow("a read period of 0.5 ms runs once per interval")
            << "read 0.5" << QList<Process>{{ModelReadLocal, 7500, 20}};
    QTest::newRow("a read period of 12.5 ms") << "read 12.5" << QList<Process>{{ModelReadLocal, 12500, 20}};
    QTest::newRow("a read period below one microsecond") << "read 0.0009" << QList<Process>{};
    QTest::newRow("a pipe period below 0.001 ms") << "notify 0.0009" << QList<Process>{};
    QTest::newRow("a remote read pipe of 100 ms")
            << "remote read 100" << QList<Process>{{ModelRxReqRemotePipe, 100000, 12}};
    QTest::newRow("broadcast pipes add none") << "broadcast 50" << QList<Process>{};
    // Beyond the 35 minutes of an int of µs: the spin box goes to an hour.
    QTest::newRow("a pipe period of an hour")
            << "notify 3600000" << QList<Process>{{ModelTxLocalPipe, Q_INT64_C(3600000000), 20}};
    // A period of 1e300 ms is held at 2^62 µs rather than overflowing.
    QTest::newRow("a pipe period beyond any run")
            << "notify 1e300" << QList<Process>{{ModelTxLocalPipe, qint64(1) << 62, 20}};
    QTest::newRow("a period that is no number adds none") << "notify nan" << QList<Process>{};
    // Broadcast at 36 ms and the peer's read period are set in this row too, yet neither appears
    // in the expected list.
    QTest::newRow("every pipe of both sides")
            << "all"
            << QList<Process>{{ModelRxLocalPipe, 30000, 8},          {ModelRxAckLocalPipe, 40000, 4},
                              {ModelRxAckAutoLocalPipe, 35000, 8},   {ModelSetLocalPipe, 45000, 4},
                              {ModelTxLocalPipe, 10000, 20},         {ModelTxAckLocalPipe, 20000, 20},
                              {ModelRxRemotePipe, 70000, 12},        {ModelRxAckRemotePipe, 80000, 12},
                              {ModelRxReqRemotePipe, 100000, 12},    {ModelTxRemotePipe, 50000, 12},
                              {ModelTxAckRemotePipe, 60000, 12},     {ModelReadLocal, 7500, 20}};
}

void tst_CurrentApplication::processesAdded()
{
    QFETCH(QString, periods);
    QFETCH(QList<Process>, processes);

    // The row's label chooses which period is set; an unknown label sets none, as the "nothing
    // enabled" row needs.
    if (periods == "read 0.5")
        m_profile.sensor->readPeriod = 0.5;
    else if (periods == "read 12.5")
        m_profile.sensor->readPeriod = 12.5;
    else if (periods == "read 0.0009")
        m_profile.sensor->readPeriod = 0.0009;
    else if (periods == "notify 0.0009")
        setPeriod(m_profile.sensor, G::Notify, 0.0009);
    else if (periods == "notify 3600000")
        setPeriod(m_profile.sensor, G::Notify, 3600000);
    else if (periods == "notify 1e300")
        setPeriod(m_profile.sensor, G::Notify, 1e300);
    else if (periods == "notify nan")
        setPeriod(m_profile.sensor, G::Notify, qQNaN());
    else if (periods == "remote read 100")
        setPeriod(m_profile.peer, G::Read, 100);
    else if (periods == "broadcast 50")
        setPeriod(m_profile.control, G::Broadcast, 50);
    else if (periods == "all") {
        m_profile.sensor->readPeriod = 1.5;
        setPeriod(m_profile.sensor, G::Notify, 10);
        setPeriod(m_profile.sensor, G::Indicate, 20);
        setPeriod(m_profile.control, G::WriteWithoutResponse, 30);
        setPeriod(m_profile.control, G::Write, 35);
        setPeriod(m_profile.control, G::Broadcast, 36);
        setPeriod(m_profile.config, G::Write, 40);
        setPeriod(m_profile.config, G::Read, 45);
        setPeriod(m_profile.peer, G::WriteWithoutResponse, 50);
        setPeriod(m_profile.peer, G::Write, 60);
        setPeriod(m_profile.peer, G::Notify, 70);
        setPeriod(m_profile.peer, G::Indicate, 80);
        setPeriod(m_profile.peer, G::Read, 100);
    }
    // Remote characteristics have no read period.
    m_profile.peer->readPeriod = 3;
    // 7.5 ms is the interval the data rows' lower bound of 7500 µs assumes.
    CurrentInput::instance()->setConnectionInterval(7.5);

    CurrentApplication page;
    page.onSetChipRevision(G::QenB7_Dx);
    page.active = true;
    page.load();
    CurrentConsumptionSimulator *simulator = latestSimulator(page);
    QVERIFY(simulator);
    // Sorted like processesOf's result, so the data rows may list processes in any order.
    std::sort(processes.begin(), processes.end());
    QCOMPARE(processesOf(simulator), processes);
    // The run is asked to stop instead of being waited for, since only its process list matters.
    simulator->requestAbort();
}

// What a profile file holds outside the ranges of the page's editors is
// what the page shows, simulates and writes back: brought into them as the
// file is read. Columns of "held": connection and advertising interval,
// battery charge, master clock accuracy.
void tst_CurrentApplication::fileInputsAsTheBoxesShowThem_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QVariantList>("held");

    QTest::newRow("connection interval 0")
            << QByteArray("<ConnectionInterval>0</ConnectionInterval>") << QVariantList{7.5, 1280.0, 220, 10};
    QTest::newRow("connection interval -20")
            << QByteArray("<ConnectionInterval>-20</ConnectionInterval>") << QVariantList{7.5, 1280.0, 220, 10};
    QTest::newRow("connection interval 5000")
            << QByteArray("<ConnectionInterval>5000</ConnectionInterval>") << QVariantList{4000.0, 1280.0, 220, 10};
    QTest::newRow("advertising interval 0")
            << QByteArray("<AdvertisingInterval>0</AdvertisingInterval>") << QVariantList{1000.0, 20.0, 220, 10};
    QTest::newRow("negative battery charge and clock accuracy")
            << QByteArray("<BatteryCharge>-220</BatteryCharge><Master32KhzClockAccuracy>-5</Master32KhzClockAccuracy>")
            << QVariantList{1000.0, 1280.0, 0, 0};
    QTest::newRow("inside the ranges")
            << QByteArray("<BatteryCharge>1000</BatteryCharge><Master32KhzClockAccuracy>50</Master32KhzClockAccuracy>"
                          "<ConnectionInterval>37.5</ConnectionInterval><AdvertisingInterval>100</AdvertisingInterval>")
            << QVariantList{37.5, 100.0, 1000, 50};
}

void tst_CurrentApplication::fileInputsAsTheBoxesShowThem()
{
    QFETCH(QByteArray, children);
    QFETCH(QVariantList, held);

    // Any message box is answered with Ok instead of blocking the test; the test later expects
    // none to have appeared.
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.onSetChipRevision(G::QenB7_Cx);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("profile.xml"));
    // The patched file is loaded before the page becomes active, so the run starts from the file's
    // values as read.
    QVERIFY(saveAndLoad(fileName, children));
    page.active = true;
    page.load();

    // The held, shown and simulated values must agree: an interval of 0 or -20 becomes 7.5, 5000
    // becomes 4000, an advertising interval of 0 becomes 20, and negative charge and accuracy
    // become 0.
    QCOMPARE(inputsHeld(*CurrentInput::instance()), held);
    QCOMPARE(inputsShown(&page), held);
    QCOMPARE(inputsSimulated(*ParameterTable::instance()), held);

    // Saving again must write the values as they were brought into range, not the file's
    // originals.
    QVERIFY(AttributeServer::instance()->save(fileName));
    QCOMPARE(inputsWritten(fileContent(fileName)), held);

    // A result in numbers.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
    QVERIFY(catcher.boxes.isEmpty());
    const QString shown = resultTexts(&page).join(QLatin1Char(' '));
    // A numeric result holds no "nan", "inf" or the "-" the page shows after a not-enough result.
    QVERIFY2(!shown.contains("nan") && !shown.contains("inf") && !shown.contains('-'), qPrintable(shown));
}

// Periods below a connection interval of 4000 ms (a SET pipe every 7.5 ms
// among them), from a file or from an interval raised after they were set:
// the trees show the periods the run simulates, once per interval at most,
// and the run ends in a moment. From a file they are raised as it is read,
// so the file written back holds them too; an interval raised on the page
// leaves the profile's own periods, which show again at a shorter interval.
void tst_CurrentApplication::shortPeriodsShownWrittenAndSimulatedAlike_data()
{
    // The "written" periods are keyed as periodsWritten builds them, by property names such as
    // Notify and Read.
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<PeriodMap>("written");

    QTest::newRow("from a file") << true
                                 << PeriodMap{{"Sensor read", 4000}, {"Sensor Notify", 4000}, {"Config Read", 4000},
                                              {"Peer Write", 4000},  {"Peer Notify", 5000}};
    QTest::newRow("interval raised afterwards")
            << false
            << PeriodMap{{"Sensor read", 2}, {"Sensor Notify", 10}, {"Config Read", 7.5}, {"Peer Write", 3000},
                         {"Peer Notify", 5000}};
}

void tst_CurrentApplication::shortPeriodsShownWrittenAndSimulatedAlike()
{
    QFETCH(bool, fromFile);
    QFETCH(PeriodMap, written);

    m_profile.sensor->readPeriod = 2;
    setPeriod(m_profile.sensor, G::Notify, 10);
    setPeriod(m_profile.config, G::Read, 7.5);
    setPeriod(m_profile.peer, G::Write, 3000);
    setPeriod(m_profile.peer, G::Notify, 5000);
    // At 4000 ms the saved file holds an interval that every period but Peer's 5000 ms Notify lies
    // below, so the load raises them.
    CurrentInput::instance()->setConnectionInterval(fromFile ? 4000 : 7.5);
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.onSetChipRevision(G::QenB7_Cx);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("profile.xml"));
    if (fromFile) {
        // One line of the load's log per characteristic whose periods were
        // raised.
        QString log;
        QVERIFY(saveAndLoad(fileName, QByteArray(), &log));
        const QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three lines, for Sensor, Config and Peer; Peer counts because of its 3000 ms Write.
        QCOMPARE(lines.size(), 3);
        for (const QString &line : lines) {
            QVERIFY2(line.contains(QLatin1String("raised")) && line.contains(QLatin1String(" 4000 ms")),
                     qPrintable(line));
        }
        for (const char *name : {"Sensor", "Config", "Peer"})
            QVERIFY2(log.contains(QStringLiteral("Characteristic \"%1\"").arg(name)), qPrintable(log));
    }
    page.active = true;
    page.load();
    // The trees name pipes by type: Sensor's Notify shows as TX, Config's Read as SET, Peer's
    // Write as TX_ACK and Peer's Notify as RX.
    const PeriodMap shown{{"Sensor", 4000},     {"Sensor TX", 4000}, {"Config SET", 4000},
                          {"Peer TX_ACK", 4000}, {"Peer RX", 5000}};
    if (!fromFile) {
        // At 7.5 ms nothing is raised but the read period.
        QCOMPARE(periodsShown(page), (PeriodMap{{"Sensor", 7.5},       {"Sensor TX", 10},  {"Config SET", 7.5},
                                                {"Peer TX_ACK", 3000}, {"Peer RX", 5000}}));
        // The same periods in µs; the 7.5 ms SET pipe and the 2 ms read both run every 7500 µs.
        QCOMPARE(processesOf(latestSimulator(page)),
                 (QList<Process>{{ModelSetLocalPipe, 7500, 4},
                                 {ModelTxLocalPipe, 10000, 20},
                                 {ModelRxRemotePipe, 5000000, 12},
                                 {ModelTxAckRemotePipe, 3000000, 12},
                                 {ModelReadLocal, 7500, 20}}));
        // A QPointer turns null when the first simulator is deleted, which shows it was replaced
        // by the run the new interval starts.
        const QPointer<CurrentConsumptionSimulator> first = latestSimulator(page);
        QAbstractItemModel *localModel = child<QTreeView>(&page, "treeViewLocal")->model();
        QSignalSpy changes(localModel, &QAbstractItemModel::dataChanged);
        child<QDoubleSpinBox>(&page, "connectionIntevalDoubleSpinBox")->setValue(4000);
        // The views hear of the new texts.
        const QModelIndex sensor = localModel->index(0, 0, localModel->index(0, 0));
        QVERIFY(announced(changes, sensor.siblingAtColumn(2)));
        QVERIFY(announced(changes, localModel->index(0, 2, sensor)));
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }, RunTimeoutMs));
    }

    QCOMPARE(periodsShown(page), shown);
    QCOMPARE(processesOf(latestSimulator(page)),
             (QList<Process>{{ModelSetLocalPipe, 4000000, 4},
                             {ModelTxLocalPipe, 4000000, 20},
                             {ModelRxRemotePipe, 5000000, 12},
                             {ModelTxAckRemotePipe, 4000000, 12},
                             {ModelReadLocal, 4000000, 20}}));
    // 4000 ms written as 4.0 into key 56.
    QCOMPARE(ParameterTable::instance()->value(56), 4.0);
    QVERIFY(AttributeServer::instance()->save(fileName));
    // From a file the raised periods are saved back; raised on the page, the file keeps the
    // profile's own 2, 10, 7.5 and 3000.
    QCOMPARE(periodsWritten(fileContent(fileName)), written);
    // One result from a file; two otherwise, one for the 7.5 ms run and one for the 4000 ms run.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == (fromFile ? 1 : 2); }, RunTimeoutMs));

    if (!fromFile) {
        // The profile's own periods show again at a shorter interval.
        child<QDoubleSpinBox>(&page, "connectionIntevalDoubleSpinBox")->setValue(1000);
        // At 1000 ms only periods below it are shown raised; 3000 and 5000 show as the profile has
        // them.
        QCOMPARE(periodsShown(page), (PeriodMap{{"Sensor", 1000},      {"Sensor TX", 1000}, {"Config SET", 1000},
                                                {"Peer TX_ACK", 3000}, {"Peer RX", 5000}}));
    }
}

void tst_CurrentApplication::resultsShown_data()
{
    QTest::addColumn<QVector<double>>("result");
    QTest::addColumn<int>("battery");
    QTest::addColumn<QStringList>("shown");

    // Each row lists the six result values and the eight texts the page shows: result 5 first,
    // then results 1, 0, 2, 4 and 3, then hours and years.
    const QString micro = QStringLiteral(" \u00B5A");
    QTest::newRow("10 uA on 220 mAh")
            << QVector<double>{1, 2, 3, 4, 0.5, 10} << 220
            << QStringList{"10.00" + micro, "2.00" + micro, "1.00" + micro, "3.00" + micro,
                           "0.50" + micro,  "4.00" + micro, "22000.00",     "2.51"};
    QTest::newRow("rounded to two decimals")
            << QVector<double>{0.004, 1.005, 2.333333, 1234.5678, 0, 37.125} << 1000
            << QStringList{"37.13" + micro, "1.00" + micro, "0.00" + micro, "2.33" + micro,
                           "0.00" + micro,  "1234.57" + micro, "26936.03",  "3.07"};
}

void tst_CurrentApplication::resultsShown()
{
    QFETCH(QVector<double>, result);
    QFETCH(int, battery);
    QFETCH(QStringList, shown);

    CurrentInput::instance()->setBatteryCharge(battery);
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    auto *button = child<QPushButton>(&page, "showPlotsButton");
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    page.load();
    // The plot button stays disabled until the page has a result.
    QVERIFY(!button->isEnabled());
    QVERIFY(latestSimulator(page)->wait(RunTimeoutMs));
    // The real run's result arrives first, so the delivered one is the second emission.
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, RunTimeoutMs);

    deliverResult(&page, result);
    QCOMPARE(resultTexts(&page), shown);
    QCOMPARE(results.count(), 2);
    QVERIFY(button->isEnabled());
    QVERIFY(child<QLabel>(&page, "notEnoughConnectionIntervalsLabel")->isHidden());
}

void tst_CurrentApplication::oneBoxForTwoNotEnoughResults()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    auto *warning = child<QLabel>(&page, "notEnoughConnectionIntervalsLabel");
    DialogCatcher catcher;
    // The expectation of a single box for two not-enough results rests on this setup of the
    // catcher and page.
    repeatNotEnoughWhileTheBoxIsOpen(catcher, &page);

    deliverResult(&page, NotEnoughEvents);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Not enough connection events"));
    QCOMPARE(catcher.boxes.first().text,
             QStringLiteral("There are not enough connection events to process all events with the periods you "
                            "have entered. Please enter higher periods, or lower connection interval."));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Information);
    // A not-enough result puts "-" in every result label and shows the warning label.
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("-")));
    QVERIFY(!warning->isHidden());

    // A later identical result leaves "Calculating..." of the next request.
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("221"));
    // A second identical not-enough result opens no new box and leaves "Calculating..." of the
    // pending request.
    deliverResult(&page, NotEnoughEvents);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("Calculating...")));
    QVERIFY(!warning->isHidden());
    // Not-enough results never emit currentConsumptionModelChanged.
    QCOMPARE(results.count(), 0);
    QVERIFY(!child<QPushButton>(&page, "showPlotsButton")->isEnabled());

    // The first numeric result clears the state.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
    QVERIFY(warning->isHidden());
    QVERIFY(child<QPushButton>(&page, "showPlotsButton")->isEnabled());
}

void tst_CurrentApplication::highlightFadesInSteps()
{
    CurrentApplication page;
    auto *years = child<QLabel>(&page, "batteryLifeTimeYearsLabel");
    // Without autoFillBackground the palette's Window color would not be painted, so the highlight
    // would not show.
    QVERIFY(years->autoFillBackground());
    const QColor background = years->palette().color(QPalette::Window);
    // The timer's steps, taken one by one.
    auto step = [&] {
        QVERIFY(QMetaObject::invokeMethod(&page, "fadeoutColorOfUpdatedFields", Qt::DirectConnection));
    };

    // A second round shows that a new result starts the fade again from the top.
    for (int round = 0; round < 2; ++round) {
        deliverResult(&page, {1, 1, 1, 1, 1, 5});
        QList<int> alphas;
        for (int i = 0; i < 9; ++i) {
            step();
            const QColor shown = years->palette().color(QPalette::Window);
            QCOMPARE(shown.rgb(), qRgb(0, 0, 255));
            alphas.append(shown.alpha());
        }
        // The alphas fall by a tenth of 255 per step, truncated: 255 × 0.9 = 229.5 gives 229, down
        // to 255 × 0.1 = 25.5 giving 25.
        QCOMPARE(alphas, (QList<int>{229, 204, 178, 153, 127, 102, 76, 51, 25}));
        // The tenth step gives the label back its original background.
        step();
        QCOMPARE(years->palette().color(QPalette::Window), background);
    }

    // Not after a "not enough" result.
    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    deliverResult(&page, NotEnoughEvents);
    // Long enough for fade steps to have run had any been started.
    QTest::qWait(120);
    QCOMPARE(years->palette().color(QPalette::Window), background);
}

void tst_CurrentApplication::requestsDuringARunGiveOneMoreRun()
{
    CurrentApplication page;
    auto *battery = child<QLineEdit>(&page, "batteryChargeLineEdit");
    // The battery charge each shown result was computed with.
    QList<double> charges;
    // Key 0 is read as each result is shown, so it records the battery charge that result was
    // computed with.
    connect(&page, &CurrentApplication::currentConsumptionModelChanged, this,
            [&] { charges.append(ParameterTable::instance()->value(0)); });
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    page.load();
    // Five edits land while the first run is busy.
    for (const char *charge : {"301", "302", "303", "304", "305"})
        battery->setText(QLatin1String(charge));

    QVERIFY(QTest::qWaitFor([&] { return charges.size() == 2; }, RunTimeoutMs));
    // Waiting on shows that no third result follows.
    QTest::qWait(300);
    // The first run with the default 220 and one re-run with the last edit, 305; the edits in
    // between give no runs of their own.
    QCOMPARE(charges, (QList<double>{220, 305}));
    // Replaced simulators are gone, leaving the page with one.
    QCOMPARE(page.findChildren<CurrentConsumptionSimulator *>().size(), 1);
    QVERIFY(child<QLabel>(&page, "totalAverageCurrent")->text() != QStringLiteral("Calculating..."));
}

void tst_CurrentApplication::noRunWhileInactiveOrLoading()
{
    CurrentApplication page;
    page.onSetChipRevision(G::QenB7_Cx);
    // The constructor's simulator has not run.
    QVERIFY(!latestSimulator(page)->isRunning());
    CurrentConsumptionSimulator *idle = latestSimulator(page);

    // load() on an inactive page stores the edit but starts nothing.
    page.load();
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("500"));
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 500);
    page.active = true;
    // While loading, edits are not stored and a revision change starts no run.
    page.loading = true;
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("600"));
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 500);
    page.onSetChipRevision(G::QenB7_Dx);
    QCOMPARE(latestSimulator(page), idle);
    // The labels still hold their initial text, so no result or request reached them.
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("TextLabel")));

    // Showing the tab (active, then load) starts one, with what was stored.
    page.loading = false;
    page.load();
    QVERIFY(latestSimulator(page) != idle);
    // The run takes the 500 stored before loading, not the 600 typed during it.
    QCOMPARE(ParameterTable::instance()->value(0), 500.0);
}

void tst_CurrentApplication::revisionChosenDuringARunWaitsForTheNextRun()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.onSetChipRevision(G::QenB7_Cx);
    ParameterTable *table = ParameterTable::instance();
    page.active = true;
    page.load();
    CurrentConsumptionSimulator *first = latestSimulator(page);
    QVERIFY(first->isRunning());
    // Remembered to check that the revision changes below leave the set the running simulator
    // reads.
    ParameterConfiguration *during = table->configuration();

    // While the run reads the table, neither the set nor a value changes.
    const QList<int> keys = table->keys();
    QMap<int, double> before;
    for (int key : keys)
        before.insert(key, table->value(key));
    page.onSetChipRevision(G::QenB7_Dx);
    page.onSetChipRevision(G::QenB7_Cx);
    page.onSetChipRevision(G::QenB7_Dx);
    // Checked only while the first run is still going, since it may have finished already.
    if (first->isRunning()) {
        QCOMPARE(table->configuration(), during);
        for (int key : keys)
            QCOMPARE(table->value(key), before.value(key));
    }

    // The re-run takes the last choice.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 2; }, RunTimeoutMs));
    // The re-run uses the last revision chosen, D.
    QVERIFY(dynamic_cast<ConfigurationDx *>(table->configuration()));
    QCOMPARE(page.findChildren<CurrentConsumptionSimulator *>().size(), 1);
}

void tst_CurrentApplication::timeSplit_data()
{
    addTimeSplitColumns();

    // Read across the rows: the sleeping and advertising shares before and after the action, the
    // advertising, remaining and sleeping labels, then 100 times the advertising share and 100
    // times the awake share, that is 100 − sleeping.
    QTest::newRow("defaults") << 10.0 << 10.0 << "" << 10.0 << 10.0 << QStringList{"10%", "80%", "10%"} << 1000
                              << 9000;
    QTest::newRow("a third") << 10.0 << 100.0 / 3 << "" << 10.0 << 100.0 / 3
                             << QStringList{"33.3333%", "56.6667%", "10%"} << 3333 << 9000;
    QTest::newRow("upper handle dragged to the end")
            << 25.0 << 25.0 << "drag upper right" << 0.0 << 25.0 << QStringList{"25%", "75%", "0%"} << 2500 << 10000;
    QTest::newRow("lower handle stops at the upper one")
            << 25.0 << 25.0 << "drag lower right" << 25.0 << 75.0 << QStringList{"75%", "0%", "25%"} << 7500 << 7500;
    QTest::newRow("25% typed") << 10.0 << 10.0 << "advertising 25%" << 10.0 << 25.0
                               << QStringList{"25%", "65%", "10%"} << 2500 << 9000;
    // Advertising is held at 100 − 10 = 90, leaving 0% for the remainder.
    QTest::newRow("95 typed while sleeping is 10") << 10.0 << 10.0 << "advertising 95" << 10.0 << 90.0
                                                   << QStringList{"90%", "0%", "10%"} << 9000 << 9000;
    QTest::newRow("30 typed for sleeping") << 10.0 << 10.0 << "sleeping 30" << 30.0 << 10.0
                                           << QStringList{"10%", "60%", "30%"} << 1000 << 7000;
    // The field keeps the letters as typed while both shares stay as they were.
    QTest::newRow("letters change nothing") << 10.0 << 10.0 << "advertising abc" << 10.0 << 10.0
                                            << QStringList{"abc", "80%", "10%"} << 1000 << 9000;
}

void tst_CurrentApplication::timeSplit()
{
    checkTimeSplit<CurrentApplication>();
}

// The battery, clock accuracy and latency fields hold only what the input
// record holds: no separator, sign or number past the top of an int.
void tst_CurrentApplication::wholeNumberFields_data()
{
    addWholeNumberColumns();

    // Each row gives the field's object name, the text typed and the text the field ends with.
    QTest::newRow("battery") << "batteryChargeLineEdit" << "1000" << "1000";
    QTest::newRow("battery with a group separator") << "batteryChargeLineEdit" << "1,000" << "1000";
    // Appending the last 0 would make 3000000000, above 2147483647, so that keystroke is refused.
    QTest::newRow("battery past the top") << "batteryChargeLineEdit" << "3000000000" << "300000000";
    QTest::newRow("clock accuracy with a sign") << "masters32kHzClockAccuracyPpmLineEdit" << "+50" << "50";
    // A tenth 9 would pass 2147483647, so the field keeps nine digits.
    QTest::newRow("latency past the top") << "applicationLatencyLineEdit" << "99999999999" << "999999999";
}

void tst_CurrentApplication::wholeNumberFields()
{
    checkWholeNumberField<CurrentApplication>();
}

void tst_CurrentApplication::periodEditsRecalculate()
{
    CurrentApplication page;
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    page.load();
    QVERIFY(latestSimulator(page)->wait(RunTimeoutMs));
    // A zero wait lets the queued events of the finished run be handled before the simulator is
    // remembered.
    QTest::qWait(0);
    CurrentConsumptionSimulator *before = latestSimulator(page);

    // Checking a pipe in the local tree stores its period and runs again
    // with its process.
    auto *view = child<QTreeView>(&page, "treeViewLocal");
    QAbstractItemModel *model = view->model();
    const QModelIndex sensor = model->index(0, 0, model->index(0, 0));
    // Column 3 holds the check box of Sensor's first pipe.
    const QModelIndex firstPipe = model->index(0, 3, sensor);
    QVERIFY(model->setData(firstPipe, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(latestSimulator(page) != before);
    // The new run holds only that pipe, at 60000000 µs, that is 60 s.
    QCOMPARE(processesOf(latestSimulator(page)), (QList<Process>{{ModelTxLocalPipe, 60000000, 20}}));
    // The trees are expanded again after the reset.
    QVERIFY(view->isExpanded(model->index(0, 0)));
}

void tst_CurrentApplication::plotDialogKeepsItsPhasesWhileRunsReplaceTheSimulator()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    auto *battery = child<QLineEdit>(&page, "batteryChargeLineEdit");
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    page.load();
    // The plot button is enabled only once a result is shown, so the dialog is opened after the
    // first one.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));

    DialogCatcher catcher;
    QString before, during, after;
    // Runs while the dialog is open; openPlotDialog returns only after Escape has closed it.
    catcher.onDialog = [&](QDialog *dialog) {
        QVERIFY(qobject_cast<CurrentPlotDialog *>(dialog));
        child<QComboBox>(dialog, "thingToPlotComboBox")->setCurrentIndex(3);
        before = firstPlotText(dialog);
        // A run with a re-run pending behind it, and a revision change: the
        // page lets the phases go, the dialog still draws its own.
        battery->setText(QStringLiteral("300"));
        battery->setText(QStringLiteral("301"));
        page.onSetChipRevision(G::QenB7_Dx);
        QTest::keyClick(dialog, Qt::Key_W);
        QTest::keyClick(dialog, Qt::Key_Q);
        during = firstPlotText(dialog);
        // Both runs end while the dialog is open, then two more: each
        // result replots from the phases of its own run.
        QVERIFY(QTest::qWaitFor([&] { return results.count() == 3; }, RunTimeoutMs));
        battery->setText(QStringLiteral("302"));
        battery->setText(QStringLiteral("303"));
        // Two more edits give two more results, five in all.
        QVERIFY(QTest::qWaitFor([&] { return results.count() == 5; }, RunTimeoutMs));
        after = firstPlotText(dialog);
        // The plot dialog has no buttons: the user leaves it with Escape.
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    openPlotDialog(&page);

    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Current Consumption Plot"));
    QVERIFY(!before.isEmpty());
    // The dialog kept drawing its own phases although the page let its own go.
    QCOMPARE(during, before);
    QVERIFY(!after.isEmpty());
    // The dialog does not outlive its closing as a child of the page.
    QVERIFY(page.findChildren<CurrentPlotDialog *>().isEmpty());
}

// Once the next run starts, the phases of the run shown before are gone,
// with its simulator.
void tst_CurrentApplication::phasesOfTheShownRunGoWithTheNextRun()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.onSetChipRevision(G::QenB7_Cx);
    page.active = true;
    page.load();
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
    const QPointer<CurrentConsumptionSimulator> shown = latestSimulator(page);
    // The runner holds the timeline of the run last shown and the owner it belongs to.
    auto *runner = page.findChild<SimulationRunner *>();
    QVERIFY(runner);
    QVERIFY(!runner->timeline().isEmpty());

    // The new request deletes the shown simulator and clears the timeline and its owner before the
    // new run ends.
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("300"));
    QVERIFY(shown.isNull());
    QVERIFY(runner->timeline().isEmpty());
    QVERIFY(!runner->timelineOwner());
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 2; }, RunTimeoutMs));
    // The new result fills the timeline again.
    QVERIFY(!runner->timeline().isEmpty());
}

void tst_CurrentApplication::pageGoesDuringARun()
{
    // Created on the heap so it can be deleted while its run is going.
    auto *page = new CurrentApplication;
    page->onSetChipRevision(G::QenB7_Dx);
    page->show();
    // The page must be shown and exposed for the field below to take focus and key clicks.
    QVERIFY(QTest::qWaitForWindowExposed(page));
    page->active = true;
    page->load();
    QVERIFY(latestSimulator(*page)->isRunning());
    // An edit still open in a share field finishes as the page goes.
    auto *sleeping = child<QLineEdit>(page, "partTimeSleeping");
    sleeping->setFocus();
    // The typed text leaves an edit pending in the field when the page is deleted.
    QTest::keyClicks(sleeping, QStringLiteral("3"));
    CurrentInput::instance()->setBatteryCharge(999);
    // Deleting the page while its simulator runs; the test expects this to end the run without
    // hanging.
    delete page;

    // The next user starts from the defaults and an empty table.
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 220);
    QVERIFY(ParameterTable::instance()->keys().isEmpty());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_CurrentApplication)
#include "tst_currentapplication.moc"
