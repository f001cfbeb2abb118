// The advertising packet preview of the GAP tab: the rows each AD structure
// writes, in order and with their exact texts, the byte count of each
// mode's advertising packet, and a packet that needs more than 31 bytes.
#include "devicesetuptestsupport.h"

#include "localnamemodel.h"

#include <QTableWidget>
#include <QtTest>

#include <functional>

using namespace settingstest;
using namespace profiletest;

namespace {

using Setup = std::function<void(GapPage &)>;

// Object names of the three packet tables, indexed by mode 0, 1 and 2 as in modeWords; callers
// pass only those three modes.
const char *const tableNames[] = {"adPacketFieldsGeneral", "adPacketFieldsBonded", "adPacketFieldsBrodcast"};

// Goes through GapPage::find, so a page without the named table stops the run with qFatal instead
// of returning null.
QTableWidget *table(const GapPage &p, int mode)
{
    return p.find<QTableWidget>(QLatin1String(tableNames[mode]));
}

// The texts of one packet's 31 rows.
QStringList column(const GapPage &p, int mode, int part)
{
    QStringList rows;
    QTableWidget *packets = table(p, mode);
    // The column index is the part: 0 is the advertising packet, 1 the scan response. This relies
    // on the page giving every cell an item, even an empty one.
    for (int row = 0; row < packets->rowCount(); ++row)
        rows << packets->item(row, part)->text();
    return rows;
}

// One row per UTF-8 byte, as lowercase hex in quotes with no padding: "M" gives "'4d'", and "ö"
// gives the two rows "'c3'" and "'b6'". The uchar cast keeps bytes above 0x7f from turning
// negative before the uint conversion.
QStringList nameBytes(const QString &name)
{
    QStringList rows;
    for (char byte : name.toUtf8())
        rows << QStringLiteral("'%1'").arg(uint(uchar(byte)), 0, 16);
    return rows;
}

// A count of zero gives an empty list, which lets expected lists end exactly where the packet's
// rows end.
QStringList repeated(const QString &text, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << text;
    return rows;
}

// Adds services to the profile and chooses them to advertise.
QList<ServiceInstance *> addServices(const QList<UUIDVireo> &uuids, bool local)
{
    QList<ServiceInstance *> services;
    for (const UUIDVireo &id : uuids) {
        // The service name embeds the UUID value. This only registers the services with the
        // attribute server; the cases then pass the returned list to GapPage::choose to tick them.
        ServiceInstance *service = makeService(QStringLiteral("Service %1").arg(id.value()), id, local);
        AttributeServer::instance()->addService(service);
        services << service;
    }
    return services;
}

// Splits hex text into two-character rows; an odd length leaves a one-character last row, so
// "0102030" gives 01, 02, 03 and 0.
QStringList pairs(const QString &text)
{
    QStringList rows;
    for (int i = 0; i < text.size(); i += 2)
        rows << text.mid(i, 2);
    return rows;
}

const QString vendorBase = QStringLiteral("6E400000B5A3F393E0A9E50E24DCCA9E");

} // namespace

// Needed so that QTest::addColumn<Setup> and QFETCH can carry a std::function through the data
// table.
Q_DECLARE_METATYPE(Setup)

class TestAdPacketPreview : public QObject
{
    Q_OBJECT

private slots:
    void nothingSelected();
    // Each _data slot fills the table that the test slot of the same name then runs once per row.
    void rows_data();
    void rows();
    void structuresInOrder();
    void overflow();
    void serviceDataNeedsFourRows_data();
    void serviceDataNeedsFourRows();
    void customTypeThatDoesNotFit();
    void unknownMode();
};

void TestAdPacketPreview::nothingSelected()
{
    // With no field chosen, each advertising packet holds only the flags structure: a length row,
    // a type row and the mode row, which is 3 bytes. Every scan response is empty.
    GapPage p;
    const char *modes[] = {"General Mode", "Bonded Mode", "Broadcast Mode"};
    for (int mode = 0; mode < 3; ++mode) {
        QCOMPARE(column(p, mode, 0),
                 QStringList({"Length: 2", "AD type = Flags", modes[mode]}) + repeated(QString(), 28));
        QCOMPARE(column(p, mode, 1), repeated(QString(), 31));
        QCOMPARE(p.page->advertisingPacketLength(mode), 3);
    }
    // No warning background and no tooltip without an overflow; overflow() checks the opposite
    // state.
    QVERIFY(!p.find<QWidget>("advPackageWidget")->autoFillBackground());
    QVERIFY(p.find<QWidget>("advPackageWidget")->toolTip().isEmpty());
}

void TestAdPacketPreview::rows_data()
{
    // Each case selects fields through the page's controls, then renders
    // the packet (mode, part); "rows" are the rows from "first" on, the
    // byte count that of the mode's advertising packet.
    QTest::addColumn<Setup>("setup");
    // "first" is 3 for the advertising packet, whose rows 0 to 2 are the flags, and 0 for the scan
    // response. "bytes" always counts the advertising packet, so scan-response cases expect just
    // the flags' 3.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("bytes");

    // The field shows "My device" from the start, the settings keep their
    // own "My Device" until an edit: the name is stored as the field shows.
    const auto complete = [](int mode, int part) {
        return [=](GapPage &p) {
            p.settings->deviceName = QStringLiteral("My device");
            p.localName(mode, part)->setCurrentIndex(LocalNameModel::UseComplete);
        };
    };
    // Nine name bytes plus the type byte give Length 10; with the length byte and the 3 flag bytes
    // that is 14.
    QTest::newRow("complete name") << Setup(complete(0, 0)) << 0 << 0 << 3
                                   << QStringList({"Length: 10", "AD type = Complete local name"})
                                          + nameBytes("My device")
                                   << 14;
    // The name goes into Bonded's scan response, so the advertising count stays at the flags' 3.
    QTest::newRow("complete name, scan response")
        << Setup(complete(1, 1)) << 1 << 1 << 0
        << QStringList({"Length: 10", "AD type = Complete local name"}) + nameBytes("My device") << 3;
    // "My dev" is 6 bytes, so Length 7 and 3 + 1 + 7 = 11 bytes.
    QTest::newRow("shortened name")
        << Setup([](GapPage &p) {
               p.settings->deviceName = QStringLiteral("My device");
               p.localName(2, 0)->setCurrentIndex(LocalNameModel::UseShortened);
           })
        << 2 << 0 << 3 << QStringList({"Length: 7", "AD type = Shortened local name"}) + nameBytes("My dev") << 11;
    // The Length row shows only the 9 name bytes, but the packet reserves the full 12 for a
    // writable name: three '?' rows pad it, and the count is 3 + 1 + 1 + 12 = 17.
    QTest::newRow("writable name, room for a longer one")
        << Setup([](GapPage &p) {
               p.settings->deviceName = QStringLiteral("My device");
               p.find<QCheckBox>("writableDeviceName")->setChecked(true);
               p.find<QSpinBox>("maxDeviceNameSize")->setValue(12);
               p.localName(0, 0)->setCurrentIndex(LocalNameModel::UseComplete);
           })
        << 0 << 0 << 3
        << QStringList({"Length: 10", "AD type = Complete local name"}) + nameBytes("My device")
               + repeated("'?'", 3)
        << 17;
    // Names go on air as UTF-8: every length counts bytes.
    const auto typedName = [](const QString &name, int localName) {
        // The name is typed into the line edit, so it reaches the settings through the page's own
        // edit handling rather than being set directly.
        return [=](GapPage &p) {
            p.find<QLineEdit>("deviceName")->setText(name);
            p.localName(0, 0)->setCurrentIndex(localName);
        };
    };
    // "Größe" has 5 letters but 7 bytes, so Length 8 and 3 + 1 + 8 = 12 bytes.
    QTest::newRow("complete name, two-byte letters")
        << Setup(typedName(QStringLiteral("Gr\u00f6\u00dfe"), LocalNameModel::UseComplete)) << 0 << 0 << 3
        << QStringList({"Length: 8", "AD type = Complete local name"}) + nameBytes(QStringLiteral("Gr\u00f6\u00dfe"))
        << 12;
    // Three letters of three bytes each make 9 bytes, so Length 10 and 14 bytes in all.
    QTest::newRow("complete name, three-byte letters")
        << Setup(typedName(QStringLiteral("\u6771\u4eac\u90fd"), LocalNameModel::UseComplete)) << 0 << 0 << 3
        << QStringList({"Length: 10", "AD type = Complete local name"})
               + nameBytes(QStringLiteral("\u6771\u4eac\u90fd"))
        << 14;
    // Down from all seven bytes to three: the third would part the "ö".
    QTest::newRow("shortened name, three bytes asked for: the letter is not parted")
        << Setup([=](GapPage &p) {
               // Runs typedName's setup first and then lowers the short length. Three bytes would
               // split the "ö", so only "Gr" remains: Length 3 and 3 + 1 + 3 = 7 bytes.
               typedName(QStringLiteral("Gr\u00f6\u00dfe"), LocalNameModel::UseShortened)(p);
               p.find<QSpinBox>("deviceNameShortLength")->setValue(3);
           })
        << 0 << 0 << 3
        << QStringList({"Length: 3", "AD type = Shortened local name"}) + nameBytes(QStringLiteral("Gr")) << 7;
    QTest::newRow("shortened name, two-byte letters")
        << Setup([=](GapPage &p) {
               // Six bytes end exactly after the "ß" (G, r, two for ö, two for ß), so Length 7 and
               // 11 bytes.
               typedName(QStringLiteral("Gr\u00f6\u00dfe"), LocalNameModel::UseShortened)(p);
               p.find<QSpinBox>("deviceNameShortLength")->setValue(6);
           })
        << 0 << 0 << 3
        << QStringList({"Length: 7", "AD type = Shortened local name"})
               + nameBytes(QStringLiteral("Gr\u00f6\u00df"))
        << 11;
    QTest::newRow("writable name, two-byte letters, room for a longer one")
        << Setup([=](GapPage &p) {
               // The name's 7 bytes are padded with two '?' rows up to the maximum of 9, so the
               // count is 3 + 1 + 1 + 9 = 14.
               p.find<QLineEdit>("deviceName")->setText(QStringLiteral("Gr\u00f6\u00dfe"));
               p.find<QCheckBox>("writableDeviceName")->setChecked(true);
               p.find<QSpinBox>("maxDeviceNameSize")->setValue(9);
               p.localName(0, 0)->setCurrentIndex(LocalNameModel::UseComplete);
           })
        << 0 << 0 << 3
        << QStringList({"Length: 8", "AD type = Complete local name"}) + nameBytes(QStringLiteral("Gr\u00f6\u00dfe"))
               + repeated("'?'", 2)
        << 14;
    QTest::newRow("two of three 16-bit services")
        << Setup([](GapPage &p) {
               // With only two of the three services ticked, the list is typed as incomplete
               // ("More"). Each UUID is shown low byte first: 180d becomes 0d, 18. Length 5 is the
               // type byte plus 2 × 2.
               const auto services = addServices({uuid("180d"), uuid("180a"), uuid("180f")}, true);
               p.choose("serviceListView", {services.at(0), services.at(1)});
               p.box("ListOfServices", 0, 0)->setChecked(true);
           })
        << 0 << 0 << 3 << QStringList({"Length: 5", "More 16-bit UUIDs available", "0d", "18", "0a", "18"}) << 9;
    QTest::newRow("all three 16-bit services")
        << Setup([](GapPage &p) {
               // Ticking every service of the list makes it the complete list; it sits in the scan
               // response, so the count is 3.
               const auto services = addServices({uuid("180d"), uuid("180a"), uuid("180f")}, true);
               p.choose("serviceListView", services);
               p.box("ListOfServices", 0, 1)->setChecked(true);
           })
        << 0 << 1 << 0
        << QStringList({"Length: 7", "Complete list of 16-bit UUIDs available", "0d", "18", "0a", "18", "0f", "18"})
        << 3;
    QTest::newRow("128-bit service")
        << Setup([](GapPage &p) {
               // Here the rows follow the hex text as written, with the value 1234 at the fifth to
               // eighth digits. Length 17 is the type byte plus 16, and 3 + 1 + 17 = 21 bytes.
               const auto services = addServices({uuid("1234", addVendorBase())}, true);
               p.choose("serviceListView", services);
               p.box("ListOfServices", 1, 0)->setChecked(true);
           })
        << 1 << 0 << 3
        << QStringList({"Length: 17", "Complete list of 128-bit UUIDs available"})
               + pairs(QStringLiteral("6E401234B5A3F393E0A9E50E24DCCA9E"))
        << 21;
    QTest::newRow("TX power, 0 dBm initial")
        << Setup([](GapPage &p) {
               // The page reads the power only when handed the hardware settings again, hence the
               // second call. The case expects index 3 to show as 0 dBm.
               HardwareSettings::instance()->initialTxPower = 3;
               p.page->setHardwareSettingsObject(HardwareSettings::instance());
               p.box("TxPowerLevel", 0, 0)->setChecked(true);
           })
        << 0 << 0 << 3 << QStringList({"Length: 2", "AD type = TX Power Level", "0 dBm"}) << 6;
    QTest::newRow("TX power, -18 dBm initial and offset 2")
        << Setup([](GapPage &p) {
               // The case expects index 0 to show as -18 dBm, so with the offset of 2 the row
               // reads -16 dBm.
               HardwareSettings::instance()->initialTxPower = 0;
               p.page->setHardwareSettingsObject(HardwareSettings::instance());
               p.find<QSpinBox>("customTxPower")->setValue(2);
               p.box("TxPowerLevel", 2, 1)->setChecked(true);
           })
        << 2 << 1 << 0 << QStringList({"Length: 2", "AD type = TX Power Level", "-16 dBm"}) << 3;
    QTest::newRow("TX power without hardware settings")
        << Setup([](GapPage &p) {
               // No hardware settings are handed to the page here, so the row shows the offset
               // value of -5 on its own.
               p.find<QSpinBox>("customTxPower")->setValue(-5);
               p.box("TxPowerLevel", 1, 0)->setChecked(true);
           })
        << 1 << 0 << 3 << QStringList({"Length: 2", "AD type = TX Power Level", "-5 dBm"}) << 6;
    QTest::newRow("interval range")
        << Setup([](GapPage &p) {
               // The interval row values are the bounds in 1.25 ms units, high byte first. 7.5 ms
               // gives 6, which is 0x0 and 0x6; 4000 ms gives 3200, which is 0x0c80, so 0xc and
               // 0x80.
               p.find<QDoubleSpinBox>("minConnectionInterval")->setValue(7.5);
               p.find<QDoubleSpinBox>("maxConnectionInterval")->setValue(4000);
               p.box("SlaveConnIntervalRange", 0, 0)->setChecked(true);
           })
        << 0 << 0 << 3
        << QStringList({"Length: 5", "AD type = Slave Connection Interval Range", "0x0", "0x6", "0xc", "0x80"})
        << 9;
    QTest::newRow("solicitation, both sizes")
        << Setup([](GapPage &p) {
               // One 16-bit and one 128-bit solicited UUID produce two structures, one for each
               // size, both in Bonded's scan response.
               const auto services = addServices({uuid("1802"), uuid("0002", addVendorBase())}, false);
               p.choose("serviceSolicitationListView", services);
               p.box("Solicitation", 1, 1)->setChecked(true);
           })
        << 1 << 1 << 0
        << QStringList({"Length: 3", "AD Type = List of 16 bit Service UUIDs", "02", "18", "Length: 17",
                        "AD Type = List of 128 bit Service UUIDs"})
               + pairs(QStringLiteral("6E400002B5A3F393E0A9E50E24DCCA9E"))
        << 3;
    QTest::newRow("solicitation without services") << Setup([](GapPage &p) {
        // Ticking solicitation with no services chosen writes nothing after the flags.
        p.box("Solicitation", 0, 0)->setChecked(true);
    }) << 0 << 0 << 3 << repeated(QString(), 28) << 3;
    QTest::newRow("custom type 5, odd value")
        << Setup([](GapPage &p) {
               // The text property is set on the value entry itself, not on its inner line edit.
               // The seven hex digits make four rows, and Length 5 is the type byte plus those
               // four.
               p.find<QWidget>("custom1Type")->setProperty("text", QStringLiteral("5"));
               p.find<QWidget>("custom1Value")->setProperty("text", QStringLiteral("0102030"));
               p.box("Custom1", 0, 0)->setChecked(true);
           })
        << 0 << 0 << 3 << QStringList({"Length: 5", "AD Type =  5", "01", "02", "03", "0"}) << 9;
    QTest::newRow("custom type with an empty value")
        << Setup([](GapPage &p) {
               // An empty value still gives the type byte (Length 1) followed by one empty row.
               p.find<QWidget>("custom2Type")->setProperty("text", QStringLiteral("ff"));
               p.box("Custom2", 2, 1)->setChecked(true);
           })
        << 2 << 1 << 0 << QStringList({"Length: 1", "AD Type = ff", ""}) << 3;
    // Service data fills whatever the flags leave: 28 rows, namely the length row, the type, two
    // UUID rows and 24 data rows. The "max" of 27 is those 28 rows less the length byte, and the
    // count reaches 31.
    QTest::newRow("service data alone")
        << Setup([](GapPage &p) { p.box("ServiceData", 0, 0)->setChecked(true); }) << 0 << 0 << 3
        << QStringList({"Length: (max: 27)", "AD Type = Service data", "Uuid lsb", "Uuid msb"})
               + repeated("Application data", 24)
        << 31;
    // A scan response has all 31 rows, so the maximum shown is 30 and there are 27 data rows.
    QTest::newRow("service data alone, scan response")
        << Setup([](GapPage &p) { p.box("ServiceData", 1, 1)->setChecked(true); }) << 1 << 1 << 0
        << QStringList({"Length: (max: 30)", "AD Type = Service data", "Uuid lsb", "Uuid msb"})
               + repeated("Application data", 27)
        << 3;
}

void TestAdPacketPreview::rows()
{
    QFETCH(Setup, setup);
    QFETCH(int, mode);
    QFETCH(int, part);
    QFETCH(int, first);
    QFETCH(QStringList, rows);

    GapPage p;
    setup(p);
    const QStringList shown = column(p, mode, part);
    // Compares only the slice the case names. The next check requires every row after that slice
    // to be empty.
    QCOMPARE(shown.mid(first, rows.size()), rows);
    QVERIFY(shown.mid(first + rows.size()).join(QString()).isEmpty());
    QTEST(p.page->advertisingPacketLength(mode), "bytes");
    QVERIFY(!p.find<QWidget>("advPackageWidget")->autoFillBackground());
    // Discards the hardware settings so that TX power from one data row does not carry into the
    // next.
    delete HardwareSettings::instance();
}

void TestAdPacketPreview::structuresInOrder()
{
    // Every structure in one packet: service lists, name, TX power,
    // interval range, solicitation, custom types, then service data for the
    // rest, whatever order the fields were chosen in.
    GapPage p;
    // Packet rows add up to 4 + 4 + 3 + 6 + 4 + 3 = 24, leaving 7 for service data: a length row
    // with max 6, the type, two UUID rows and 3 data rows.
    const auto local = addServices({uuid("180d")}, true);
    const auto remote = addServices({uuid("1802")}, false);
    p.choose("serviceListView", local);
    p.choose("serviceSolicitationListView", remote);
    p.find<QLineEdit>("deviceName")->setText(QStringLiteral("Ab"));
    p.find<QWidget>("custom1Type")->setProperty("text", QStringLiteral("9"));
    p.find<QWidget>("custom1Value")->setProperty("text", QStringLiteral("aa"));
    // The boxes are ticked in roughly the reverse of the output order, and the name last, so the
    // packet's fixed order cannot come from the order of the clicks.
    for (const char *field : {"ServiceData", "Custom1", "Solicitation", "SlaveConnIntervalRange", "TxPowerLevel",
                              "ListOfServices"})
        p.box(field, 0, 1)->setChecked(true);
    p.localName(0, 1)->setCurrentIndex(LocalNameModel::UseComplete);

    const QStringList expected = QStringList{"Length: 3", "Complete list of 16-bit UUIDs available", "0d", "18",
                                             "Length: 3", "AD type = Complete local name", "'41'", "'62'",
                                             "Length: 2", "AD type = TX Power Level", "0 dBm",
                                             "Length: 5", "AD type = Slave Connection Interval Range", "0x0", "0x6",
                                             "0x0", "0x6",
                                             "Length: 3", "AD Type = List of 16 bit Service UUIDs", "02", "18",
                                             "Length: 2", "AD Type =  9", "aa",
                                             "Length: (max: 6)", "AD Type = Service data", "Uuid lsb", "Uuid msb"}
                                 + repeated("Application data", 3);
    QCOMPARE(column(p, 0, 1), expected);
}

void TestAdPacketPreview::overflow()
{
    GapPage p;
    QWidget *area = p.find<QWidget>("advPackageWidget");
    const QColor normal = area->palette().color(area->backgroundRole());
    // Shown before: a name in the General packet, TX power in the Bonded
    // one and in the Broadcast scan response.
    p.localName(0, 0)->setCurrentIndex(LocalNameModel::UseComplete);
    p.box("TxPowerLevel", 1, 0)->setChecked(true);
    p.box("TxPowerLevel", 2, 1)->setChecked(true);
    // 14 bytes with the complete name.
    QCOMPARE(p.page->advertisingPacketLength(0), 14);
    const QStringList bondedBefore = column(p, 1, 0);
    const QStringList broadcastScanBefore = column(p, 2, 1);

    // Three 128-bit services need 50 rows in the General packet. Changes
    // behind the page's back show which packets were rendered again.
    const auto services = addServices({uuid("0001", addVendorBase()), uuid("0002", addVendorBase()),
                                       uuid("0003", addVendorBase())},
                                      true);
    p.box("ListOfServices", 0, 0)->setChecked(true);
    // Changes the TX power choices in the settings without the page noticing. Bonded and Broadcast
    // keep their old rows later only if the overflowing edit did not render them again.
    p.settings->setAdvertised(DeviceSettings::AdFieldTxPowerLevel, 0, false, 1);
    p.settings->setAdvertised(DeviceSettings::AdFieldTxPowerLevel, 1, false, 2);
    p.choose("serviceListView", services);

    const QStringList general = column(p, 0, 0);
    // 48 bytes of UUIDs plus the type byte give Length 49, which with the rows before it runs past
    // 31 rows.
    QCOMPARE(general.mid(3, 2), QStringList({"Length: 49", "Complete list of 128-bit UUIDs available"}));
    // The table is filled to its last row with the cut-off structure.
    QVERIFY(!general.last().isEmpty());
    // While overflowing, the count stays at the last packet that fitted, 14.
    QCOMPARE(p.page->advertisingPacketLength(0), 14);
    QCOMPARE(column(p, 1, 0), bondedBefore);
    QCOMPARE(column(p, 2, 1), broadcastScanBefore);
    QVERIFY(area->autoFillBackground());
    QCOMPARE(area->palette().color(area->backgroundRole()), QenB7Globals::warningColor);
    QCOMPARE(area->toolTip(), QStringLiteral("Advertise package is to big, please reduce the size."));
    // The settings stay as chosen.
    QVERIFY(p.settings->isAdvertised(0, 0, DeviceSettings::AdFieldServices128Incomplete));

    // Fits again: everything rendered, the warning gone.
    p.localName(0, 0)->setCurrentIndex(LocalNameModel::DoNotAdvertise);
    // Dropping the name alone still overflows, since three 128-bit UUIDs need 50 rows.
    QVERIFY(area->autoFillBackground());
    p.choose("serviceListView", {services.at(0)});
    // One service fits: length, type and 16 bytes make 18 on top of the 3 flag bytes.
    QCOMPARE(p.page->advertisingPacketLength(0), 3 + 18);
    // Now the other packets are rendered again and show the TX power turned off behind the page's
    // back.
    QCOMPARE(column(p, 1, 0).at(3), QString());
    QCOMPARE(column(p, 2, 1).at(0), QString());
    QVERIFY(!area->autoFillBackground());
    QVERIFY(area->toolTip().isEmpty());
    // The palette goes back to the colour captured before the warning.
    QCOMPARE(area->palette().color(area->backgroundRole()), normal);
}

void TestAdPacketPreview::serviceDataNeedsFourRows_data()
{
    // The flags and a complete name of n characters leave 26 - n rows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fits");
    // 22 characters leave 4 rows, just enough for service data's length, type and two UUID rows.
    // The 23-character name leaves only 3.
    QTest::newRow("four rows left") << "Twenty-three charactrs" << true;
    QTest::newRow("three rows left") << "Twenty-four characters!" << false;
}

void TestAdPacketPreview::serviceDataNeedsFourRows()
{
    QFETCH(QString, name);
    QFETCH(bool, fits);

    GapPage p;
    // The name field takes 20 characters; the settings keep any name.
    p.settings->deviceName = name;
    p.localName(0, 0)->setCurrentIndex(LocalNameModel::UseComplete);
    p.box("ServiceData", 0, 0)->setChecked(true);
    const QStringList general = column(p, 0, 0);
    // One length row, one type row and one row per character, since these ASCII names are one byte
    // per character.
    const int nameRows = 2 + name.size();
    // Overflowing, the count stays that of the name alone.
    QCOMPARE(p.page->advertisingPacketLength(0), fits ? 31 : 3 + nameRows);
    QCOMPARE(p.find<QWidget>("advPackageWidget")->autoFillBackground(), !fits);
    // The max shown is what follows the flags, the name and service data's own length row: 31 - 3
    // - 24 - 1 = 3 for the 22-character name, 2 for the 23-character one.
    QCOMPARE(general.at(3 + nameRows), QStringLiteral("Length: (max: %1)").arg(31 - 3 - nameRows - 1));
    // Row 30 is the last one; with only three rows left, the structure is cut off after the low
    // UUID byte.
    QCOMPARE(general.at(30), fits ? QStringLiteral("Uuid msb") : QStringLiteral("Uuid lsb"));
}

void TestAdPacketPreview::customTypeThatDoesNotFit()
{
    // The length row comes last: a custom type cut off leaves it empty.
    GapPage p;
    // The name is 20 characters, so rows 0 to 21 hold its length row, type row and letters, and
    // the custom type starts at row 22.
    p.settings->deviceName = QStringLiteral("A name of 20 letters");
    p.localName(0, 1)->setCurrentIndex(LocalNameModel::UseComplete);
    p.find<QWidget>("custom1Type")->setProperty("text", QStringLiteral("ff"));
    p.find<QWidget>("custom1Value")->setProperty("text", QStringLiteral("0102030405060708090a"));
    p.box("Custom1", 0, 1)->setChecked(true);
    const QStringList scan = column(p, 0, 1);
    QCOMPARE(scan.at(22), QString());
    QCOMPARE(scan.at(23), QStringLiteral("AD Type = ff"));
    // Only rows 24 to 30 remain, so 7 of the 10 value bytes are shown.
    QCOMPARE(scan.mid(24), pairs(QStringLiteral("01020304050607")));
    QVERIFY(p.find<QWidget>("advPackageWidget")->autoFillBackground());
}

void TestAdPacketPreview::unknownMode()
{
    GapPage p;
    // Modes outside 0 to 2 count as 0 bytes instead of reading any packet.
    QCOMPARE(p.page->advertisingPacketLength(3), 0);
    QCOMPARE(p.page->advertisingPacketLength(-1), 0);
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAdPacketPreview)
#include "tst_adpacketpreview.moc"
