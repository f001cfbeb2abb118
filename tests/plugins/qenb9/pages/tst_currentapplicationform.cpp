// The form of the QenB9 current-consumption page as the page builds it:
// every widget's name, kind and text, the layout tree, the spin boxes'
// ranges and their rounding when an edit finishes, the state before the
// first load, and the translation context of its texts.
#include "currentapplication.h"
#include "currentpagefixture.h"
#include "formchecks.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// Prefixes every text of one translation context.
class MarkingTranslator : public QTranslator
{
public:
    // The context is kept as a QByteArray so that comparing it with the `const char *` context
    // passed to translate() compares the characters, not the pointers.
    explicit MarkingTranslator(const char *context)
        : m_context(context)
    {
    }
    // No file is ever loaded into this translator, so it reports itself non-empty instead of
    // relying on the base class's answer.
    bool isEmpty() const override { return false; }
    // Only texts of the given context get a mark: for context "currentApplicationWidget", "Input"
    // becomes "~Input". An empty or missing source text, or any other context, gets a null
    // QString, which leaves the text untranslated.
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (m_context == context && sourceText && *sourceText)
            return QStringLiteral("~") + QString::fromUtf8(sourceText);
        return QString();
    }

private:
    // Compared by content against each incoming context; it must equal the context the page passes
    // for its texts.
    QByteArray m_context;
};

} // namespace

// Each slot builds its own CurrentApplication, so no test sees widgets or edits left by another.
class tst_CurrentApplicationForm : public QObject
{
    Q_OBJECT

private slots:
    void widgets_data();
    void widgets();
    void layoutTree_data();
    void layoutTree();
    void spinBoxes_data();
    void spinBoxes();
    void otherSettings();
    void beforeTheFirstLoad();
    void roundingWhenAnEditFinishes_data();
    void roundingWhenAnEditFinishes();
    void textsOfTheFormsContext();
};

// Each data tag is a widget's object name; widgets() looks the widget up by that tag.
void tst_CurrentApplicationForm::widgets_data()
{
    addCurrentFormWidgetRows(CurrentForm::QenB9);
}

// The widget is found by the current data tag, so a row whose tag names no child of the page fails
// at the lookup, not at the comparison.
void tst_CurrentApplicationForm::widgets()
{
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, indent);

    CurrentApplication page;
    checkFormWidget(child<QWidget>(&page, QTest::currentDataTag()), className, text, bold, indent);
}

// Each row names a layout and its items in order. In the two form layouts each entry joins a row's
// left and right names with '|', and an empty right side, as after inputLabel, marks a row with
// only a label.
void tst_CurrentApplicationForm::layoutTree_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("margin");  // all four sides; -1 when not set

    // The page's root layout is one of only two here with a margin set (11 on every side); the
    // nested layouts keep -1.
    QTest::newRow("page") << "verticalLayout"
                          << QStringList{"horizontalLayout", "horizontalLayout_5",
                                         "notEnoughConnectionIntervalsLabel", "spacer"}
                          << 6 << 11;
    QTest::newRow("top") << "horizontalLayout"
                         << QStringList{"formLayout_2", "spacer", "formLayout"} << 6 << -1;
    QTest::newRow("inputs") << "formLayout_2"
                            << QStringList{"inputLabel|",
                                           "connectionIntevalLabel|connectionIntevalDoubleSpinBox",
                                           "advertisingIntervalLabel|advertisingIntervalDoubleSpinBox",
                                           "masters32kHzClockAccuracyPpmLabel|masters32kHzClockAccuracyPpmLineEdit",
                                           "label_3|",
                                           "textlabe_2|slave32kHzClockAccuracyPpmLabel",
                                           "textlabel_1|dcDcEnabledLabel",
                                           "labe_12311|slaveLatencyLabel",
                                           "label_563l|advertisingPayloadLabel",
                                           "label_7|deviceSecurityLabel",
                                           "label_99|txPowerLabel",
                                           "label_9|windowLimitng"}
                            << 6 << -1;
    QTest::newRow("results") << "formLayout"
                             << QStringList{"averageCurrentConsumptionLabel|totalAverageCurrent",
                                            "label905|fromRfLabel",
                                            "label902|fromLinkLayerLabel",
                                            "labe904|fromHostProcessingLabel",
                                            "label903|fromIdleLabel",
                                            "label901|fromSleepingLabel",
                                            "label_5|label_10",
                                            "batteryChargeLabel|batteryChargeLineEdit",
                                            "batteryLifetimeLabel_2|batteryLifeTimeLabel",
                                            "label_1|batteryLifeTimeYearsLabel"}
                             << 6 << -1;
    QTest::newRow("time distribution") << "horizontalLayout_5"
                                       << QStringList{"perCentOfTimeAdvertisingLabel", "groupBox"}
                                       << 6 << -1;
    // The group box's own layout has spacing 5 and margin 5 rather than the 6 and -1 of the other
    // inner layouts.
    QTest::newRow("group box") << "verticalLayout_6"
                               << QStringList{"timedistributionDoubleSlider", "horizontalLayout_4"}
                               << 5 << 5;
    // Each of the three label and field pairs is followed by a spacer, with spacing 1 between
    // items.
    QTest::newRow("shares") << "horizontalLayout_4"
                            << QStringList{"label_8", "partTimeAdvertising", "spacer",
                                           "label_6", "partTimeConnection", "spacer",
                                           "label_4", "partTimeSleeping", "spacer"}
                            << 1 << -1;
}

// The layout is looked up by object name. The pointer from qPrintable stays valid only until the
// end of the full expression, which covers the child() call.
void tst_CurrentApplicationForm::layoutTree()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    QFETCH(int, spacing);
    QFETCH(int, margin);

    CurrentApplication page;
    checkFormLayout(child<QLayout>(&page, qPrintable(layout)), items, spacing, margin);
}

// The data tag is the spin box's object name. The expected text is the start value formatted with
// that box's decimals: 2000 with 2 decimals gives "2000.00", and 1280 with 3 gives "1280.000".
void tst_CurrentApplicationForm::spinBoxes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");

    QTest::newRow("connectionIntevalDoubleSpinBox") << 2 << 80.0 << 2000.0 << 1.25 << "2000.00 ms";
    QTest::newRow("advertisingIntervalDoubleSpinBox") << 3 << 20.0 << 102400.0 << 0.625 << "1280.000 ms";
}

// Both boxes share the " ms" suffix, and text() includes it, so "2000.00 ms" checks the value, the
// decimals and the suffix at once.
void tst_CurrentApplicationForm::spinBoxes()
{
    QFETCH(int, decimals);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(QString, text);

    CurrentApplication page;
    auto *spinBox = child<QDoubleSpinBox>(&page, QTest::currentDataTag());
    QCOMPARE(spinBox->decimals(), decimals);
    QCOMPARE(spinBox->minimum(), minimum);
    QCOMPARE(spinBox->maximum(), maximum);
    // QCOMPARE on doubles is a fuzzy comparison, and both steps, 1.25 and 0.625, are exact in
    // binary anyway.
    QCOMPARE(spinBox->singleStep(), step);
    QCOMPARE(spinBox->suffix(), QStringLiteral(" ms"));
    QCOMPARE(spinBox->text(), text);
}

void tst_CurrentApplicationForm::otherSettings()
{
    CurrentApplication page;
    QCOMPARE(page.objectName(), QStringLiteral("currentApplicationWidget"));
    QCOMPARE(page.size(), QSize(848, 615));

    auto *connection = child<QLineEdit>(&page, "partTimeConnection");
    // The connection share is both disabled and read-only, so the user can neither focus nor edit
    // it.
    QVERIFY(!connection->isEnabled());
    QVERIFY(connection->isReadOnly());
    QVERIFY(child<QLabel>(&page, "batteryLifeTimeYearsLabel")->autoFillBackground());

    auto *slider = child<QSlider>(&page, "timedistributionDoubleSlider");
    QCOMPARE(slider->minimumSize(), QSize(25, 15));
    QCOMPARE(slider->baseSize(), QSize(25, 25));
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 10000);
    // handleMovementMode is not a QSlider property, so it is read by name through the property
    // system and compared as a plain int.
    QCOMPARE(slider->property("handleMovementMode").toInt(), 1);

    checkWarningPalette(child<QLabel>(&page, "notEnoughConnectionIntervalsLabel")->palette());
}

// Before any values are loaded, line edits are empty and value labels still show their placeholder
// "TextLabel".
void tst_CurrentApplicationForm::beforeTheFirstLoad()
{
    CurrentApplication page;
    for (const char *name : {"partTimeAdvertising", "partTimeConnection", "partTimeSleeping",
                             "masters32kHzClockAccuracyPpmLineEdit", "batteryChargeLineEdit"})
        QCOMPARE(child<QLineEdit>(&page, name)->text(), QString());
    for (const char *name : {"slave32kHzClockAccuracyPpmLabel", "dcDcEnabledLabel",
                             "slaveLatencyLabel", "advertisingPayloadLabel", "deviceSecurityLabel",
                             "txPowerLabel", "windowLimitng"})
        QCOMPARE(child<QLabel>(&page, name)->text(), QStringLiteral("TextLabel"));
    // Every result label at once is compared with the same placeholder.
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("TextLabel")));
    QVERIFY(child<QLabel>(&page, "notEnoughConnectionIntervalsLabel")->isHidden());

    // Only digits, up to the largest int, go into the two integer fields.
    for (const char *name : {"batteryChargeLineEdit", "masters32kHzClockAccuracyPpmLineEdit"}) {
        auto *edit = child<QLineEdit>(&page, name);
        // The validator is parented to the page, so it lives exactly as long as the page.
        QCOMPARE(edit->validator()->parent(), &page);
        // keyClicks types one character at a time; the validator rejects '-' and 'a', so only "12"
        // remains.
        QTest::keyClicks(edit, QStringLiteral("-1a2"));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        // 2147483647 is the largest 32-bit int. setText() does not consult the validator, so
        // acceptance is checked through hasAcceptableInput().
        edit->setText(QStringLiteral("2147483647"));
        QVERIFY(edit->hasAcceptableInput());
        // One past the int maximum is still placed in the field but is not acceptable input.
        edit->setText(QStringLiteral("2147483648"));
        QVERIFY(!edit->hasAcceptableInput());
    }
}

// On Return the typed value is rounded down to a multiple of the step. For example, 81 lies
// between 80 and 81.25 and becomes 80, 1999 becomes 1998.75, 21 becomes 20.625 (33 × 0.625), and
// 1000.3 becomes 1000 (1600 × 0.625).
void tst_CurrentApplicationForm::roundingWhenAnEditFinishes_data()
{
    QTest::addColumn<QString>("spinBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("81 ms down to the 1.25 ms grid") << "connectionIntevalDoubleSpinBox" << "81" << "80.00 ms";
    QTest::newRow("on the grid") << "connectionIntevalDoubleSpinBox" << "81.25" << "81.25 ms";
    QTest::newRow("1999 ms") << "connectionIntevalDoubleSpinBox" << "1999" << "1998.75 ms";
    QTest::newRow("21 ms down to the 0.625 ms grid") << "advertisingIntervalDoubleSpinBox" << "21" << "20.625 ms";
    QTest::newRow("1000.3 ms") << "advertisingIntervalDoubleSpinBox" << "1000.3" << "1000.000 ms";
}

// QAbstractSpinBox::selectAll() selects the value but not the suffix, so the typed digits replace
// the number and keep " ms"; Return then finishes the edit and triggers the rounding.
void tst_CurrentApplicationForm::roundingWhenAnEditFinishes()
{
    QFETCH(QString, spinBox);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    CurrentApplication page;
    auto *box = child<QDoubleSpinBox>(&page, qPrintable(spinBox));
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), shown);
}

// The translator is installed only while the page is constructed, so any text the page sets in its
// constructor under its own context comes out marked with "~". It is removed right afterwards,
// before the texts are read.
void tst_CurrentApplicationForm::textsOfTheFormsContext()
{
    MarkingTranslator translator("currentApplicationWidget");
    QCoreApplication::installTranslator(&translator);
    std::unique_ptr<CurrentApplication> page(new CurrentApplication);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(child<QLabel>(page.get(), "inputLabel")->text(), QStringLiteral("~Input"));
    QCOMPARE(child<QLabel>(page.get(), "label_8")->text(), QStringLiteral("~Advertising:"));
    // The spin box suffix goes through the same context, so its leading space survives after the
    // mark.
    QCOMPARE(child<QDoubleSpinBox>(page.get(), "connectionIntevalDoubleSpinBox")->suffix(),
             QStringLiteral("~ ms"));
    // Empty texts stay empty.
    QCOMPARE(child<QLabel>(page.get(), "label_10")->text(), QString());
}

// QTEST_MAIN creates the application object needed by the widgets before any slot runs.
QTEST_MAIN(tst_CurrentApplicationForm)
#include "tst_currentapplicationform.moc"
