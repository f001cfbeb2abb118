// The Designer forms of the security and hardware tabs, built by their
// setupUi on a bare widget: layout, object names, texts, fonts, item lists
// in index order (the stored values), ranges and steps.
#include "settingstestsupport.h"
#include "ui_hardwaresettingswidget.h"
#include "ui_securitywidget.h"

#include <QtTest>

#include <memory>

using namespace settingstest;

namespace {

std::unique_ptr<QWidget> buildForm(const QString &form, const QString &objectName = QString())
{
    auto page = std::make_unique<QWidget>();
    // An empty name lets setupUi give the page the form's own name, while a name set here is kept,
    // as the last check of topLevel shows; any form string other than "hardware" builds the
    // security form.
    page->setObjectName(objectName);
    if (form == QLatin1String("hardware")) {
        Ui_HardwareSettingsWidget ui;
        // The Ui object is a local, but the widgets and layouts it makes are children of the page,
        // so they live as long as the returned page does.
        ui.setupUi(page.get());
    } else {
        Ui_SecurityWidget ui;
        ui.setupUi(page.get());
    }
    return page;
}

} // namespace

// QtTest runs each slot ending in _data first and then runs its partner once per row, fetching
// that row's columns by name with QFETCH and QTEST.
class TestSettingsForms : public QObject
{
    Q_OBJECT

private slots:
    void topLevel_data();
    void topLevel();
    void layout_data();
    void layout();
    void texts_data();
    void texts();
    void fonts_data();
    void fonts();
    void itemLists_data();
    void itemLists();
    void spinBoxes_data();
    void spinBoxes();
    void textsInTheFormsContexts();
};

void TestSettingsForms::topLevel_data()
{
    // Each row gives the size and background fill that setupUi applies to a bare page; only the
    // hardware form fills its background.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fillsBackground");
    QTest::newRow("security") << "security" << QSize(648, 476) << false;
    QTest::newRow("hardware") << "hardware" << QSize(514, 441) << true;
}

void TestSettingsForms::topLevel()
{
    QFETCH(QString, form);

    auto page = buildForm(form);
    QCOMPARE(page->objectName(),
             form == QLatin1String("hardware") ? QStringLiteral("HardwareSettingsWidget")
                                               : QStringLiteral("SecurityWidget"));
    // QTEST compares against the current row's column by name, so the size needs no QFETCH.
    QTEST(page->size(), "size");
    QTEST(page->autoFillBackground(), "fillsBackground");
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));

    // A page that has a name keeps it.
    QCOMPARE(buildForm(form, QStringLiteral("tab"))->objectName(), QStringLiteral("tab"));
}

// The column lists, in order, what describe gives for each item of the page's top-level layout.
// The rows list what layoutRows gives for the named inner layout, as "left|right", with "-" where
// a side holds nothing.
void TestSettingsForms::layout_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("column");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QStringList>("rows");

    // The two captions without a field, label_2 and label_3, are the headings that split the
    // security settings into two groups.
    QTest::newRow("security")
        << "security"
        << QStringList{"inconsitentSettupWarning", "formLayout_3", "20x223 vertical"}
        << "formLayout_3"
        << QStringList{"label_2|-",
                       "label_13|deviceSecurity",
                       "label_14|minimumEncryptionKey",
                       "label_15|maximumEncryptionKey",
                       "label_3|-",
                       "label|authenticationReqComboBox",
                       "ioCapabilitiesLabel|ioCapabilitiesComboBox",
                       "bondTimeoutLabel|bondTimeoutSpinBox",
                       "label_4|securityRequestDelay"};
    // In the hardware grid, label_5, a horizontal spacer and label_6 fill only the right column,
    // under the controls they belong to.
    QTest::newRow("hardware")
        << "hardware"
        << QStringList{"label", "gridLayout", "20x113 vertical"}
        << "gridLayout"
        << QStringList{"label_2|sleepClockSource",
                       "label_3|sleepClocAccuracy",
                       "label5|highFreqClockSource",
                       "label_4|initTxPower",
                       "-|label_5",
                       "-|370x13 horizontal",
                       "enableDCDCConverterLabel|dcDCConverterCheckBox",
                       "activeSignalLabel|activeSignalComboBox",
                       "timeLabel|activeTimeDoubleSpinBox",
                       "dynamicWindowLimitingLabel|dynamicWindowLimitingComboBox",
                       "-|label_6"};
}

void TestSettingsForms::layout()
{
    QFETCH(QString, form);
    QFETCH(QString, inner);

    auto page = buildForm(form);
    // Both forms must have a QVBoxLayout named verticalLayout as the page layout; its items are
    // then described one by one in index order.
    QLayout *column = page->layout();
    QCOMPARE(column->objectName(), QStringLiteral("verticalLayout"));
    QVERIFY(qobject_cast<QVBoxLayout *>(column));
    QStringList items;
    for (int i = 0; i < column->count(); ++i)
        items << describe(column->itemAt(i));
    QTEST(items, "column");

    // findChild searches all descendants of the page, and QVERIFY stops the test before a null
    // inner layout could be used.
    auto *innerLayout = page->findChild<QLayout *>(inner);
    QVERIFY(innerLayout);
    QTEST(layoutRows(innerLayout), "rows");

    // The growth policy and left margin are checked only when the inner layout casts to
    // QFormLayout; any other layout type skips these checks without failing.
    if (auto *formLayout = qobject_cast<QFormLayout *>(innerLayout)) {
        QCOMPARE(formLayout->fieldGrowthPolicy(), QFormLayout::FieldsStayAtSizeHint);
        QCOMPARE(formLayout->contentsMargins().left(), 0);
    }
}

void TestSettingsForms::texts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");

    // The text is "" for controls that show none. className must match the object's exact
    // meta-object class name, so a subclass shows up under its own name, such as "SpinBox", and
    // never as QSpinBox.
    const struct {
        const char *form, *name, *className, *text;
    } rows[] = {
        {"security", "inconsitentSettupWarning", "QLabel", "Error in setup message:"},
        {"security", "label_2", "QLabel", "Security Settings"},
        {"security", "label_13", "QLabel", "Device security:"},
        {"security", "deviceSecurity", "QComboBox", ""},
        {"security", "label_14", "QLabel", "Minimum encryption key size:"},
        {"security", "minimumEncryptionKey", "SpinBox", ""},
        {"security", "label_15", "QLabel", "Maximum encryption key size:"},
        {"security", "maximumEncryptionKey", "SpinBox", ""},
        {"security", "label_3", "QLabel", "Settings on QenB7 Dx"},
        {"security", "label", "QLabel", "Required level of security:"},
        {"security", "authenticationReqComboBox", "QComboBox", ""},
        {"security", "ioCapabilitiesLabel", "QLabel", "I/O capabilities:"},
        {"security", "ioCapabilitiesComboBox", "QComboBox", ""},
        {"security", "bondTimeoutLabel", "QLabel", "Bond timeout (seconds):"},
        {"security", "bondTimeoutSpinBox", "SpinBox", ""},
        {"security", "label_4", "QLabel", "Security request delay (seconds):"},
        {"security", "securityRequestDelay", "SpinBox", ""},
        {"hardware", "label", "QLabel", "<b>Hardware settings</b>"},
        {"hardware", "label_2", "QLabel", "32 kHz clock source:"},
        {"hardware", "sleepClockSource", "QComboBox", ""},
        {"hardware", "label_3", "QLabel", "32 kHz clock accuracy:"},
        {"hardware", "sleepClocAccuracy", "QComboBox", ""},
        {"hardware", "label5", "QLabel", "16 MHz clock source:"},
        {"hardware", "highFreqClockSource", "QComboBox", ""},
        {"hardware", "label_4", "QLabel", "Initial TX power:"},
        {"hardware", "initTxPower", "QComboBox", ""},
        {"hardware", "label_5", "QLabel", "This setting can be changed during run time"},
        {"hardware", "enableDCDCConverterLabel", "QLabel", "DC/DC converter:"},
        {"hardware", "dcDCConverterCheckBox", "QCheckBox", "Enable DC/DC converter"},
        {"hardware", "activeSignalLabel", "QLabel", "Active signal:"},
        {"hardware", "activeSignalComboBox", "QComboBox", ""},
        {"hardware", "timeLabel", "QLabel", "Time before start:"},
        {"hardware", "activeTimeDoubleSpinBox", "DoubleSpinBox", ""},
        {"hardware", "dynamicWindowLimitingLabel", "QLabel", "Dynamic window limiting:"},
        {"hardware", "dynamicWindowLimitingComboBox", "QComboBox", ""},
        {"hardware", "label_6", "QLabel",
         "Note: Under certain conditions which cause a major disruption to either the local or peer "
         "low frequency clock the connection may become unstable and terminate."},
    };
    for (const auto &row : rows) {
        // Row names join form and object name, for example "security label_2", which keeps them
        // apart because label_2 exists in both forms.
        QTest::addRow("%s %s", row.form, row.name)
            << row.form << row.name << row.className << row.text;
    }
}

void TestSettingsForms::texts()
{
    QFETCH(QString, form);
    QFETCH(QString, name);

    auto page = buildForm(form);
    auto *widget = page->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The meta-object's class name is compared, not a cast, so a widget of a derived class fails a
    // row that names its base.
    QTEST(QString::fromLatin1(widget->metaObject()->className()), "className");
    QTEST(textOf(widget), "text");
    // The forms set no tool tips; the pages give them.
    QVERIFY(widget->toolTip().isEmpty());
}

void TestSettingsForms::fonts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    // The -1 used by pointSize and indent is resolved differently in each column: fonts() replaces
    // the size with the page's own, while indent is compared as is.
    QTest::addColumn<int>("pointSize"); // -1: the default size
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("kerning");
    QTest::addColumn<int>("indent");

    // The security warning is the only row with an explicit larger size, 10 points, and it is
    // bold.
    QTest::newRow("warning") << "security" << "inconsitentSettupWarning" << 10 << true << true << -1;
    QTest::newRow("security heading") << "security" << "label_2" << -1 << true << true << -1;
    QTest::newRow("revision D heading") << "security" << "label_3" << -1 << true << true << -1;
    // The seven field captions of the security form share one row shape: default size, not bold,
    // and an indent of 20.
    for (const char *caption : {"label_13", "label_14", "label_15", "label", "ioCapabilitiesLabel",
                                "bondTimeoutLabel", "label_4"})
        QTest::addRow("security %s", caption) << "security" << caption << -1 << false << true << 20;
    // The run-time note is the only label set smaller, at 7 points.
    QTest::newRow("run-time note") << "hardware" << "label_5" << 7 << false << true << -1;
    QTest::newRow("hardware caption") << "hardware" << "label_2" << -1 << false << true << -1;
}

void TestSettingsForms::fonts()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(int, pointSize);

    auto page = buildForm(form);
    auto *label = page->findChild<QLabel *>(name);
    QVERIFY(label);
    // A -1 row expects the page's point size, so it follows the platform's default font. For
    // example, with a 9-point page font a -1 row expects 9.
    QCOMPARE(label->font().pointSize(), pointSize == -1 ? page->font().pointSize() : pointSize);
    QTEST(label->font().bold(), "bold");
    QTEST(label->font().kerning(), "kerning");
    QTEST(label->indent(), "indent");
}

// Items are listed in index order because each index is the value stored for that choice;
// "selected" is the current index straight after setupUi.
void TestSettingsForms::itemLists_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");

    QTest::newRow("device security") << "security" << "deviceSecurity"
                                     << QStringList{"No security required", "Security required"} << 0;
    QTest::newRow("level of security")
        << "security" << "authenticationReqComboBox"
        << QStringList{"Unauthenticated (Just Works)", "Authenticated (Passkey)"} << 0;
    QTest::newRow("I/O capabilities")
        << "security" << "ioCapabilitiesComboBox"
        << QStringList{"None", "Display only", "Keyboard only", "Display Yes/No", "Keyboard and display"} << 0;
    QTest::newRow("32 kHz source")
        << "hardware" << "sleepClockSource"
        << QStringList{"External crystal", "Internal RC oscillator", "External analog source",
                       "External digital source"}
        << 0;
    QTest::newRow("32 kHz accuracy")
        << "hardware" << "sleepClocAccuracy"
        << QStringList{"250 - 500 PPM", "150 - 250 PPM", "100 - 150 PPM", "75 - 100 PPM", "50 - 75 PPM",
                       "30 - 50 PPM", "20 - 30 PPM", "Less than 20 PPM"}
        << 0;
    QTest::newRow("16 MHz source") << "hardware" << "highFreqClockSource"
                                   << QStringList{"Crystal source", "Digital source"} << 0;
    // The TX power list is the only one whose initial selection is not index 0; index 3 is "0
    // dBm".
    QTest::newRow("TX power, 0 dBm selected")
        << "hardware" << "initTxPower" << QStringList{"-18 dBm", "-12 dBm", "-6 dBm", "0 dBm"} << 3;
    QTest::newRow("active signal")
        << "hardware" << "activeSignalComboBox"
        << QStringList{"Disable", "Active high polarity", "Active low polarity"} << 0;
    QTest::newRow("window limiting") << "hardware" << "dynamicWindowLimitingComboBox"
                                     << QStringList{"Off", "On"} << 0;
}

void TestSettingsForms::itemLists()
{
    QFETCH(QString, form);
    QFETCH(QString, box);

    auto page = buildForm(form);
    auto *list = page->findChild<QComboBox *>(box);
    QVERIFY(list);
    QTEST(itemTexts(list), "items");
    QTEST(list->currentIndex(), "selected");
    // The size policies are checked only for lists of the hardware form, which must be Maximum
    // horizontally and Fixed vertically.
    if (form == QLatin1String("hardware")) {
        const QSizePolicy policy = list->sizePolicy();
        QCOMPARE(policy.horizontalPolicy(), QSizePolicy::Maximum);
        QCOMPARE(policy.verticalPolicy(), QSizePolicy::Fixed);
    }
}

// All numeric columns are double, so one table covers both QSpinBox and QDoubleSpinBox; integer
// rows carry 0 decimals and an empty suffix.
void TestSettingsForms::spinBoxes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("minimum key size") << "security" << "minimumEncryptionKey" << 7.0 << 16.0 << 1.0 << 7.0 << 0 << "";
    QTest::newRow("maximum key size") << "security" << "maximumEncryptionKey" << 7.0 << 16.0 << 1.0 << 16.0 << 0 << "";
    QTest::newRow("bond timeout") << "security" << "bondTimeoutSpinBox" << 0.0 << 600.0 << 1.0 << 0.0 << 0 << "";
    QTest::newRow("request delay") << "security" << "securityRequestDelay" << 0.0 << 120.0 << 1.0 << 0.0 << 0 << "";
    // The lead time moves in steps of 0.3125 up to 19.688, shown with four decimals and the " ms"
    // suffix.
    QTest::newRow("lead time") << "hardware" << "activeTimeDoubleSpinBox" << 0.0 << 19.688 << 0.3125 << 0.0 << 4
                               << " ms";
}

void TestSettingsForms::spinBoxes()
{
    QFETCH(QString, form);
    QFETCH(QString, box);

    auto page = buildForm(form);
    // A QDoubleSpinBox does not cast to QSpinBox, so the lead-time row falls through to the else
    // branch.
    if (auto *spinBox = page->findChild<QSpinBox *>(box)) {
        // The int values are widened to double so they can be compared with the double columns.
        QTEST(double(spinBox->minimum()), "minimum");
        QTEST(double(spinBox->maximum()), "maximum");
        QTEST(double(spinBox->singleStep()), "step");
        QTEST(double(spinBox->value()), "value");
        // A QSpinBox has no decimals, so this checks that the row's own decimals column is 0.
        QTEST(0, "decimals");
        QTEST(spinBox->suffix(), "suffix");
    } else {
        auto *doubleBox = page->findChild<QDoubleSpinBox *>(box);
        // A name that matches neither kind of spin box fails here.
        QVERIFY(doubleBox);
        QTEST(doubleBox->minimum(), "minimum");
        QTEST(doubleBox->maximum(), "maximum");
        QTEST(doubleBox->singleStep(), "step");
        QTEST(doubleBox->value(), "value");
        QTEST(doubleBox->decimals(), "decimals");
        QTEST(doubleBox->suffix(), "suffix");
    }
}

void TestSettingsForms::textsInTheFormsContexts()
{
    // Every text of a form passes through the translation context named
    // after it: built in another language, no English text is left.
    MarkingTranslator translator;
    // The translator is installed before the forms are built, so the texts setupUi sets already
    // pass through it.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    for (const char *form : {"security", "hardware"}) {
        auto page = buildForm(form);
        QStringList english;
        // A text counts as English when it lacks the "[xx] " prefix; widgets whose text is empty,
        // such as the lists and spin boxes, are skipped.
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            const QString text = textOf(widget);
            if (!text.isEmpty() && !text.startsWith(QLatin1String("[xx] ")))
                english << text;
        }
        // List entries are checked separately because textOf gives nothing for a combo box.
        for (QComboBox *box : page->findChildren<QComboBox *>()) {
            for (const QString &item : itemTexts(box)) {
                if (!item.startsWith(QLatin1String("[xx] ")))
                    english << item;
            }
        }
        // The window title goes through the translator too, so the plain "Form" that topLevel
        // expects must come out marked.
        QCOMPARE(page->windowTitle(), MarkingTranslator::marked(QStringLiteral("Form")));
        // On failure the message names every text that stayed English, joined with commas.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1String(", "))));
    }
    // The translator is removed before it goes out of scope at the end of the function.
    QCoreApplication::removeTranslator(&translator);
}

// QTEST_MAIN supplies main and the application object that the widgets need before any slot runs.
QTEST_MAIN(TestSettingsForms)
#include "tst_settingsforms.moc"
