// The GAP page laid out at every width from its form's initial 899 pixels
// to a full screen: the rows of each mode tab line up, and nothing of the
// page, the "Setup" tool box's pages included, is cut.
#include "devicesetuptestsupport.h"
#include "layoutcheck.h"
#include "modetabrows.h"

#include <QtTest>

using namespace settingstest;

class TestDeviceSetupLayout : public QObject
{
    Q_OBJECT

private slots:
    void laysOutWhole_data();
    void laysOutWhole();
};

void TestDeviceSetupLayout::laysOutWhole_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const int width : {899, 1050, 1200, 1492, 1920})
        QTest::addRow("%d x 747", width) << width << 747;
    QTest::newRow("1050 x 1000") << 1050 << 1000;
}

void TestDeviceSetupLayout::laysOutWhole()
{
    QFETCH(int, width);
    QFETCH(int, height);
    GapPage gap;
    gap.page->resize(width, height);
    gap.page->show();
    QVERIFY(QTest::qWaitForWindowExposed(gap.page.get()));
    // The page may need more than the smallest widths: it is never made
    // narrower than that.
    QTRY_COMPARE(gap.page->width(), qMax(width, gap.page->minimumSizeHint().width()));

    QStringList faults = misalignedModeTabRows(gap.page.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    faults = layoutFaultsOfEveryTab(gap.page.get());
    QVERIFY2(faults.isEmpty(), faultReport(faults));
}

QTEST_MAIN(TestDeviceSetupLayout)
#include "tst_devicesetuplayout.moc"
