// The editor of one input pin: polarity and the outputs of medium and long
// presses, on the pin's input-pattern object.
#include "inputpatterns.h"
#include "outputwidget.h"

#include <qenb9data.h>
#include <qenb9wizard.h>
#include <testhelppages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tests InputPatterns, which binds to a data object's dynamic properties: pinNumber, polarity, and
// one output set per press, made of the names in outputNames prefixed by "medium" or "long".
// Binding with setDataObject, or calling reloadData, only fills the form. A change in the form
// writes values back as typed values and emits dataChanged, while an unbound editor writes and
// emits nothing. initTestCase loads QenB9Data first, because the output editors' pattern boxes
// list its patterns. The helpers build the expected property names and read back the ones present,
// sorted so that the order of writing does not matter.
const QStringList outputNames{"pin1enabled",       "pin2enabled",       "pin3enabled",       "pwmenabled",
                              "outputpolarity1",   "outputpolarity2",   "outputpolarity3",   "outputpolaritypwm",
                              "outputpatternPin1", "outputpatternPin2", "outputpatternPin3", "outputpatternPWM"};

// Gives the twelve names with prefix in front; "medium" gives "mediumpin1enabled" through
// "mediumoutputpatternPWM".
QStringList prefixed(const QString &prefix)
{
    QStringList names;
    for (const QString &name : outputNames)
        names << prefix + name;
    return names;
}

// Only dynamic properties count, so on a plain QObject the list is exactly what setProperty
// stored. Sorting makes the comparison independent of write order.
QStringList propertyNames(const QObject &object)
{
    QStringList names;
    for (const QByteArray &name : object.dynamicPropertyNames())
        names << QString::fromLatin1(name);
    names.sort();
    return names;
}

} // namespace

class tst_InputPatterns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bindingShowsThePin_data();
    void bindingShowsThePin();
    void pickingAPolarityWritesEverything();
    void outputChangeIsRelayedOnce();
    void reloadWritesAndEmitsNothing();
    void unboundEditorWritesNothing();
    void polarityProperty();
    void helpTexts_data();
    void helpTexts();
};

void tst_InputPatterns::initTestCase()
{
    // The pattern boxes of the output editors list the default patterns.
    QVERIFY(QenB9Data::instance()->load());
}

void tst_InputPatterns::bindingShowsThePin_data()
{
    QTest::addColumn<QVariant>("pinNumber");
    QTest::addColumn<QVariant>("polarity");
    QTest::addColumn<QString>("shownPin");
    QTest::addColumn<int>("shownPolarity");

    // Stored values count from zero, so "1" shows as pin 2. Texts and ints must read alike, and
    // nothing stored reads as pin 1 with Active Vss.
    QTest::newRow("pin 2, loaded texts") << QVariant("1") << QVariant("1") << "2" << 1;
    QTest::newRow("pin 1, ints") << QVariant(0) << QVariant(0) << "1" << 0;
    QTest::newRow("nothing stored") << QVariant() << QVariant() << "1" << 0;
}

void tst_InputPatterns::bindingShowsThePin()
{
    QFETCH(QVariant, pinNumber);
    QFETCH(QVariant, polarity);
    QFETCH(QString, shownPin);
    QFETCH(int, shownPolarity);

    QObject data;
    data.setProperty("pinNumber", pinNumber);
    data.setProperty("polarity", polarity);
    // Only the long set has pin 3 enabled, which shows that each prefix reaches its own output
    // editor.
    data.setProperty("longpin3enabled", "true");
    InputPatterns editor;
    // The spy is connected before binding, so a count of zero proves that binding itself emits
    // nothing.
    QSignalSpy changed(&editor, &InputPatterns::dataChanged);
    editor.setDataObject(&data);

    QCOMPARE(editor.findChild<QLabel *>("headerLabel")->text() + " " + editor.findChild<QLabel *>("pinNumber")->text(),
             "Input settings pin " + shownPin);
    auto *combo = editor.findChild<QComboBox *>("polarity");
    QCOMPARE(combo->currentIndex(), shownPolarity);
    // Index 0 is Active Vss and index 1 is Active Vcc, the same order polarityProperty reads and
    // writes.
    QCOMPARE(combo->currentText(), QStringList({"Active Vss", "Active Vcc"}).at(shownPolarity));
    QVERIFY(editor.findChild<OutputWidget *>("longOutput")->findChild<QCheckBox *>("pin3Enabled")->isChecked());
    QVERIFY(!editor.findChild<OutputWidget *>("mediumOutput")->findChild<QCheckBox *>("pin3Enabled")->isChecked());
    QCOMPARE(changed.count(), 0);
}

void tst_InputPatterns::pickingAPolarityWritesEverything()
{
    QObject data;
    data.setProperty("pinNumber", "1");
    data.setProperty("polarity", "1");
    data.setProperty("mediumpin2enabled", "true");
    data.setProperty("longoutputpatternPWM", "3");
    InputPatterns editor;
    editor.setDataObject(&data);
    // The spy starts after binding, so only the polarity change and what follows from it are
    // counted.
    QSignalSpy changed(&editor, &InputPatterns::dataChanged);

    editor.findChild<QComboBox *>("polarity")->setCurrentIndex(0);
    // The stored text "1" must become the int 0; the next line checks the type, so the text "0"
    // would fail.
    QCOMPARE(data.property("polarity"), QVariant(0));
    QCOMPARE(data.property("polarity").userType(), int(QMetaType::Int));
    // Both output sets rewritten from the form, as typed values.
    QStringList expected = prefixed("medium") + prefixed("long") + QStringList{"pinNumber", "polarity"};
    expected.sort();
    QCOMPARE(propertyNames(data), expected);
    QCOMPARE(data.property("mediumpin2enabled"), QVariant(true));
    QCOMPARE(data.property("longoutputpatternPWM"), QVariant(3));
    // pinNumber is not rewritten and keeps its stored text form.
    QCOMPARE(data.property("pinNumber"), QVariant("1"));
    // Twice relayed from the output editors, once its own.
    QCOMPARE(changed.count(), 3);
}

void tst_InputPatterns::outputChangeIsRelayedOnce()
{
    QObject data;
    data.setProperty("polarity", "1");
    InputPatterns editor;
    editor.setDataObject(&data);
    QSignalSpy changed(&editor, &InputPatterns::dataChanged);

    editor.findChild<OutputWidget *>("mediumOutput")->findChild<QCheckBox *>("pin1Enabled")->click();
    // Exactly one signal: the output editor's change is relayed once.
    QCOMPARE(changed.count(), 1);
    // Only the medium set is written and polarity keeps its stored text, unlike a polarity change,
    // which writes both sets.
    QStringList expected = prefixed("medium") << "polarity";
    expected.sort();
    QCOMPARE(propertyNames(data), expected);
    QCOMPARE(data.property("mediumpin1enabled"), QVariant(true));
    QCOMPARE(data.property("polarity"), QVariant("1"));
}

void tst_InputPatterns::reloadWritesAndEmitsNothing()
{
    QObject data;
    data.setProperty("polarity", "0");
    InputPatterns editor;
    editor.setDataObject(&data);
    QSignalSpy changed(&editor, &InputPatterns::dataChanged);

    // The properties change while the editor is bound. reloadData must show them without writing
    // them back or emitting, so the data keeps exactly the two properties set here.
    data.setProperty("polarity", "1");
    data.setProperty("longpin1enabled", "true");
    editor.reloadData();
    QCOMPARE(editor.findChild<QComboBox *>("polarity")->currentIndex(), 1);
    QVERIFY(editor.findChild<OutputWidget *>("longOutput")->findChild<QCheckBox *>("pin1Enabled")->isChecked());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(propertyNames(data), QStringList({"longpin1enabled", "polarity"}));
}

void tst_InputPatterns::unboundEditorWritesNothing()
{
    InputPatterns editor;
    QSignalSpy changed(&editor, &InputPatterns::dataChanged);
    // With no data object the combo box and check box still respond, but nothing is emitted, and
    // polarity() stays Active Vss whatever the combo box shows.
    editor.findChild<QComboBox *>("polarity")->setCurrentIndex(1);
    editor.findChild<OutputWidget *>("longOutput")->findChild<QCheckBox *>("pin2Enabled")->click();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor.polarity(), QenB9Globals::ActiveVss);
}

void tst_InputPatterns::polarityProperty()
{
    InputPatterns editor;
    // Unbound: reads Active Vss, a write goes nowhere.
    QVERIFY(editor.setProperty("polarity", QVariant::fromValue(QenB9Globals::ActiveVcc)));
    QCOMPARE(editor.property("polarity").value<QenB9Globals::Polarity>(), QenB9Globals::ActiveVss);

    QObject data;
    data.setProperty("polarity", "1");
    editor.setDataObject(&data);
    QCOMPARE(editor.property("polarity").value<QenB9Globals::Polarity>(), QenB9Globals::ActiveVcc);
    // Writing through the property stores the int 0, the same form that a combo box change writes.
    editor.setProperty("polarity", QVariant::fromValue(QenB9Globals::ActiveVss));
    QCOMPARE(data.property("polarity"), QVariant(0));
}

void tst_InputPatterns::helpTexts_data()
{
    // With pluginPages false, test help pages registered in place of the plug-in's are used; they
    // lack the feedback snippet.
    QTest::addColumn<bool>("pluginPages");
    QTest::addColumn<bool>("feedbackShown");

    QTest::newRow("plug-in help pages") << true << true;
    QTest::newRow("pages without the feedback text") << false << false;
}

void tst_InputPatterns::helpTexts()
{
    QFETCH(bool, pluginPages);
    QFETCH(bool, feedbackShown);

    // The test pages live only as long as this row; when the pointer stays empty, the plug-in's
    // own pages are used.
    QScopedPointer<TestHelpPages> testPages;
    if (!pluginPages) {
        testPages.reset(new TestHelpPages(QENB9_TEST_HELP_TESTHELP, TestHelpPages::Alone));
        QVERIFY(testPages->isRegistered());
    }
    const QString polarityText = QenB9Wizard::helpSnippet("polarityHelpText");
    QVERIFY(!polarityText.isEmpty());
    // An empty feedback snippet means the feedback label must stay hidden even after
    // showHelpTexts.
    QCOMPARE(QenB9Wizard::helpSnippet("feedBackHelpText").isEmpty(), !feedbackShown);

    InputPatterns editor;
    auto *polarityHelp = editor.findChild<QLabel *>("polarityHelpText");
    auto *feedbackHelp = editor.findChild<QLabel *>("feedBackHelpText");
    // The main page never asks for them.
    QVERIFY(polarityHelp->isHidden());
    QVERIFY(feedbackHelp->isHidden());

    // Each label is filled from the snippet of its own name. The polarity label is shown in both
    // rows, the feedback label only when its snippet is non-empty.
    editor.showHelpTexts();
    QVERIFY(!polarityHelp->isHidden());
    QCOMPARE(polarityHelp->text(), polarityText);
    QCOMPARE(feedbackHelp->isHidden(), !feedbackShown);
    if (feedbackShown)
        QCOMPARE(feedbackHelp->text(), QenB9Wizard::helpSnippet("feedBackHelpText"));
}

QTEST_MAIN(tst_InputPatterns)
#include "tst_inputpatterns.moc"
