// Two plug-ins that link the simulator library, loaded as the shell loads
// plug-ins: each has its own parameter table and input settings.
#include "plugins/simulatorprobe.h"

#include <QLoggingCategory>
#include <QPluginLoader>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_SimulatorPlugins : public QObject
{
    Q_OBJECT

private slots:
    void separateInstances();
};

void tst_SimulatorPlugins::separateInstances()
{
    QPluginLoader loaderA(QStringLiteral(PROBE_A_PATH));
    QPluginLoader loaderB(QStringLiteral(PROBE_B_PATH));
    auto *a = qobject_cast<SimulatorProbe *>(loaderA.instance());
    auto *b = qobject_cast<SimulatorProbe *>(loaderB.instance());
    QVERIFY2(a, qPrintable(loaderA.errorString()));
    QVERIFY2(b, qPrintable(loaderB.errorString()));

    a->setParameter(56, 0.05);
    QVERIFY(a->hasParameter(56));
    QVERIFY(!b->hasParameter(56));
    b->installRevisionD();
    QCOMPARE(b->parameterCount(), 138);
    QCOMPARE(a->parameterCount(), 1);

    a->setBatteryCharge(1000);
    QCOMPARE(a->batteryCharge(), 1000);
    QCOMPARE(b->batteryCharge(), 220);

    // A run in one plug-in reads its own table: with only the connection
    // interval known there, the advertising interval is 0 and no advertising
    // event fits (-1); the other has a whole set.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCOMPARE(a->averageCurrent(), -1.0);
    QVERIFY(b->averageCurrent() > 0);

    // The plot widget of each plug-in is its own class.
    std::unique_ptr<QWidget> plotA(a->plotOfRun(nullptr));
    std::unique_ptr<QWidget> plotB(b->plotOfRun(nullptr));
    QCOMPARE(plotA->metaObject()->className(), "PlotWidget");
    QVERIFY(plotA->metaObject() != plotB->metaObject());
}

QTEST_MAIN(tst_SimulatorPlugins)
#include "tst_simulatorplugins.moc"
