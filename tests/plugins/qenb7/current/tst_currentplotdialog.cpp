// The QenB7 current plot dialog on the fixture profile: nothing drawn on
// opening, the profile's trees showing only their "Attribute" column, the
// three sources of the combo box, a click on a pipe or characteristic row
// plotting its transaction (one plot per plotted sequence on one time
// scale), rows that plot nothing, and the window keys of "Plot from sim".
#include "currentplotdialog.h"
#include "currenttestsupport.h"

#include "plotdialogtestsupport.h"

#include <configurationcx.h>
#include <currentmodel.h>
#include <currentmodelfactory.h>
#include <parametertable.h>

#include <QAction>
#include <QLayout>
#include <QTreeView>

#include <qwt_scale_div.h>

#include <memory>

using namespace currenttest;
using namespace plotdialog;

namespace {

// The row of the tree with these rows from the top, e.g. {0, 1, 2}.
QModelIndex rowAt(QTreeView *view, const QList<int> &path)
{
    QModelIndex index;
    for (int row : path)
        index = view->model()->index(row, 0, index);
    return index;
}

// The pipe row of that type below the row, or the row itself for an empty
// type.
QModelIndex pipeRow(QTreeView *view, const QList<int> &path, const QString &type)
{
    const QModelIndex row = rowAt(view, path);
    if (type.isEmpty())
        return row;
    for (int i = 0; i < view->model()->rowCount(row); ++i) {
        const QModelIndex pipe = view->model()->index(i, 0, row);
        if (pipe.data().toString().endsWith(QStringLiteral(") ") + type))
            return pipe;
    }
    return QModelIndex();
}

// Clicks the row with the mouse, as a user does, in the shown dialog,
// scrolled into view first.
void click(QDialog &dialog, const char *tree, const QList<int> &path, const QString &type = QString())
{
    auto *view = child<QTreeView>(&dialog, tree);
    const QModelIndex index = pipeRow(view, path, type);
    QVERIFY(index.isValid());
    if (!dialog.isVisible()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    view->scrollTo(index);
    const QRect where = view->visualRect(index);
    QVERIFY(view->viewport()->rect().contains(where.center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, where.center());
}

// The plotted sequences of a fresh process of the kind with the payload:
// their descriptions and the end of the latest one.
QStringList expectedDescriptions(int kind, int payload, int *end)
{
    std::unique_ptr<CurrentModel> model(CurrentModelFactory::create(kind));
    model->setPayloadSize(payload);
    QStringList descriptions;
    for (const ModelSequence &sequence : model->sequences()) {
        if (sequence.plotted && !sequence.phases.isEmpty())
            descriptions << sequence.description;
    }
    double latest = 0;
    for (const PhaseSpanList &curve : model->plotSegments(1, true))
        latest = qMax(latest, curve.last().offset + curve.last().duration);
    *end = int(latest);
    return descriptions;
}

} // namespace

class tst_CurrentPlotDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingOnOpening();
    void sources_data();
    void sources();
    void rowClicks_data();
    void rowClicks();
    void rowsThatPlotNothing_data();
    void rowsThatPlotNothing();
    void windowKeys_data();
    void windowKeys();

private:
    std::unique_ptr<profiletree::FactoryScope> m_scope;
    Profile m_profile;
    ConfigurationCx m_parameters;
};

void tst_CurrentPlotDialog::init()
{
    m_scope.reset(new profiletree::FactoryScope);
    m_profile = buildProfile();
    ParameterTable::instance()->setConfiguration(&m_parameters);
    ParameterTable::instance()->setValue(56, 1.0);
}

void tst_CurrentPlotDialog::cleanup()
{
    delete ParameterTable::instance();
    m_scope.reset();
}

void tst_CurrentPlotDialog::nothingOnOpening()
{
    CurrentPlotDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Current Consumption Plot"));
    auto *items = child<QComboBox>(&dialog, "thingToPlotComboBox");
    QCOMPARE(items->currentIndex(), 0);
    QCOMPARE(items->itemText(3), QStringLiteral("Plot from sim"));
    QCOMPARE(child<QLabel>(&dialog, "plotType")->text(), QString());
    dialog.replot();
    QVERIFY(plots(dialog).isEmpty());

    // The trees list each side's services, expanded, "Attribute" only.
    const QList<QPair<const char *, QString>> trees{{"treeViewLocal", "Sensor service"},
                                                    {"treeViewRemote", "Peer service"}};
    for (const auto &tree : trees) {
        auto *view = child<QTreeView>(&dialog, tree.first);
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(rowAt(view, {0}).data().toString(), tree.second);
        QVERIFY(view->isExpanded(rowAt(view, {0, 0})));
        QCOMPARE(view->isColumnHidden(0), false);
        for (int column = 1; column <= 3; ++column)
            QVERIFY(view->isColumnHidden(column));
        QVERIFY(!view->itemsExpandable());
    }

    // Help on F1 does nothing.
    QAction *help = nullptr;
    for (QAction *action : dialog.actions())
        help = action->shortcut() == QKeySequence(QKeySequence::HelpContents) ? action : help;
    QVERIFY(help);
    help->trigger();
    QVERIFY(plots(dialog).isEmpty());
}

void tst_CurrentPlotDialog::sources_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("kind");  // -1: the simulated phases

    QTest::newRow("empty connection event") << 1 << int(ModelConnection);
    QTest::newRow("advertising event") << 2 << int(ModelAdvertising);
    QTest::newRow("from sim") << 3 << -1;
}

void tst_CurrentPlotDialog::sources()
{
    QFETCH(int, item);
    QFETCH(int, kind);

    auto phases = std::make_shared<Phases>(150);
    CurrentPlotDialog dialog;
    dialog.setTimeline(phases->list, phases);
    if (kind < 0)
        expectWindow(0, 120);
    choose(dialog, item);

    const QList<PlotWidget *> shown = plots(dialog);
    if (kind < 0) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(curvePoints(shown.first()), 121);
        return;
    }
    int end = 0;
    const QStringList descriptions = expectedDescriptions(kind, 0, &end);
    QCOMPARE(shown.size(), descriptions.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(description(shown.at(i)), descriptions.at(i));
        QCOMPARE(qwtPlot(shown.at(i))->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(end));
    }
}

void tst_CurrentPlotDialog::rowClicks_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("type");  // of the pipe row below; empty: the row itself
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("payload");

    QTest::newRow("local TX pipe") << "treeViewLocal" << QList<int>{0, 0} << "TX" << int(ModelTxLocalPipe) << 20;
    QTest::newRow("local SET pipe") << "treeViewLocal" << QList<int>{0, 2} << "SET" << int(ModelSetLocalPipe) << 4;
    QTest::newRow("remote RX_REQ pipe") << "treeViewRemote" << QList<int>{0, 0} << "RX_REQ"
                                        << int(ModelRxReqRemotePipe) << 12;
    QTest::newRow("local characteristic: its read")
            << "treeViewLocal" << QList<int>{0, 1} << "" << int(ModelReadLocal) << 8;
}

void tst_CurrentPlotDialog::rowClicks()
{
    QFETCH(QString, tree);
    QFETCH(QList<int>, path);
    QFETCH(QString, type);
    QFETCH(int, kind);
    QFETCH(int, payload);

    CurrentPlotDialog dialog;
    choose(dialog, 2);
    click(dialog, qPrintable(tree), path, type);
    QCOMPARE(child<QComboBox>(&dialog, "thingToPlotComboBox")->currentIndex(), 0);

    int end = 0;
    const QStringList descriptions = expectedDescriptions(kind, payload, &end);
    const QList<PlotWidget *> shown = plots(dialog);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.size(), descriptions.size());
    QCOMPARE(child<QLayout>(&dialog, "graphLayout")->count(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(child<QLayout>(&dialog, "graphLayout")->itemAt(i)->widget(), shown.at(i));
        QCOMPARE(description(shown.at(i)), descriptions.at(i));
        // One time end for all of them.
        QCOMPARE(qwtPlot(shown.at(i))->axisScaleDiv(QwtPlot::xBottom).upperBound(), double(end));
    }
    // The item stays for replots.
    dialog.replot();
    QCOMPARE(plots(dialog).size(), descriptions.size());
}

void tst_CurrentPlotDialog::rowsThatPlotNothing_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("type");

    QTest::newRow("service") << "treeViewLocal" << QList<int>{0} << "";
    QTest::newRow("remote characteristic") << "treeViewRemote" << QList<int>{0, 0} << "";
    QTest::newRow("broadcast pipe") << "treeViewLocal" << QList<int>{0, 1} << "BROADCAST";
}

void tst_CurrentPlotDialog::rowsThatPlotNothing()
{
    QFETCH(QString, tree);
    QFETCH(QList<int>, path);
    QFETCH(QString, type);

    CurrentPlotDialog dialog;
    // The previous tree item stays on display.
    click(dialog, "treeViewLocal", {0, 0}, QStringLiteral("TX"));
    const QList<PlotWidget *> before = plots(dialog);
    QVERIFY(!before.isEmpty());
    click(dialog, qPrintable(tree), path, type);
    QCOMPARE(plots(dialog), before);

    // From another item, the switch back redraws the previous one.
    choose(dialog, 1);
    click(dialog, qPrintable(tree), path, type);
    QCOMPARE(plots(dialog).size(), before.size());
    QCOMPARE(child<QComboBox>(&dialog, "thingToPlotComboBox")->currentIndex(), 0);
}

void tst_CurrentPlotDialog::windowKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::newRow("W") << "W" << 5 << 125;
    QTest::newRow("Q at the start") << "Q" << 0 << 120;
    QTest::newRow("+") << "+" << 5 << 115;
    QTest::newRow("twelve +") << "++++++++++++" << 60 << 61;
    QTest::newRow("-") << "-" << 0 << 125;
}

void tst_CurrentPlotDialog::windowKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, start);
    QFETCH(int, end);

    auto phases = std::make_shared<Phases>(200);
    CurrentPlotDialog dialog;
    dialog.setTimeline(phases->list, phases);
    // Keys move nothing while another item is chosen.
    choose(dialog, 1);
    QTest::keyClick(&dialog, 'W');
    expectWindow(0, 120);
    choose(dialog, 3);

    for (int i = 0; i < keys.size(); ++i) {
        if (i == keys.size() - 1)
            expectWindow(start, end);
        QTest::keyClick(&dialog, keys.at(i).toLatin1());
    }
    QCOMPARE(curvePoints(plots(dialog).first()), end - start + 1);
}

QTEST_MAIN(tst_CurrentPlotDialog)
#include "tst_currentplotdialog.moc"
