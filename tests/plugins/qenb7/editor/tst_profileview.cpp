// The profile tree view: the automatic column layout and its end, rows
// expanded after a reset, pipe numbers in the branch area, and where
// service templates may be dropped.
#include "profiletreetestsupport.h"

#include "attributeservermodel.h"
#include "profileview.h"

#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

using namespace profiletree;

namespace {

// Records the drops the view hands to its model.
class DropRecordingModel : public AttributeServerModel
{
public:
    DropRecordingModel()
        : AttributeServerModel(rootAdapter(), false)
    {
    }

    bool dropOnRoot(const QMimeData *data, int column) override
    {
        drops << qMakePair(QString::fromLatin1(data->data("X-KV/X-Service")), column);
        return AttributeServerModel::dropOnRoot(data, column);
    }

    QList<QPair<QString, int>> drops;
};

class BranchPainter : public ProfileView
{
public:
    QImage branches(const QModelIndex &index, const QSize &size) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawBranches(&painter, QRect(QPoint(0, 0), size), index);
        return image;
    }
};

QList<int> sectionSizes(const ProfileView &view)
{
    QList<int> sizes;
    for (int section = 0; section < 4; ++section)
        sizes << view.header()->sectionSize(section);
    return sizes;
}

// The view over the model as the configuration page places it, shown.
bool showAsOnThePage(ProfileView *view, QAbstractItemModel *model, int width = 800)
{
    view->setModel(model);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->resize(width, 400);
    view->show();
    return QTest::qWaitForWindowExposed(view);
}

QPoint pointInColumn(const ProfileView &view, int column)
{
    const int x = view.header()->sectionViewportPosition(column) + view.header()->sectionSize(column) / 2;
    return QPoint(x, 5);
}

} // namespace

class tst_ProfileView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void autoLayout_data();
    void autoLayout();
    void userResizeEndsAutoLayout();
    void pipeColumnsShowWholeNames();
    void rowsExpandedAfterReset();
    void pipeNumbersInBranchArea();
    void dragMove_data();
    void dragMove();
    void dropGoesToTheRoot();

private:
    std::unique_ptr<FactoryScope> m_scope;
};

void tst_ProfileView::init()
{
    m_scope = std::make_unique<FactoryScope>();
}

void tst_ProfileView::cleanup()
{
    m_scope.reset();
}

void tst_ProfileView::autoLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("800") << 800;
    QTest::newRow("odd rest") << 603;
    QTest::newRow("1200") << 1200;
}

// Sections 0 and 2 keep their widths, 1 and 3 share the rest of the view's
// width; the sections stay interactive.
void tst_ProfileView::autoLayout()
{
    QFETCH(int, width);
    AttributeServerModel model(rootAdapter(), false);
    ProfileView view;
    QVERIFY(showAsOnThePage(&view, &model, width));
    const int pipe = view.pipeSectionWidth();
    const int air = view.airSectionWidth();
    QVERIFY(pipe >= ProfileView::pipeColumnWidth);
    QVERIFY(air >= ProfileView::airColumnWidth);
    const int rest = (width - pipe - air) / 2;
    QCOMPARE(sectionSizes(view), (QList<int>{pipe, rest, air, rest}));
    for (int section = 0; section < 4; ++section)
        QCOMPARE(view.header()->sectionResizeMode(section), QHeaderView::Interactive);
    QVERIFY(view.alternatingRowColors());
    QVERIFY(!view.header()->sectionsMovable());
}

void tst_ProfileView::userResizeEndsAutoLayout()
{
    AttributeServerModel model(rootAdapter(), false);
    ProfileView view;
    QVERIFY(showAsOnThePage(&view, &model));
    view.resize(1000, 300);
    const int pipe = view.pipeSectionWidth();
    const int rest = (1000 - pipe - view.airSectionWidth()) / 2;
    QCOMPARE(sectionSizes(view), (QList<int>{pipe, rest, view.airSectionWidth(), rest}));

    // A section dragged by the user: from now on the sizes stay (the last
    // section stretches over what is left).
    view.header()->resizeSection(2, 90);
    const QList<int> userSizes = sectionSizes(view).mid(0, 3);
    QCOMPARE(userSizes, (QList<int>{pipe, rest, 90}));
    view.resize(700, 300);
    QCOMPARE(sectionSizes(view).mid(0, 3), userSizes);
    view.resize(900, 300);
    QCOMPARE(sectionSizes(view).mid(0, 3), userSizes);
}

// The pipe and air columns are wide enough for the longest type name and
// direction text: the model elides none of them, and each line fits its
// section.
void tst_ProfileView::pipeColumnsShowWholeNames()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    // Transmit, Transmit Ack, Receive, Recive Ack Auto, Broadcast and Set.
    addLocalCharacteristic(service, "C", 6);
    AttributeServerModel model(rootAdapter(), false);
    model.numberPipes();
    ProfileView view;
    // As the configuration page tells the model the widths it gives.
    connect(view.header(), &QHeaderView::sectionResized, &model,
            [&model](int section, int, int size) { model.setColumnWidth(section, size); });
    QVERIFY(showAsOnThePage(&view, &model));
    const QModelIndex characteristic = model.index(0, 0, model.index(0, 0));
    QVERIFY(model.data(characteristic).toString().contains("Recive Ack Auto"));
    const QFontMetrics metrics(view.font());
    for (int column : {0, 2}) {
        const QModelIndex cell = characteristic.siblingAtColumn(column);
        const QString shown = model.data(cell).toString();
        QCOMPARE(shown, model.data(cell, Qt::ToolTipRole).toString());
        for (const QString &line : shown.split(QChar(QChar::LineSeparator)))
            QVERIFY2(metrics.horizontalAdvance(line) < view.header()->sectionSize(column), qPrintable(line));
    }
}

void tst_ProfileView::rowsExpandedAfterReset()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = addLocalCharacteristic(service, "C", 1);
    instance->characteristic()->setUserDescription("Text");
    AttributeServerModel model(rootAdapter(), false);
    ProfileView view;
    view.setModel(&model);
    connect(&model, &QAbstractItemModel::modelReset, &view, &ProfileView::modelReset);
    AttributeServer::instance()->notifyDataChanged();
    const QModelIndex serviceIndex = model.index(0, 0);
    const QModelIndex characteristicIndex = model.index(0, 0, serviceIndex);
    QVERIFY(view.isExpanded(serviceIndex));
    QVERIFY(view.isExpanded(characteristicIndex));
    QCOMPARE(model.rowCount(characteristicIndex), 1);
}

// The branch area shows a row's pipe numbers, one line per pipe, and
// nothing for a row without pipes.
void tst_ProfileView::pipeNumbersInBranchArea()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    addLocalCharacteristic(service, "C", 2);
    AttributeServerModel model(rootAdapter(), false);
    model.numberPipes();
    BranchPainter view;
    view.setModel(&model);
    const QSize size(60, 40);
    const QModelIndex characteristic = model.index(0, 0, model.index(0, 0));

    QImage expected(size, QImage::Format_ARGB32);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setFont(view.font());
        painter.setPen(view.palette().color(QPalette::Text));
        painter.drawText(QRectF(0, 0, size.width(), size.height()), "(1) \u2028(2) ", QTextOption());
    }
    QImage blank(size, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QVERIFY(expected != blank);
    const QImage drawn = view.branches(characteristic, size);
    QCOMPARE(drawn, expected);
    QCOMPARE(view.branches(model.index(0, 0), size), blank);
}

void tst_ProfileView::dragMove_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accepted");
    for (int column = 0; column < 4; ++column) {
        QTest::addRow("service over %d", column) << "X-KV/X-Service" << column << (column == 1 || column == 3);
        QTest::addRow("characteristic over %d", column) << "X-KV/X-Characteristics" << column << false;
    }
}

// Over any row or none: a service template only over "Local" and
// "Remote"; a characteristic template enters the view but lands nowhere.
void tst_ProfileView::dragMove()
{
    QFETCH(QString, format);
    QFETCH(int, column);
    QFETCH(bool, accepted);

    ServiceInstance *service = addService("Sensor", "1810", true);
    addLocalCharacteristic(service, "C", 1);
    AttributeServerModel model(rootAdapter(), false);
    ProfileView view;
    QVERIFY(showAsOnThePage(&view, &model));

    QMimeData data;
    data.setData(format, liveServicePayload());
    QDragEnterEvent enter(pointInColumn(view, column), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QList<bool> moves;
    for (const QPoint &point : {pointInColumn(view, column), pointInColumn(view, column) + QPoint(0, 200)}) {
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        moves << move.isAccepted();
    }
    // The application's drag target goes with the drag.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.viewport(), &leave);
    QCOMPARE(moves, (QList<bool>{accepted, accepted}));
}

void tst_ProfileView::dropGoesToTheRoot()
{
    addService("Sensor", "1810", true);
    DropRecordingModel model;
    ProfileView view;
    QVERIFY(showAsOnThePage(&view, &model));

    QMimeData data;
    const QByteArray payload = liveServicePayload();
    data.setData("X-KV/X-Service", payload);
    for (int column : {3, 1}) {
        // The application hands a drop to the widget that took the drag.
        QDragEnterEvent enter(pointInColumn(view, column), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDropEvent drop(pointInColumn(view, column) + QPoint(0, 150), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
    }
    QCOMPARE(model.drops, (QList<QPair<QString, int>>{{payload, 3}, {payload, 1}}));
}

QTEST_MAIN(tst_ProfileView)
#include "tst_profileview.moc"
