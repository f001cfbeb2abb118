// The QenB9 current-consumption page with the real simulator, offscreen:
// the keys it writes before a run and what it shows of the result, inputs
// from a configuration file, the time-distribution slider and the share
// fields, the not-enough-events outcome, the one re-run after edits during
// a run, the plot dialog while later runs replace the simulator, and the
// page going while a run goes on.
#include "currentapplication.h"
#include "currentpagefixture.h"
#include "currentplotdialog.h"
#include "dialogcatcher.h"

#include <configurationdx.h>
#include <currentconsumptionsimulator.h>
#include <currentinput.h>
#include <parametertable.h>
#include <plotwidget.h>
#include <simulationrunner.h>
#include <spanslider.h>

#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <utility>

using namespace currentpage;

namespace {

// The plots of "Plot from sim" in a plot dialog the page opens now.
int plotsFromSim(QObject *page)
{
    DialogCatcher catcher;
    int plots = -1;
    catcher.onDialog = [&](QDialog *dialog) {
        child<QComboBox>(dialog, "thingToPlotComboBox")->setCurrentIndex(3);
        plots = dialog->findChildren<PlotWidget *>().size();
        dialog->reject();
    };
    openPlotDialog(page);
    return plots;
}

} // namespace

class tst_CurrentApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void inactivePageStartsNoRun();
    void keysWrittenBeforeRun_data();
    void keysWrittenBeforeRun();
    void resultOfAModeOneRunOnTheRevisionDSet();
    void emptyBatteryField();
    void fileInputsAsTheBoxesShowThem_data();
    void fileInputsAsTheBoxesShowThem();
    void timeDistribution_data();
    void timeDistribution();
    void wholeNumberFields_data();
    void wholeNumberFields();
    void notEnoughConnectionEvents();
    void notEnoughEventsArrivingDuringTheBox();
    void editsDuringARunGiveOneMoreRun();
    void resultOfAReplacedRunIsDropped();
    void plotDialogKeepsItsPhasesWhileRunsReplaceTheSimulator();
    void plotDialogBeforeAnyResult();
    void phasesOfTheShownRunGoWithTheNextRun();
    void pageGoesDuringARun();
};

void tst_CurrentApplication::init()
{
    // Each page deletes the input record and the parameter table it used;
    // the configuration's general data stays between tests.
    setGeneralData(3, QStringLiteral("QenB9"), 0);
}

void tst_CurrentApplication::inactivePageStartsNoRun()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);

    page.load();
    QCOMPARE(child<QLineEdit>(&page, "batteryChargeLineEdit")->text(), QStringLiteral("220"));
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("500"));
    child<QDoubleSpinBox>(&page, "connectionIntevalDoubleSpinBox")->setValue(100);
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 500);
    QCOMPARE(CurrentInput::instance()->connectionInterval(), 100.0);

    QTest::qWait(300);
    QCOMPARE(results.count(), 0);
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("TextLabel")));
    // Nothing was written for a run: the revision D set has the
    // calibration switch off.
    QCOMPARE(ParameterTable::instance()->value(142), 0.0);
}

void tst_CurrentApplication::keysWrittenBeforeRun_data()
{
    QTest::addColumn<QVariant>("txPower");
    QTest::addColumn<QVariant>("localName");
    QTest::addColumn<QVariant>("slaveLatency");
    QTest::addColumn<QString>("shownTxPower");
    QTest::addColumn<int>("dcDcOffSource");  // copied into key 4
    QTest::addColumn<int>("dcDcOnSource");   // copied into key 3
    QTest::addColumn<int>("payload");
    QTest::addColumn<int>("latency");

    QTest::newRow("-18 dBm") << QVariant(0) << QVariant("QenB9") << QVariant(0) << "-18" << 12 << 11 << 13 << 0;
    QTest::newRow("-12 dBm") << QVariant(1) << QVariant("Tag") << QVariant(2) << "-12" << 10 << 9 << 11 << 2;
    QTest::newRow("-6 dBm") << QVariant(2) << QVariant("") << QVariant(4) << "-6" << 8 << 7 << 8 << 4;
    QTest::newRow("0 dBm") << QVariant(3) << QVariant("QenB9") << QVariant(0) << "0" << 6 << 5 << 13 << 0;
    QTest::newRow("position 7 outside the table")
            << QVariant(7) << QVariant("QenB9") << QVariant(0) << "0" << 6 << 5 << 13 << 0;
    QTest::newRow("no TX power") << QVariant() << QVariant("QenB9") << QVariant(0) << "0" << 6 << 5 << 13 << 0;
    QTest::newRow("texts as a file gives them, 10-character name")
            << QVariant("1") << QVariant("KeyFinder1") << QVariant("3") << "-12" << 10 << 9 << 18 << 3;
    QTest::newRow("latency not a number, no name")
            << QVariant("2") << QVariant() << QVariant("three") << "-6" << 8 << 7 << 8 << 0;
}

void tst_CurrentApplication::keysWrittenBeforeRun()
{
    QFETCH(QVariant, txPower);
    QFETCH(QVariant, localName);
    QFETCH(QVariant, slaveLatency);
    QFETCH(QString, shownTxPower);
    QFETCH(int, dcDcOffSource);
    QFETCH(int, dcDcOnSource);
    QFETCH(int, payload);
    QFETCH(int, latency);

    setGeneralData(txPower, localName, slaveLatency);
    CurrentInput *input = CurrentInput::instance();
    input->setBatteryCharge(300);
    input->setMaster32KhzClockAccuracy(50);
    input->setConnectionInterval(500);
    input->setAdvertisingInterval(1000);
    input->setPercentOfTimeSleeping(40);
    input->setPercentOfTimeAdvertising(15);

    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.active = true;
    page.load();

    QCOMPARE(child<QLabel>(&page, "txPowerLabel")->text(), shownTxPower);
    QCOMPARE(child<QLabel>(&page, "advertisingPayloadLabel")->text(), QString::number(payload));
    QCOMPARE(child<QLabel>(&page, "slaveLatencyLabel")->text(), QString::number(latency));
    QCOMPARE(child<QLabel>(&page, "slave32kHzClockAccuracyPpmLabel")->text(), QStringLiteral("250"));
    QCOMPARE(child<QLabel>(&page, "dcDcEnabledLabel")->text(), QStringLiteral("No"));
    QCOMPARE(child<QLabel>(&page, "windowLimitng")->text(), QStringLiteral("Enabeled (100 ppm)"));
    QCOMPARE(child<QLabel>(&page, "deviceSecurityLabel")->text(),
             QStringLiteral("Authentication and encryption"));
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("Calculating...")));

    // Advertising 15 of the 60 percent awake is a quarter of the awake time.
    const QList<QPair<int, double>> written = {
            {0, 300},  {142, 1.0}, {56, 0.5},        {58, 50},  {141, 0},  {59, 250},      {65, 40},
            {66, 25},  {49, 1.0},  {57, double(latency)}, {60, 100}, {67, 1.0}, {50, double(payload)}};
    const ParameterTable *table = ParameterTable::instance();
    for (const auto &entry : written)
        QVERIFY2(table->value(entry.first) == entry.second,
                 qPrintable(QStringLiteral("key %1: %2, expected %3")
                                    .arg(entry.first)
                                    .arg(table->value(entry.first))
                                    .arg(entry.second)));
    QCOMPARE(table->value(4), table->value(dcDcOffSource));
    QCOMPARE(table->value(3), table->value(dcDcOnSource));
    QVERIFY(dynamic_cast<ConfigurationDx *>(table->configuration()));

    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
}

void tst_CurrentApplication::resultOfAModeOneRunOnTheRevisionDSet()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.active = true;
    page.load();
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));

    // The same table, run again in each mode.
    CurrentConsumptionSimulator dcDcOff;
    const QVector<double> off = dcDcOff.simulate(1);
    CurrentConsumptionSimulator dcDcOn;
    const QVector<double> on = dcDcOn.simulate(0);
    QCOMPARE(resultTexts(&page), shownResult(off, 220));
    QVERIFY(microampere(on.at(5)) != microampere(off.at(5)));
    QVERIFY(child<QLabel>(&page, "notEnoughConnectionIntervalsLabel")->isHidden());
}

void tst_CurrentApplication::emptyBatteryField()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.active = true;
    page.load();
    child<QLineEdit>(&page, "batteryChargeLineEdit")->clear();
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 0);

    // The run going on when the field was emptied, then the one with it.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 2; }, RunTimeoutMs));
    QCOMPARE(ParameterTable::instance()->value(0), 0.0);
    QCOMPARE(child<QLabel>(&page, "batteryLifeTimeLabel")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLabel>(&page, "batteryLifeTimeYearsLabel")->text(), QStringLiteral("0.00"));
}

// What a configuration file holds outside the ranges of the page's editors
// is what the page shows, simulates and writes back: brought into them as
// the file is read. Columns of "held": connection and advertising
// interval, battery charge, master clock accuracy.
void tst_CurrentApplication::fileInputsAsTheBoxesShowThem_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QVariantList>("held");
    // The advertising event with its calibration outlasts 20 ms.
    QTest::addColumn<bool>("notEnoughEvents");

    QTest::newRow("connection interval 0") << QByteArray("<ConnectionInterval>0</ConnectionInterval>")
                                           << QVariantList{80.0, 1280.0, 220, 10} << false;
    QTest::newRow("connection interval -20") << QByteArray("<ConnectionInterval>-20</ConnectionInterval>")
                                             << QVariantList{80.0, 1280.0, 220, 10} << false;
    QTest::newRow("connection interval 5000") << QByteArray("<ConnectionInterval>5000</ConnectionInterval>")
                                              << QVariantList{2000.0, 1280.0, 220, 10} << false;
    QTest::newRow("advertising interval 0") << QByteArray("<AdvertisingInterval>0</AdvertisingInterval>")
                                            << QVariantList{1000.0, 20.0, 220, 10} << true;
    QTest::newRow("negative battery charge and clock accuracy")
            << QByteArray("<BatteryCharge>-220</BatteryCharge>"
                          "<Master32KhzClockAccuracy>-5</Master32KhzClockAccuracy>")
            << QVariantList{1000.0, 1280.0, 0, 0} << false;
    QTest::newRow("inside the ranges")
            << QByteArray("<BatteryCharge>1000</BatteryCharge>"
                          "<Master32KhzClockAccuracy>50</Master32KhzClockAccuracy>"
                          "<ConnectionInterval>81</ConnectionInterval>"
                          "<AdvertisingInterval>100</AdvertisingInterval>")
            << QVariantList{81.0, 100.0, 1000, 50} << false;
}

void tst_CurrentApplication::fileInputsAsTheBoxesShowThem()
{
    QFETCH(QByteArray, children);
    QFETCH(QVariantList, held);
    QFETCH(bool, notEnoughEvents);

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Ok;
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    QByteArray file = "<QenB9Configuration><CurrentInput>" + children
            + "</CurrentInput></QenB9Configuration>";
    QBuffer input(&file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QVERIFY(QenB9Data::instance()->readXml(&input));
    page.active = true;
    page.load();

    QCOMPARE(inputsHeld(*CurrentInput::instance()), held);
    QCOMPARE(inputsShown(&page), held);
    QCOMPARE(inputsSimulated(*ParameterTable::instance()), held);

    QByteArray saved;
    QBuffer output(&saved);
    QVERIFY(output.open(QIODevice::WriteOnly));
    QVERIFY(QenB9Data::instance()->writeXml(&output));
    QCOMPARE(inputsWritten(saved), held);

    if (notEnoughEvents) {
        QVERIFY(QTest::qWaitFor([&] { return catcher.boxes.size() == 1; }, RunTimeoutMs));
        QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("-")));
        return;
    }
    // A result in numbers.
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
    QVERIFY(catcher.boxes.isEmpty());
    const QString shown = resultTexts(&page).join(QLatin1Char(' '));
    QVERIFY2(!shown.contains("nan") && !shown.contains("inf") && !shown.contains('-'), qPrintable(shown));
}

void tst_CurrentApplication::timeDistribution_data()
{
    addTimeSplitColumns();

    QTest::newRow("lower handle to 2500, upper at 7500")
            << 25.0 << 24.99 << "right" << 25.0 << 25.0 << QStringList{"25%", "50%", "25%"} << 2500 << 7500;
    QTest::newRow("upper handle dragged to the end")
            << 25.0 << 25.0 << "drag upper right" << 0.0 << 25.0 << QStringList{"25%", "75%", "0%"} << 2500 << 10000;
    QTest::newRow("lower handle dragged to the start")
            << 25.0 << 25.0 << "drag lower left" << 25.0 << 0.0 << QStringList{"0%", "75%", "25%"} << 0 << 7500;
    QTest::newRow("lower handle stops at the upper one")
            << 25.0 << 25.0 << "drag lower right" << 25.0 << 75.0 << QStringList{"75%", "0%", "25%"} << 7500 << 7500;
    QTest::newRow("60% typed while sleeping is 50")
            << 50.0 << 10.0 << "advertising 60%" << 50.0 << 50.0 << QStringList{"50%", "0%", "50%"} << 5000 << 5000;
    QTest::newRow("sleeping typed without percent sign")
            << 10.0 << 10.0 << "sleeping 30" << 30.0 << 10.0 << QStringList{"10%", "60%", "30%"} << 1000 << 7000;
    QTest::newRow("fraction of a percent")
            << 10.0 << 10.0 << "advertising 12.5%" << 10.0 << 12.5 << QStringList{"12.5%", "77.5%", "10%"} << 1250 << 9000;
    QTest::newRow("negative share")
            << 10.0 << 10.0 << "sleeping -5%" << 0.0 << 10.0 << QStringList{"10%", "90%", "0%"} << 1000 << 10000;
    QTest::newRow("letters in the advertising field")
            << 10.0 << 10.0 << "advertising abc" << 10.0 << 10.0 << QStringList{"abc", "80%", "10%"} << 1000 << 9000;
    QTest::newRow("letters in the sleeping field")
            << 10.0 << 10.0 << "sleeping 1x%" << 10.0 << 10.0 << QStringList{"10%", "80%", "1x%"} << 1000 << 9000;
}

void tst_CurrentApplication::timeDistribution()
{
    checkTimeSplit<CurrentApplication>();
}

// The battery and clock accuracy fields hold only what the input record
// holds: no separator, sign or number past the top of an int.
void tst_CurrentApplication::wholeNumberFields_data()
{
    addWholeNumberColumns();

    QTest::newRow("battery with a group separator") << "batteryChargeLineEdit" << "1,000" << "1000";
    QTest::newRow("battery past the top") << "batteryChargeLineEdit" << "3000000000" << "300000000";
    QTest::newRow("clock accuracy with a sign") << "masters32kHzClockAccuracyPpmLineEdit" << "+50" << "50";
    QTest::newRow("clock accuracy past the top")
            << "masters32kHzClockAccuracyPpmLineEdit" << "2147483648" << "214748364";
}

void tst_CurrentApplication::wholeNumberFields()
{
    checkWholeNumberField<CurrentApplication>();
}

void tst_CurrentApplication::notEnoughConnectionEvents()
{
    // With the calibration before every advertising event, one event does
    // not fit into 20 ms: every run ends "not enough connection events".
    CurrentInput::instance()->setAdvertisingInterval(20);
    DialogCatcher catcher;
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    auto *warning = child<QLabel>(&page, "notEnoughConnectionIntervalsLabel");
    auto *years = child<QLabel>(&page, "batteryLifeTimeYearsLabel");
    const QColor background = years->palette().color(QPalette::Window);
    page.active = true;
    page.load();

    QVERIFY(QTest::qWaitFor([&] { return catcher.boxes.size() == 1; }, RunTimeoutMs));
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Not enough connection events"));
    QCOMPARE(catcher.boxes.first().text,
             QStringLiteral("There are not enough connection events to process all events with "
                            "the periods you have entered. Please enter higher periods, or lower "
                            "connection interval."));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Information);
    QCOMPARE(catcher.boxes.first().buttons.size(), 1);
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("-")));
    QVERIFY(!warning->isHidden());

    // The next request shows "Calculating..."; its outcome, the same again,
    // changes nothing and shows no box. Nor does an empty result.
    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("221"));
    deliverResult(&page, NotEnoughEvents);
    deliverResult(&page, QVector<double>());
    QTest::qWait(50);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("Calculating...")));
    QVERIFY(!warning->isHidden());
    QCOMPARE(results.count(), 0);

    // A valid result hides the warning, shows the numbers, tells the
    // dialog and highlights the years for half a second.
    child<QDoubleSpinBox>(&page, "advertisingIntervalDoubleSpinBox")->setValue(1280);
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));
    QVERIFY(warning->isHidden());
    QVERIFY(child<QLabel>(&page, "totalAverageCurrent")->text().endsWith(QStringLiteral(" \u00B5A")));
    QVERIFY(QTest::qWaitFor([&] {
        const QColor shown = years->palette().color(QPalette::Window);
        return shown.rgb() == qRgb(0, 0, 255) && shown.alpha() < 255;
    }, 1000));
    QTRY_COMPARE_WITH_TIMEOUT(years->palette().color(QPalette::Window), background, 2000);
    QCOMPARE(catcher.boxes.size(), 1);
}

void tst_CurrentApplication::notEnoughEventsArrivingDuringTheBox()
{
    CurrentApplication page;
    DialogCatcher catcher;
    repeatNotEnoughWhileTheBoxIsOpen(catcher, &page);

    deliverResult(&page, NotEnoughEvents);
    QTest::qWait(50);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("-")));
    QVERIFY(!child<QLabel>(&page, "notEnoughConnectionIntervalsLabel")->isHidden());
}

void tst_CurrentApplication::editsDuringARunGiveOneMoreRun()
{
    CurrentApplication page;
    auto *battery = child<QLineEdit>(&page, "batteryChargeLineEdit");
    // The battery charge each shown result was computed with.
    QList<double> charges;
    connect(&page, &CurrentApplication::currentConsumptionModelChanged, this,
            [&] { charges.append(ParameterTable::instance()->value(0)); });
    page.active = true;
    page.load();
    for (const char *charge : {"301", "302", "303", "304", "305"})
        battery->setText(QLatin1String(charge));

    QVERIFY(QTest::qWaitFor([&] { return charges.size() == 2; }, RunTimeoutMs));
    QTest::qWait(500);
    QCOMPARE(charges, (QList<double>{220, 305}));
    QVERIFY(child<QLabel>(&page, "totalAverageCurrent")->text() != QStringLiteral("Calculating..."));
}

void tst_CurrentApplication::resultOfAReplacedRunIsDropped()
{
    CurrentApplication page;
    auto *battery = child<QLineEdit>(&page, "batteryChargeLineEdit");
    QList<double> charges;
    connect(&page, &CurrentApplication::currentConsumptionModelChanged, this,
            [&] { charges.append(ParameterTable::instance()->value(0)); });
    page.active = true;
    page.load();
    // The run has sent its result and ends at once; before the result is
    // taken, an edit starts the next run, which replaces it.
    BeforeFirstQueuedCall edit([&] {
        QThread::msleep(1000);
        battery->setText(QStringLiteral("305"));
    });
    // The runner takes the results for the page.
    auto *runner = page.findChild<SimulationRunner *>();
    QVERIFY(runner);
    runner->installEventFilter(&edit);

    QVERIFY(QTest::qWaitFor([&] { return charges.size() == 1; }, RunTimeoutMs));
    QTest::qWait(500);
    QCOMPARE(charges, QList<double>{305});
    QVERIFY(child<QLabel>(&page, "totalAverageCurrent")->text() != QStringLiteral("Calculating..."));
}

void tst_CurrentApplication::plotDialogKeepsItsPhasesWhileRunsReplaceTheSimulator()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    auto *battery = child<QLineEdit>(&page, "batteryChargeLineEdit");
    page.active = true;
    page.load();
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));

    DialogCatcher catcher;
    QString before, during, after;
    int plotsAfter = -1;
    catcher.onDialog = [&](QDialog *dialog) {
        QVERIFY(qobject_cast<CurrentPlotDialog *>(dialog));
        child<QComboBox>(dialog, "thingToPlotComboBox")->setCurrentIndex(3);
        before = firstPlotText(dialog);
        // A run with a re-run queued behind it: the page lets the phases
        // go, the dialog still draws its own.
        battery->setText(QStringLiteral("300"));
        battery->setText(QStringLiteral("301"));
        QTest::keyClick(dialog, Qt::Key_W);
        QTest::keyClick(dialog, Qt::Key_Q);
        during = firstPlotText(dialog);
        // Both runs end while the dialog is open, then two more: each
        // result replots the first run's phases.
        QVERIFY(QTest::qWaitFor([&] { return results.count() == 3; }, RunTimeoutMs));
        battery->setText(QStringLiteral("302"));
        battery->setText(QStringLiteral("303"));
        QVERIFY(QTest::qWaitFor([&] { return results.count() == 5; }, RunTimeoutMs));
        after = firstPlotText(dialog);
        plotsAfter = dialog->findChildren<PlotWidget *>().size();
        // The plot dialog has no buttons: the user leaves it with Escape.
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    openPlotDialog(&page);

    QCOMPARE(catcher.dialogs.size(), 1);
    QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Current Consumption Plot"));
    QVERIFY(!before.isEmpty());
    QCOMPARE(during, before);
    QCOMPARE(after, before);
    QCOMPARE(plotsAfter, 1);
    QVERIFY(page.findChildren<CurrentPlotDialog *>().isEmpty());
}

void tst_CurrentApplication::plotDialogBeforeAnyResult()
{
    CurrentApplication page;
    QCOMPARE(plotsFromSim(&page), 0);
}

// Once the next run starts, the phases of the run shown before are gone: a
// plot dialog opened during the run has none to draw.
void tst_CurrentApplication::phasesOfTheShownRunGoWithTheNextRun()
{
    CurrentApplication page;
    QSignalSpy results(&page, &CurrentApplication::currentConsumptionModelChanged);
    page.active = true;
    page.load();
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 1; }, RunTimeoutMs));

    child<QLineEdit>(&page, "batteryChargeLineEdit")->setText(QStringLiteral("300"));
    QCOMPARE(plotsFromSim(&page), 0);
    QVERIFY(QTest::qWaitFor([&] { return results.count() == 2; }, RunTimeoutMs));
}

void tst_CurrentApplication::pageGoesDuringARun()
{
    auto *page = new CurrentApplication;
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page));
    page->active = true;
    page->load();
    // An edit still open in a share field finishes as the page goes.
    auto *sleeping = child<QLineEdit>(page, "partTimeSleeping");
    sleeping->setFocus();
    QTest::keyClicks(sleeping, QStringLiteral("3"));
    CurrentInput::instance()->setBatteryCharge(999);
    delete page;

    // The next user starts from the defaults and an empty table.
    QCOMPARE(CurrentInput::instance()->batteryCharge(), 220);
    QVERIFY(ParameterTable::instance()->keys().isEmpty());
}

QTEST_MAIN(tst_CurrentApplication)
#include "tst_currentapplication.moc"
