// The GAP tab's rules as the user meets them: the first state, connection
// intervals and the supervision timeout in the chip's units, the coupled
// "no specific" boxes and the interval range, the device-name rules per
// revision, custom AD types, service choices, the tabs, the revision
// switch, the connection-parameter advice, and the page's own lifecycle.
#include "devicesetuptestsupport.h"

#include "connectionparameteradvice.h"
#include "connectionunits.h"
#include "localnamemodel.h"
#include "profiletreeadapterfactory.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QMetaMethod>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace settingstest;
using namespace profiletest;

namespace {

// The four tooltip texts below are compared verbatim with what the page sets, so they must match
// it character for character.
const QString toEnablePipeText = QStringLiteral("To enable this feature, select \"Over the air\"");
const QString pipeText = QStringLiteral("Select this if you want a set local data pipe on the Device Name");
const QString writableText = QStringLiteral("If you select this, the master can write you device name");
const QString writeLengthText =
    QStringLiteral("The maximum size the master can write. Must be greather then the Device Name size.");

// Types into a box as the user does and finishes with Enter.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // Focus first so that the later Enter and any focus loss belong to this box. Selecting all
    // makes the typed text replace the old value instead of being inserted into it.
    box->setFocus();
    box->selectAll();
    // Enter ends the edit, so the box's editing-finished handling runs and the stored value can be
    // checked straight after this call.
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

// advertisingBitmap hands back a pointer into the settings for one mode and part. Reading through
// it gives the current bits, and writing through it, as adFieldBits does, changes them directly.
quint32 bitmap(DeviceSettings *settings, int mode, int part)
{
    return *settings->advertisingBitmap(mode, part);
}

// Loads a profile into the page's settings, tells the page the revision
// (the configuration page does when its device list changes), and fills
// the page.
bool loadAndSync(GapPage &p, const QString &path, bool tellRevision = true)
{
    // Pointing the shared AttributeServer at the page's own settings makes the load fill those
    // settings and not some other DeviceSettings object.
    AttributeServer *profile = AttributeServer::instance();
    profile->deviceSettings = p.settings;
    // The load writes its messages into this string, so that a failed load can print them in the
    // warning.
    QString log;
    QTextStream stream(&log);
    if (!profile->load(path, &stream)) {
        qWarning("loading %s: %s", qPrintable(path), qPrintable(log));
        return false;
    }
    // Only revisions D and C are passed on: any device other than D is reported as C. Callers pass
    // false to copy a configuration page that sends no revision signal because the revision did
    // not change.
    if (tellRevision) {
        p.page->setWidgetsEnabled(profile->device() == QenB7Globals::QenB7_Dx ? QenB7Globals::QenB7_Dx
                                                                                : QenB7Globals::QenB7_Cx);
    }
    // The widgets are filled only by this sync, after the revision is known, so the revision rules
    // already hold while the loaded values are shown.
    p.page->syncGuiToObject();
    return true;
}

QString fixture(const char *name)
{
    // Fixture files live in a data folder under the directory named by the CORVO_TEST_DATA
    // environment variable.
    return qEnvironmentVariable("CORVO_TEST_DATA") + QStringLiteral("/data/") + QLatin1String(name);
}

QStringList serviceNames(const QList<ServiceInstance *> &services)
{
    // Keeps the order of the list given, so comparisons also check the order of the selection.
    QStringList names;
    for (ServiceInstance *service : services)
        names << service->service()->name();
    return names;
}

} // namespace

// Each private slot is a QtTest case, run in declaration order. A slot ending in _data supplies
// rows that the slot of the same name reads with QFETCH and QTEST. Every case builds its own
// GapPage, so no widget state carries over from one case to the next.
class TestDeviceSetupWidget : public QObject
{
    Q_OBJECT

private slots:
    void firstState();
    void slotsInMetaObjectOrder();
    void connectionIntervals_data();
    void connectionIntervals();
    void supervisionTimeout_data();
    void supervisionTimeout();
    void typedTimeoutShowsWhatIsKept_data();
    void typedTimeoutShowsWhatIsKept();
    void noSpecificIntervalsGoTogether();
    void intervalRangeNeedsBothEnds_data();
    void intervalRangeNeedsBothEnds();
    void connectionParameterAdvice_data();
    void connectionParameterAdvice();
    void shortLengthFollowsTheName();
    void nameLengthsCountBytes_data();
    void nameLengthsCountBytes();
    void writableNameOnRevisionD();
    void writableNameRefusedOnBAndC_data();
    void writableNameRefusedOnBAndC();
    void shortenedNameWhileWritable();
    void adFieldBits_data();
    void adFieldBits();
    void foreignSendersChangeNothing();
    void customAdTypes_data();
    void customAdTypes();
    void serviceChoices();
    void ticksInTheServiceLists();
    void modeAndPreviewTabsFollowEachOther();
    void revisionsBAndC_data();
    void revisionsBAndC();
    void syncShowsTheLoadedProfile();
    void noCustomAdTypesOfTheProfileBefore();
    void noSpecificBoxesFollowTheLoadedPackets();
    void writableNameOfARevisionCFile_data();
    void writableNameOfARevisionCFile();
    void pageTakesItsSettingsAlong();
    void pageDeletedWhileAnIntervalIsEdited();
};

void TestDeviceSetupWidget::firstState()
{
    // Built for revision B. Every other case uses GapPage's defaults, which the comments elsewhere
    // in this file treat as revision D.
    GapPage p(QenB7Globals::QenB7_Bx, false);
    auto *name = p.find<QLineEdit>("deviceName");
    auto *shortLength = p.find<QSpinBox>("deviceNameShortLength");
    QCOMPARE(name->text(), QStringLiteral("My device"));
    // The line edit takes at most 20 characters. The short-length range runs from 0 to 9 because
    // the name shown has 9 bytes.
    QCOMPARE(name->maxLength(), 20);
    QCOMPARE(shortLength->minimum(), 0);
    QCOMPARE(shortLength->maximum(), 9);
    QCOMPARE(shortLength->value(), 6);
    QCOMPARE(p.find<QLineEdit>("appearance")->text(), QStringLiteral("0000"));
    // The write-length box and its label appear only while the name is writable. See
    // writableNameOnRevisionD.
    QVERIFY(p.find<QSpinBox>("maxDeviceNameSize")->isHidden());
    QVERIFY(p.find<QLabel>("maxDeviceNameSizeLabel")->isHidden());
    for (int mode = 0; mode < 3; ++mode)
        QCOMPARE(p.page->advertisingPacketLength(mode), 3);

    // The settings keep their own defaults (the name too) until an edit.
    QCOMPARE(gapElement(*p.settings), gapElement(DeviceSettings()));
    // The settings' default name differs in case from the text the widget shows. This confirms
    // that building the page does not push the widget's text into the settings.
    QCOMPARE(p.settings->deviceName, QStringLiteral("My Device"));

    // One model for the six local-name lists.
    QAbstractItemModel *model = p.localName(0, 0)->model();
    // The six combo boxes share one LocalNameModel owned by the page. Disabling a row in it, as
    // shortenedNameWhileWritable checks, therefore affects every list at once.
    QVERIFY(qobject_cast<LocalNameModel *>(model));
    QCOMPARE(model->parent(), p.page.get());
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            QCOMPARE(p.localName(mode, part)->model(), model);
            QCOMPARE(p.localName(mode, part)->currentText(), QStringLiteral("Do not advertise"));
        }
    }

    // The custom AD type entries: hexadecimal, one byte for the type and 20
    // for the value, without their own labels.
    for (const char *entry : {"custom1Type", "custom2Type", "custom1Value", "custom2Value"}) {
        // The type and value entries are composite widgets with child labels. Each of those labels
        // must be hidden here.
        for (QLabel *label : p.find<QWidget>(entry)->findChildren<QLabel *>())
            QVERIFY(label->isHidden());
    }
    // Two hex digits encode the one-byte type; forty hex digits encode the 20-byte value.
    QCOMPARE(p.entry("custom1Type")->maxLength(), 2);
    QCOMPARE(p.entry("custom2Value")->maxLength(), 40);
}

void TestDeviceSetupWidget::slotsInMetaObjectOrder()
{
    // The configuration page connects some of these by their signatures.
    const QStringList expected = {
        "setDeviceName(QString)", "enableWritableDeviceName(bool)", "setDeviceNameWriteLenth(int)",
        "setLocalPipeOnDeviceName(bool)", "setDeviceNameShortLength(int)", "setAppearance(QString)",
        "setNewSelectionOfServices()", "setAdvertiseLocalName()", "setAdvertiseTxPower()",
        "setAdvertiseListOfLocalServices()", "setAdvertiseSolicitation()", "setAdvertiseScir()",
        "setAdvertiseCustomTxPowerValue(int)", "setAdvertiseCustom1()", "setAdvertiseCustom2()",
        "setNoSpesMinConnInterval(bool)", "setNoSpesMaxConnInterval(bool)", "setSlaveLatency(int)",
        "setTimeoutMultiplier(int)", "setNoSpesTimeoutValue(bool)", "setMinConnInterval()", "setMaxConnInterval()",
        "roundMinConnInterval()", "roundMaxConnInterval()", "syncGuiToObject()",
        "setHardwareSettingsObject(HardwareSettings*)", "buildAdPacket()",
        "setWidgetsEnabled(QenB7Globals::Device)", "setAdvertiseServiceData()", "handleModelReset()", "setAdType()",
        "setAdValue()", "validatePPCPValues()"};
    // methodOffset skips the slots inherited from base classes, so only the methods declared by
    // DeviceSetupWidget itself are listed.
    const QMetaObject &meta = DeviceSetupWidget::staticMetaObject;
    QStringList found;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Every declared method must be a slot. A new signal or invokable in the class would break
        // this order check.
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        // The first 29 signatures are public slots, from setDeviceName to setAdvertiseServiceData.
        // The last four, from handleModelReset on, are private.
        QCOMPARE(method.access(), found.size() < 29 ? QMetaMethod::Public : QMetaMethod::Private);
        found << QString::fromLatin1(method.methodSignature());
    }
    // Signatures are compared as strings, spelling included, because the configuration page
    // connects to them by signature.
    QCOMPARE(found, expected);
}

void TestDeviceSetupWidget::connectionIntervals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("units");
    QTest::addColumn<double>("shown");

    // Each stored unit is 1.25 ms and typed values are cut down to a whole unit. For example, 10.5
    // / 1.25 = 8.4 becomes 8, which shows as 8 × 1.25 = 10.0.
    QTest::newRow("minimum between steps") << "minConnectionInterval" << "10.5" << 8 << 10.0;
    QTest::newRow("minimum on a step") << "minConnectionInterval" << "10" << 8 << 10.0;
    // 11.24 / 1.25 = 8.992 still truncates to 8, so the stored value does not round up to 9.
    QTest::newRow("minimum just below a step") << "minConnectionInterval" << "11.24" << 8 << 10.0;
    // 7.5 / 1.25 = 6 units, the smallest interval the box allows.
    QTest::newRow("smallest minimum") << "minConnectionInterval" << "7.5" << 6 << 7.5;
    QTest::newRow("maximum between steps") << "maxConnectionInterval" << "10.5" << 8 << 10.0;
    // 4000 / 1.25 = 3200 units, the top of the maximum box. Likewise 1001.25 / 1.25 = 801 exactly.
    QTest::newRow("largest maximum") << "maxConnectionInterval" << "4000" << 3200 << 4000.0;
    QTest::newRow("maximum on a step") << "maxConnectionInterval" << "1001.25" << 801 << 1001.25;
}

void TestDeviceSetupWidget::connectionIntervals()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, units);

    GapPage p;
    // The window must be exposed, or the keyboard events sent by typeInto do not reach the box.
    p.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    auto *spinBox = p.find<QDoubleSpinBox>(box);
    const bool minimum = box.startsWith(QLatin1String("min"));
    // A reference into the settings, so each later comparison reads the current stored value and
    // not a copy taken here.
    const quint16 &stored = minimum ? p.settings->minimumConnectionInterval : p.settings->maximumConnectionInterval;

    // A starting value unlike every row's typed text, so typing always changes the box.
    spinBox->setValue(100);
    typeInto(spinBox, typed);
    // Checked both before and after the shown value, so reading the box does not alter what is
    // stored.
    QCOMPARE(int(stored), units);
    // Once editing ends the box shows the value on the 1.25 ms grid.
    QTEST(spinBox->value(), "shown");
    QCOMPARE(int(stored), units);
}

void TestDeviceSetupWidget::supervisionTimeout_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<bool>("throughTheBox");
    QTest::addColumn<int>("units");

    // The timeout is kept in 10 ms units. For example, 4000 ms gives 400, and 1234 ms gives 123
    // because the remainder is dropped.
    QTest::newRow("4000 ms") << 4000 << true << 400;
    QTest::newRow("shortest") << 100 << true << 10;
    QTest::newRow("longest") << 32000 << true << 3200;
    QTest::newRow("between steps") << 1234 << true << 123;
    // Out-of-range values can be given only by calling the slot directly, since the box would
    // clamp them. The slot then stores 0xFFFF, the same value as "no specific value".
    QTest::newRow("below the range") << 99 << false << 0xFFFF;
    QTest::newRow("above the range") << 32010 << false << 0xFFFF;
}

void TestDeviceSetupWidget::supervisionTimeout()
{
    QFETCH(int, milliseconds);
    QFETCH(bool, throughTheBox);

    GapPage p;
    auto *timeout = p.find<QSpinBox>("timeoutMultiplier");
    // A start far from every row, so setting the row's value always emits a change.
    timeout->setValue(20000);
    if (throughTheBox)
        timeout->setValue(milliseconds);
    else
        p.page->setTimeoutMultiplier(milliseconds);
    QTEST(int(p.settings->timeoutMultiplier), "units");

    // "No specific value" stores 0xFFFF; unchecking it stores the box again.
    timeout->setValue(2000);
    auto *noSpecific = p.find<QCheckBox>("noSpecificValue");
    // Checking the box stores 0xFFFF and disables the spin box. Unchecking recomputes from the
    // box: 2000 ms / 10 = 200 units.
    noSpecific->setChecked(true);
    QCOMPARE(int(p.settings->timeoutMultiplier), 0xFFFF);
    QVERIFY(!timeout->isEnabled());
    noSpecific->setChecked(false);
    QCOMPARE(int(p.settings->timeoutMultiplier), 200);
    QVERIFY(timeout->isEnabled());
}

// The profile keeps the supervision timeout in 10 ms units: once an edit
// ends, the box shows that, as the file gives it back.
void TestDeviceSetupWidget::typedTimeoutShowsWhatIsKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("shown");

    // Typed 1234 ms keeps 123 units, and after editing the box shows 123 × 10 = 1230 ms. Likewise
    // 4009 becomes 400 units and shows 4000.
    QTest::newRow("between steps") << "1234" << 123 << 1230;
    QTest::newRow("just below a step") << "4009" << 400 << 4000;
    QTest::newRow("on a step") << "4000" << 400 << 4000;
    QTest::newRow("shortest") << "100" << 10 << 100;
}

void TestDeviceSetupWidget::typedTimeoutShowsWhatIsKept()
{
    QFETCH(QString, typed);

    GapPage p;
    p.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    auto *timeout = p.find<QSpinBox>("timeoutMultiplier");
    timeout->setValue(20000);
    typeInto(timeout, typed);
    QTEST(int(p.settings->timeoutMultiplier), "units");
    QTEST(timeout->value(), "shown");
    // The shown value must equal the stored units converted back, so that the box and a reloaded
    // file agree.
    QCOMPARE(supervisionTimeoutToMs(p.settings->timeoutMultiplier), timeout->value());
}

void TestDeviceSetupWidget::noSpecificIntervalsGoTogether()
{
    GapPage p;
    auto *noMinimum = p.find<QCheckBox>("noSpecificMinimum");
    auto *noMaximum = p.find<QCheckBox>("noSpecificMaximum");
    auto *minimum = p.find<QDoubleSpinBox>("minConnectionInterval");
    auto *maximum = p.find<QDoubleSpinBox>("maxConnectionInterval");
    // 20 ms / 1.25 = 16 units and 40 ms / 1.25 = 32 units.
    minimum->setValue(20);
    maximum->setValue(40);
    QCOMPARE(int(p.settings->minimumConnectionInterval), 16);
    QCOMPARE(int(p.settings->maximumConnectionInterval), 32);

    // Checking either "no specific" box checks the other as well. Both intervals become 0xFFFF and
    // both spin boxes are disabled.
    noMinimum->setChecked(true);
    QVERIFY(noMaximum->isChecked());
    QCOMPARE(int(p.settings->minimumConnectionInterval), 0xFFFF);
    QCOMPARE(int(p.settings->maximumConnectionInterval), 0xFFFF);
    QVERIFY(!minimum->isEnabled());
    QVERIFY(!maximum->isEnabled());

    // Unchecking one unchecks both, and the stored units are recomputed from the boxes, which kept
    // 20 and 40 ms.
    noMaximum->setChecked(false);
    QVERIFY(!noMinimum->isChecked());
    QCOMPARE(int(p.settings->minimumConnectionInterval), 16);
    QCOMPARE(int(p.settings->maximumConnectionInterval), 32);
    QVERIFY(minimum->isEnabled());
    QVERIFY(maximum->isEnabled());
}

void TestDeviceSetupWidget::intervalRangeNeedsBothEnds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    // One row per packet: three modes, each with its advertising packet (part 0) and its scan
    // response (part 1).
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part)
            QTest::addRow("%s%s", modeWords[mode], part ? " scan response" : "") << mode << part;
    }
}

void TestDeviceSetupWidget::intervalRangeNeedsBothEnds()
{
    QFETCH(int, mode);
    QFETCH(int, part);

    GapPage p;
    auto *noMinimum = p.find<QCheckBox>("noSpecificMinimum");
    auto *noMaximum = p.find<QCheckBox>("noSpecificMaximum");
    // 30 ms is 24 units. It is set first so that the range check below can be seen to keep it.
    p.find<QDoubleSpinBox>("maxConnectionInterval")->setValue(30);
    noMinimum->setChecked(true);

    // The range field needs real values at both ends. Checking it in any packet clears and
    // disables both "no specific" boxes and enables the interval boxes again.
    QCheckBox *range = p.box(QStringLiteral("SlaveConnIntervalRange"), mode, part);
    range->setChecked(true);
    QVERIFY(p.settings->isAdvertised(mode, part, DeviceSettings::AdFieldSlaveConnectionIntervalRange));
    QVERIFY(!noMinimum->isChecked());
    QVERIFY(!noMaximum->isChecked());
    QVERIFY(!noMinimum->isEnabled());
    QVERIFY(!noMaximum->isEnabled());
    QVERIFY(p.find<QDoubleSpinBox>("minConnectionInterval")->isEnabled());
    // The minimum is stored as 6 units (7.5 ms). The maximum keeps the 24 units from its box.
    QCOMPARE(int(p.settings->minimumConnectionInterval), 6);
    QCOMPARE(int(p.settings->maximumConnectionInterval), 24);

    // Unchecking the range lets the "no specific" boxes be used again, but does not check them
    // back.
    range->setChecked(false);
    QVERIFY(noMinimum->isEnabled());
    QVERIFY(noMaximum->isEnabled());
    QVERIFY(!noMinimum->isChecked());
    QCOMPARE(int(p.settings->maximumConnectionInterval), 24);
}

void TestDeviceSetupWidget::connectionParameterAdvice_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("noSpecificInterval");
    QTest::addColumn<int>("latency");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<bool>("noSpecificTimeout");
    QTest::addColumn<int>("intervalGrade");
    QTest::addColumn<int>("timeoutGrade");

    // The last two columns are the grades expected from the shared check. Grade 0 means no
    // highlight, grade 3 shows the error colour, and any other grade shows the warning colour.
    QTest::newRow("fine") << 20.0 << 40.0 << false << 0 << 4000 << false << 0 << 0;
    QTest::newRow("minimum above maximum") << 50.0 << 40.0 << false << 0 << 4000 << false << 3 << 0;
    // With "no specific" intervals, a minimum above the maximum is no longer graded.
    QTest::newRow("no specific intervals") << 50.0 << 40.0 << true << 0 << 4000 << false << 0 << 0;
    QTest::newRow("timeout inside the interval") << 20.0 << 400.0 << false << 0 << 300 << false << 0 << 3;
    QTest::newRow("timeout short for the latency") << 20.0 << 100.0 << false << 3 << 1000 << false << 0 << 1;
    // A "no specific" timeout removes its grade even though the values are the same as the row
    // with a timeout inside the interval.
    QTest::newRow("no specific timeout") << 20.0 << 400.0 << false << 0 << 300 << true << 0 << 0;
    QTest::newRow("both") << 500.0 << 400.0 << false << 0 << 7000 << false << 3 << 2;
}

void TestDeviceSetupWidget::connectionParameterAdvice()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, latency);
    QFETCH(int, timeout);
    QFETCH(int, intervalGrade);
    QFETCH(int, timeoutGrade);

    GapPage p;
    // Latency and maximum are set before the minimum, and the "no specific" boxes last. Each step
    // may rerun the check, and the assertions look only at the final state.
    p.find<QSpinBox>("slaveLatency")->setValue(latency);
    p.find<QDoubleSpinBox>("maxConnectionInterval")->setValue(maximum);
    p.find<QDoubleSpinBox>("minConnectionInterval")->setValue(minimum);
    p.find<QSpinBox>("timeoutMultiplier")->setValue(timeout);
    QFETCH(bool, noSpecificInterval);
    // Checking the minimum box also checks the maximum box, because the two are coupled.
    p.find<QCheckBox>("noSpecificMinimum")->setChecked(noSpecificInterval);
    QFETCH(bool, noSpecificTimeout);
    p.find<QCheckBox>("noSpecificValue")->setChecked(noSpecificTimeout);

    // The page's captions and label carry the advice of the shared check.
    QLabel reference;
    // Draws the reference text from the same advice function with the expected grades. The page's
    // label must then carry exactly that text.
    showConnectionParameterAdvice(intervalGrade, timeoutGrade, &reference);
    auto *advice = p.find<QLabel>("ppcpWarningLabel");
    QCOMPARE(advice->text(), reference.text());
    // The label is hidden exactly when the advice text is empty.
    QCOMPARE(advice->isHidden(), reference.text().isEmpty());
    // For grade 0, a caption must not fill its background. For other grades, the fill must be on
    // and the background colour must match the grade: error colour for 3, warning colour
    // otherwise.
    const auto highlighted = [&p](const char *caption, int grade) {
        auto *label = p.find<QLabel>(caption);
        if (grade == 0)
            return !label->autoFillBackground();
        const QColor expected = grade == 3 ? highlightErrorColor : highlightWarningColor;
        return label->autoFillBackground() && label->palette().color(label->backgroundRole()) == expected;
    };
    QVERIFY(highlighted("ppcpMinConnectionLabel", intervalGrade));
    QVERIFY(highlighted("ppcpMaxConnectionLabel", intervalGrade));
    QVERIFY(highlighted("ppcpConnectionSupervisionTimeoutLabel", timeoutGrade));
}

void TestDeviceSetupWidget::shortLengthFollowsTheName()
{
    GapPage p;
    auto *name = p.find<QLineEdit>("deviceName");
    auto *shortLength = p.find<QSpinBox>("deviceNameShortLength");
    // "Tag" has 3 bytes, so the range shrinks to 3 and the old value 6 is clamped to 3, both in
    // the box and in the settings.
    name->setText(QStringLiteral("Tag"));
    QCOMPARE(p.settings->deviceName, QStringLiteral("Tag"));
    QCOMPARE(shortLength->maximum(), 3);
    QCOMPARE(shortLength->value(), 3);
    QCOMPARE(p.settings->deviceNameShortLength, 3);

    // A longer name widens the range and keeps the length.
    name->setText(QStringLiteral("Thermometer"));
    QCOMPARE(shortLength->maximum(), 11);
    QCOMPARE(p.settings->deviceNameShortLength, 3);
    shortLength->setValue(8);
    QCOMPARE(p.settings->deviceNameShortLength, 8);

    p.find<QLineEdit>("appearance")->setText(QStringLiteral("0C41"));
    // The appearance is stored in lower case whatever case was typed.
    QCOMPARE(p.settings->appearance.value(), QStringLiteral("0c41"));
    p.find<QSpinBox>("customTxPower")->setValue(-20);
    // The custom TX power box feeds txPowerLevelOffset directly, negative values included.
    QCOMPARE(int(p.settings->txPowerLevelOffset()), -20);
}

void TestDeviceSetupWidget::nameLengthsCountBytes_data()
{
    // The name typed; then each step on the "Bytes in shortened name" box
    // ("up", "down" as its arrows, or a value set) with the box's value
    // and the characters kept in the settings afterwards ("bytes/characters",
    // the first entry before any step); then the write length a writable
    // name gets.
    QTest::addColumn<QString>("name");
    // One entry per step, in order: "up", "down", or a number to set.
    QTest::addColumn<QStringList>("steps");
    // One entry more than steps, since the state before the first step comes first.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("writeLength");

    // ASCII: bytes and characters agree. Setting 2 gives 2/2 and stepping up gives 3/3.
    QTest::newRow("ASCII") << "Tag" << QStringList{"2", "up"} << QStringList{"3/3", "2/2", "3/3"} << 3;
    // A five-character name of 7 bytes, in which two letters take two bytes each. Setting 3 would
    // split a letter, so it drops to 2/2. Each up or down step then moves by a whole letter: 4/3,
    // 6/4, 7/5, and back.
    QTest::newRow("two-byte letters") << QStringLiteral("Gr\u00f6\u00dfe")
                                      << QStringList{"3", "up", "up", "up", "down", "down"}
                                      << QStringList{"7/5", "2/2", "4/3", "6/4", "7/5", "6/4", "4/3"} << 7;
    // Three characters of three bytes each. Steps move by 3 bytes (9, 6, 3, 6), and setting 4
    // falls back to the boundary below it, 3/1.
    QTest::newRow("three-byte letters") << QStringLiteral("\u6771\u4eac\u90fd")
                                        << QStringList{"down", "down", "up", "4"}
                                        << QStringList{"9/3", "6/2", "3/1", "6/2", "3/1"} << 9;
    // One character of two UTF-16 units and four bytes.
    QTest::newRow("beyond the basic plane") << QStringLiteral("a\U0001F600b") << QStringList{"down", "down", "up"}
                                            << QStringList{"6/4", "5/3", "1/1", "5/3"} << 6;
}

// The shortened name and a writable name go on air as UTF-8: the boxes
// count its bytes, and the shortened name never parts a character.
void TestDeviceSetupWidget::nameLengthsCountBytes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(int, writeLength);

    GapPage p;
    auto *shortLength = p.find<QSpinBox>("deviceNameShortLength");
    // Records the box value, in bytes, and the stored length, in UTF-16 units, as a single string
    // such as "7/5".
    const auto state = [&] {
        return QStringLiteral("%1/%2").arg(shortLength->value()).arg(p.settings->deviceNameShortLength);
    };
    p.find<QLineEdit>("deviceName")->setText(name);
    // The box's maximum is the name's UTF-8 size, not its number of characters.
    QCOMPARE(shortLength->maximum(), name.toUtf8().size());
    QStringList seen{state()};
    for (const QString &step : steps) {
        if (step == "up")
            shortLength->stepUp();
        else if (step == "down")
            shortLength->stepDown();
        else
            shortLength->setValue(step.toInt());
        seen << state();
    }
    QCOMPARE(seen, shown);
    // The shortened name in the settings must decode to exactly the first stored UTF-16 units of
    // the name.
    QCOMPARE(QString::fromUtf8(p.settings->shortName()),
             name.left(p.settings->deviceNameShortLength));

    auto *writeLengthBox = p.find<QSpinBox>("maxDeviceNameSize");
    // Making the name writable raises the write length, and the write-length box's minimum, to the
    // name's UTF-8 size.
    p.find<QCheckBox>("writableDeviceName")->setChecked(true);
    QCOMPARE(p.settings->deviceNameWriteLength(), writeLength);
    QCOMPARE(writeLengthBox->minimum(), writeLength);
}

void TestDeviceSetupWidget::writableNameOnRevisionD()
{
    GapPage p;
    auto *writable = p.find<QCheckBox>("writableDeviceName");
    auto *writeLength = p.find<QSpinBox>("maxDeviceNameSize");
    auto *shortLength = p.find<QSpinBox>("deviceNameShortLength");
    auto *pipe = p.find<QCheckBox>("setLocalPipeOnDeviceNameCheckBox");
    // On revision D the writable box is enabled, while the pipe box stays disabled until the name
    // is writable.
    QVERIFY(writable->isEnabled());
    QCOMPARE(writable->toolTip(), writableText);
    QCOMPARE(writeLength->toolTip(), writeLengthText);
    QVERIFY(!pipe->isEnabled());
    QCOMPARE(pipe->toolTip(), toEnablePipeText);

    // "My device" with the length box at 0: the name's 9 characters.
    writable->setChecked(true);
    QCOMPARE(p.settings->deviceNameWriteLength(), 9);
    QVERIFY(!writeLength->isHidden());
    QVERIFY(!p.find<QLabel>("maxDeviceNameSizeLabel")->isHidden());
    // The write length, the box's value and its minimum all start at the name's 9 bytes.
    QCOMPARE(writeLength->value(), 9);
    QCOMPARE(writeLength->minimum(), 9);
    // While the name is writable, the short-length box is disabled and explains why in its
    // tooltip.
    QVERIFY(!shortLength->isEnabled());
    QCOMPARE(shortLength->toolTip(), QenB7Globals::shortLengthDisabledText);
    QVERIFY(pipe->isEnabled());
    QCOMPARE(pipe->toolTip(), pipeText);

    // Values above the minimum are kept as set.
    writeLength->setValue(15);
    QCOMPARE(p.settings->deviceNameWriteLength(), 15);
    pipe->setChecked(true);
    QVERIFY(p.settings->localPipeOnDeviceName());
    // A longer name raises the write length with it.
    p.find<QLineEdit>("deviceName")->setText(QStringLiteral("Much longer name"));
    // "Much longer name" has 16 bytes, so the minimum rises to 16 and drags the stored write
    // length up from 15.
    QCOMPARE(writeLength->minimum(), 16);
    QCOMPARE(p.settings->deviceNameWriteLength(), 16);

    // Switching the name back to not writable stores a write length of 0, hides the box, enables
    // the short length again, and unchecks and disables the pipe, clearing its flag too.
    writable->setChecked(false);
    QCOMPARE(p.settings->deviceNameWriteLength(), 0);
    QVERIFY(writeLength->isHidden());
    QVERIFY(shortLength->isEnabled());
    QVERIFY(shortLength->toolTip().isEmpty());
    QVERIFY(!pipe->isEnabled());
    QVERIFY(!pipe->isChecked());
    QVERIFY(!p.settings->localPipeOnDeviceName());
    QCOMPARE(pipe->toolTip(), toEnablePipeText);

    // Switched on again while the box still shows 16.
    p.find<QLineEdit>("deviceName")->setText(QStringLiteral("Short"));
    // "Short" needs only 5 bytes, but the stored write length is taken from the box, which still
    // holds 16.
    writable->setChecked(true);
    QCOMPARE(p.settings->deviceNameWriteLength(), 16);
}

void TestDeviceSetupWidget::writableNameRefusedOnBAndC_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("B") << int(QenB7Globals::QenB7_Bx);
    QTest::newRow("C") << int(QenB7Globals::QenB7_Cx);
}

void TestDeviceSetupWidget::writableNameRefusedOnBAndC()
{
    QFETCH(int, device);

    // Written on revision D, then the chip changes.
    GapPage p;
    auto *writable = p.find<QCheckBox>("writableDeviceName");
    auto *pipe = p.find<QCheckBox>("setLocalPipeOnDeviceNameCheckBox");
    // Set up on revision D with both the writable name and the pipe on, so the revision change has
    // something to clear.
    writable->setChecked(true);
    pipe->setChecked(true);
    QVERIFY(p.settings->localPipeOnDeviceName());

    // The profile's device is changed before the page is told, in the same order the configuration
    // page follows.
    setProfileDevice(QenB7Globals::Device(device));
    p.page->setWidgetsEnabled(QenB7Globals::Device(device));
    // On B or C the writable box is unchecked and disabled, the write length is 0 and its box
    // hidden. The pipe is unchecked, disabled and its flag cleared.
    QVERIFY(!writable->isChecked());
    QVERIFY(!writable->isEnabled());
    QCOMPARE(writable->toolTip(), QenB7Globals::revisionDOnlyText);
    QCOMPARE(p.settings->deviceNameWriteLength(), 0);
    QVERIFY(p.find<QSpinBox>("maxDeviceNameSize")->isHidden());
    QVERIFY(!pipe->isChecked());
    QVERIFY(!pipe->isEnabled());
    QVERIFY(!p.settings->localPipeOnDeviceName());
    QVERIFY(p.find<QSpinBox>("deviceNameShortLength")->isEnabled());

    // A pipe asked for anyway is refused, and its flag with it.
    p.page->setLocalPipeOnDeviceName(true);
    QVERIFY(!p.settings->localPipeOnDeviceName());
    QVERIFY(!pipe->isChecked());
}

void TestDeviceSetupWidget::shortenedNameWhileWritable()
{
    GapPage p;
    // Two packets, mode 0 advertising and mode 1 scan response, are set to the shortened name
    // before it becomes unavailable.
    p.localName(0, 0)->setCurrentIndex(LocalNameModel::UseShortened);
    p.localName(1, 1)->setCurrentIndex(LocalNameModel::UseShortened);
    QVERIFY(p.settings->isAdvertised(0, 0, DeviceSettings::AdFieldShortenedLocalName));

    // The packets that used the shortened name now show and store the
    // complete one, and no list offers the shortened one.
    p.find<QCheckBox>("writableDeviceName")->setChecked(true);
    for (const auto &[mode, part] : {std::make_pair(0, 0), std::make_pair(1, 1)}) {
        QCOMPARE(p.localName(mode, part)->currentIndex(), int(LocalNameModel::UseComplete));
        QCOMPARE(bitmap(p.settings, mode, part), 1u << DeviceSettings::AdFieldCompleteLocalName);
    }
    // The lists must be visible for the keyboard test below.
    p.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            QComboBox *list = p.localName(mode, part);
            list->setCurrentIndex(LocalNameModel::DoNotAdvertise);
            // Row 1 of the shared model is disabled while the name is writable.
            QVERIFY(!(list->model()->flags(list->model()->index(1, 0)) & Qt::ItemIsEnabled));
            // Each mode's lists sit on their own tab, so that tab is shown before focusing the
            // list.
            p.find<QTabWidget>("modeTabWidget")->setCurrentIndex(mode);
            list->setFocus();
            // One step down from "Do not advertise" skips the disabled row and lands on the
            // complete name.
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex(), int(LocalNameModel::UseComplete));
        }
    }

    // Not writable: the shortened name comes back.
    p.find<QCheckBox>("writableDeviceName")->setChecked(false);
    QComboBox *list = p.localName(2, 0);
    list->setCurrentIndex(LocalNameModel::DoNotAdvertise);
    p.find<QTabWidget>("modeTabWidget")->setCurrentIndex(2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), int(LocalNameModel::UseShortened));
    QCOMPARE(bitmap(p.settings, 2, 0), 1u << DeviceSettings::AdFieldShortenedLocalName);
}

void TestDeviceSetupWidget::adFieldBits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<quint32>("checkedBits");
    QTest::addColumn<quint8>("customBits");

    // checkedBits are the bits one box adds to its own packet's bitmap. customBits is the custom
    // bitmap value it sets.
    QTest::newRow("TX power level") << "TxPowerLevel" << quint32(0x40) << quint8(0);
    // The list box adds 0x0a when checked, but clears all four list bits (0x0f) when unchecked.
    QTest::newRow("service lists: the incomplete ones") << "ListOfServices" << quint32(0x0a) << quint8(0);
    QTest::newRow("solicitation: both sizes") << "Solicitation" << quint32(0xc00) << quint8(0);
    QTest::newRow("interval range") << "SlaveConnIntervalRange" << quint32(0x100) << quint8(0);
    QTest::newRow("service data") << "ServiceData" << quint32(0x1000) << quint8(0);
    QTest::newRow("custom type 1") << "Custom1" << quint32(0) << quint8(1);
    QTest::newRow("custom type 2") << "Custom2" << quint32(0) << quint8(2);
}

void TestDeviceSetupWidget::adFieldBits()
{
    QFETCH(QString, field);
    QFETCH(quint32, checkedBits);
    QFETCH(quint8, customBits);

    // Each box writes its own packet only; unchecking clears what it wrote
    // (the list box all four list bits) and leaves other bits alone.
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            // A fresh page for each packet, so bits from earlier iterations cannot mix in.
            GapPage p;
            *p.settings->advertisingBitmap(mode, part) = 0x10 | 0x5;
            // The preset 0x15 shows that checking a box adds its bits and keeps those already
            // there.
            p.box(field, mode, part)->setChecked(true);
            for (int otherMode = 0; otherMode < 3; ++otherMode) {
                for (int otherPart = 0; otherPart < 2; ++otherPart) {
                    const bool self = otherMode == mode && otherPart == part;
                    // Only the packet whose box was checked changes: 0x15 | checkedBits. All other
                    // packets stay 0.
                    QCOMPARE(bitmap(p.settings, otherMode, otherPart), self ? (0x15 | checkedBits) : 0u);
                    QCOMPARE(p.settings->customBitmapValue(otherMode, otherPart), self ? customBits : quint8(0));
                }
            }
            p.box(field, mode, part)->setChecked(false);
            // The list box clears 0x0f, so 0x15 drops to 0x10. Every other box clears only its own
            // bits, returning to 0x15.
            const quint32 left = field == QLatin1String("ListOfServices") ? 0x10 : 0x15;
            QCOMPARE(bitmap(p.settings, mode, part), left);
            QCOMPARE(p.settings->customBitmapValue(mode, part), quint8(0));
        }
    }
}

void TestDeviceSetupWidget::foreignSendersChangeNothing()
{
    GapPage p;
    // A snapshot of the settings' GAP element, taken to check that nothing below changes it.
    const QByteArray before = gapElement(*p.settings);
    QCheckBox stranger;
    stranger.setChecked(true);
    // Each advertise slot takes its packet from the box that sent the signal. A checkbox that is
    // not on the page, or no sender at all, must leave the settings alone.
    for (const char *slot : {SLOT(setAdvertiseTxPower()), SLOT(setAdvertiseListOfLocalServices()),
                             SLOT(setAdvertiseSolicitation()), SLOT(setAdvertiseScir()),
                             SLOT(setAdvertiseCustom1()), SLOT(setAdvertiseCustom2()),
                             SLOT(setAdvertiseServiceData()), SLOT(setAdvertiseLocalName())})
        QVERIFY(connect(&stranger, SIGNAL(toggled(bool)), p.page.get(), slot));
    // Toggled off and on, so each slot runs with both checked states.
    stranger.setChecked(false);
    stranger.setChecked(true);
    // Called directly, without any sender.
    p.page->setAdvertiseTxPower();
    p.page->setAdvertiseLocalName();
    p.page->setAdvertiseCustom1();
    QCOMPARE(gapElement(*p.settings), before);
}

void TestDeviceSetupWidget::customAdTypes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");

    // The type is read as hex: "ff" stores 255 and "5" stores 5. Text that is not hex, or empty,
    // keeps the stored type unchanged.
    QTest::newRow("type ff") << "custom1Type" << "ff" << QVariant(255);
    QTest::newRow("type 5, holder 2") << "custom2Type" << "5" << QVariant(5);
    QTest::newRow("type not hexadecimal") << "custom1Type" << "xy" << QVariant();
    QTest::newRow("type emptied") << "custom2Type" << "" << QVariant();
    // The value is stored as its text. An empty value is stored as an empty string, unlike an
    // empty type.
    QTest::newRow("value") << "custom1Value" << "0a0b0c" << QVariant(QStringLiteral("0a0b0c"));
    QTest::newRow("value emptied") << "custom2Value" << "" << QVariant(QString());
}

void TestDeviceSetupWidget::customAdTypes()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);

    GapPage p;
    // Entries named with 1 write the first holder of customAdTypes, and all others the second.
    const int n = entry.contains(QLatin1Char('1')) ? 1 : 2;
    const char *property = entry.endsWith(QLatin1String("Type")) ? "adType" : "adValue";
    QObject *holder = p.settings->customAdTypes().at(n - 1);
    // Something there before, so that emptying changes the text.
    p.find<QWidget>(entry)->setProperty("text", QStringLiteral("1"));
    const QVariant before = holder->property(property);

    // Set past the entry's validator, as a loaded text arrives.
    p.find<QWidget>(entry)->setProperty("text", text);
    QCOMPARE(holder->property(property), stored.isValid() ? stored : before);
}

void TestDeviceSetupWidget::serviceChoices()
{
    GapPage p;
    AttributeServer *profile = AttributeServer::instance();
    BaseUUID *vendor = addVendorBase();
    // The last argument marks a service as local (true) or remote (false). Only remote ones appear
    // in the solicitation list, as ticksInTheServiceLists shows.
    ServiceInstance *heartRate = makeService(QStringLiteral("Heart Rate"), uuid("180d"), true);
    ServiceInstance *battery = makeService(QStringLiteral("Battery"), uuid("180f"), true);
    ServiceInstance *sensor = makeService(QStringLiteral("Sensor"), uuid("0001", vendor), true);
    ServiceInstance *alert = makeService(QStringLiteral("Immediate Alert"), uuid("1802"), false);
    for (ServiceInstance *service : {heartRate, battery, sensor, alert})
        profile->addService(service);
    QStandardItemModel profileModel;
    // The page follows this model's reset signal, and clearing it below triggers that reset.
    p.page->connectModel(&profileModel);

    // The choices keep the order in which they are given, not the order in which the profile lists
    // them.
    p.choose("serviceListView", {battery, heartRate, sensor});
    p.choose("serviceSolicitationListView", {alert});
    QCOMPARE(p.settings->servicesToAdvertise, QList<ServiceInstance *>({battery, heartRate, sensor}));
    QCOMPARE(p.settings->servicesToSolicit, QList<ServiceInstance *>({alert}));

    // Gone from the profile: dropped from both choices at the next reset.
    profile->removeServiceAt(profile->indexOfService(heartRate));
    profile->removeServiceAt(profile->indexOfService(alert));
    profileModel.clear();
    auto *advertised = p.find<ServiceListView>("serviceListView");
    auto *solicited = p.find<ServiceListView>("serviceSolicitationListView");
    // The remaining choices keep their order in both the views and the settings.
    QCOMPARE(advertised->selectedServices(), QList<ServiceInstance *>({battery, sensor}));
    QVERIFY(solicited->selectedServices().isEmpty());
    QCOMPARE(p.settings->servicesToAdvertise, QList<ServiceInstance *>({battery, sensor}));
    QVERIFY(p.settings->servicesToSolicit.isEmpty());
}

void TestDeviceSetupWidget::ticksInTheServiceLists()
{
    // The lists show the profile's rows as the plug-in has them; a tick
    // given in a list reaches the settings and the preview at once.
    struct FactoryScope
    {
        // The factory is installed before the page is built and uninstalled on scope exit. Since
        // scope is declared before p, it is destroyed after the page.
        FactoryScope() { ProfileAdapterFactory::install(&factory); }
        ~FactoryScope() { ProfileAdapterFactory::install(nullptr); }
        ProfileTreeAdapterFactory factory;
    } scope;
    GapPage p;
    AttributeServer *profile = AttributeServer::instance();
    ServiceInstance *heartRate = makeService(QStringLiteral("Heart Rate"), uuid("180d"), true);
    ServiceInstance *alert = makeService(QStringLiteral("Immediate Alert"), uuid("1802"), false);
    ServiceInstance *battery = makeService(QStringLiteral("Battery"), uuid("180f"), true);
    for (ServiceInstance *service : {heartRate, alert, battery})
        profile->addService(service);
    p.box(QStringLiteral("ListOfServices"), 0, 0)->setChecked(true);

    // Finds the first row whose text contains the name and ticks or unticks it through the model.
    // Returns false when no row matches, or when setData refuses.
    const auto tick = [&p](const char *list, const QString &name, bool on) {
        auto *view = p.find<ServiceListView>(QLatin1String(list));
        QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, view->modelColumn());
            if (index.data().toString().contains(name))
                return model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
        return false;
    };
    QVERIFY(tick("serviceListView", QStringLiteral("Battery"), true));
    QVERIFY(tick("serviceListView", QStringLiteral("Heart Rate"), true));
    QVERIFY(tick("serviceSolicitationListView", QStringLiteral("Immediate Alert"), true));
    // A remote service is not among the local ones, nor the other way round.
    QVERIFY(!tick("serviceListView", QStringLiteral("Immediate Alert"), true));
    QVERIFY(!tick("serviceSolicitationListView", QStringLiteral("Battery"), true));
    // Advertised services keep the tick order: battery first, then heart rate.
    QCOMPARE(p.settings->servicesToAdvertise, QList<ServiceInstance *>({battery, heartRate}));
    QCOMPARE(p.settings->servicesToSolicit, QList<ServiceInstance *>({alert}));
    auto *general = p.find<QTableWidget>("adPacketFieldsGeneral");
    // The preview table updates as soon as the tick is made, without any tab change.
    QCOMPARE(general->item(4, 0)->text(), QStringLiteral("Complete list of 16-bit UUIDs available"));
    QCOMPARE(general->item(5, 0)->text(), QStringLiteral("0f"));
    QCOMPARE(general->item(7, 0)->text(), QStringLiteral("0d"));

    // Unticking battery changes both the settings and the preview rows.
    QVERIFY(tick("serviceListView", QStringLiteral("Battery"), false));
    QCOMPARE(p.settings->servicesToAdvertise, QList<ServiceInstance *>({heartRate}));
    QCOMPARE(general->item(4, 0)->text(), QStringLiteral("More 16-bit UUIDs available"));
    QCOMPARE(general->item(5, 0)->text(), QStringLiteral("0d"));
}

void TestDeviceSetupWidget::modeAndPreviewTabsFollowEachOther()
{
    GapPage p;
    auto *modes = p.find<QTabWidget>("modeTabWidget");
    auto *previews = p.find<QTabWidget>("advertiserPacketTabWidget");
    auto *bonded = p.find<QTableWidget>("adPacketFieldsBonded");

    // Settings changed behind the page's back show at the next tab change.
    p.settings->setAdvertised(DeviceSettings::AdFieldTxPowerLevel, 0, true, 1);
    QVERIFY(bonded->item(3, 0)->text().isEmpty());
    // Switching the mode tab moves the preview tab along and rebuilds the previews.
    modes->setCurrentIndex(1);
    QCOMPARE(previews->currentIndex(), 1);
    QCOMPARE(bonded->item(4, 0)->text(), QStringLiteral("AD type = TX Power Level"));

    // Switching the preview tab moves the mode tab back in the same way.
    previews->setCurrentIndex(2);
    QCOMPARE(modes->currentIndex(), 2);
    previews->setCurrentIndex(0);
    QCOMPARE(modes->currentIndex(), 0);
}

void TestDeviceSetupWidget::revisionsBAndC_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("B") << int(QenB7Globals::QenB7_Bx);
    QTest::newRow("C") << int(QenB7Globals::QenB7_Cx);
}

void TestDeviceSetupWidget::revisionsBAndC()
{
    QFETCH(int, device);

    // Everything chosen on revision D first.
    GapPage p;
    const QStringList boxes = {"TxPowerLevel",  "ListOfServices", "Solicitation", "SlaveConnIntervalRange",
                               "ServiceData", "Custom1",        "Custom2"};
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            // Every packet gets the complete name and every box checked, so the revision change
            // has something to take away.
            p.localName(mode, part)->setCurrentIndex(LocalNameModel::UseComplete);
            for (const QString &field : boxes)
                p.box(field, mode, part)->setChecked(true);
        }
    }

    // The profile's device changes first, then the page is told, in the same order the
    // configuration page follows.
    setProfileDevice(QenB7Globals::Device(device));
    p.page->setWidgetsEnabled(QenB7Globals::Device(device));

    // The custom types and service data go everywhere; scan responses and
    // the broadcast packet lose the other rows too. Everything gone is
    // disabled and unchecked, and its bits are cleared.
    const QString &tip = QenB7Globals::revisionDOnlyText;
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            // Only the advertising packets of modes 0 and 1 keep their rows on B and C.
            const bool kept = part == 0 && mode != 2;
            QComboBox *name = p.localName(mode, part);
            QCOMPARE(name->isEnabled(), kept);
            QCOMPARE(name->currentIndex(), kept ? int(LocalNameModel::UseComplete) : 0);
            // Every list and box shows the revision-D-only tooltip, including the ones still
            // enabled.
            QCOMPARE(name->toolTip(), tip);
            for (const QString &field : boxes) {
                const bool dOnly = field.startsWith(QLatin1String("Custom")) || field == QLatin1String("ServiceData");
                QCheckBox *box = p.box(field, mode, part);
                QCOMPARE(box->isEnabled(), kept && !dOnly);
                QCOMPARE(box->isChecked(), kept && !dOnly);
                QCOMPARE(box->toolTip(), tip);
            }
            // The kept packets keep 0xd5a: the bits of the four kept boxes, 0x40 | 0x0a | 0xc00 |
            // 0x100 = 0xd4a, plus 0x10. Dropped packets keep nothing.
            QCOMPARE(bitmap(p.settings, mode, part), kept ? 0xd5au : 0u);
            QCOMPARE(p.settings->customBitmapValue(mode, part), quint8(0));
        }
    }
    QCOMPARE(p.find<QCheckBox>("writableDeviceName")->toolTip(), tip);

    // Back on D: everything can be chosen again, nothing comes back by
    // itself.
    setProfileDevice(QenB7Globals::QenB7_Dx);
    p.page->setWidgetsEnabled(QenB7Globals::QenB7_Dx);
    for (int mode = 0; mode < 3; ++mode) {
        for (int part = 0; part < 2; ++part) {
            QVERIFY(p.localName(mode, part)->isEnabled());
            QVERIFY(p.localName(mode, part)->toolTip().isEmpty());
            for (const QString &field : boxes) {
                QVERIFY(p.box(field, mode, part)->isEnabled());
                QVERIFY(p.box(field, mode, part)->toolTip().isEmpty());
            }
        }
    }
    QVERIFY(p.find<QCheckBox>("writableDeviceName")->isEnabled());
    QCOMPARE(p.find<QCheckBox>("writableDeviceName")->toolTip(), writableText);
    QCOMPARE(bitmap(p.settings, 2, 0), 0u);
}

void TestDeviceSetupWidget::syncShowsTheLoadedProfile()
{
    GapPage p;
    // Fills the page from a revision D file that sets every GAP control, then checks each control.
    QVERIFY(loadAndSync(p, fixture("gap-services-d.xml")));

    QCOMPARE(p.find<QLineEdit>("deviceName")->text(), QStringLiteral("Heart Sensor 2"));
    // A short length above the constructor's name length stays.
    auto *shortLength = p.find<QSpinBox>("deviceNameShortLength");
    // The file's short length, 12, is above the 9 that the page's initial name would allow. It is
    // kept because the 14-byte name widens the range to 14 first.
    QCOMPARE(shortLength->value(), 12);
    QCOMPARE(shortLength->maximum(), 14);
    QCOMPARE(p.find<QLineEdit>("appearance")->text(), QStringLiteral("0341"));
    QVERIFY(!p.find<QCheckBox>("writableDeviceName")->isChecked());
    QCOMPARE(p.find<QSpinBox>("customTxPower")->value(), -4);
    QCOMPARE(p.entry("custom1Type")->text(), QStringLiteral("ff"));
    QCOMPARE(p.entry("custom1Value")->text(), QStringLiteral("0a0b0c"));
    QCOMPARE(p.entry("custom2Type")->text(), QStringLiteral("16"));
    QCOMPARE(p.entry("custom2Value")->text(), QString());

    // What each packet of the file must show: the local name choice and which boxes are checked.
    // Boxes not listed must be unchecked.
    const struct {
        int mode, part, name;
        QStringList checked;
    } packets[] = {
        {0, 0, LocalNameModel::UseShortened, {"TxPowerLevel", "ListOfServices", "Custom1"}},
        {0, 1, LocalNameModel::DoNotAdvertise, {"Solicitation", "Custom1", "Custom2"}},
        {1, 0, LocalNameModel::UseComplete, {"SlaveConnIntervalRange"}},
        {1, 1, LocalNameModel::DoNotAdvertise, {"TxPowerLevel"}},
        {2, 0, LocalNameModel::DoNotAdvertise, {"TxPowerLevel", "ServiceData"}},
        {2, 1, LocalNameModel::DoNotAdvertise, {"ListOfServices", "ServiceData"}},
    };
    for (const auto &packet : packets) {
        QCOMPARE(p.localName(packet.mode, packet.part)->currentIndex(), packet.name);
        for (const char *field : {"TxPowerLevel", "ListOfServices", "Solicitation", "SlaveConnIntervalRange",
                                  "ServiceData", "Custom1", "Custom2"})
            QCOMPARE(p.box(field, packet.mode, packet.part)->isChecked(), packet.checked.contains(field));
    }

    // The intervals show as milliseconds on the 1.25 ms grid: 7.5 and 100.0.
    QCOMPARE(p.find<QDoubleSpinBox>("minConnectionInterval")->value(), 7.5);
    QCOMPARE(p.find<QDoubleSpinBox>("maxConnectionInterval")->value(), 100.0);
    QCOMPARE(p.find<QSpinBox>("slaveLatency")->value(), 4);
    QCOMPARE(p.find<QSpinBox>("timeoutMultiplier")->value(), 4000);
    for (const char *box : {"noSpecificMinimum", "noSpecificMaximum", "noSpecificValue"})
        QVERIFY(!p.find<QCheckBox>(box)->isChecked());

    QCOMPARE(serviceNames(p.find<ServiceListView>("serviceListView")->selectedServices()),
             QStringList({"Heart Rate", "Device Information", "Vendor Sensor"}));
    QCOMPARE(serviceNames(p.find<ServiceListView>("serviceSolicitationListView")->selectedServices()),
             QStringList({"Immediate Alert", "Vendor Control"}));
    // Two 16-bit lists, one 128-bit and a 12-byte name are too much for the
    // General packet.
    QVERIFY(p.find<QWidget>("advPackageWidget")->autoFillBackground());
}

void TestDeviceSetupWidget::noCustomAdTypesOfTheProfileBefore()
{
    // A profile without custom AD types, loaded after one with them, shows
    // none and keeps none.
    GapPage p;
    QVERIFY(loadAndSync(p, fixture("defaults-c.xml")));
    // The serialised profile after the first load, used at the end to show that nothing survived
    // from the profile with custom types.
    const QByteArray fresh = profileDocument();
    QVERIFY(loadAndSync(p, fixture("gap-services-d.xml")));
    // The middle load does bring custom types, so the emptying checked below is a real change.
    QCOMPARE(p.entry("custom1Type")->text(), QStringLiteral("ff"));
    QVERIFY(loadAndSync(p, fixture("defaults-c.xml")));
    for (const char *entry : {"custom1Type", "custom1Value", "custom2Type", "custom2Value"})
        QCOMPARE(p.entry(entry)->text(), QString());
    // After the third load the profile serialises exactly as after the first, custom types
    // included.
    QCOMPARE(profileDocument(), fresh);
}

void TestDeviceSetupWidget::noSpecificBoxesFollowTheLoadedPackets()
{
    // The interval-range boxes are filled silently; the "no specific" boxes
    // still follow the packets loaded, not those shown before.
    GapPage p;
    auto *noMinimum = p.find<QCheckBox>("noSpecificMinimum");
    auto *noMaximum = p.find<QCheckBox>("noSpecificMaximum");
    // This file checks the interval range in a packet, so both "no specific" boxes end up
    // disabled.
    QVERIFY(loadAndSync(p, fixture("gap-services-d.xml")));
    QVERIFY(!noMinimum->isEnabled());
    QVERIFY(!noMaximum->isEnabled());

    // After the second file, the boxes follow its packets (enabled, and checked here) instead of
    // the state left by the first file.
    QVERIFY(loadAndSync(p, fixture("gap-writable-name-d.xml")));
    QVERIFY(noMinimum->isEnabled());
    QVERIFY(noMaximum->isEnabled());
    QVERIFY(noMinimum->isChecked());
    QVERIFY(!p.find<QDoubleSpinBox>("minConnectionInterval")->isEnabled());
    // Which the user can uncheck again; the boxes still show the intervals
    // loaded before.
    noMaximum->setChecked(false);
    QCOMPARE(int(p.settings->minimumConnectionInterval), 6);
    QCOMPARE(int(p.settings->maximumConnectionInterval), 80);
}

void TestDeviceSetupWidget::writableNameOfARevisionCFile_data()
{
    QTest::addColumn<int>("shownBefore");
    QTest::newRow("page on C: no revision signal") << int(QenB7Globals::QenB7_Cx);
    QTest::newRow("page on D: the revision changes") << int(QenB7Globals::QenB7_Dx);
}

void TestDeviceSetupWidget::writableNameOfARevisionCFile()
{
    QFETCH(int, shownBefore);

    // Revision C has no writable name; a file that has one anyway (made by
    // hand) loses it and the device-name pipe with it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("writable-c.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A hand-made revision C file that still asks for a write length of 12 and a device-name pipe.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE AttributeServer>\n"
               "<Profile Version=\"1.3\">\n<Device>QenB7_Cx</Device>\n<Gapsettings>\n"
               "<Name>Tag</Name>\n<DeviceNameWriteLength>12</DeviceNameWriteLength>\n"
               "<LocalPipeOnDeviceName>true</LocalPipeOnDeviceName>\n<CustomAdTypes/>\n</Gapsettings>\n"
               "<Hardwaresettings/>\n</Profile>\n");
    file.close();

    // The second argument of GapPage is true here, while firstState passes false. Its meaning is
    // not shown in this file.
    GapPage p(QenB7Globals::Device(shownBefore), true);
    // When the page already shows C, no revision is passed on, just as the configuration page
    // sends no signal then. The load and sync must still drop the write length and the pipe.
    QVERIFY(loadAndSync(p, file.fileName(), shownBefore != QenB7Globals::QenB7_Cx));
    QCOMPARE(p.settings->deviceNameWriteLength(), 0);
    QVERIFY(!p.settings->localPipeOnDeviceName());
    QVERIFY(!p.find<QCheckBox>("writableDeviceName")->isChecked());
    QVERIFY(!p.find<QCheckBox>("setLocalPipeOnDeviceNameCheckBox")->isChecked());
    QVERIFY(p.find<QSpinBox>("maxDeviceNameSize")->isHidden());
}

void TestDeviceSetupWidget::pageTakesItsSettingsAlong()
{
    // The page is built without its own settings object and takes the DeviceSettings instance; the
    // renamed instance is confirmed to be the one that exists.
    auto *page = new DeviceSetupWidget;
    DeviceSettings *settings = DeviceSettings::instance();
    settings->deviceName = QStringLiteral("Gone");
    QCOMPARE(DeviceSettings::existingInstance(), settings);
    // Deleting the page deletes that instance too, so no instance exists afterwards.
    delete page;
    QVERIFY(!DeviceSettings::existingInstance());
    // Asking again builds a fresh instance with the default name, not the renamed one.
    QCOMPARE(DeviceSettings::instance()->deviceName, QStringLiteral("My Device"));
    // Removes the fresh instance and the profile singleton, so later cases start without them.
    delete DeviceSettings::instance();
    delete AttributeServer::existingInstance();
}

void TestDeviceSetupWidget::pageDeletedWhileAnIntervalIsEdited()
{
    // The interval box outlives the page's destructor and finishes its
    // editing when it loses the focus; the page's slots must not run then.
    auto *page = new DeviceSetupWidget;
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    // The typed text leaves an unfinished edit in the focused box when the page is deleted.
    auto *interval = control<QDoubleSpinBox>(page, "minConnectionInterval");
    interval->setFocus();
    interval->selectAll();
    QTest::keyClicks(interval, QStringLiteral("10.5"));
    // The spies are attached to the box itself, so they still record while the page is being torn
    // down.
    QSignalSpy finished(interval, &QDoubleSpinBox::editingFinished);
    QSignalSpy gone(interval, &QObject::destroyed);
    // Deleting the page destroys the box once and emits its editing-finished signal once. The case
    // passes only if nothing goes wrong when that signal arrives.
    delete page;
    QCOMPARE(gone.count(), 1);
    QCOMPARE(finished.count(), 1);
    // Removes the profile singleton that the page left behind.
    delete AttributeServer::existingInstance();
}

// Creates the application object the widgets need and runs every private slot of the class.
QTEST_MAIN(TestDeviceSetupWidget)
#include "tst_devicesetupwidget.moc"
