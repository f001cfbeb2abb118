// A page's width limits against what its layout needs: the limits hold
// while the content fits them, the content wins when it needs more, also
// when it grows or shrinks later; in a scroll area the page is then never
// squeezed below its content but scrolled.
#include "pagewidthkeeper.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class tst_PageWidthKeeper : public QObject
{
    Q_OBJECT

private slots:
    void limitsAgainstContent_data();
    void limitsAgainstContent();
    void followsTheContent();
};

namespace {

// A page whose layout holds one box of the given minimum width; the page
// keeps its width between 800 and 1200 pixels unless the box needs more.
struct Page
{
    explicit Page(int contentWidth)
    {
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        content->setMinimumWidth(contentWidth);
        layout->addWidget(content);
        new PageWidthKeeper(page, 800, 1200);
    }

    QWidget *page = new QWidget;
    QWidget *content = new QWidget;
};

} // namespace

void tst_PageWidthKeeper::limitsAgainstContent_data()
{
    QTest::addColumn<int>("contentWidth");
    QTest::addColumn<int>("minimumWidth");
    QTest::addColumn<int>("maximumWidth");
    QTest::newRow("content fits the limits") << 500 << 800 << 1200;
    QTest::newRow("content wider than the minimum") << 900 << 900 << 1200;
    QTest::newRow("content wider than the maximum") << 1300 << 1300 << 1300;
}

void tst_PageWidthKeeper::limitsAgainstContent()
{
    QFETCH(int, contentWidth);
    Page page(contentWidth);
    QScopedPointer<QWidget> owner(page.page);
    QTEST(page.page->minimumWidth(), "minimumWidth");
    QTEST(page.page->maximumWidth(), "maximumWidth");
}

void tst_PageWidthKeeper::followsTheContent()
{
    // As the main window holds its pages: a page that needs more than the
    // window shows is scrolled, not squeezed.
    QScrollArea area;
    area.setWidgetResizable(true);
    Page page(500);
    area.setWidget(page.page);
    area.resize(600, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTRY_COMPARE(page.page->width(), 800);

    page.content->setMinimumWidth(1500);
    QTRY_COMPARE(page.page->minimumWidth(), 1500);
    QCOMPARE(page.page->maximumWidth(), 1500);
    QTRY_COMPARE(page.page->width(), 1500);
    QVERIFY(area.horizontalScrollBar()->maximum() > 0);

    page.content->setMinimumWidth(300);
    QTRY_COMPARE(page.page->minimumWidth(), 800);
    QCOMPARE(page.page->maximumWidth(), 1200);
    QTRY_COMPARE(page.page->width(), 800);
}

QTEST_MAIN(tst_PageWidthKeeper)
#include "tst_pagewidthkeeper.moc"
