// The status lamp: where it draws its circle, which colour each status gets,
// and when a new status becomes visible.
#include "statuswidget.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QImage render(StatusWidget &lamp)
{
    QImage image(lamp.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    lamp.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect paintedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestStatusWidget : public QObject
{
    Q_OBJECT

private slots:
    void constructors();
    void geometry_data();
    void geometry();
    void colours_data();
    void colours();
    void propertyWaitsForRepaint();
    void setStatusRepaintsAtOnce();
};

void TestStatusWidget::constructors()
{
    StatusWidget plain;
    QCOMPARE(plain.status(), StatusWidget::NOT_OK);
    QCOMPARE(plain.statusText(), QString());
    QCOMPARE(plain.sizeHint(), QSize(10, 10));
    QVERIFY(plain.testAttribute(Qt::WA_StaticContents));
    QCOMPARE(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(plain.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    StatusWidget withStatus(StatusWidget::OK, QStringLiteral("fine"));
    QCOMPARE(withStatus.status(), StatusWidget::OK);
    QCOMPARE(withStatus.toolTip(), QStringLiteral("fine"));

    StatusWidget withText(QStringLiteral("not yet"));
    QCOMPARE(withText.status(), StatusWidget::NOT_OK);
    QCOMPARE(withText.property("statusText").toString(), QStringLiteral("not yet"));

    withText.setProperty("statusText", QStringLiteral("changed"));
    QCOMPARE(withText.toolTip(), QStringLiteral("changed"));
    QVERIFY(withText.setProperty("status", QVariant::fromValue(StatusWidget::UNKNOWN)));
    QCOMPARE(withText.status(), StatusWidget::UNKNOWN);
}

void TestStatusWidget::geometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("circle");
    // Without antialiasing spill the circle's bounding square of 8 pixels
    // starts one pixel in; the pen adds at most one pixel around it.
    QTest::newRow("10x10") << QSize(10, 10) << QRect(1, 1, 8, 8);
    QTest::newRow("30x10 centred") << QSize(30, 10) << QRect(11, 1, 8, 8);
    QTest::newRow("10x30 centred") << QSize(10, 30) << QRect(1, 11, 8, 8);
}

void TestStatusWidget::geometry()
{
    QFETCH(QSize, size);
    QFETCH(QRect, circle);
    // A lamp inside a page, as the form places it: no window background.
    QWidget host;
    auto *lamp = new StatusWidget(StatusWidget::OK, QString(), &host);
    lamp->resize(size);
    const QRect painted = paintedArea(render(*lamp));
    QVERIFY2(painted.adjusted(-1, -1, 1, 1).contains(circle) && circle.adjusted(-1, -1, 1, 1).contains(painted),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4").arg(painted.x()).arg(painted.y())
                            .arg(painted.width()).arg(painted.height())));
    // Centred: as much room on the left as on the right (within a pixel).
    QVERIFY(qAbs(painted.left() - (size.width() - 1 - painted.right())) <= 1);
    QVERIFY(qAbs(painted.top() - (size.height() - 1 - painted.bottom())) <= 1);
}

void TestStatusWidget::colours_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("NOT_OK") << int(StatusWidget::NOT_OK) << QColor(Qt::red);
    QTest::newRow("UNKNOWN") << int(StatusWidget::UNKNOWN) << QColor(Qt::yellow);
    QTest::newRow("OK") << int(StatusWidget::OK) << QColor(Qt::green);
    // No key: only the black outline, the inside stays as it was.
    QTest::newRow("outside the keys") << 7 << QColor(Qt::white);
}

void TestStatusWidget::colours()
{
    QFETCH(int, status);
    QFETCH(QColor, fill);
    QWidget host;
    auto *lamp = new StatusWidget(&host);
    lamp->resize(20, 20);
    lamp->setStatus(StatusWidget::Status(status), QStringLiteral("text"));
    const QImage image = render(*lamp);
    QCOMPARE(centre(image), fill);
    QVERIFY(!paintedArea(image).isEmpty());   // the outline is always drawn
    QCOMPARE(lamp->statusText(), QStringLiteral("text"));
}

void TestStatusWidget::propertyWaitsForRepaint()
{
    StatusWidget lamp;
    lamp.resize(20, 20);
    lamp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lamp));
    QCoreApplication::processEvents();
    QCOMPARE(centre(lamp.grab().toImage()), QColor(Qt::red));

    lamp.setProperty("status", QVariant::fromValue(StatusWidget::OK));
    // The static contents are not painted again until something asks for it.
    QCOMPARE(lamp.status(), StatusWidget::OK);
    lamp.repaint();
    QCOMPARE(centre(lamp.grab().toImage()), QColor(Qt::green));
}

void TestStatusWidget::setStatusRepaintsAtOnce()
{
    StatusWidget lamp;
    lamp.resize(20, 20);
    lamp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lamp));

    int paints = 0;
    struct Counter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &paints;
    lamp.installEventFilter(&counter);

    lamp.setProperty("status", QVariant::fromValue(StatusWidget::UNKNOWN));
    QCOMPARE(paints, 0);
    lamp.setStatus(StatusWidget::OK, QStringLiteral("done"));
    QCOMPARE(paints, 1);   // painted before setStatus returned
    QCOMPARE(lamp.toolTip(), QStringLiteral("done"));
}

QTEST_MAIN(TestStatusWidget)
#include "tst_statuswidget.moc"
