// The form of the QenB7 current-consumption page as the page builds it:
// every widget's name, class and text, the layout tree, the interval boxes'
// ranges, steps and suffixes, the warning label, and the state before the
// first load.
#include "currentapplication.h"
#include "currenttestsupport.h"

#include "currentpagetestsupport.h"
#include "formchecks.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QHeaderView>
#include <QTreeView>

#include <memory>

using namespace currentpage;

// Checks the form as CurrentApplication builds it. Each test function constructs its own page, so
// nothing set on one page carries over to another row or function.
class tst_CurrentApplicationForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and gives it a fresh FactoryScope, so every page in that
    // function is built while its own scope exists.
    void init();
    // Runs after each test function. Each page is a local variable and is already destroyed by
    // then, so the scope always outlives the pages built under it.
    void cleanup();

    void widgets_data();
    void widgets();
    void layoutTree_data();
    void layoutTree();
    void spinBoxes_data();
    void spinBoxes();
    void otherSettings();

private:
    // Owned by the fixture. It is empty between test functions and holds one scope while a
    // function runs.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
};

void tst_CurrentApplicationForm::init()
{
    // cleanup has already emptied the pointer, so this reset only installs the new scope.
    m_scope.reset(new profiletree::FactoryScope);
}

void tst_CurrentApplicationForm::cleanup()
{
    m_scope.reset();
}

void tst_CurrentApplicationForm::widgets_data()
{
    // The shared helper adds one row per widget. Each row's data tag is the widget's object name,
    // and widgets() looks the widget up by that tag.
    addCurrentFormWidgetRows(CurrentForm::QenB7);
}

void tst_CurrentApplicationForm::widgets()
{
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, indent);

    // Each data row gets a fresh page, so no row can pass or fail because of another row's
    // lookups.
    CurrentApplication page;
    // child<QWidget> finds the widget by the current data tag. checkFormWidget then compares its
    // class, text, bold flag and indent with the row.
    checkFormWidget(child<QWidget>(&page, QTest::currentDataTag()), className, text, bold, indent);
}

void tst_CurrentApplicationForm::layoutTree_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("margin");  // all four sides; -1 when not set

    // Items are listed in layout order. Only this outermost layout sets a margin: 11 on every
    // side, with spacing 6.
    QTest::newRow("page") << "verticalLayout"
                          << QStringList{"horizontalLayout", "horizontalLayout_3", "horizontalLayout_5",
                                         "notEnoughConnectionIntervalsLabel", "horizontalLayout_2"}
                          << 6 << 11;
    QTest::newRow("top") << "horizontalLayout" << QStringList{"formLayout_2", "spacer", "formLayout"} << 6 << -1;
    // In form layouts each entry reads "label|field". When nothing follows the bar, the row has no
    // field, as with inputLabel and label_3. Names must match the page's object names exactly.
    QTest::newRow("inputs") << "formLayout_2"
                            << QStringList{"inputLabel|",
                                           "connectionIntevalLabel|connectionIntevalDoubleSpinBox",
                                           "advertisingIntervalLabel|advertisingIntervalDoubleSpinBox",
                                           "masters32kHzClockAccuracyPpmLabel|masters32kHzClockAccuracyPpmLineEdit",
                                           "applicationLatencyLabel|applicationLatencyLineEdit",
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
    // "spacer" can appear more than once in a list, as in the shares row, so entries are matched
    // by position rather than as a set.
    QTest::newRow("plot button") << "horizontalLayout_3" << QStringList{"spacer", "showPlotsButton"} << 6 << -1;
    QTest::newRow("time distribution") << "horizontalLayout_5"
                                       << QStringList{"perCentOfTimeAdvertisingLabel", "groupBox"} << 6 << -1;
    // The group box's layout is the only one besides the page layout with a margin, and it uses 5
    // for both margin and spacing.
    QTest::newRow("group box") << "verticalLayout_6"
                               << QStringList{"timedistributionDoubleSlider", "horizontalLayout_4"} << 5 << 5;
    // The share fields sit closer together than the rest of the page, with spacing 1.
    QTest::newRow("shares") << "horizontalLayout_4"
                            << QStringList{"label_8", "partTimeAdvertising", "spacer", "label_6",
                                           "partTimeConnection", "spacer", "label_4", "partTimeSleeping", "spacer"}
                            << 1 << -1;
    QTest::newRow("trees") << "horizontalLayout_2" << QStringList{"verticalLayout_2", "verticalLayout_3"} << 6
                           << -1;
    QTest::newRow("local tree") << "verticalLayout_2" << QStringList{"label", "treeViewLocal"} << 6 << -1;
    QTest::newRow("remote tree") << "verticalLayout_3" << QStringList{"label_2", "treeViewRemote"} << 6 << -1;
}

void tst_CurrentApplicationForm::layoutTree()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    QFETCH(int, spacing);
    QFETCH(int, margin);

    CurrentApplication page;
    // qPrintable's pointer is only valid during the full expression, which is long enough for
    // child to use it.
    checkFormLayout(child<QLayout>(&page, qPrintable(layout)), items, spacing, margin);
}

void tst_CurrentApplicationForm::spinBoxes_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");

    // The text shows the value before any load. For the connection box, 4000 is the maximum and
    // lies on the step grid: 7.5 + 3194 × 1.25 = 4000.
    QTest::newRow("connectionIntevalDoubleSpinBox") << 2 << 7.5 << 4000.0 << 1.25 << "4000.00 ms";
    // For the advertising box, 1280 lies on the grid too: 20 + 2016 × 0.625 = 1280, with three
    // decimals.
    QTest::newRow("advertisingIntervalDoubleSpinBox") << 3 << 20.0 << 102400.0 << 0.625 << "1280.000 ms";
}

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
    QCOMPARE(spinBox->singleStep(), step);
    // Both boxes share the same suffix, so it is checked here rather than in a column. The suffix
    // starts with a space, so the text column contains " ms".
    QCOMPARE(spinBox->suffix(), QStringLiteral(" ms"));
    // text() shows the value formatted with the box's decimals and its suffix, so one comparison
    // checks all three.
    QCOMPARE(spinBox->text(), text);
}

void tst_CurrentApplicationForm::otherSettings()
{
    CurrentApplication page;
    QCOMPARE(page.objectName(), QStringLiteral("currentApplicationWidget"));
    // The size is the page's initial size in pixels, 848 by 615, checked without the page ever
    // being shown.
    QCOMPARE(page.size(), QSize(848, 615));

    auto *connection = child<QLineEdit>(&page, "partTimeConnection");
    // Only partTimeConnection is checked here as disabled and read-only. The other two share
    // fields are checked only for their size policy.
    QVERIFY(!connection->isEnabled());
    QVERIFY(connection->isReadOnly());
    for (const char *name : {"label_8", "label_6", "label_4", "partTimeAdvertising", "partTimeConnection",
                             "partTimeSleeping"})
        QCOMPARE(child<QWidget>(&page, name)->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(child<QWidget>(&page, "groupBox")->sizePolicy(),
             QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    QVERIFY(child<QLabel>(&page, "batteryLifeTimeYearsLabel")->autoFillBackground());

    auto *slider = child<QSlider>(&page, "timedistributionDoubleSlider");
    QCOMPARE(slider->minimumSize(), QSize(25, 15));
    QCOMPARE(slider->baseSize(), QSize(25, 25));
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    // The slider runs from its minimum up to 10000. The handleMovementMode property is read back
    // through QVariant as an int.
    QCOMPARE(slider->maximum(), 10000);
    QCOMPARE(slider->property("handleMovementMode").toInt(), 1);

    // The page hides the warning at once.
    auto *warning = child<QLabel>(&page, "notEnoughConnectionIntervalsLabel");
    // isHidden rather than !isVisible is used because the page is never shown, so isVisible would
    // be false even if the label had never been hidden.
    QVERIFY(warning->isHidden());
    checkWarningPalette(warning->palette());

    // The trees: the period column edits with the delegate on any trigger.
    for (const char *name : {"treeViewLocal", "treeViewRemote"}) {
        auto *view = child<QTreeView>(&page, name);
        QVERIFY(!view->itemsExpandable());
        QVERIFY(view->alternatingRowColors());
        // Column 2 has a fixed width of 100, and column 3 takes up any remaining width.
        QCOMPARE(view->header()->sectionSize(2), 100);
        QCOMPARE(view->header()->sectionResizeMode(3), QHeaderView::Stretch);
        // inherits compares the class name through the meta-object, so the delegate's type does
        // not need to be known here.
        QVERIFY(view->itemDelegateForColumn(2)->inherits("SpinBoxDelegate"));
        QCOMPARE(view->editTriggers(), QAbstractItemView::AllEditTriggers);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Attribute"));
    }

    // Before the first load: empty fields, "TextLabel" values.
    for (const char *name : {"partTimeAdvertising", "partTimeConnection", "partTimeSleeping",
                             "masters32kHzClockAccuracyPpmLineEdit", "batteryChargeLineEdit",
                             "applicationLatencyLineEdit"})
        QCOMPARE(child<QLineEdit>(&page, name)->text(), QString());
    // allResultLabels builds the expected list with "TextLabel" in every result field, in the same
    // order resultTexts reads them.
    QCOMPARE(resultTexts(&page), allResultLabels(QStringLiteral("TextLabel")));
    // Only digits, up to the largest int, go into the three integer fields.
    for (const char *name : {"batteryChargeLineEdit", "masters32kHzClockAccuracyPpmLineEdit",
                             "applicationLatencyLineEdit"}) {
        auto *edit = child<QLineEdit>(&page, name);
        // setText bypasses the validator, so hasAcceptableInput gives the validator's verdict on
        // the text. 2147483647 is the largest int, so it is accepted.
        edit->setText(QStringLiteral("2147483647"));
        QVERIFY(edit->hasAcceptableInput());
        // A minus sign is not a digit, so -1 fails. The field keeps that text until the page is
        // destroyed at the end of the function.
        edit->setText(QStringLiteral("-1"));
        QVERIFY(!edit->hasAcceptableInput());
    }
}

// The class is declared in this .cpp file with Q_OBJECT, so the moc output has to be included
// after QTEST_MAIN.
QTEST_MAIN(tst_CurrentApplicationForm)
#include "tst_currentapplicationform.moc"
