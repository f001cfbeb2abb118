// The configuration's collections of data objects and its pattern rows.
#include "configurationdocument.h"
#include "outputpatternmodel.h"
#include "qenb9data.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using G = QenB9Globals;

// All the tests use the one QenB9Data instance, so most of them clear it before they start.
class tst_QenB9Data : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs slots in declaration order, which keeps startsEmpty the first to touch the
    // instance.
    void startsEmpty();
    void getOrCreate_data();
    void getOrCreate();
    void stateObjects();
    void clearEmptiesEveryCollection();
    void addOutputPatternStopsAtSixteen();
};

void tst_QenB9Data::startsEmpty()
{
    // Runs first: the instance as the first call makes it.
    QenB9Data *data = QenB9Data::instance();
    QCOMPARE(QenB9Data::instance(), data);
    // The instance has no parent, while the pattern model has the instance as its parent.
    QVERIFY(!data->parent());
    QCOMPARE(data->outputPatternModel()->parent(), data);
    QCOMPARE(data->outputPatternCount(), 0);
    QVERIFY(data->fileName().isEmpty());
    QCOMPARE(QenB9Data::defaultsFileName(), QStringLiteral(":/data/qenb9defaults.xml"));
    QVERIFY(data->dataObject(G::GeneralData, 0)->dynamicPropertyNames().isEmpty());
    // Loops over every data type from AlertNotification to BatteryOutput, so it relies on those
    // values being numbered one after another.
    for (int type = G::AlertNotification; type <= G::BatteryOutput; ++type)
        QCOMPARE(data->dataObjectCount(G::DataType(type)), type == G::GeneralData ? 1 : 0);
}

void tst_QenB9Data::getOrCreate_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("made");

    // made tells whether the first call adds an object to that type's collection.
    QTest::newRow("alert output 2") << int(G::AlertOutput) << 2 << true;
    QTest::newRow("input pattern 1") << int(G::InputPattern) << 1 << true;
    QTest::newRow("notification 3") << int(G::AlertNotification) << 3 << true;
    QTest::newRow("link loss 1") << int(G::LinkLossOutput) << 1 << true;
    QTest::newRow("immediate alert 0") << int(G::ImmediateAlert) << 0 << true;
    QTest::newRow("battery output 4") << int(G::BatteryOutput) << 4 << true;
    // A negative index still works as a key and creates an object.
    QTest::newRow("negative key") << int(G::BatteryOutput) << -2 << true;
    // General data keeps a single object: any index gives that object and adds none.
    QTest::newRow("general data index 7") << int(G::GeneralData) << 7 << false;
    // 7 and -1 are not data types: these give null and add nothing.
    QTest::newRow("type 7") << 7 << 0 << false;
    QTest::newRow("type -1") << -1 << 0 << false;
}

void tst_QenB9Data::getOrCreate()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, made);

    QenB9Data *data = QenB9Data::instance();
    data->clear();
    const G::DataType dataType = G::DataType(type);
    const int countBefore = data->dataObjectCount(dataType);

    // A second call with the same index must return the same object and add nothing more.
    QObject *first = data->dataObject(dataType, index);
    QCOMPARE(data->dataObjectCount(dataType), countBefore + (made ? 1 : 0));
    QCOMPARE(data->dataObject(dataType, index), first);
    QCOMPARE(data->dataObjectCount(dataType), countBefore + (made ? 1 : 0));

    if (type == G::GeneralData) {
        QCOMPARE(first, data->dataObject(G::GeneralData, 0));
        QCOMPARE(data->dataObjectCount(dataType), 1);
    } else if (!made) {
        QVERIFY(!first);
        QCOMPARE(data->dataObjectCount(dataType), 0);
    } else {
        QVERIFY(first);
        // A newly made object has no parent, no name and no dynamic properties.
        QVERIFY(!first->parent());
        QVERIFY(first->objectName().isEmpty());
        QVERIFY(first->dynamicPropertyNames().isEmpty());
    }
}

void tst_QenB9Data::stateObjects()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();

    // Object type 1 gives null and creates nothing, as the count right after shows.
    QVERIFY(!data->stateDataObject(G::StateSleep, G::DataObjectType(1)));
    QCOMPARE(data->stateDataObjectCount(G::StateSleep, G::DataOutput), 0);

    QObject *sleep = data->stateDataObject(G::StateSleep, G::DataOutput);
    QVERIFY(sleep);
    QCOMPARE(data->stateDataObject(G::StateSleep, G::DataOutput), sleep);
    // Each state gets its own object, so asking for the connected state makes a second one.
    QVERIFY(data->stateDataObject(G::StateConnected, G::DataOutput) != sleep);
    // The count is that of all state objects, whichever state is asked.
    QCOMPARE(data->stateDataObjectCount(G::NoState, G::DataOutput), 2);
    // Object type 1 counts no objects, even after two output objects were made.
    QCOMPARE(data->stateDataObjectCount(G::StateSleep, G::DataObjectType(1)), 0);
}

void tst_QenB9Data::clearEmptiesEveryCollection()
{
    QenB9Data *data = QenB9Data::instance();
    // Loads the default configuration, after which the general object carries a localName.
    QVERIFY(loadDefaults());
    data->setFileName(QStringLiteral("kept.xml"));
    // Creates battery output 3 if needed and gives it a dynamic property, so there is something
    // clear must drop.
    data->dataObject(G::BatteryOutput, 3)->setProperty("pwmenabled", true);

    // A QPointer turns null once its object is deleted, which lets the test see when each dropped
    // object is freed.
    QPointer<QObject> general = data->dataObject(G::GeneralData, 0);
    QPointer<QObject> sleep = data->stateDataObject(G::StateSleep, G::DataOutput);
    QPointer<QObject> notification = data->dataObject(G::AlertNotification, 0);
    QPointer<QObject> battery = data->dataObject(G::BatteryOutput, 3);
    QVERIFY(general->property("localName").isValid());

    data->clear();

    // Battery outputs too: the next configuration does not inherit them.
    for (G::DataType type : {G::AlertNotification, G::InputPattern, G::AlertOutput, G::LinkLossOutput,
                             G::ImmediateAlert, G::BatteryOutput})
        QCOMPARE(data->dataObjectCount(type), 0);
    QVERIFY(data->dataObject(G::BatteryOutput, 3) != battery);
    QVERIFY(data->dataObject(G::BatteryOutput, 3)->dynamicPropertyNames().isEmpty());
    QCOMPARE(data->stateDataObjectCount(G::StateSleep, G::DataOutput), 0);
    QCOMPARE(data->outputPatternCount(), 0);
    QCOMPARE(data->dataObjectCount(G::GeneralData), 1);
    QVERIFY(data->dataObject(G::GeneralData, 0) != general);
    QVERIFY(data->dataObject(G::GeneralData, 0)->dynamicPropertyNames().isEmpty());
    // clear leaves the file name as it was.
    QCOMPARE(data->fileName(), QStringLiteral("kept.xml"));

    // The dropped objects live on until the event loop runs, so a page can
    // bind its editors to the new ones first; then they are freed.
    QVERIFY(general && sleep && notification && battery);
    QCOMPARE(general->property("localName"), QVariant("QenB9"));
    // Delivering only DeferredDelete events runs the pending deletions without starting an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!general && !sleep && !notification && !battery);
}

void tst_QenB9Data::addOutputPatternStopsAtSixteen()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    // Each call adds one row and returns the new count, up to MaxOutputPatterns.
    for (int rows = 1; rows <= OutputPatternModel::MaxOutputPatterns; ++rows)
        QCOMPARE(data->addOutputPattern(), rows);
    // Once the table is full, another call adds nothing and returns the count still at 16.
    QCOMPARE(data->addOutputPattern(), 16);
    QCOMPARE(data->outputPatternCount(), 16);
}

QTEST_GUILESS_MAIN(tst_QenB9Data)
#include "tst_qenb9data.moc"
