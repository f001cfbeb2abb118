// A widget's limits against what its content needs: the limits hold while
// the content fits them, the content wins when it needs more, also when it
// grows or shrinks later; in a scroll area a page is then never squeezed
// below its content but scrolled. A tab widget, which lays out its pages
// itself, is kept as large as its pages and tabs need; a tool box as wide as
// its widest page.
#include "contentsizekeeper.h"
#include "tabwidget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBox>

class tst_ContentSizeKeeper : public QObject
{
    Q_OBJECT

private slots:
    void limitsAgainstContent_data();
    void limitsAgainstContent();
    void followsTheContent();
    void tabWidgetFollowsItsPages();
    void toolBoxShowsItsPagesWhole();
};

namespace {

// A page whose layout holds one box of the given minimum size; the page
// keeps its width between 800 and 1200 pixels and its height at least 500
// unless the box needs more.
struct Page
{
    explicit Page(const QSize &contentSize)
    {
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        content->setMinimumSize(contentSize);
        layout->addWidget(content);
        new ContentSizeKeeper(page, QSize(800, 500), 1200);
    }

    QWidget *page = new QWidget;
    QWidget *content = new QWidget;
};

} // namespace

void tst_ContentSizeKeeper::limitsAgainstContent_data()
{
    QTest::addColumn<QSize>("contentSize");
    QTest::addColumn<QSize>("minimumSize");
    QTest::addColumn<int>("maximumWidth");
    QTest::newRow("content fits the limits") << QSize(500, 300) << QSize(800, 500) << 1200;
    QTest::newRow("content wider than the minimum") << QSize(900, 300) << QSize(900, 500) << 1200;
    QTest::newRow("content wider than the maximum") << QSize(1300, 300) << QSize(1300, 500) << 1300;
    QTest::newRow("content taller than the minimum") << QSize(500, 700) << QSize(800, 700) << 1200;
}

void tst_ContentSizeKeeper::limitsAgainstContent()
{
    QFETCH(QSize, contentSize);
    Page page(contentSize);
    QScopedPointer<QWidget> owner(page.page);
    QTEST(page.page->minimumSize(), "minimumSize");
    QTEST(page.page->maximumWidth(), "maximumWidth");
}

void tst_ContentSizeKeeper::followsTheContent()
{
    // As the main window holds its pages: a page that needs more than the
    // window shows is scrolled, not squeezed.
    QScrollArea area;
    area.setWidgetResizable(true);
    Page page(QSize(500, 300));
    area.setWidget(page.page);
    area.resize(600, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTRY_COMPARE(page.page->width(), 800);

    page.content->setMinimumSize(1500, 900);
    QTRY_COMPARE(page.page->minimumSize(), QSize(1500, 900));
    QCOMPARE(page.page->maximumWidth(), 1500);
    QTRY_COMPARE(page.page->size(), QSize(1500, 900));
    QVERIFY(area.horizontalScrollBar()->maximum() > 0);

    page.content->setMinimumSize(300, 300);
    QTRY_COMPARE(page.page->minimumSize(), QSize(800, 500));
    QCOMPARE(page.page->maximumWidth(), 1200);
    QTRY_COMPARE(page.page->width(), 800);
}

void tst_ContentSizeKeeper::tabWidgetFollowsItsPages()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *tabs = new TabWidget;
    layout->addWidget(tabs);
    auto *small = new QWidget;
    small->setMinimumSize(100, 100);
    tabs->addTab(small, QStringLiteral("Small"));
    tabs->setMinimumSize(300, 200);
    new ContentSizeKeeper(tabs, tabs->minimumSize(), QWIDGETSIZE_MAX);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(tabs->minimumSize(), QSize(300, 200));

    auto *large = new QWidget;
    large->setMinimumSize(700, 500);
    tabs->addTab(large, QStringLiteral("Large"));
    QTRY_VERIFY(tabs->minimumWidth() >= 700 && tabs->minimumHeight() >= 500);
    QTRY_VERIFY(tabs->width() >= 700 && tabs->height() >= 500);
}

void tst_ContentSizeKeeper::toolBoxShowsItsPagesWhole()
{
    // A tool box shows each page in a scroll area of its own, which would
    // scroll a wide page sideways in a narrow box.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *box = new QToolBox;
    layout->addWidget(box);
    auto *first = new QWidget;
    auto *firstLayout = new QHBoxLayout(first);
    auto *wide = new QWidget;
    wide->setMinimumWidth(400);
    firstLayout->addWidget(wide);
    box->addItem(first, QStringLiteral("First"));
    box->addItem(new QWidget, QStringLiteral("Second"));
    new ContentSizeKeeper(box, QSize(0, 200), QWIDGETSIZE_MAX);
    window.resize(100, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *area = qobject_cast<QScrollArea *>(first->parentWidget()->parentWidget());
    QVERIFY(area);
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    QVERIFY(box->width() > 400);
    QCOMPARE(box->minimumHeight(), 200);

    // The page's content grows: so does the box.
    wide->setMinimumWidth(700);
    QTRY_VERIFY(box->width() > 700);
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(tst_ContentSizeKeeper)
#include "tst_contentsizekeeper.moc"
