/*
 * Tests QenC4Model, the framed form that shows two flash regions of a chip behind a probe. Region
 * 0 is the Strata region and region 1 the application. FakeProbe answers register reads from a
 * word map, which init() resets to blankChip() before each test; rows then overwrite single words.
 * A view must get setReader() before refreshDevice(). Each refresh reads the words, fills the
 * labels, shows or hides the region 0 panel and the protection labels, and emits hwStringChanged
 * and typeOfDeviecConnected once each. The text helpers for hardware and firmware ids are also
 * tested on their own.
 */
#include "qenc4model.h"
#include "registermap.h"

#include "fakeprobe.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

// The QenC4 device view: what it shows and reports for the chips behind a
// probe, and its form.
using Words = QMap<uint, uint>;

namespace {

// Register addresses asked through readAddresses. FakeProbe answers 0 for any address missing from
// its word map.
constexpr uint Ppfc = 0x1000002C;
constexpr uint ConfigId = 0x1000005C;
constexpr uint FactoryClenr0 = 0x10000028;
constexpr uint PageSize = 0x10000010;
constexpr uint PageCount = 0x10000014;
constexpr uint UserClenr0 = 0x10001000;
constexpr uint Rbpconf = 0x10001004;
constexpr uint UserFwid = 0x10001010;

// A 256 kB chip of 256 pages of 1 kB with nothing protected.
Words blankChip()
{
    // 1024-byte pages times 256 pages gives the "256 kB" application size of the blank row. The
    // low 16 bits of ConfigId, 0x1D, give the hardware text "QenC4A\nKP01CA".
    return {{Ppfc, 0xFFFFFFFF}, {ConfigId, 0xFFFF001D}, {FactoryClenr0, 0xFFFFFFFF},
            {PageSize, 1024},   {PageCount, 256},       {UserClenr0, 0xFFFFFFFF},
            {Rbpconf, 0xFFFFFFFF}, {UserFwid, 0xFFFFFFFF}};
}

// Returns a placeholder naming the label when it is absent, so a failed comparison shows which
// label was missing.
QString text(QWidget *view, const char *name)
{
    auto *label = view->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// isHidden() reads the widget's own hide flag, so the result does not depend on whether its
// ancestors are shown.
bool visible(QWidget *view, const char *name)
{
    auto *widget = view->findChild<QWidget *>(QLatin1String(name));
    return widget && !widget->isHidden();
}

} // namespace

class tst_QenC4Model : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void form_data();
    void form();
    void refresh_data();
    void refresh();
    void noDeviceKeepsLabels_data();
    void noDeviceKeepsLabels();
    void hardwareIdText_data();
    void hardwareIdText();
    void firmwareIdText_data();
    void firmwareIdText();
    void protectedLabels();

private:
    // One probe serves every test function; init() restores its words and its presence.
    FakeProbe probe;
};

void tst_QenC4Model::init()
{
    probe.words = blankChip();
    probe.probePresent = true;
}

// The label texts as the form starts, before any refresh; "TextLabel" is the placeholder the
// labels start with.
void tst_QenC4Model::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("region 1 heading") << "region1Heading" << "Region 1";
    QTest::newRow("region 1 protection") << "readBackProtectedApplication" << "TextLabel";
    QTest::newRow("size caption") << "label_4" << "Size:";
    QTest::newRow("application size") << "applicationSizeLabel" << "TextLabel";
    QTest::newRow("address caption") << "label_3" << "Addr: ";
    QTest::newRow("address") << "addressLabel" << "TextLabel";
    QTest::newRow("region 0 heading") << "headerLabelStrata" << "Region 0";
    QTest::newRow("region 0 protection") << "readBackProtectedStrata" << "TextLabel";
    QTest::newRow("strata size caption") << "label_7" << "Size:";
    QTest::newRow("strata size") << "strataSizeLabel" << "TextLabel";
    QTest::newRow("firmware caption")
        << "label_5"
        << "<html><head/><body><p><span style=\" font-weight:600;\">FW:</span></p></body></html>";
    QTest::newRow("firmware") << "strataFirmware" << "BTLE Stack v 0.6";
}

void tst_QenC4Model::form()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QenC4Model view;
    QCOMPARE(view.frameShape(), QFrame::Box);
    auto *label = view.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);

    // findChild searches only descendants, so anything other than null would be a nested widget
    // that also carries the form's name.
    auto *form = view.findChild<QWidget *>(QStringLiteral("QenC4Model"));
    QVERIFY(form == nullptr || form == &view);
    QCOMPARE(view.objectName(), QStringLiteral("QenC4Model"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Form"));
    auto *line = view.findChild<QFrame *>(QStringLiteral("line"));
    QVERIFY(line);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);
    QCOMPARE(line->lineWidth(), 3);
    auto *region0 = view.findChild<QWidget *>(QStringLiteral("region0"));
    QVERIFY(region0);
    QVERIFY(region0->isAncestorOf(view.findChild<QLabel *>(QStringLiteral("strataFirmware"))));
    QVERIFY(view.findChild<QLabel *>(QStringLiteral("strataFirmware"))->wordWrap());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("region1Heading"))->font().pointSize(), 11);
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("headerLabelStrata"))->font().pointSize(), 11);
    // Region 0's contents are indented 15 pixels on the left; the view itself has no margins.
    QCOMPARE(region0->layout()->contentsMargins(), QMargins(15, 0, 0, 0));
    QCOMPARE(view.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

void tst_QenC4Model::refresh_data()
{
    QTest::addColumn<Words>("changes");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("protectAll");
    QTest::addColumn<bool>("region0Shown");
    QTest::addColumn<QString>("strataHeading");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("strataSize");
    QTest::addColumn<QString>("applicationSize");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("region0Protected");
    QTest::addColumn<bool>("region1Protected");

    // Ppfc 0xFFFFFF00 makes the chip preprogrammed; the blank 0xFFFFFFFF gives programmable.
    // Region 0 is 0x14000 = 81920 bytes = 80 kB, which leaves 256 - 80 = 176 kB for the
    // application. ConfigId's high half, 0x0024, names the firmware.
    QTest::newRow("factory Strata image")
        << Words{{Ppfc, 0xFFFFFF00}, {FactoryClenr0, 0x14000}, {ConfigId, 0x0024001D}}
        << int(TypeOfDeviceSelectedPreprogrammed) << false << true << "Region 0"
        << "T43_QenC4B_1.2.0.alpha" << "80 kB" << "176 kB" << "0x14000" << true << false;
    // Rbpconf 0xFFFF00FF protects everything. ConfigId keeps its blank high half 0xFFFF, which has
    // no firmware name.
    QTest::newRow("factory Strata image, protect all")
        << Words{{Ppfc, 0xFFFFFF00}, {FactoryClenr0, 0x14000}, {Rbpconf, 0xFFFF00FF}}
        << int(TypeOfDeviceSelectedPreprogrammed) << true << true << "Region 0"
        << "Unknown, fwid: 0xffff" << "80 kB" << "176 kB" << "0x14000" << true << true;
    // With nothing set, region 0 and its line are hidden, and the address reads "0".
    QTest::newRow("blank UICR")
        << Words{} << int(TypeOfDeviceSelectedProgrammable) << false << false
        << "No Strata present" << "BLANK" << "N/A" << "256 kB" << "0" << false << false;
    // UserClenr0 0x18000 is 96 kB, leaving 160 kB. The firmware comes from UserFwid's low half,
    // 0x22; Rbpconf 0x0000FF00 protects only region 0.
    QTest::newRow("user Strata region, region 0 protected")
        << Words{{UserClenr0, 0x18000}, {UserFwid, 0xFFFF0022}, {Rbpconf, 0x0000FF00}}
        << int(TypeOfDeviceSelectedProgrammable) << false << true << "Region 0"
        << "T41_QenC4A_1.0.0.alpha6" << "96 kB" << "160 kB" << "0x18000" << true << false;
    QTest::newRow("user Strata region, protect all")
        << Words{{UserClenr0, 0x18000}, {UserFwid, 2}, {Rbpconf, 0x000000FF}}
        << int(TypeOfDeviceSelectedProgrammable) << true << true << "Region 0"
        << "T43_QenC4B_1.0.1.alpha_strata" << "96 kB" << "160 kB" << "0x18000" << true << true;
    // Region 0 at 0x80000 (512 kB) is larger than the 256 kB flash, and the application size stops
    // at "0 kB".
    QTest::newRow("region 0 longer than the flash")
        << Words{{UserClenr0, 0x80000}, {UserFwid, 1}}
        << int(TypeOfDeviceSelectedProgrammable) << false << true << "Region 0"
        << "T41_QenC4A_0.6.0.alpha2" << "512 kB" << "0 kB" << "0x80000" << false << false;
}

void tst_QenC4Model::refresh()
{
    QFETCH(Words, changes);
    QFETCH(int, type);
    QFETCH(bool, protectAll);
    QFETCH(bool, region0Shown);
    QFETCH(QString, strataHeading);
    QFETCH(QString, firmware);
    QFETCH(QString, strataSize);
    QFETCH(QString, applicationSize);
    QFETCH(QString, address);
    QFETCH(bool, region0Protected);
    QFETCH(bool, region1Protected);
    // Merges the row's words over the blank chip, so only the listed registers differ.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        probe.words.insert(it.key(), it.value());

    QenC4Model view;
    view.setReader(&probe);
    view.show();
    // The spies are attached just before the refresh, so they count only this refresh's signals:
    // one of each.
    QSignalSpy types(&view, &QenC4Model::typeOfDeviecConnected);
    QSignalSpy chip(&view, &QenC4Model::hwStringChanged);
    view.refreshDevice();

    QCOMPARE(chip.size(), 1);
    // Every row keeps 0x1D in ConfigId's low half, so the hardware text is the same in all of
    // them.
    QCOMPARE(chip.first().first().toString(), QStringLiteral("QenC4A\nKP01CA"));
    QCOMPARE(types.size(), 1);
    QCOMPARE(int(types.first().at(0).value<TypeOfDeviceSelected>()), type);
    QCOMPARE(types.first().at(1).toBool(), protectAll);
    QCOMPARE(visible(&view, "region0"), region0Shown);
    QCOMPARE(visible(&view, "line"), region0Shown);
    QCOMPARE(text(&view, "headerLabelStrata"), strataHeading);
    QCOMPARE(text(&view, "strataFirmware"), firmware);
    QCOMPARE(text(&view, "strataSizeLabel"), strataSize);
    QCOMPARE(text(&view, "applicationSizeLabel"), applicationSize);
    QCOMPARE(text(&view, "addressLabel"), address);
    QCOMPARE(text(&view, "region1Heading"), QStringLiteral("Region 1"));
    QCOMPARE(!view.findChild<QLabel *>("readBackProtectedStrata")->isHidden(), region0Protected);
    QCOMPARE(!view.findChild<QLabel *>("readBackProtectedApplication")->isHidden(), region1Protected);
    if (region0Protected)
        QCOMPARE(text(&view, "readBackProtectedStrata"), QStringLiteral("Read back Protected"));
    if (region1Protected)
        QCOMPARE(text(&view, "readBackProtectedApplication"), QStringLiteral("Read back Protected"));

    // A chip that then gets a Strata region shows its panel again.
    probe.words.insert(UserClenr0, 0x14000);
    probe.words.insert(Ppfc, 0xFFFFFFFF);
    view.refreshDevice();
    QVERIFY(visible(&view, "region0"));
    QCOMPARE(text(&view, "strataSizeLabel"), QStringLiteral("80 kB"));
}

void tst_QenC4Model::noDeviceKeepsLabels_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<bool>("probePresent");
    QTest::addColumn<bool>("protectAll");
    // No probe: readAddresses fails. The rows with page size 0 or an erased page size or count
    // give no device either. Protect-all follows Rbpconf in the page size 0 row; in the other rows
    // it is true.
    QTest::newRow("no probe") << Words{} << false << true;
    QTest::newRow("page size 0") << Words{{PageSize, 0}, {PageCount, 256}, {Rbpconf, 0xFFFF}}
                                 << true << false;
    QTest::newRow("erased page size") << Words{{PageSize, 0xFFFFFFFF}, {PageCount, 256}}
                                      << true << true;
    QTest::newRow("erased page count") << Words{{PageSize, 1024}, {PageCount, 0xFFFFFFFF}}
                                       << true << true;
}

// A first refresh of the blank chip sets the application size. A failed second refresh must leave
// that label alone while still emitting both signals once and resetting the region 0 heading.
void tst_QenC4Model::noDeviceKeepsLabels()
{
    QFETCH(Words, words);
    QFETCH(bool, probePresent);
    QFETCH(bool, protectAll);

    QenC4Model view;
    view.setReader(&probe);
    view.show();
    view.refreshDevice();
    QCOMPARE(text(&view, "applicationSizeLabel"), QStringLiteral("256 kB"));

    probe.words = words;
    probe.probePresent = probePresent;
    QSignalSpy types(&view, &QenC4Model::typeOfDeviecConnected);
    QSignalSpy chip(&view, &QenC4Model::hwStringChanged);
    view.refreshDevice();
    QCOMPARE(chip.size(), 1);
    QCOMPARE(types.size(), 1);
    QCOMPARE(int(types.first().at(0).value<TypeOfDeviceSelected>()), int(TypeOfDeviceSelectedNone));
    QCOMPARE(types.first().at(1).toBool(), protectAll);
    QCOMPARE(text(&view, "applicationSizeLabel"), QStringLiteral("256 kB"));
    QCOMPARE(text(&view, "headerLabelStrata"), QStringLiteral("No Strata present"));
}

void tst_QenC4Model::hardwareIdText_data()
{
    QTest::addColumn<int>("hwid");
    QTest::addColumn<QString>("text");
    QTest::newRow("0x1D") << 0x1D << "QenC4A\nKP01CA";
    QTest::newRow("0x1E") << 0x1E << "QenC4B\nKP01CA";
    QTest::newRow("0x15") << 0x15 << "QenC4x\nKP01BA";
    // Unknown ids print in lowercase hex without padding, after a line break.
    QTest::newRow("0x10") << 0x10 << "Unknown,\n hwid: 0x10";
    QTest::newRow("0xffff") << 0xFFFF << "Unknown,\n hwid: 0xffff";
}

void tst_QenC4Model::hardwareIdText()
{
    QFETCH(int, hwid);
    QFETCH(QString, text);
    QenC4Model view;
    QCOMPARE(view.hardwareIdText(hwid), text);
}

void tst_QenC4Model::firmwareIdText_data()
{
    QTest::addColumn<uint>("fwid");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1u << "T41_QenC4A_0.6.0.alpha2";
    QTest::newRow("2") << 2u << "T43_QenC4B_1.0.1.alpha_strata";
    QTest::newRow("0x22") << 0x22u << "T41_QenC4A_1.0.0.alpha6";
    QTest::newRow("0x23") << 0x23u << "HLFW_QenC4A_0.7.2_firmware";
    QTest::newRow("0x24") << 0x24u << "T43_QenC4B_1.2.0.alpha";
    // Unknown firmware ids use the same hex form but stay on one line, unlike unknown hardware
    // ids.
    QTest::newRow("0") << 0u << "Unknown, fwid: 0x0";
    QTest::newRow("3") << 3u << "Unknown, fwid: 0x3";
    QTest::newRow("0x25") << 0x25u << "Unknown, fwid: 0x25";
}

void tst_QenC4Model::firmwareIdText()
{
    QFETCH(uint, fwid);
    QFETCH(QString, text);
    QenC4Model view;
    QCOMPARE(view.firmwareIdText(fwid), text);
}

void tst_QenC4Model::protectedLabels()
{
    QenC4Model view;
    // isVisible() needs a shown top-level widget, so the view is shown first.
    view.show();
    auto *label = view.findChild<QLabel *>("readBackProtectedApplication");
    view.setRegion1Protected(true);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Read back Protected"));
    // Clearing the flag hides the label but keeps its text.
    view.setRegion1Protected(false);
    QVERIFY(!label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Read back Protected"));
}

QTEST_MAIN(tst_QenC4Model)
#include "tst_qenc4model.moc"
