// The hardware tab's rules as the user meets them: the clock source against
// the accuracy and the DC/DC converter, the active signal and its lead time,
// dynamic window limiting per chip revision, the page's first state and its
// ownership of the hardware settings.
#include "hardwaresettingswidget.h"
#include "settingstestsupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace settingstest;

namespace {

// The page with the hardware settings it writes into.
struct HardwarePage
{
    // Fields are initialized in declaration order, so the page exists before the settings
    // singleton is read and before any control is fetched from it; moving page below the others
    // would fetch controls from a null page.
    HardwarePage()
        : page(new HardwareSettingsWidget)
        , settings(HardwareSettings::instance())
        , sleepClockSource(control<QComboBox>(page.get(), "sleepClockSource"))
        , accuracy(control<QComboBox>(page.get(), "sleepClocAccuracy"))
        , highFreqClockSource(control<QComboBox>(page.get(), "highFreqClockSource"))
        , txPower(control<QComboBox>(page.get(), "initTxPower"))
        , dcDc(control<QCheckBox>(page.get(), "dcDCConverterCheckBox"))
        , activeSignal(control<QComboBox>(page.get(), "activeSignalComboBox"))
        , time(control<QDoubleSpinBox>(page.get(), "activeTimeDoubleSpinBox"))
        , windowLimiting(control<QComboBox>(page.get(), "dynamicWindowLimitingComboBox"))
    {
    }

    // Owns the page; the control pointers below point into it and are only used while it lives.
    std::unique_ptr<HardwareSettingsWidget> page;
    // Not owned here; pageTakesItsSettingsAlong shows that a new page starts from defaults, so
    // this pointer is only used while page lives.
    HardwareSettings *settings;
    QComboBox *sleepClockSource;
    QComboBox *accuracy;
    QComboBox *highFreqClockSource;
    QComboBox *txPower;
    QCheckBox *dcDc;
    QComboBox *activeSignal;
    QDoubleSpinBox *time;
    QComboBox *windowLimiting;
};

const QString crystalToolTip =
    QStringLiteral("Dcdc converter can not be enabled when using external crystal oscilator.");

} // namespace

class TestHardwareSettingsWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void firstState();
    void clockSourceRules_data();
    void clockSourceRules();
    void activeSignalKeepsLeadTime_data();
    void activeSignalKeepsLeadTime();
    void typedLeadTime_data();
    void typedLeadTime();
    void windowLimitingPerRevision_data();
    void windowLimitingPerRevision();
    void plainChoicesAreStored_data();
    void plainChoicesAreStored();
    void pageTakesItsSettingsAlong();
    void pageDeletedWhileTheLeadTimeIsEdited();
};

// QtTest runs this after every test function and every data row, so each row builds its page
// against a fresh settings singleton and attribute server.
void TestHardwareSettingsWidget::cleanup()
{
    delete HardwareSettings::instance();
    delete AttributeServer::existingInstance();
}

void TestHardwareSettingsWidget::firstState()
{
    HardwarePage p;
    QCOMPARE(p.sleepClockSource->currentText(), QStringLiteral("External crystal"));
    QCOMPARE(p.accuracy->currentText(), QStringLiteral("250 - 500 PPM"));
    QCOMPARE(p.highFreqClockSource->currentText(), QStringLiteral("Crystal source"));
    QCOMPARE(p.txPower->currentText(), QStringLiteral("0 dBm"));
    QVERIFY(!p.dcDc->isChecked());
    QCOMPARE(p.activeSignal->currentText(), QStringLiteral("Disable"));
    QVERIFY(!p.time->isEnabled());
    QCOMPARE(p.time->value(), 0.0);
    QCOMPARE(p.windowLimiting->currentText(), QStringLiteral("Off"));
    // The clock-source rule has not run yet.
    QVERIFY(p.accuracy->isEnabled());
    QVERIFY(p.dcDc->isEnabled());
    QVERIFY(p.dcDc->toolTip().isEmpty());
    // Building the page writes nothing but defaults: its settings serialize exactly like a
    // default-constructed HardwareSettings.
    QCOMPARE(hardwareElement(*p.settings), hardwareElement(HardwareSettings()));

    // A chip revision runs the crystal's rule.
    p.page->setWidgetsEnabled(QenB7Globals::QenB7_Cx);
    QVERIFY(!p.dcDc->isEnabled());
    QCOMPARE(p.dcDc->toolTip(), crystalToolTip);
    QCOMPARE(hardwareElement(*p.settings), hardwareElement(HardwareSettings()));
}

void TestHardwareSettingsWidget::clockSourceRules_data()
{
    // The page starts on the external analog source with "50 - 75 PPM" and
    // the DC/DC converter on; then the user picks the sources in turn.
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<int>("accuracy");
    QTest::addColumn<bool>("accuracyEnabled");
    QTest::addColumn<bool>("dcDcOn");
    QTest::addColumn<bool>("dcDcEnabled");
    QTest::addColumn<QString>("dcDcToolTip");

    // Index 1 is the RC oscillator: it forces the accuracy to index 1 ("150 - 250 PPM") and
    // disables that box, leaving the converter on.
    QTest::newRow("RC oscillator fixes the accuracy")
        << QList<int>{1} << 1 << false << true << true << QString();
    QTest::newRow("another source frees it, still 150 - 250 PPM")
        << QList<int>{1, 3} << 1 << true << true << true << QString();
    QTest::newRow("crystal switches the converter off")
        << QList<int>{0} << 4 << true << false << false << crystalToolTip;
    QTest::newRow("another source enables it, still off")
        << QList<int>{0, 2} << 4 << true << false << true << QString();
    // Trace: crystal (0) unchecks and disables the converter and sets the tooltip; RC (1) then
    // enables the converter box again with an empty tooltip but leaves it unchecked, and fixes the
    // accuracy at 1.
    QTest::newRow("crystal, then RC oscillator")
        << QList<int>{0, 1} << 1 << false << false << true << QString();
    // Trace: RC sets accuracy 1 and disables it; crystal enables the accuracy again without moving
    // it back to 4, then unchecks and disables the converter.
    QTest::newRow("RC oscillator, then crystal")
        << QList<int>{1, 0} << 1 << true << false << false << crystalToolTip;
}

void TestHardwareSettingsWidget::clockSourceRules()
{
    QFETCH(QList<int>, sources);
    QFETCH(int, accuracy);
    QFETCH(bool, dcDcOn);

    HardwarePage p;
    // Index 2 is neither crystal (0) nor RC oscillator (1), so neither rule runs while the start
    // state is set: accuracy index 4 ("50 - 75 PPM") and the converter on.
    p.sleepClockSource->setCurrentIndex(2);
    p.accuracy->setCurrentIndex(4);
    // click() goes through the checkbox's user signals, so the page stores the converter as 1
    // before any source is changed.
    p.dcDc->click();
    QCOMPARE(p.settings->dcDcConverter, 1);

    for (int source : sources)
        p.sleepClockSource->setCurrentIndex(source);

    // The settings hold the index of the last source picked.
    QCOMPARE(p.settings->clockSource, sources.last());
    QCOMPARE(p.accuracy->currentIndex(), accuracy);
    QCOMPARE(p.settings->clockAccuracy, accuracy);
    QTEST(p.accuracy->isEnabled(), "accuracyEnabled");
    QCOMPARE(p.dcDc->isChecked(), dcDcOn);
    // The converter is stored as an int: 1 for checked, 0 for unchecked.
    QCOMPARE(p.settings->dcDcConverter, dcDcOn ? 1 : 0);
    QTEST(p.dcDc->isEnabled(), "dcDcEnabled");
    QTEST(p.dcDc->toolTip(), "dcDcToolTip");
}

void TestHardwareSettingsWidget::activeSignalKeepsLeadTime_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("timeEnabled");
    QTest::newRow("Disable") << 0 << false;
    QTest::newRow("Active high polarity") << 1 << true;
    QTest::newRow("Active low polarity") << 2 << true;
}

void TestHardwareSettingsWidget::activeSignalKeepsLeadTime()
{
    QFETCH(int, mode);

    HardwarePage p;
    // Starts from an active mode other than the row's, so the final setCurrentIndex always changes
    // the index and the page's slot runs: mode 1 starts from 2, modes 0 and 2 start from 1.
    p.activeSignal->setCurrentIndex(mode == 1 ? 2 : 1);
    QVERIFY(p.time->isEnabled());
    p.time->setValue(2.5);
    // 2.5 is 8 steps of 0.3125 (2.5 / 0.3125 = 8).
    QCOMPARE(int(p.settings->activeSignalToTickDistance), 8);

    // Even Disable keeps the shown lead time and the stored distance; it only disables the box.
    p.activeSignal->setCurrentIndex(mode);
    QCOMPARE(p.settings->activeSignalModeIndex, mode);
    QTEST(p.time->isEnabled(), "timeEnabled");
    QCOMPARE(p.time->value(), 2.5);
    QCOMPARE(int(p.settings->activeSignalToTickDistance), 8);
}

void TestHardwareSettingsWidget::typedLeadTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("distance");
    QTest::addColumn<double>("shown");
    // 1.0 / 0.3125 = 3.2, cut to 3 steps, which the box then shows as 3 × 0.3125 = 0.9375.
    QTest::newRow("1.0 is 3.2 steps") << "1.0" << 3 << 0.9375;
    // 19.688 / 0.3125 ≈ 63.0016, stored as 63 and shown back as 63 × 0.3125 = 19.6875.
    QTest::newRow("largest value") << "19.688" << 63 << 19.6875;
    QTest::newRow("one step") << "0.3125" << 1 << 0.3125;
    // 0.3 is less than one 0.3125 step, so it stores 0 and the box falls back to 0.0.
    QTest::newRow("below one step") << "0.3" << 0 << 0.0;
    QTest::newRow("whole steps stay") << "5" << 16 << 5.0;
}

void TestHardwareSettingsWidget::typedLeadTime()
{
    QFETCH(QString, typed);
    QFETCH(int, distance);
    QFETCH(double, shown);

    HardwarePage p;
    // Focus and key clicks only reach the box on a shown, exposed window.
    p.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    // Mode 1 enables the box, which starts disabled under Disable.
    p.activeSignal->setCurrentIndex(1);
    p.time->setFocus();
    // Selecting all makes the typed text replace the shown 0 instead of adding to it.
    p.time->selectAll();
    QTest::keyClicks(p.time, typed);
    // Stored while typing, before editing ends.
    QCOMPARE(int(p.settings->activeSignalToTickDistance), distance);

    // Return finishes editing; the box then snaps its value to the stored whole number of steps,
    // while the distance stays as typed.
    QTest::keyClick(p.time, Qt::Key_Return);
    QCOMPARE(p.time->value(), shown);
    QCOMPARE(int(p.settings->activeSignalToTickDistance), distance);
}

void TestHardwareSettingsWidget::windowLimitingPerRevision_data()
{
    // The user switches dynamic window limiting on while the page is on
    // revision D; then the revisions are chosen in turn.
    QTest::addColumn<QList<int>>("revisions");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("toolTip");

    // B and C both switch the limiting off, disable the box and set the revision-D-only tooltip.
    QTest::newRow("B") << QList<int>{QenB7Globals::QenB7_Bx} << false << 0 << QenB7Globals::revisionDOnlyText;
    QTest::newRow("C") << QList<int>{QenB7Globals::QenB7_Cx} << false << 0 << QenB7Globals::revisionDOnlyText;
    QTest::newRow("D keeps it") << QList<int>{QenB7Globals::QenB7_Dx} << true << 1 << QString();
    // Trace: C resets the box to Off; D only enables it again and does not bring back On, so index
    // 0 is expected.
    QTest::newRow("C, then D") << QList<int>{QenB7Globals::QenB7_Cx, QenB7Globals::QenB7_Dx}
                               << true << 0 << QString();
}

void TestHardwareSettingsWidget::windowLimitingPerRevision()
{
    QFETCH(QList<int>, revisions);
    QFETCH(int, shown);

    HardwarePage p;
    // The limiting is switched on while the page is on revision D, where the box is live; index 1
    // is On.
    p.page->setWidgetsEnabled(QenB7Globals::QenB7_Dx);
    p.windowLimiting->setCurrentIndex(1);
    QVERIFY(p.settings->dynamicWindowLimitingEnabled);

    for (int revision : revisions)
        p.page->setWidgetsEnabled(QenB7Globals::Device(revision));

    QTEST(p.windowLimiting->isEnabled(), "enabled");
    QCOMPARE(p.windowLimiting->currentIndex(), shown);
    // The stored flag follows the shown index: true only for index 1.
    QCOMPARE(p.settings->dynamicWindowLimitingEnabled, shown == 1);
    QTEST(p.windowLimiting->toolTip(), "toolTip");
}

void TestHardwareSettingsWidget::plainChoicesAreStored_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("element");

    // Each expected fragment ends in '<', so the value must be followed directly by the closing
    // tag; "<InitialTxPower>2<" would not match a value such as 20.
    QTest::newRow("-18 dBm") << QByteArray("initTxPower") << 0 << QByteArray("<InitialTxPower>0<");
    QTest::newRow("-6 dBm") << QByteArray("initTxPower") << 2 << QByteArray("<InitialTxPower>2<");
    QTest::newRow("digital 16 MHz source") << QByteArray("highFreqClockSource") << 1
                                           << QByteArray("<HfClkSource>1<");
    QTest::newRow("less than 20 PPM") << QByteArray("sleepClocAccuracy") << 7
                                      << QByteArray("<ClockAccuracy>7<");
    QTest::newRow("active low polarity") << QByteArray("activeSignalComboBox") << 2
                                         << QByteArray("<ActiveSignalModeIndex>2<");
    QTest::newRow("window limiting on") << QByteArray("dynamicWindowLimitingComboBox") << 1
                                        << QByteArray("<DynamicWindowLimitingEnabled>true<");
}

void TestHardwareSettingsWidget::plainChoicesAreStored()
{
    QFETCH(QByteArray, box);
    QFETCH(int, index);
    QFETCH(QByteArray, element);

    HardwarePage p;
    control<QComboBox>(p.page.get(), box.constData())->setCurrentIndex(index);
    // On failure the whole serialized element is printed as the message.
    QVERIFY2(hardwareElement(*p.settings).contains(element), hardwareElement(*p.settings).constData());
}

void TestHardwareSettingsWidget::pageTakesItsSettingsAlong()
{
    {
        HardwarePage p;
        // The page writes through the same singleton that instance() returns.
        p.sleepClockSource->setCurrentIndex(3);
        QCOMPARE(HardwareSettings::instance()->clockSource, 3);
    }
    // The next page starts from fresh defaults.
    HardwarePage p;
    // Index 3 does not survive the first page: this page's settings serialize as defaults.
    QCOMPARE(hardwareElement(*p.settings), hardwareElement(HardwareSettings()));
    QCOMPARE(p.sleepClockSource->currentIndex(), 0);
}

void TestHardwareSettingsWidget::pageDeletedWhileTheLeadTimeIsEdited()
{
    // The time box outlives the page's destructor and finishes its editing
    // when it loses the focus; the page's slots must not run then (they
    // would reach the deleted form and settings; the sanitizer build sees
    // it).
    auto *page = new HardwareSettingsWidget;
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    auto *time = control<QDoubleSpinBox>(page, "activeTimeDoubleSpinBox");
    control<QComboBox>(page, "activeSignalComboBox")->setCurrentIndex(1);
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("2"));
    // The spies start after the typing, so they count only what happens during the delete.
    QSignalSpy finished(time, &QDoubleSpinBox::editingFinished);
    QSignalSpy gone(time, &QObject::destroyed);
    delete page;
    // One destroyed signal shows that the time box is deleted as part of the page.
    QCOMPARE(gone.count(), 1);
    // One editingFinished shows that the box finished its edit during that deletion, the moment
    // the page's slots must stay out.
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestHardwareSettingsWidget)
#include "tst_hardwaresettingswidget.moc"
