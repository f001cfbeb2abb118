// The column of radio buttons keyed by option ids.
#include "optionsselector.h"

#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A selector as the pattern editor builds it, plus one more option.
void addPatternOptions(OptionsSelector &selector)
{
    // Tests OptionsSelector, a column of radio buttons each keyed by an integer id, with one
    // button per id. setSelectedOption and clicks move the selection. optionChanged reports a
    // change, but neither the first selection, whether set or clicked, nor a choice of the id
    // already selected. That is what lets two selectors wired to each other settle after one
    // round. The helpers build the three-option selector used throughout, click a button's
    // indicator and list the ids a spy recorded.
    selector.addOption(QStringLiteral("Fast Pattern [50ms]"), 1);
    selector.addOption(QStringLiteral("Slow Pattern [1 sec]"), 0);
    // Ids need not follow the order added: 1 comes first, then 0, then 5, which
    // buttonsInTheOrderAdded relies on.
    selector.addOption(QStringLiteral("Other"), 5);
}

// Clicks the round indicator at the button's left edge.
void clickIndicator(QRadioButton *button)
{
    // The click lands 6 pixels from the left at half the button's height, for example (6, 10) on a
    // button 20 high. The selector must be shown for the click to reach it.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

QList<int> reportedIds(const QSignalSpy &spy)
{
    QList<int> ids;
    // The first argument of each recorded emission is the id.
    for (const QList<QVariant> &arguments : spy)
        ids << arguments.at(0).toInt();
    return ids;
}

} // namespace

class tst_OptionsSelector : public QObject
{
    Q_OBJECT

private slots:
    void selectionChanges_data();
    void selectionChanges();
    void buttonsInTheOrderAdded();
    void existingIdKeepsItsButton();
    void linkedSelectorsSettle();
    void sizeHint();
};

void tst_OptionsSelector::selectionChanges_data()
{
    // steps: "select <id>" calls setSelectedOption, "click <id>" clicks the
    // option's button.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<int>("selected");

    // -1 means that no option is selected.
    QTest::newRow("nothing selected") << QStringList() << QList<int>() << -1;
    QTest::newRow("first selection not reported") << QStringList{"select 1"} << QList<int>() << 1;
    QTest::newRow("first click not reported") << QStringList{"click 0"} << QList<int>() << 0;
    QTest::newRow("next change reported") << QStringList{"select 1", "select 0"} << QList<int>{0} << 0;
    QTest::newRow("back and forth") << QStringList{"select 1", "select 0", "select 1"} << QList<int>{0, 1} << 1;
    QTest::newRow("click reported") << QStringList{"select 1", "click 5"} << QList<int>{5} << 5;
    // An id with no button changes nothing and reports nothing; a selector given only an unknown
    // id stays at -1.
    QTest::newRow("unknown id ignored") << QStringList{"select 1", "select 7", "select 0"} << QList<int>{0} << 0;
    QTest::newRow("unknown id first") << QStringList{"select 7"} << QList<int>() << -1;
    QTest::newRow("same id again") << QStringList{"select 1", "select 0", "select 0"} << QList<int>{0} << 0;
    // Clicking the radio button that is already checked keeps it checked and reports nothing.
    QTest::newRow("click on the checked one") << QStringList{"select 1", "click 1"} << QList<int>() << 1;
}

void tst_OptionsSelector::selectionChanges()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, reported);
    QFETCH(int, selected);

    OptionsSelector selector;
    addPatternOptions(selector);
    selector.show();
    QSignalSpy changed(&selector, &OptionsSelector::optionChanged);
    for (const QString &step : steps) {
        // The id is the text after the first blank, so "click 5" gives 5.
        const int id = step.section(QLatin1Char(' '), 1).toInt();
        // "select" calls setSelectedOption; "click" looks up the id's button in options() and
        // clicks it.
        if (step.startsWith(QLatin1String("select")))
            selector.setSelectedOption(id);
        else
            clickIndicator(selector.options().value(id));
    }
    QCOMPARE(reportedIds(changed), reported);
    QCOMPARE(selector.selectedOption(), selected);
}

void tst_OptionsSelector::buttonsInTheOrderAdded()
{
    OptionsSelector empty;
    QCOMPARE(empty.selectedOption(), -1);
    QVERIFY(empty.options().isEmpty());

    OptionsSelector selector;
    addPatternOptions(selector);
    const QMap<int, QRadioButton *> options = selector.options();
    QCOMPARE(options.keys(), QList<int>({0, 1, 5}));
    // The layout keeps the order of the addOption calls, while options() is a QMap and so lists
    // its ids in ascending order.
    QCOMPARE(selector.layout()->itemAt(0)->widget(), options.value(1));
    QCOMPARE(selector.layout()->itemAt(1)->widget(), options.value(0));
    QCOMPARE(selector.layout()->itemAt(2)->widget(), options.value(5));
    QCOMPARE(options.value(1)->text(), QStringLiteral("Fast Pattern [50ms]"));
    QCOMPARE(options.value(1)->parent(), &selector);

    // The lowest checked id, whatever the button's place.
    options.value(5)->setChecked(true);
    QCOMPARE(selector.selectedOption(), 5);
}

void tst_OptionsSelector::existingIdKeepsItsButton()
{
    OptionsSelector selector;
    selector.addOption(QStringLiteral("Upload to RAM"), 0);
    QRadioButton *button = selector.options().value(0);
    // Adding an id that is already present changes nothing: no second button is made, and the
    // first text stays.
    selector.addOption(QStringLiteral("Upload to OTP"), 0);
    QCOMPARE(selector.options().size(), 1);
    QCOMPARE(selector.options().value(0), button);
    QCOMPARE(button->text(), QStringLiteral("Upload to RAM"));
    QCOMPARE(selector.findChildren<QRadioButton *>().size(), 1);
}

void tst_OptionsSelector::linkedSelectorsSettle()
{
    // The wizard links its copy to the original both ways.
    OptionsSelector original;
    OptionsSelector copy;
    addPatternOptions(original);
    addPatternOptions(copy);
    original.setSelectedOption(1);
    copy.setSelectedOption(1);
    // Each selector's change sets the other. The single report on each side shows that the echo
    // stops, because setting the id already selected is not reported.
    connect(&original, &OptionsSelector::optionChanged, &copy, &OptionsSelector::setSelectedOption);
    connect(&copy, &OptionsSelector::optionChanged, &original, &OptionsSelector::setSelectedOption);
    QSignalSpy originalChanged(&original, &OptionsSelector::optionChanged);
    QSignalSpy copyChanged(&copy, &OptionsSelector::optionChanged);

    // copy reports 0, and original takes 0 and reports it. copy is then set to 0 again and stays
    // silent.
    copy.setSelectedOption(0);
    QCOMPARE(original.selectedOption(), 0);
    QCOMPARE(reportedIds(originalChanged), QList<int>{0});
    QCOMPARE(reportedIds(copyChanged), QList<int>{0});
}

void tst_OptionsSelector::sizeHint()
{
    OptionsSelector selector;
    // With no buttons the hint is (0, 0).
    QCOMPARE(selector.sizeHint(), QSize(0, 0));
    addPatternOptions(selector);
    int width = 0;
    int height = 0;
    // The expected hint stacks the buttons, taking the widest width and the sum of the heights,
    // with nothing added for spacing or margins.
    for (QRadioButton *button : selector.options()) {
        width = qMax(width, button->sizeHint().width());
        height += button->sizeHint().height();
    }
    QCOMPARE(selector.sizeHint(), QSize(width, height));
}

QTEST_MAIN(tst_OptionsSelector)
#include "tst_optionsselector.moc"
