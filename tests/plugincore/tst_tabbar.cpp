// The tab bar's own geometry, hit-testing, clicks and drawing order, and the
// tab widget that carries it.
#include "tabbar.h"
#include "tabwidget.h"

#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A TabBar with one tab per given width, each 30 high and titled "Tab 0", "Tab 1" and so on, so
// the tests can check the bar's layout against known sizes.
class FixedTabBar : public TabBar
{
public:
    explicit FixedTabBar(const QList<int> &widths, QWidget *parent = nullptr)
        : TabBar(parent)
        , widths(widths)
    {
        for (int i = 0; i < widths.size(); ++i)
            addTab(QStringLiteral("Tab %1").arg(i));
    }

protected:
    // Indexes outside the list get an invalid QSize rather than reading past the end of widths.
    QSize tabSizeHint(int index) const override
    {
        return index >= 0 && index < widths.size() ? QSize(widths.at(index), 30) : QSize();
    }

private:
    QList<int> widths;
};

// Records where tabs are drawn, and optionally selects tabs on release.
class RecordingStyle : public QProxyStyle
{
public:
    explicit RecordingStyle(bool selectOnRelease = false)
        : QProxyStyle(QStringLiteral("Fusion"))
        , selectOnRelease(selectOnRelease)
    {
    }

    // Records the left edge of each tab the bar paints, in paint order, then paints it as Fusion
    // does.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_TabBarTab)
            drawnTabs << option->rect.x();
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // SH_TabBar_SelectMouseType names the mouse event that selects a tab; with selectOnRelease
    // true only a release selects.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_TabBar_SelectMouseType)
            return selectOnRelease ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Mutable because drawControl is const; tests clear it before the paint they check.
    mutable QList<int> drawnTabs;
    const bool selectOnRelease;
};

class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    // Accepting the press means presses counts only the presses the tab bar passed up to this
    // parent.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

} // namespace

class tst_TabBar : public QObject
{
    Q_OBJECT

private slots:
    void tabRects_data();
    void tabRects();
    void tabAtUsesOwnGeometry();
    void sizeHintFollowsParent();
    void minimumSizeHoldsEveryTab_data();
    void minimumSizeHoldsEveryTab();
    void tabWidgetKeepsItsTabsWhole();
    void leftClickSelectsTab();
    void releaseSelectsOnlyThePressedTab();
    void otherButtonsGoToParent();
    void drawingOrder_data();
    void drawingOrder();
    void tabWidgetUsesTabBar();
};

void tst_TabBar::tabRects_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("xs");
    // Each tab follows the one before, except the last, which starts half the previous tab's width
    // later: 80 + 60 = 140, plus 60 / 2 = 170.
    QTest::newRow("three tabs") << QList<int>{80, 60, 100} << QList<int>{0, 80, 170};
    QTest::newRow("single tab") << QList<int>{80} << QList<int>{0};
    // Half of 61 rounds down to 30: 80 + 61 = 141, plus 30 gives 171.
    QTest::newRow("odd half width") << QList<int>{80, 61, 10} << QList<int>{0, 80, 171};
    // Tab 2 ends at 140 + 100 = 240; the last tab starts 100 / 2 later, at 290.
    QTest::newRow("four tabs") << QList<int>{80, 60, 100, 50} << QList<int>{0, 80, 140, 290};
}

void tst_TabBar::tabRects()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, xs);

    FixedTabBar bar(widths);
    // Every tab starts at y 0 and is as tall as its hint, 30.
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(bar.tabRect(i), QRect(xs.at(i), 0, widths.at(i), 30));
}

void tst_TabBar::tabAtUsesOwnGeometry()
{
    FixedTabBar bar({80, 60, 100, 50});
    QCOMPARE(bar.tabAt(QPoint(0, 0)), 0);
    QCOMPARE(bar.tabAt(QPoint(79, 29)), 0);
    QCOMPARE(bar.tabAt(QPoint(80, 10)), 1);
    QCOMPARE(bar.tabAt(QPoint(239, 10)), 2);
    QCOMPARE(bar.tabAt(QPoint(260, 10)), -1); // the gap before the last tab
    QCOMPARE(bar.tabAt(QPoint(290, 10)), 3);
    // y 30 is one past the bottom of the 30-high tabs, so it hits none.
    QCOMPARE(bar.tabAt(QPoint(10, 30)), -1);
    // Selecting tab 2 must not change which tab a point hits: x 100 still lies in tab 1, which
    // covers 80 to 139.
    bar.setCurrentIndex(2);
    QCOMPARE(bar.tabAt(QPoint(150, 10)), 2);
    QCOMPARE(bar.tabAt(QPoint(100, 10)), 1);
}

void tst_TabBar::sizeHintFollowsParent()
{
    QWidget parent;
    parent.resize(500, 200);
    FixedTabBar bar({80, 60}, &parent);
    // The expected width is the parent's, 500, not the sum of the tab widths; the height is the
    // tabs' 30.
    QCOMPARE(bar.sizeHint(), QSize(500, 30));
}

void tst_TabBar::minimumSizeHoldsEveryTab_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("width");
    // The last tab stands apart by half the tab before it.
    QTest::newRow("three tabs") << QList<int>{80, 60, 100} << 270;
    QTest::newRow("single tab") << QList<int>{80} << 80;
    QTest::newRow("no tab") << QList<int>{} << 0;
}

void tst_TabBar::minimumSizeHoldsEveryTab()
{
    QFETCH(QList<int>, widths);
    QWidget parent;
    // The parent is narrower than the tabs, so the minimum width must not follow the parent.
    parent.resize(100, 200);
    FixedTabBar bar(widths, &parent);
    QTEST(bar.minimumSizeHint().width(), "width");
    // With no tab there is no height either.
    QCOMPARE(bar.minimumSizeHint().height(), widths.isEmpty() ? 0 : 30);
}

void tst_TabBar::tabWidgetKeepsItsTabsWhole()
{
    // A tab widget in a window narrower than its tabs: the window's layout
    // gives it room for all of them, the last one included.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new TabWidget;
    layout->addWidget(tabs);
    for (const char *title : {"GATT Services", "GAP Settings", "Security", "Hardware Settings",
                              "Current Consumption"})
        tabs->addTab(new QWidget, QString::fromLatin1(title));
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *bar = tabs->findChild<TabBar *>();
    const QRect last = bar->tabRect(bar->count() - 1);
    // On failure, the message gives the bar's width and the last tab's right edge.
    QVERIFY2(bar->width() > last.right(), qPrintable(QStringLiteral("%1 of %2").arg(bar->width()).arg(last.right())));
    QVERIFY(window.minimumSizeHint().width() > last.right());
}

void tst_TabBar::leftClickSelectsTab()
{
    RecordingStyle style;
    QWidget parent;
    parent.resize(400, 40);
    FixedTabBar bar({80, 60, 100, 50}, &parent);
    bar.setStyle(&style);
    // A width of 400 covers every tab, the last ending at 340, so each click lands inside the bar.
    bar.setGeometry(0, 0, 400, 30);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(300, 10));
    QCOMPARE(bar.currentIndex(), 3);
    // x 260 lies in the gap between 240 and 290; no tab is hit, so the current one stays.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(260, 10));
    QCOMPARE(bar.currentIndex(), 3);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(100, 10));
    QCOMPARE(bar.currentIndex(), 1);
}

void tst_TabBar::releaseSelectsOnlyThePressedTab()
{
    RecordingStyle style(true);
    QWidget parent;
    parent.resize(400, 40);
    FixedTabBar bar({80, 60, 100, 50}, &parent);
    bar.setStyle(&style);
    bar.setGeometry(0, 0, 400, 30);
    bar.setCurrentIndex(3);

    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 10));
    // With selection on release, the press alone changes nothing.
    QCOMPARE(bar.currentIndex(), 3);
    // The release falls on tab 0, not on the pressed tab 1, so no tab is selected.
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(bar.currentIndex(), 3);

    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(110, 10));
    QCOMPARE(bar.currentIndex(), 1);
}

void tst_TabBar::otherButtonsGoToParent()
{
    PressRecorder parent;
    parent.resize(400, 40);
    FixedTabBar bar({80, 60, 100}, &parent);
    bar.setGeometry(0, 0, 400, 30);
    bar.setCurrentIndex(0);

    // A right press selects nothing in the bar; it reaches the parent, which counts it.
    QTest::mousePress(&bar, Qt::RightButton, {}, QPoint(100, 10));
    QCOMPARE(bar.currentIndex(), 0);
    QCOMPARE(parent.presses, 1);
    QTest::mouseRelease(&bar, Qt::RightButton, {}, QPoint(100, 10));
    QCOMPARE(bar.currentIndex(), 0);
}

void tst_TabBar::drawingOrder_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("drawnXs");
    // Tabs at x 0, 80, 140 and 290; the selected tab is drawn last.
    QTest::newRow("first current") << 0 << QList<int>{80, 140, 290, 0};
    QTest::newRow("second current") << 1 << QList<int>{0, 140, 290, 80};
    // With tab 2 current, the expected order is the same as the first row's, with tab 0 drawn
    // last.
    QTest::newRow("second-to-last current: first on top") << 2 << QList<int>{80, 140, 290, 0};
    QTest::newRow("last current") << 3 << QList<int>{0, 80, 140, 290};
}

void tst_TabBar::drawingOrder()
{
    QFETCH(int, current);
    QFETCH(QList<int>, drawnXs);

    RecordingStyle style;
    QWidget parent;
    parent.resize(400, 40);
    FixedTabBar bar({80, 60, 100, 50}, &parent);
    bar.setStyle(&style);
    bar.setGeometry(0, 0, 400, 30);
    bar.setCurrentIndex(current);

    // Clearing here leaves only the tabs painted by the render below in the list.
    style.drawnTabs.clear();
    QPixmap pixmap(400, 30);
    // DrawChildren alone paints without the window background; each tab painted adds its x to
    // drawnTabs.
    bar.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(style.drawnTabs, drawnXs);
}

void tst_TabBar::tabWidgetUsesTabBar()
{
    TabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("One"));
    tabs.addTab(new QWidget, QStringLiteral("Two"));
    // The tab widget's bar is found as a TabBar child.
    auto *bar = tabs.findChild<TabBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->count(), 2);
    // A TabBar made on its own does not stretch its tabs to fill the bar.
    QVERIFY(!TabBar().expanding());
}

QTEST_MAIN(tst_TabBar)
#include "tst_tabbar.moc"
