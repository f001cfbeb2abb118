// Writes the generated files of every fixture profile, for code generation
// versions 0 and 2, into QENB7_GENERATED_DIR: the CTest test
// qenb7generator_generated_code_compiles then compiles each services.c, with
// the services.h beside it, against the headers of the vireo_setup stand-in.

#include "generatortestsupport.h"

using namespace generatortest;

class tst_GeneratedCode : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void writeFixtures_data();
    void writeFixtures();
};

void tst_GeneratedCode::cleanup()
{
    resetModel();
}

void tst_GeneratedCode::writeFixtures_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("version");

    for (const FixtureProfile &fixture : fixtureProfiles()) {
        for (int version : {0, 2})
            QTest::addRow("%s-v%d", fixture.name, version) << fixture.build << version;
    }
    QTest::addRow("limits-v0") << Builder(buildLimitFixture) << 0;
}

void tst_GeneratedCode::writeFixtures()
{
    QFETCH(Builder, build);
    QFETCH(int, version);

    const QString root = qEnvironmentVariable("QENB7_GENERATED_DIR");
    QVERIFY2(!root.isEmpty(), "run through ctest, which names the folder");
    const QString folder = root + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag());
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));

    build();
    RecordingReporter reporter;
    QCOMPARE(generateInto(folder, version), 0);
    QVERIFY(QFile::exists(folder + "/services.c"));
    QVERIFY(QFile::exists(folder + "/services_lock.h"));
}

QTEST_GUILESS_MAIN(tst_GeneratedCode)
#include "tst_generatedcode.moc"
