// The serial-port chooser's list: order, rules, highlight texts and which
// entry a refresh selects; and the combo box on this machine's ports.
#include "comportselectorcombobox.h"
#include "serialportlist.h"

#include <QLineEdit>
#include <QSerialPortInfo>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A rule object as the pages make them: dynamic properties on a QObject.
std::unique_ptr<QObject> rule(QVariant vid, QVariant pid, const QString &highlight = QString())
{
    // A rule matches on its dynamic properties, so a plain QObject with vid and pid set is a rule.
    auto object = std::make_unique<QObject>();
    object->setProperty("vid", vid);
    object->setProperty("pid", pid);
    // A null highlight leaves the property unset; an empty but non-null string would set it.
    if (!highlight.isNull())
        object->setProperty("highlight", highlight);
    return object;
}

// The entries' display texts, in list order, so a whole list can be compared in one QCOMPARE.
QStringList texts(const QList<SerialPortEntry> &entries)
{
    QStringList result;
    for (const SerialPortEntry &entry : entries)
        result << entry.text;
    return result;
}

SerialPortEntry entry(const QString &name, const QString &highlight = QString())
{
    SerialPortEntry e;
    e.portName = name;
    // Builds an entry the way the list names ports, e.g. entry("ttyUSB4", "Dongle") gives text
    // "ttyUSB4 - Dongle" with highlighted true, while a missing highlight gives just the name.
    e.text = highlight.isEmpty() ? name : name + QStringLiteral(" - ") + highlight;
    e.highlighted = !highlight.isEmpty();
    return e;
}

} // namespace

// The metatype declarations let these list types serve as QTest data columns.
Q_DECLARE_METATYPE(QList<SerialPortRecord>)
Q_DECLARE_METATYPE(QList<SerialPortEntry>)

class tst_SerialPortList : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void rules();
    void ruleNeedsBothIds();
    void portNumber_data();
    void portNumber();
    void selection_data();
    void selection();
    void comboBoxListsSystemPorts();
    void typedDevicePath_data();
    void typedDevicePath();
};

void tst_SerialPortList::order_data()
{
    QTest::addColumn<QList<SerialPortRecord>>("ports");
    QTest::addColumn<QStringList>("entries");

    // Numbers sort by value: COM3, COM7, COM12, where a plain text sort would put COM12 first.
    QTest::newRow("by number")
        << QList<SerialPortRecord>{{"COM12", 0, 0}, {"COM3", 0, 0}, {"COM7", 0, 0}}
        << QStringList{"COM3", "COM7", "COM12"};
    // The text before the number orders first (ttyACM, ttyS, ttyUSB), then the number within each
    // prefix, so ttyUSB2 comes before ttyUSB10.
    QTest::newRow("full names are keys")
        << QList<SerialPortRecord>{{"ttyUSB10", 0, 0}, {"ttyACM1", 0, 0}, {"ttyUSB1", 0, 0},
                                   {"ttyUSB2", 0, 0}, {"ttyS0", 0, 0}}
        << QStringList{"ttyACM1", "ttyS0", "ttyUSB1", "ttyUSB2", "ttyUSB10"};
    // A name that appears twice gives one entry, and it is highlighted even though the record that
    // matches the rule comes second.
    QTest::newRow("same name twice: one entry")
        << QList<SerialPortRecord>{{"ttyUSB0", 1, 1}, {"ttyUSB0", 0x1915, 0x521f}}
        << QStringList{"ttyUSB0 - Dongle"};
    // A record with no name is dropped even when it matches a highlight rule.
    QTest::newRow("nameless port skipped")
        << QList<SerialPortRecord>{{"", 0x1915, 0x521f}, {"ttyACM0", 0, 0}}
        << QStringList{"ttyACM0"};
    QTest::newRow("none") << QList<SerialPortRecord>{} << QStringList{};
}

void tst_SerialPortList::order()
{
    QFETCH(QList<SerialPortRecord>, ports);
    QFETCH(QStringList, entries);
    // Only a highlight rule is given, with no filter rules, so every named port is listed.
    const auto dongle = rule(0x1915, 0x521f, QStringLiteral("Dongle"));
    QCOMPARE(texts(buildSerialPortList(ports, {}, {dongle.get()})), entries);
}

void tst_SerialPortList::rules()
{
    const QList<SerialPortRecord> ports{{"ttyUSB0", 0x0403, 0x6001}, {"ttyACM0", 0x1915, 0x521f},
                                        {"ttyACM1", 0x1366, 0x1015}, {"ttyS0", 0, 0}};
    const auto dongle = rule(0x1915, 0x521f, QStringLiteral("Dongle"));
    const auto sameDongle = rule(0x1915, 0x521f, QStringLiteral("Other"));
    const auto probe = rule(0x1366, 0x1015, QStringLiteral("J-Link"));
    const auto noText = rule(0x0403, 0x6001);

    // The first matching highlight rule names the port; a rule without text
    // still highlights.
    QList<SerialPortEntry> entries =
        buildSerialPortList(ports, {}, {dongle.get(), sameDongle.get(), probe.get(), noText.get()});
    // Highlighted entries are not moved to the front: ttyUSB0 stays after ttyS0 by name, and a
    // rule without text still adds " - ".
    QCOMPARE(texts(entries), (QStringList{"ttyACM0 - Dongle", "ttyACM1 - J-Link", "ttyS0", "ttyUSB0 - "}));
    QCOMPARE(entries.at(0).portName, QStringLiteral("ttyACM0"));
    QVERIFY(entries.at(0).highlighted);
    QVERIFY(!entries.at(2).highlighted);

    // Filter rules hide every other port.
    entries = buildSerialPortList(ports, {dongle.get()}, {probe.get()});
    // Filter and highlight lists are separate: the dongle, used here only as a filter, adds no
    // text, and J-Link's port is filtered out, so its name never shows.
    QCOMPARE(texts(entries), (QStringList{"ttyACM0"}));
    entries = buildSerialPortList(ports, {dongle.get(), probe.get()}, {probe.get()});
    QCOMPARE(texts(entries), (QStringList{"ttyACM0", "ttyACM1 - J-Link"}));
    const auto absent = rule(0x1234, 0x5678);
    // A filter that matches no port leaves the list empty.
    QVERIFY(buildSerialPortList(ports, {absent.get()}, {}).isEmpty());
}

void tst_SerialPortList::ruleNeedsBothIds()
{
    const SerialPortRecord plain{"ttyS0", 0, 0};
    const auto zeros = rule(0, 0);
    const auto vidOnly = rule(0, QVariant());
    const auto pidOnly = rule(QVariant(), 0);
    // Ports without USB ids report 0 and 0, so a rule with both ids set to 0 matches them.
    QVERIFY(serialPortRuleMatches(zeros.get(), plain));
    // Setting a dynamic property to an invalid QVariant removes it, so vidOnly has no pid and
    // pidOnly has no vid; a rule missing either id matches nothing.
    QVERIFY(!serialPortRuleMatches(vidOnly.get(), plain));
    QVERIFY(!serialPortRuleMatches(pidOnly.get(), plain));
    QVERIFY(!serialPortRuleMatches(nullptr, plain));
    QObject bare;
    QVERIFY(!serialPortRuleMatches(&bare, plain));
}

void tst_SerialPortList::portNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    // The device path QSerialPort opens for the name.
    QTest::addColumn<QString>("devicePath");
    // The number comes from the trailing digits, and a bare name is opened under /dev/, e.g.
    // "COM12" gives 12 and "/dev/COM12".
    QTest::newRow("COM") << "COM12" << 12 << "/dev/COM12";
    QTest::newRow("USB serial") << "ttyUSB10" << 10 << "/dev/ttyUSB10";
    QTest::newRow("ACM") << "ttyACM1" << 1 << "/dev/ttyACM1";
    QTest::newRow("no number") << "serial" << 0 << "/dev/serial";
    // An empty name gives an empty path, not "/dev/".
    QTest::newRow("empty") << "" << 0 << "";
    // Digits too long for an int give 0.
    QTest::newRow("too large") << "ttyUSB99999999999" << 0 << "/dev/ttyUSB99999999999";
    // A name that already holds a slash is used as the path unchanged, absolute or relative.
    QTest::newRow("device path") << "/dev/pts/3" << 3 << "/dev/pts/3";
    QTest::newRow("relative path") << "ports/ttyS0" << 0 << "ports/ttyS0";
    // Blanks and quotes are kept as they are; only the prefix is added.
    QTest::newRow("blanks and quotes") << "tty 'a\"b" << 0 << "/dev/tty 'a\"b";
}

void tst_SerialPortList::portNumber()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, devicePath);
    QCOMPARE(serialPortNumber(name), number);
    QCOMPARE(serialPortDevicePath(name), devicePath);
}

void tst_SerialPortList::selection_data()
{
    QTest::addColumn<QList<SerialPortEntry>>("entries");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<int>("selected");

    const QList<SerialPortEntry> plain{entry("ttyACM0"), entry("ttyUSB0"), entry("ttyUSB1")};
    const QList<SerialPortEntry> withDongle{entry("ttyACM0"), entry("ttyUSB0"),
                                            entry("ttyUSB4", "Dongle"), entry("ttyUSB5", "Dongle")};
    // previous may be a bare port name or an entry's full text, and it must match exactly,
    // including case.
    QTest::newRow("chosen plain port stays") << plain << "ttyUSB1" << 2;
    // Without a highlighted entry, a previous choice that is gone falls back to index 0.
    QTest::newRow("chosen port gone") << plain << "ttyUSB7" << 0;
    QTest::newRow("first start") << plain << "" << 0;
    QTest::newRow("comparison is exact") << plain << "ttyusb1" << 0;
    // A highlighted entry is chosen over a previous plain choice: ttyUSB0 was at 1, yet ttyUSB4 at
    // 2 is selected.
    QTest::newRow("highlighted port wins") << withDongle << "ttyUSB0" << 2;
    QTest::newRow("chosen highlighted port stays") << withDongle << "ttyUSB5 - Dongle" << 3;
    // The placeholder text matches no entry, so the first highlighted entry is taken.
    QTest::newRow("after None found") << withDongle << "None found" << 2;
    // No entries give -1.
    QTest::newRow("no entries") << QList<SerialPortEntry>{} << "ttyUSB0" << -1;
}

void tst_SerialPortList::selection()
{
    QFETCH(QList<SerialPortEntry>, entries);
    QFETCH(QString, previous);
    QFETCH(int, selected);
    QCOMPARE(serialPortEntryToSelect(entries, previous), selected);
}

void tst_SerialPortList::comboBoxListsSystemPorts()
{
    // The expected list comes from the same system ports the box reads and uses no rules, so the
    // test holds on a machine with or without serial ports.
    QList<SerialPortRecord> records;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        records.append({info.portName(), info.vendorIdentifier(), info.productIdentifier()});
    const QList<SerialPortEntry> expected = buildSerialPortList(records, {}, {});

    ComportSelectorComboBox box;
    QCOMPARE(box.minimumContentsLength(), 20);
    QCOMPARE(box.firstHighlightedIndex(), -1);
    QVERIFY(box.highlightRules().isEmpty());
    // With no ports the box shows only the placeholder, with an empty port name and number 0.
    if (expected.isEmpty()) {
        QCOMPARE(box.count(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("None found"));
        QCOMPARE(box.portName(), QString());
        QCOMPARE(box.portNumber(), 0);
    } else {
        QCOMPARE(box.count(), expected.size());
        QCOMPARE(box.currentText(), expected.first().text);
        QCOMPARE(box.portName(), expected.first().portName);
        QCOMPARE(box.portNumber(), serialPortNumber(expected.first().portName));
    }

    // A filter rule that matches no port leaves "None found" alone.
    QObject absent;
    absent.setProperty("vid", 0x1234);
    absent.setProperty("pid", 0x5678);
    absent.setProperty("highlight", QStringLiteral("Nothing"));
    // Adding a highlight rule just records it; the filter rule added next leaves no port and
    // brings back the placeholder.
    box.addHighlightRule(&absent);
    QCOMPARE(box.highlightRules(), (QList<QObject *>{&absent}));
    box.addFilterRule(&absent);
    // One item on any machine, since the filter hides every listed port.
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("None found"));
    QCOMPARE(box.firstHighlightedIndex(), -1);
    QCOMPARE(box.portNumber(), 0);
    // Setting an empty rule list clears the highlight rules.
    box.setHighlightRules({});
    QVERIFY(box.highlightRules().isEmpty());
}

void tst_SerialPortList::typedDevicePath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("pseudo-terminal") << "/dev/pts/7" << "/dev/pts/7" << 7;
    QTest::newRow("link by id") << "/dev/serial/by-id/usb-FTDI_QenB9_A1B2C3-if00-port0"
                                << "/dev/serial/by-id/usb-FTDI_QenB9_A1B2C3-if00-port0" << 0;
    // Blanks around the typed text are trimmed, and the number comes from the trailing digits:
    // "/dev/ttyUSB12" gives 12.
    QTest::newRow("surrounding blanks") << "  /dev/ttyUSB12 " << "/dev/ttyUSB12" << 12;
    QTest::newRow("no number") << "/dev/ttyS" << "/dev/ttyS" << 0;
}

// A port the system does not list can be typed: the box gives it back as
// typed and keeps it when the list is refreshed.
void tst_SerialPortList::typedDevicePath()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, number);

    ComportSelectorComboBox box;
    QVERIFY(box.isEditable());
    // Count and name are taken before typing, to check that a refresh leaves the list as it was.
    const int listed = box.count();
    const QString listedName = box.portName();
    QVERIFY(!box.hasTypedPort());
    // The line edit is cleared so that the typed text replaces the selected entry's text instead
    // of being appended to it.
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), typed);
    QVERIFY(box.hasTypedPort());
    QCOMPARE(box.portName(), name);
    QCOMPARE(box.portNumber(), number);

    // A refresh keeps the typed name and does not add it as an item.
    box.boardUpdate();
    QCOMPARE(box.portName(), name);
    QCOMPARE(box.count(), listed);

    // Taking the listed entry again leaves the typed name.
    box.setEditText(box.itemText(0));
    // Text equal to a listed entry counts as a choice from the list, not as a typed port.
    QVERIFY(!box.hasTypedPort());
    QCOMPARE(box.portName(), listedName);
}

QTEST_MAIN(tst_SerialPortList)
#include "tst_serialportlist.moc"
