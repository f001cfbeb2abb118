// When the configuration page estimates the setup size while a profile
// loads: once the load and the controls are done, whatever the profile
// holds and however it is loaded. Counted through the vireo_setup recorder:
// each estimate asks vireo_setup_gen_cmds once.
#include "editortestsupport.h"
#include "profiletestsupport.h"
#include "vireosetuprecorder.h"

#include "profilewidget.h"

#include <QTemporaryDir>

class tst_ProfileLoadEstimate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneEstimatePerLoad_data();
    void oneEstimatePerLoad();

private:
    QTemporaryDir folder;
};

void tst_ProfileLoadEstimate::initTestCase()
{
    QVERIFY(vireosetuprecorder::unboundFunctions().empty());
    QVERIFY(folder.isValid());
    using namespace profiletest;
    ProfileWidget page;
    AttributeServer *profile = AttributeServer::instance();
    for (int i = 0; i < 6; ++i) {
        ServiceInstance *service = makeService(QStringLiteral("Service %1").arg(i),
                                               uuid(QString::number(0x1810 + i, 16)), i % 2 == 0);
        addCharacteristic(service, QStringLiteral("Value"), uuid(QStringLiteral("2a19")), QenB7Globals::Notify);
        profile->addService(service);
    }
    QVERIFY(profile->save(folder.filePath(QStringLiteral("six.xml"))));
    QVERIFY(editortest::writeFile(folder.filePath(QStringLiteral("broken.xml")),
                                  "<Profile Version=\"1.3\"><Service Type=\"local\"><Name>A</Name><Uuid>1810</Uuid>"
                                  "</Service><Service Type=\"local\"><Name>B</Name>"));
}

void tst_ProfileLoadEstimate::oneEstimatePerLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");

    QTest::newRow("six services") << "six.xml" << true;
    QTest::newRow("a load that fails") << "broken.xml" << false;
}

void tst_ProfileLoadEstimate::oneEstimatePerLoad()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    ProfileWidget page;
    page.setQuiet();
    vireosetuprecorder::reset();
    QCOMPARE(page.loadProfile(0, folder.filePath(file)), loads);
    QCOMPARE(vireosetuprecorder::callCount("gen_cmds"), 1);
    // The page still estimates every later change.
    AttributeServer::instance()->notifyDataChanged();
    QCOMPARE(vireosetuprecorder::callCount("gen_cmds"), 2);
}

QTEST_MAIN(tst_ProfileLoadEstimate)
#include "tst_profileloadestimate.moc"
