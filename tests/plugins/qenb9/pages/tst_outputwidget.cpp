// The editor of one output set: enable, inversion and pattern of the three
// output pins and the PWM output, behind a property prefix.
#include "outputwidget.h"

#include <outputpatternmodel.h>
#include <qenb9data.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The suffixes of the twelve properties one output set writes, in the order of expected in
// checkingWritesThePrefixedSet. They are lower case and differ from the object names that row()
// looks up.
const QStringList outputNames{"pin1enabled",       "pin2enabled",       "pin3enabled",       "pwmenabled",
                              "outputpolarity1",   "outputpolarity2",   "outputpolarity3",   "outputpolaritypwm",
                              "outputpatternPin1", "outputpatternPin2", "outputpatternPin3", "outputpatternPWM"};

// The controls of one output row.
struct Row
{
    QCheckBox *enabled;
    QCheckBox *inverted;
    QComboBox *pattern;
};

// Output 0 to 2 are the pins and output 3 is the PWM output. An index outside 0 to 3 is out of
// range for QList::at.
Row row(const OutputWidget &editor, int output)
{
    const QStringList enables{"pin1Enabled", "pin2Enabled", "pin3Enabled", "pwmEnabled"};
    const QStringList inversions{"invertedPin1", "invertedPin2", "invertedPin3", "invertedPWM"};
    const QStringList patterns{"outputPatternPin1", "outputPatternPin2", "outputPatternPin3", "outputPatternPWM"};
    return {editor.findChild<QCheckBox *>(enables.at(output)), editor.findChild<QCheckBox *>(inversions.at(output)),
            editor.findChild<QComboBox *>(patterns.at(output))};
}

// Counts the dynamic property changes of an object.
class PropertyWrites : public QObject
{
public:
    // The filter is installed on the target when constructed and counts from then on.
    explicit PropertyWrites(QObject *target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange)
            ++count;
        // Returning false lets the property change reach the target unchanged; the filter only
        // counts.
        return false;
    }
};

} // namespace

class tst_OutputWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void checkingWritesThePrefixedSet_data();
    void checkingWritesThePrefixedSet();
    void reloadReadsLoadedTexts_data();
    void reloadReadsLoadedTexts();
    void enablingRule();
    void unboundEditorWritesNothing();
    void showOnlyEnable();
    void patternBoxWithoutPatternKeepsItsIndex_data();
    void patternBoxWithoutPatternKeepsItsIndex();
};

void tst_OutputWidget::init()
{
    // The pattern boxes list the patterns of the default configuration.
    QenB9Data *data = QenB9Data::instance();
    // An empty file name makes load() read the default configuration, which must supply at least
    // four patterns because the tests select pattern indices up to 3.
    data->clear();
    data->setFileName(QString());
    QVERIFY(data->load());
    QVERIFY(data->outputPatternCount() >= 4);
}

void tst_OutputWidget::checkingWritesThePrefixedSet_data()
{
    QTest::addColumn<QString>("prefix");

    // An empty prefix means the bare property names.
    QTest::newRow("no prefix") << QString();
    QTest::newRow("long") << "long";
    QTest::newRow("medium") << "medium";
    QTest::newRow("mute output") << "muteOutput";
}

void tst_OutputWidget::checkingWritesThePrefixedSet()
{
    QFETCH(QString, prefix);

    QObject data;
    // Values are stored as text, as a loaded file would hold them.
    data.setProperty((prefix + "pin1enabled").toLatin1(), "true");
    data.setProperty((prefix + "outputpolarity1").toLatin1(), "1");
    data.setProperty((prefix + "outputpatternPin1").toLatin1(), "3");
    data.setProperty((prefix + "outputpatternPin2").toLatin1(), "2");
    // This property is outside the output set and must survive the write untouched.
    data.setProperty("otherSetting", "kept");
    OutputWidget editor;
    editor.setDataObject(&data, prefix);
    QCOMPARE(editor.dataObject(), &data);
    QCOMPARE(editor.propertyPrefix(), prefix);
    // Pin 2 starts disabled, so its inversion and pattern controls start disabled too.
    QVERIFY(!row(editor, 1).inverted->isEnabled());
    QVERIFY(!row(editor, 1).pattern->isEnabled());
    QSignalSpy changed(&editor, &OutputWidget::dataChanged);

    // A single click writes the whole set and emits dataChanged once.
    row(editor, 1).enabled->click();
    QCOMPARE(changed.count(), 1);
    QVERIFY(row(editor, 1).inverted->isEnabled());
    QVERIFY(row(editor, 1).pattern->isEnabled());
    // The whole set, typed, from the form.
    const QVariantList expected{true, true, false, false, 1, 0, 0, 0, 3, 2, 0, 0};
    for (int i = 0; i < outputNames.size(); ++i) {
        const QVariant value = data.property((prefix + outputNames.at(i)).toLatin1());
        QCOMPARE(value, expected.at(i));
        // QVariant comparison can convert between types, so the type is checked on its own to
        // catch a string "1" left in place of the int 1.
        QCOMPARE(value.userType(), expected.at(i).userType());
    }
    // Twelve set properties plus otherSetting: the editor writes no property beyond the set.
    QCOMPARE(data.dynamicPropertyNames().size(), outputNames.size() + 1);
    QCOMPARE(data.property("otherSetting"), QVariant("kept"));
}

void tst_OutputWidget::reloadReadsLoadedTexts_data()
{
    QTest::addColumn<QVariant>("enabled");
    QTest::addColumn<QVariant>("polarity");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<bool>("shownEnabled");
    QTest::addColumn<bool>("shownInverted");
    QTest::addColumn<int>("shownPattern");

    // Inversion is shown only for the polarity 1, as text or int. The texts "2" and "true" leave
    // it unchecked, while an enable of "1" shows as checked.
    QTest::newRow("loaded texts") << QVariant("true") << QVariant("1") << QVariant("2") << true << true << 2;
    QTest::newRow("false and not inverted") << QVariant("false") << QVariant("0") << QVariant("0") << false << false
                                            << 0;
    QTest::newRow("polarity other than 1") << QVariant("true") << QVariant("2") << QVariant("1") << true << false
                                           << 1;
    QTest::newRow("polarity as a word") << QVariant("1") << QVariant("true") << QVariant("1") << true << false << 1;
    QTest::newRow("typed values") << QVariant(true) << QVariant(1) << QVariant(3) << true << true << 3;
    // Absent properties show as unchecked with pattern index 0.
    QTest::newRow("missing") << QVariant() << QVariant() << QVariant() << false << false << 0;
}

void tst_OutputWidget::reloadReadsLoadedTexts()
{
    QFETCH(QVariant, enabled);
    QFETCH(QVariant, polarity);
    QFETCH(QVariant, pattern);
    QFETCH(bool, shownEnabled);
    QFETCH(bool, shownInverted);
    QFETCH(int, shownPattern);

    OutputWidget editor;
    QObject data;
    // The data is bound before the properties exist, so only reloadData() can pick them up.
    editor.setDataObject(&data, "long");
    data.setProperty("longpwmenabled", enabled);
    data.setProperty("longoutputpolaritypwm", polarity);
    data.setProperty("longoutputpatternPWM", pattern);
    // The spy and the counter are attached after binding, so they see only what reloadData() does,
    // and it must neither emit nor write.
    QSignalSpy changed(&editor, &OutputWidget::dataChanged);
    PropertyWrites writes(&data);

    editor.reloadData();
    QCOMPARE(row(editor, 3).enabled->isChecked(), shownEnabled);
    QCOMPARE(row(editor, 3).inverted->isChecked(), shownInverted);
    QCOMPARE(row(editor, 3).pattern->currentIndex(), shownPattern);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(writes.count, 0);
}

void tst_OutputWidget::enablingRule()
{
    OutputWidget editor;
    // Not applied before the first binding.
    for (int output = 0; output < 4; ++output) {
        // Before any binding, every inversion and pattern control is enabled.
        QVERIFY(row(editor, output).inverted->isEnabled());
        QVERIFY(row(editor, output).pattern->isEnabled());
    }

    QObject data;
    data.setProperty("pin1enabled", "true");
    // The text "true" and the bool true both count as enabled.
    data.setProperty("pin3enabled", true);
    editor.setDataObject(&data, QString());
    for (int output = 0; output < 4; ++output) {
        const bool enabled = output == 0 || output == 2;
        // The enable boxes themselves stay enabled; only the other two controls follow them.
        QCOMPARE(row(editor, output).enabled->isEnabled(), true);
        QCOMPARE(row(editor, output).inverted->isEnabled(), enabled);
        QCOMPARE(row(editor, output).pattern->isEnabled(), enabled);
    }

    row(editor, 0).enabled->click();
    QVERIFY(!row(editor, 0).inverted->isEnabled());
    QVERIFY(!row(editor, 0).pattern->isEnabled());
    // Unchecking writes the typed bool false over the text that was loaded.
    QCOMPARE(data.property("pin1enabled"), QVariant(false));
}

void tst_OutputWidget::unboundEditorWritesNothing()
{
    OutputWidget editor;
    QSignalSpy changed(&editor, &OutputWidget::dataChanged);
    // With no data object bound, none of these user changes emits dataChanged.
    row(editor, 0).enabled->click();
    row(editor, 1).inverted->click();
    row(editor, 2).pattern->setCurrentIndex(2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor.dataObject(), nullptr);
}

void tst_OutputWidget::showOnlyEnable()
{
    OutputWidget editor;
    QCOMPARE(editor.showOnlyEnable(), false);
    // The flag is set through the property system, the way a form would set it.
    editor.setProperty("showOnlyEnable", true);
    QCOMPARE(editor.showOnlyEnable(), true);
    editor.show();
    // isVisible() holds only for a shown window, so the editor must be exposed before the checks.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // Only the "Output pin" column is left.
    QVERIFY(editor.findChild<QLabel *>("pinLabel")->isVisible());
    QVERIFY(!editor.findChild<QLabel *>("invertedLabel")->isVisible());
    QVERIFY(!editor.findChild<QLabel *>("outputPatternLabel")->isVisible());
    for (int output = 0; output < 4; ++output) {
        QVERIFY(row(editor, output).enabled->isVisible());
        QVERIFY(!row(editor, output).inverted->isVisible());
        QVERIFY(!row(editor, output).pattern->isVisible());
    }

    // The hidden controls still read and write their properties.
    QObject data;
    data.setProperty("muteOutputoutputpolarity2", "1");
    data.setProperty("muteOutputoutputpatternPin2", "3");
    editor.setDataObject(&data, "muteOutput");
    // The hidden inversion box still loads the polarity "1" as checked.
    QVERIFY(row(editor, 1).inverted->isChecked());
    row(editor, 1).enabled->click();
    // A write from the hidden controls still converts their values to typed ones.
    QCOMPARE(data.property("muteOutputoutputpolarity2"), QVariant(1));
    QCOMPARE(data.property("muteOutputoutputpatternPin2"), QVariant(3));

    editor.setShowOnlyEnable(false);
    // Turning the flag off shows the hidden columns again.
    QVERIFY(row(editor, 1).pattern->isVisible());
    QVERIFY(editor.findChild<QLabel *>("invertedLabel")->isVisible());
}

void tst_OutputWidget::patternBoxWithoutPatternKeepsItsIndex_data()
{
    QTest::addColumn<bool>("removeRows");

    QTest::newRow("stored index without a pattern") << false;
    QTest::newRow("patterns removed while bound") << true;
}

void tst_OutputWidget::patternBoxWithoutPatternKeepsItsIndex()
{
    QFETCH(bool, removeRows);

    QObject data;
    // "20" is beyond the default patterns. "2" is valid until the patterns are cleared.
    data.setProperty("outputpatternPin1", removeRows ? "2" : "20");
    data.setProperty("pin2enabled", "false");
    OutputWidget editor;
    editor.setDataObject(&data, QString());
    if (removeRows) {
        // As when another configuration replaces the patterns.
        QenB9Data::instance()->clear();
        // Clearing the patterns while bound does not rewrite the stored property.
        QCOMPARE(data.property("outputpatternPin1"), QVariant("2"));
    } else {
        // A stored index with no matching pattern leaves the box with no selection.
        QCOMPARE(row(editor, 0).pattern->currentIndex(), -1);
    }

    row(editor, 1).enabled->click();
    QCOMPARE(data.property("pin2enabled"), QVariant(true));
    // Writing the set after a change to pin 2 leaves this property as it was stored, still as
    // text, rather than writing a value from the box.
    QCOMPARE(data.property("outputpatternPin1"), QVariant(removeRows ? "2" : "20"));
}

QTEST_MAIN(tst_OutputWidget)
#include "tst_outputwidget.moc"
