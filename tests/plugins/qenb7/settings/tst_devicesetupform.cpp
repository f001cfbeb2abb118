// The Designer form of the GAP tab, built by its setupUi on a bare widget
// (before the page narrows and hides anything): layouts, object names and
// classes, texts, fonts, ranges, steps, suffixes, the appearance mask, the
// 48 AD-field controls by their naming pattern, the three packet tables and
// the paired tabs.
#include "settingstestsupport.h"
#include "ui_devicesetupwidget.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBox>
#include <QtTest>

#include <memory>

using namespace settingstest;

namespace {

// Builds the generated form onto a plain widget that owns every child setupUi creates, while ui
// keeps pointers to them.
struct Form
{
    // The name is set before setupUi so the test can show that setupUi names only an unnamed page:
    // the default empty name becomes "DeviceSetupWidget" and "gapSetup" is kept.
    explicit Form(const QString &objectName = QString())
    {
        page.setObjectName(objectName);
        ui.setupUi(&page);
    }

    // Declared before ui, so the page exists when setupUi fills ui with pointers into it.
    QWidget page;
    Ui_DeviceSetupWidget ui;
};

// The mode words of the object names with the tab titles and the layouts of
// each mode tab.
struct ModeTab
{
    // The mode word as it appears in object names, spelling included, for example
    // advTxPowerLevelBrodcast.
    const char *word;
    // The tab text shown in both the mode and preview tab widgets.
    const char *title;
    const char *tab;
    const char *layout;
    // The three vertical layouts placed side by side in the tab: the captions, then the
    // advertising packet's column, then the scan response's column.
    const char *captions;
    const char *advertiser;
    const char *scanResponse;
    // Nine label names, top to bottom. They pair by index with the captions list, so both lists
    // must stay the same length.
    QStringList captionLabels;
    // The labels that head the two field columns; the texts test expects "Advertiser" and "Scan
    // response".
    const char *advertiserHeading;
    const char *scanResponseHeading;
};

// The table is built once on first use. Its order, Connect, Bond, Broadcast, is the tab order that
// tabsPairUp checks by index.
const QList<ModeTab> &modeTabs()
{
    static const QList<ModeTab> tabs = {
        {"General", "Connect", "generaltab", "horizontalLayout_4", "verticalLayout_7", "verticalLayout_3",
         "verticalLayout_2",
         {"label_32", "label_16", "label_17", "label_23", "label_24", "label_18", "label_14", "label_12", "label_47"},
         "label_15", "label_22"},
        {"Bonded", "Bond", "bondedtab", "horizontalLayout_2", "verticalLayout_10", "verticalLayout_8",
         "verticalLayout_9",
         {"label_33", "label_27", "label_28", "label_29", "label_34", "label_35", "label_36", "label_13", "label_48"},
         "label_25", "label_26"},
        {"Brodcast", "Broadcast", "tab_3", "horizontalLayout", "verticalLayout_13", "verticalLayout_11",
         "verticalLayout_12",
         {"label_39", "label_40", "label_41", "label_42", "label_43", "label_44", "label_45", "label_46", "label_49"},
         "label_37", "label_38"},
    };
    return tabs;
}

// The rows of a mode tab, top to bottom.
const QStringList fieldWords = {"LocalName",    "TxPowerLevel", "ListOfServices", "Solicitation",
                                "SlaveConnIntervalRange", "ServiceData", "Custom1", "Custom2"};
// Nine entries for nine rows. The empty first entry sits beside the column headings, and the other
// eight sit beside the eight field rows of fieldWords.
const QStringList captions = {"",
                              "Local Name:",
                              "TX Power Level:",
                              "Local Services:",
                              "Service Solicitation:",
                              "Slave Connection Interval Range",
                              "Service data",
                              "Custom defined 1",
                              "Custom defined 2"};

// Collects the tab texts in index order, so a comparison also checks the order of the tabs.
QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

} // namespace

class TestDeviceSetupForm : public QObject
{
    Q_OBJECT

private slots:
    void topLevel();
    void layouts_data();
    void layouts();
    void layoutSettings();
    void texts_data();
    void texts();
    void fonts_data();
    void fonts();
    void spinBoxes_data();
    void spinBoxes();
    void toolTipsAndMask();
    void adFieldControls_data();
    void adFieldControls();
    void packetTables_data();
    void packetTables();
    void tabsPairUp();
    void textsInTheFormsContext();
};

// Checks the page as setupUi leaves it: 899 by 747 pixels, titled "Form", with no minimum size.
void TestDeviceSetupForm::topLevel()
{
    Form form;
    QCOMPARE(form.page.objectName(), QStringLiteral("DeviceSetupWidget"));
    QCOMPARE(form.page.size(), QSize(899, 747));
    QCOMPARE(form.page.minimumSize(), QSize(0, 0));
    QCOMPARE(form.page.windowOpacity(), 1.0);
    QCOMPARE(form.page.windowTitle(), QStringLiteral("Form"));
    // A page that has a name keeps it.
    QCOMPARE(Form(QStringLiteral("gapSetup")).page.objectName(), QStringLiteral("gapSetup"));

    // Everything enabled and every box unchecked after setup.
    for (QWidget *widget : form.page.findChildren<QWidget *>(QRegularExpression(QStringLiteral("."))))
        QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    // The loop above visits only widgets with a non-empty name, because its pattern needs at least
    // one character. This loop checks every check box.
    for (QCheckBox *box : form.page.findChildren<QCheckBox *>())
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
}

// Each row string lists one row of the named layout, top to bottom, in the form that layoutRows
// produces. Spacers appear by size and direction, and "-" stands where the expected data has an
// empty cell.
void TestDeviceSetupForm::layouts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("rows");

    // The left column, a fixed spacer and the right column; layoutSettings checks that only the
    // two columns stretch.
    QTest::newRow("page") << "horizontalLayout_3"
                          << QStringList{"verticalLayout_17", "58x20 horizontal", "verticalLayout"};
    QTest::newRow("left column") << "verticalLayout_17" << QStringList{"label_9", "verticalLayout_16"};
    QTest::newRow("tool box column") << "verticalLayout_16" << QStringList{"toolBox", "20x40 vertical"};
    QTest::newRow("right column") << "verticalLayout"
                                  << QStringList{"label_55", "modeTabWidget", "advPackageWidget"};
    QTest::newRow("general page") << "verticalLayout_15"
                                  << QStringList{"formLayout", "label_10", "gridLayout_2", "label_11", "gridLayout"};
    QTest::newRow("device name block")
        << "formLayout"
        << QStringList{"label_5|deviceName",
                       "writableDeviceNameLabel|-",
                       "label_50|writableDeviceName",
                       "setLocalPipeOnDeviceNameLabel|setLocalPipeOnDeviceNameCheckBox",
                       "maxDeviceNameSizeLabel|maxDeviceNameSize",
                       "label_7|deviceNameShortLength",
                       "label_6|appearance",
                       "label_21|customTxPower"};
    QTest::newRow("custom AD types") << "gridLayout_2"
                                     << QStringList{"-|label_53|label_54", "label_51|custom1Type|custom1Value",
                                                    "label_52|custom2Type|custom2Value"};
    // The maximum interval row comes before the minimum. The warning label fills all three cells
    // of its row.
    QTest::newRow("connection parameters, maximum first")
        << "gridLayout"
        << QStringList{"ppcpMaxConnectionLabel|maxConnectionInterval|noSpecificMaximum",
                       "ppcpMinConnectionLabel|minConnectionInterval|noSpecificMinimum",
                       "ppcpSlaveLatencyLabel|slaveLatency|-",
                       "ppcpConnectionSupervisionTimeoutLabel|timeoutMultiplier|noSpecificValue",
                       "ppcpWarningLabel|ppcpWarningLabel|ppcpWarningLabel",
                       "20x40 vertical|-|-"};
    QTest::newRow("services page holder") << "verticalLayout_18" << QStringList{"layoutWidget"};
    QTest::newRow("services page") << "formLayout_4"
                                   << QStringList{"-|label_30",
                                                  "label_8|serviceListView",
                                                  "-|20x40 vertical maximum",
                                                  "-|label_31",
                                                  "label_19|serviceSolicitationListView",
                                                  "-|20x40 vertical"};
    QTest::newRow("preview") << "verticalLayout_4" << QStringList{"label_20", "advertiserPacketTabWidget"};
    // Each preview tab's layout holds only that mode's packet table.
    for (const auto &[tab, layout, table] : {std::make_tuple("Connect", "verticalLayout_5", "adPacketFieldsGeneral"),
                                             std::make_tuple("Bond", "verticalLayout_6", "adPacketFieldsBonded"),
                                             std::make_tuple("Broadcast", "verticalLayout_14", "adPacketFieldsBrodcast")})
        QTest::addRow("preview tab %s", tab) << layout << QStringList{table};

    // Each mode tab: captions, the advertising packet's column and the scan
    // response's, side by side.
    for (const ModeTab &mode : modeTabs()) {
        // Each mode adds four rows: the tab's layout, its captions column and its two field
        // columns.
        QTest::addRow("%s tab", mode.title)
            << mode.layout << QStringList{mode.captions, mode.advertiser, mode.scanResponse};
        QTest::addRow("%s captions", mode.title) << mode.captions << mode.captionLabels;
        for (const bool scan : {false, true}) {
            // A column is its heading followed by adv<Field><Mode>, with "Scan" appended for the
            // scan response. For Bond's scan response that runs advLocalNameBondedScan through
            // advCustom2BondedScan, nine entries that line up with the nine captions.
            QStringList column{scan ? mode.scanResponseHeading : mode.advertiserHeading};
            for (const QString &field : fieldWords)
                column << QStringLiteral("adv%1%2%3").arg(field, mode.word, scan ? "Scan" : "");
            QTest::addRow("%s %s", mode.title, scan ? "scan response" : "advertiser")
                << (scan ? mode.scanResponse : mode.advertiser) << column;
        }
    }
}

void TestDeviceSetupForm::layouts()
{
    QFETCH(QString, layout);

    Form form;
    // A missing layout fails here, so a renamed layout is reported as missing rather than as wrong
    // rows.
    auto *found = form.page.findChild<QLayout *>(layout);
    QVERIFY(found);
    QTEST(layoutRows(found), "rows");
}

void TestDeviceSetupForm::layoutSettings()
{
    Form form;
    QCOMPARE(form.page.layout()->objectName(), QStringLiteral("horizontalLayout_3"));
    auto *page = qobject_cast<QHBoxLayout *>(form.page.layout());
    QVERIFY(page);
    // The two columns share any extra width, and the middle spacer keeps its 58 pixels.
    QCOMPARE(QList<int>({page->stretch(0), page->stretch(1), page->stretch(2)}), QList<int>({1, 0, 1}));

    auto *deviceName = control<QFormLayout>(&form.page, "formLayout");
    QCOMPARE(deviceName->fieldGrowthPolicy(), QFormLayout::FieldsStayAtSizeHint);
    QCOMPARE(deviceName->sizeConstraint(), QLayout::SetMaximumSize);
    // The general page and its device name block are both limited to their maximum size.
    QCOMPARE(control<QLayout>(&form.page, "verticalLayout_15")->sizeConstraint(), QLayout::SetMaximumSize);
    QCOMPARE(control<QGridLayout>(&form.page, "gridLayout_2")->contentsMargins().left(), 10);
    auto *parameters = control<QGridLayout>(&form.page, "gridLayout");
    QCOMPARE(parameters->contentsMargins().left(), 10);
    QCOMPARE(parameters->horizontalSpacing(), 0);
    auto *services = control<QFormLayout>(&form.page, "formLayout_4");
    QCOMPARE(services->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(services->fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);
    // The services page lays out the child that holds its lists, which
    // grows with them: a page of fixed size would cut long service names.
    QCOMPARE(form.ui.layoutWidget->parentWidget(), form.ui.page_4);
    QCOMPARE(form.ui.page_4->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // The long heading of the connection parameters wraps.
    QVERIFY(form.ui.label_11->wordWrap());

    QToolBox *toolBox = form.ui.toolBox;
    // The tool box is at least 500 pixels tall and opens on its first page, "General".
    QCOMPARE(toolBox->minimumHeight(), 500);
    QCOMPARE(toolBox->frameShadow(), QFrame::Raised);
    QCOMPARE(toolBox->lineWidth(), 8);
    QCOMPARE(toolBox->midLineWidth(), 5);
    QVERIFY(toolBox->styleSheet().isEmpty());
    QCOMPARE(toolBox->count(), 2);
    QCOMPARE(toolBox->widget(0), form.ui.page);
    QCOMPARE(toolBox->itemText(0), QStringLiteral("General"));
    QCOMPARE(toolBox->widget(1), form.ui.page_4);
    QCOMPARE(toolBox->itemText(1), QStringLiteral("Service Solicitation and Local Services"));
    QCOMPARE(toolBox->currentIndex(), 0);

    // The preview area is at least 10 by 75 pixels.
    QCOMPARE(form.ui.advPackageWidget->minimumSize(), QSize(10, 75));
    QCOMPARE(form.ui.label_20->textFormat(), Qt::RichText);
    // The heading is rich text, so the test compares its plain text and any markup around the
    // words can change freely.
    QTextDocument heading;
    heading.setHtml(form.ui.label_20->text());
    QCOMPARE(heading.toPlainText(), QStringLiteral("Resulting advertising packet"));
    QVERIFY(form.ui.ppcpWarningLabel->wordWrap());
}

// The class name comes from the widget's meta-object at run time, so promoted widgets such as
// SpinBox, DoubleSpinBox, DefaultValueLineEdit and ServiceListView are checked as their own
// classes, not as their Qt bases. Texts are compared exactly, including the trailing space of
// "Setup ".
void TestDeviceSetupForm::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");

    const struct {
        const char *name, *className, *text;
    } rows[] = {
        {"label_9", "QLabel", "Setup "},
        {"label_5", "QLabel", "Bluetooth Device Name:"},
        {"deviceName", "QLineEdit", ""},
        {"writableDeviceNameLabel", "QLabel", "Writeable Device Name:"},
        {"label_50", "QLabel", "Over the air"},
        {"writableDeviceName", "QCheckBox", ""},
        {"setLocalPipeOnDeviceNameLabel", "QLabel", "From Application controller (with pipe)"},
        {"setLocalPipeOnDeviceNameCheckBox", "QCheckBox", ""},
        {"maxDeviceNameSizeLabel", "QLabel", "Maximum device name length (bytes):"},
        {"maxDeviceNameSize", "SpinBox", ""},
        {"label_7", "QLabel", "Bytes in shortened name:"},
        {"deviceNameShortLength", "SpinBox", ""},
        {"label_6", "QLabel", "Appearance (16-bit UUID in HEX):"},
        {"appearance", "QLineEdit", ""},
        {"label_21", "QLabel", "TX Power offset:"},
        {"customTxPower", "SpinBox", ""},
        {"label_10", "QLabel", "Custom Advertisement types"},
        {"label_53", "QLabel", "Ad type (Hex)"},
        {"label_54", "QLabel", "Value (Hex)"},
        {"label_51", "QLabel", "Custom 1:"},
        {"custom1Type", "DefaultValueLineEdit", ""},
        {"custom1Value", "DefaultValueLineEdit", ""},
        {"label_52", "QLabel", "Custom 2:"},
        {"custom2Type", "DefaultValueLineEdit", ""},
        {"custom2Value", "DefaultValueLineEdit", ""},
        {"label_11", "QLabel", "Timing parameters (Peripheral Preferred Connection Parameters a.k.a PPCP)"},
        {"ppcpMaxConnectionLabel", "QLabel", "Maximum connection interval:"},
        {"maxConnectionInterval", "DoubleSpinBox", ""},
        {"noSpecificMaximum", "QCheckBox", "No specific maximum"},
        {"ppcpMinConnectionLabel", "QLabel", "Minimum connection interval:"},
        {"minConnectionInterval", "DoubleSpinBox", ""},
        {"noSpecificMinimum", "QCheckBox", "No specific minimum"},
        {"ppcpSlaveLatencyLabel", "QLabel", "Slave latency:"},
        {"slaveLatency", "SpinBox", ""},
        {"ppcpConnectionSupervisionTimeoutLabel", "QLabel", "Connection supervision timeout:"},
        {"timeoutMultiplier", "SpinBox", ""},
        {"noSpecificValue", "QCheckBox", "No specific value"},
        {"ppcpWarningLabel", "QLabel", ""},
        {"label_30", "QLabel", "Select the local services to advertise:"},
        {"label_8", "QLabel", ""},
        {"serviceListView", "ServiceListView", ""},
        {"label_31", "QLabel", "Select the remote services to solicit:"},
        {"label_19", "QLabel", ""},
        {"serviceSolicitationListView", "ServiceListView", ""},
        {"label_55", "QLabel", "Selected fields to advertise"},
        {"toolBox", "QToolBox", ""},
        {"modeTabWidget", "QTabWidget", ""},
        {"advPackageWidget", "QWidget", ""},
        {"advertiserPacketTabWidget", "QTabWidget", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.name << row.className << row.text;
    // Adds each mode's nine caption labels with the caption at the same index, then its two column
    // headings. Each row tag is the label's object name.
    for (const ModeTab &mode : modeTabs()) {
        for (int i = 0; i < captions.size(); ++i) {
            const QString name = mode.captionLabels.at(i);
            QTest::addRow("%s", qPrintable(name)) << name << "QLabel" << captions.at(i);
        }
        QTest::addRow("%s", mode.advertiserHeading) << mode.advertiserHeading << "QLabel" << "Advertiser";
        QTest::addRow("%s", mode.scanResponseHeading) << mode.scanResponseHeading << "QLabel" << "Scan response";
    }
}

void TestDeviceSetupForm::texts()
{
    QFETCH(QString, name);

    Form form;
    auto *widget = form.page.findChild<QWidget *>(name);
    QVERIFY(widget);
    QTEST(QString::fromLatin1(widget->metaObject()->className()), "className");
    QTEST(textOf(widget), "text");
}

// A point size of -1 means the page's own size. An indent of -1 is QLabel's default, where no
// indent is set.
void TestDeviceSetupForm::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pointSize"); // -1: the default size
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("indent");

    // Section headings use the default size in bold.
    for (const char *heading : {"label_9", "label_10", "label_11", "label_55"})
        QTest::newRow(heading) << heading << -1 << true << -1;
    // The two services headings are bold at 8 points.
    for (const char *heading : {"label_30", "label_31"})
        QTest::newRow(heading) << heading << 8 << true << -1;
    // These three device-name captions are indented by 10 pixels but not bold.
    for (const char *caption : {"label_50", "setLocalPipeOnDeviceNameLabel", "maxDeviceNameSizeLabel"})
        QTest::addRow("%s, indented", caption) << caption << -1 << false << 10;
    for (const char *caption : {"label_5", "writableDeviceNameLabel", "label_7", "label_21", "ppcpSlaveLatencyLabel"})
        QTest::newRow(caption) << caption << -1 << false << -1;
}

void TestDeviceSetupForm::fonts()
{
    QFETCH(QString, name);
    QFETCH(int, pointSize);

    Form form;
    auto *label = control<QLabel>(&form.page, qPrintable(name));
    // For example, label_30 must be 8 points whatever the page's font is, while label_9 must match
    // the page.
    QCOMPARE(label->font().pointSize(), pointSize == -1 ? form.page.font().pointSize() : pointSize);
    QTEST(label->font().bold(), "bold");
    QTEST(label->indent(), "indent");
}

// The columns are doubles so that integer and floating spin boxes share one table.
void TestDeviceSetupForm::spinBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("write length") << "maxDeviceNameSize" << 0.0 << 20.0 << 1.0 << 0.0 << 0 << "";
    QTest::newRow("short length, stock range") << "deviceNameShortLength" << 0.0 << 99.0 << 1.0 << 0.0 << 0 << "";
    QTest::newRow("TX power offset") << "customTxPower" << -127.0 << 127.0 << 1.0 << 0.0 << 0 << " dBm";
    QTest::newRow("slave latency") << "slaveLatency" << 0.0 << 1000.0 << 1.0 << 0.0 << 0 << "";
    // The minimum is 100, so the timeout starts at 100 ms and steps by 10.
    QTest::newRow("supervision timeout") << "timeoutMultiplier" << 100.0 << 32000.0 << 10.0 << 100.0 << 0 << " ms";
    // The minimum is applied before the maximum: the start value 0 rises
    // to 7.5.
    for (const char *box : {"maxConnectionInterval", "minConnectionInterval"})
        QTest::newRow(box) << box << 7.5 << 4000.0 << 1.25 << 7.5 << 2 << " ms";
}

void TestDeviceSetupForm::spinBoxes()
{
    QFETCH(QString, box);

    Form form;
    // A QDoubleSpinBox is not a QSpinBox, so findChild gives null for the interval boxes and they
    // take the else branch.
    if (auto *spinBox = form.page.findChild<QSpinBox *>(box)) {
        QTEST(double(spinBox->minimum()), "minimum");
        QTEST(double(spinBox->maximum()), "maximum");
        QTEST(double(spinBox->singleStep()), "step");
        QTEST(double(spinBox->value()), "value");
        // An integer box has no decimals, so its row must expect 0.
        QTEST(0, "decimals");
        QTEST(spinBox->suffix(), "suffix");
    } else {
        auto *doubleBox = control<QDoubleSpinBox>(&form.page, qPrintable(box));
        QTEST(doubleBox->minimum(), "minimum");
        QTEST(doubleBox->maximum(), "maximum");
        QTEST(doubleBox->singleStep(), "step");
        QTEST(doubleBox->value(), "value");
        QTEST(doubleBox->decimals(), "decimals");
        QTEST(doubleBox->suffix(), "suffix");
        // Values between the steps are taken as typed.
        doubleBox->setValue(10.5);
        QCOMPARE(doubleBox->value(), 10.5);
        // One step adds 1.25 to the typed 10.5, giving 11.75, instead of snapping to the grid 7.5,
        // 8.75, 10, 11.25.
        doubleBox->stepUp();
        QCOMPARE(doubleBox->value(), 11.75);
    }
}

// Checks that only the TX power offset has a tooltip among these three controls, and that the
// appearance field takes exactly four hex digits.
void TestDeviceSetupForm::toolTipsAndMask()
{
    Form form;
    QCOMPARE(form.ui.customTxPower->toolTip(),
             QStringLiteral("The value of the GAP TX Power Level characteristic. If the value is different from the "
                            "hardware settings you can specify the correct value here."));
    QVERIFY(form.ui.writableDeviceName->toolTip().isEmpty());
    QVERIFY(form.ui.maxDeviceNameSize->toolTip().isEmpty());

    // Four hexadecimal digits, blanks where none is typed yet.
    QLineEdit *appearance = form.ui.appearance;
    QCOMPARE(appearance->inputMask(), QStringLiteral("HHHH"));
    // The mask names no blank character, so each of the four empty positions shows as a space.
    QCOMPARE(appearance->displayText(), QStringLiteral("    "));
    appearance->setFocus();
    appearance->home(false);
    // Each H accepts only a hex digit. "g" and "Z" are rejected, so "0" and "1" fill the first two
    // positions and the text is not yet acceptable.
    QTest::keyClicks(appearance, QStringLiteral("0g1Z"));
    QCOMPARE(appearance->displayText(), QStringLiteral("01  "));
    QVERIFY(!appearance->hasAcceptableInput());
    // "a" and "F" fill the last two positions, and "7" finds no position left. The case stays as
    // typed because the mask has no case modifier.
    QTest::keyClicks(appearance, QStringLiteral("aF7"));
    QCOMPARE(appearance->text(), QStringLiteral("01aF"));
    QVERIFY(appearance->hasAcceptableInput());
}

// Six rows: each mode's advertiser column and its scan response column.
void TestDeviceSetupForm::adFieldControls_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("suffix");
    for (const ModeTab &mode : modeTabs()) {
        QTest::addRow("%s advertiser", mode.word) << mode.word << "";
        QTest::addRow("%s scan response", mode.word) << mode.word << "Scan";
    }
}

void TestDeviceSetupForm::adFieldControls()
{
    QFETCH(QString, mode);
    QFETCH(QString, suffix);

    Form form;
    for (const QString &field : fieldWords) {
        // For example, the Bonded scan response row checks advLocalNameBondedScan first and
        // advCustom2BondedScan last.
        const QString name = QStringLiteral("adv%1%2%3").arg(field, mode, suffix);
        // Only the local-name field is a three-way combo box; each other field is an unlabelled
        // check box.
        if (field == QLatin1String("LocalName")) {
            auto *box = control<QComboBox>(&form.page, qPrintable(name));
            QCOMPARE(itemTexts(box), QStringList({"Do not advertise", "Use shortened", "Use complete"}));
            QCOMPARE(box->currentIndex(), 0);
            QCOMPARE(box->minimumHeight(), 25);
        } else {
            auto *box = control<QCheckBox>(&form.page, qPrintable(name));
            QVERIFY(box->text().isEmpty());
            QVERIFY(!box->isChecked());
        }
    }

    // Exactly 48 controls follow the pattern, and the local-name caption
    // lines up with the lists.
    const QRegularExpression pattern(QStringLiteral("^adv(%1)(General|Bonded|Brodcast)(Scan)?$")
                                         .arg(fieldWords.join(QLatin1Char('|'))));
    // 8 fields times 3 modes times 2 columns gives 48. The pattern is anchored, so no other widget
    // is counted.
    QCOMPARE(form.page.findChildren<QWidget *>(pattern).size(), 48);
    // Index 1 is the "Local Name:" caption. Its 25-pixel minimum height matches the combo boxes,
    // so the caption stays level with them.
    for (const ModeTab &tab : modeTabs())
        QCOMPARE(control<QLabel>(&form.page, qPrintable(tab.captionLabels.at(1)))->minimumHeight(), 25);
}

void TestDeviceSetupForm::packetTables_data()
{
    QTest::addColumn<QString>("table");
    for (const char *table : {"adPacketFieldsGeneral", "adPacketFieldsBonded", "adPacketFieldsBrodcast"})
        QTest::newRow(table) << table;
}

// Each packet table is looked up as a QTableWidget, but its run-time class must be
// AdPacketTableWidget. It has 31 rows by 2 columns, read-only, with both headers shown.
void TestDeviceSetupForm::packetTables()
{
    QFETCH(QString, table);

    Form form;
    auto *packets = control<QTableWidget>(&form.page, qPrintable(table));
    QCOMPARE(packets->metaObject()->className(), "AdPacketTableWidget");
    QCOMPARE(packets->rowCount(), 31);
    QCOMPARE(packets->columnCount(), 2);
    QCOMPARE(packets->horizontalHeaderItem(0)->text(), QStringLiteral("Advertisement packet"));
    QCOMPARE(packets->horizontalHeaderItem(1)->text(), QStringLiteral("Scan response packet"));
    QCOMPARE(packets->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!packets->isCornerButtonEnabled());
    QCOMPARE(packets->horizontalHeader()->defaultSectionSize(), 125);
    QVERIFY(packets->horizontalHeader()->stretchLastSection());
    QCOMPARE(packets->verticalHeader()->defaultSectionSize(), 20);
    QVERIFY(!packets->horizontalHeader()->isHidden());
    QVERIFY(!packets->verticalHeader()->isHidden());
    // setupUi creates no cell items, so every cell starts empty.
    for (int row = 0; row < 31; ++row)
        QVERIFY(!packets->item(row, 0) && !packets->item(row, 1));

    // Neither a double click nor typing opens an editor.
    packets->setItem(4, 1, new QTableWidgetItem(QStringLiteral("'4d'")));
    // The page must be on screen, with the table's preview tab current, for the double click to
    // reach a visible cell.
    form.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.page));
    QTabWidget *tabs = form.ui.advertiserPacketTabWidget;
    tabs->setCurrentIndex(tabs->indexOf(packets->parentWidget()));
    const QRect cell = packets->visualItemRect(packets->item(4, 1));
    QTest::mouseDClick(packets->viewport(), Qt::LeftButton, {}, cell.center());
    // Typing into the current cell would open a line edit if any edit trigger were active. Finding
    // none, with the text unchanged, shows both paths stay closed.
    packets->setCurrentCell(4, 1);
    QTest::keyClicks(packets, QStringLiteral("x"));
    QVERIFY(!packets->findChild<QLineEdit *>());
    QCOMPARE(packets->item(4, 1)->text(), QStringLiteral("'4d'"));
}

void TestDeviceSetupForm::tabsPairUp()
{
    // The mode tabs and the preview tabs pair by index with the mode words.
    Form form;
    const QStringList titles{"Connect", "Bond", "Broadcast"};
    QCOMPARE(tabTitles(form.ui.modeTabWidget), titles);
    QCOMPARE(tabTitles(form.ui.advertiserPacketTabWidget), titles);
    QCOMPARE(form.ui.modeTabWidget->currentIndex(), 0);
    QCOMPARE(form.ui.advertiserPacketTabWidget->currentIndex(), 0);
    // The preview tables follow the same mode order as modeTabs().
    const char *previews[] = {"adPacketFieldsGeneral", "adPacketFieldsBonded", "adPacketFieldsBrodcast"};
    for (int i = 0; i < 3; ++i) {
        const ModeTab &mode = modeTabs().at(i);
        QWidget *modeTab = form.ui.modeTabWidget->widget(i);
        QCOMPARE(modeTab->objectName(), QString::fromLatin1(mode.tab));
        QVERIFY(modeTab->findChild<QComboBox *>(QStringLiteral("advLocalName%1").arg(mode.word)));
        // The preview tabs' object names do not follow the mode words, so they are listed here by
        // index.
        QCOMPARE(form.ui.advertiserPacketTabWidget->widget(i)->objectName(),
                 QStringList({"tab", "tab_2", "tab_4"}).at(i));
        QVERIFY(form.ui.advertiserPacketTabWidget->widget(i)->findChild<QTableWidget *>(previews[i]));
    }
}

// Installs the marking translator before setupUi builds the form, because setupUi translates the
// texts once while building it. Any visible text, combo item or tab title still without the "[xx]
// " prefix is collected as untranslated.
void TestDeviceSetupForm::textsInTheFormsContext()
{
    // Every text passes through the context "DeviceSetupWidget"; the
    // appearance mask is a format, which no translation changes.
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Form form;
    QStringList english;
    for (QWidget *widget : form.page.findChildren<QWidget *>()) {
        const QString text = textOf(widget);
        if (!text.isEmpty() && !text.startsWith(QLatin1String("[xx] ")))
            english << text;
    }
    for (QComboBox *box : form.page.findChildren<QComboBox *>()) {
        for (const QString &item : itemTexts(box)) {
            if (!item.startsWith(QLatin1String("[xx] ")))
                english << item;
        }
    }
    for (QTabWidget *tabs : form.page.findChildren<QTabWidget *>()) {
        for (const QString &title : tabTitles(tabs)) {
            if (!title.startsWith(QLatin1String("[xx] ")))
                english << title;
        }
    }
    // Texts that are not widget texts, such as the window title, a tool box page title, a header
    // item and a suffix, are checked one by one.
    QCOMPARE(form.page.windowTitle(), MarkingTranslator::marked(QStringLiteral("Form")));
    QCOMPARE(form.ui.toolBox->itemText(1), MarkingTranslator::marked("Service Solicitation and Local Services"));
    QCOMPARE(form.ui.adPacketFieldsBonded->horizontalHeaderItem(1)->text(),
             MarkingTranslator::marked("Scan response packet"));
    QCOMPARE(form.ui.timeoutMultiplier->suffix(), MarkingTranslator::marked(" ms"));
    QCOMPARE(form.ui.appearance->inputMask(), QStringLiteral("HHHH"));
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1String(", "))));
    // Removing the translator keeps later test functions working on untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

// Creates the application object the widgets need and runs every private slot above, once per data
// row.
QTEST_MAIN(TestDeviceSetupForm)
#include "tst_devicesetupform.moc"
