// The generation run end to end through the vireo_setup stand-in: the files
// of each code generation version and their result codes, what a failing
// setup step, a refused command generation or an unwritable file gives,
// what reaches the user (reporter, standard error, nothing), the output
// folder as given, and the setup-size estimate.

#include "generatortestsupport.h"

using namespace generatortest;

class tst_GenerationRun : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void versions_data();
    void versions();
    void setupFailureGives4();
    void secondaryServiceNobodyIncludes();
    void unwritableLockHeaderGives3();
    void missingFolderGives3();
    void quietRunOpensNothing();
    void withoutReporterToStandardStreams();
    void outputFolderAsGiven_data();
    void outputFolderAsGiven();
    void pipesNumberedBeforeGeneration();
    void namesThatMakeNoIdentifierRefused_data();
    void namesThatMakeNoIdentifierRefused();
    void namesThatMakeOneIdentifierRefused_data();
    void namesThatMakeOneIdentifierRefused();
    void earlierNamesKept();
    void estimate_data();
    void estimate();
};

void tst_GenerationRun::cleanup()
{
    resetModel();
}

void tst_GenerationRun::versions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("files");

    const QStringList headers = {"services.h", "services_lock.h"};
    // Versions 0 and 2 add services.c to the two headers; version 1 writes the headers only, and
    // version 7 gives the same files as 1.
    QTest::newRow("0") << 0 << headers + QStringList{"services.c"};
    QTest::newRow("1") << 1 << headers;
    QTest::newRow("2") << 2 << headers + QStringList{"services.c"};
    QTest::newRow("7, as 1") << 7 << headers;
}

void tst_GenerationRun::versions()
{
    QFETCH(int, version);
    QFETCH(QStringList, files);

    for (const FixtureProfile &fixture : fixtureProfiles()) {
        fixture.build();
        QTemporaryDir first;
        QTemporaryDir second;
        RecordingReporter reporter;
        // Generating the same profile twice into two folders must give byte-identical files, so
        // the output does not vary from run to run.
        QCOMPARE(generateInto(first.path(), version), 0);
        QCOMPARE(generateInto(second.path(), version), 0);

        // entryList sorts by name, so the expected list is sorted to match; the unsorted list
        // keeps the order the generated message uses.
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(QDir(first.path()).entryList(QDir::Files, QDir::Name), sorted);
        QStringList paths;
        for (const QString &name : files) {
            paths << first.path() + QLatin1Char('/') + name;
            QVERIFY2(!fileIn(first.path(), name).isEmpty(), qPrintable(name));
            QCOMPARE(fileIn(second.path(), name), fileIn(first.path(), name));
        }
        QVERIFY(reporter.failures.isEmpty());
        // The generated message lists the full paths in written order, each pair split by
        // "\r\n\r\n".
        QCOMPARE(reporter.generated.first(), "Files generated: " + paths.join("\r\n\r\n"));
    }
}

void tst_GenerationRun::setupFailureGives4()
{
    // The stand-in refuses a minimum connection interval above the maximum.
    buildLocalFixture();
    DeviceSettings::instance()->minimumConnectionInterval = 40;
    DeviceSettings::instance()->maximumConnectionInterval = 20;
    QTemporaryDir folder;
    RecordingReporter reporter;

    QCOMPARE(generateInto(folder.path()), 4);
    QCOMPARE(reporter.messages(), QStringList{"Failed to set ppcp, minimum connection interval can not be higher "
                                              "then maximum connection interval"});
    QCOMPARE(reporter.failures.first().headline, "Generation of source files failed");
    QVERIFY(reporter.failures.first().log.contains("vireo_setup_gap_set_ppcp failed Return code: 0x2\n"));
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(reporter.generated.isEmpty());
}

void tst_GenerationRun::secondaryServiceNobodyIncludes()
{
    AttributeServer *profile = newProfile();
    ServiceInstance *secondary = addService(profile, "Hidden", uuid("1900"), true);
    // A secondary service that no service includes makes command generation fail, giving result 3
    // and no files.
    secondary->setPrimary(false);
    QTemporaryDir folder;
    RecordingReporter reporter;

    QCOMPARE(generateInto(folder.path()), 3);
    QCOMPARE(reporter.messages(),
             QStringList{"There is at least one secondary service which is not included by anyone."});
    QVERIFY(reporter.failures.first().log.endsWith("Failed to generate source files.\n"));
    QVERIFY(QDir(folder.path()).isEmpty());
}

void tst_GenerationRun::unwritableLockHeaderGives3()
{
    buildRemoteFixture();
    QTemporaryDir folder;
    // A folder in the lock header's place: the file cannot be written.
    QVERIFY(QDir(folder.path()).mkdir("services_lock.h"));
    RecordingReporter reporter;

    QCOMPARE(generateInto(folder.path()), 3);
    QCOMPARE(reporter.messages(), QStringList{"Could not open file"});
    QVERIFY(reporter.failures.first().log.contains("Could not open file " + folder.path()
                                                   + "/services_lock.h due to: \n"));
    // services.h is written before the lock header fails and stays there, while services.c, which
    // would come after, is not written.
    QVERIFY(fileIn(folder.path(), "services.h").startsWith("/*"));
    QVERIFY(!QFile::exists(folder.path() + "/services.c"));
}

void tst_GenerationRun::missingFolderGives3()
{
    buildLocalFixture();
    QTemporaryDir folder;
    RecordingReporter reporter;

    // The missing folder is not created: result 3 and the parent stays empty.
    QCOMPARE(generateInto(folder.path() + "/missing"), 3);
    QCOMPARE(reporter.messages(), QStringList{"Could not open file"});
    QVERIFY(QDir(folder.path()).isEmpty());
}

void tst_GenerationRun::quietRunOpensNothing()
{
    QTemporaryDir folder;
    RecordingReporter reporter;

    buildLocalFixture();
    {
        StandardErrorCatcher catcher;
        // Quiet generation (the third argument) writes nothing to standard error when it succeeds.
        QCOMPARE(generateInto(folder.path(), 0, true), 0);
        QCOMPARE(catcher.text(), QString());
    }

    DeviceSettings::instance()->minimumKeySize = 17;
    StandardErrorCatcher catcher;
    QCOMPARE(generateInto(folder.path(), 0, true), 4);
    const QString error = catcher.text();
    QVERIFY2(error.startsWith("ERROR: Failed to set security parameters\nGenerating code\n"), qPrintable(error));
    QVERIFY(error.endsWith("vireo_setup_sec_set_params failed Return code: 0x2\n"));
    QVERIFY(reporter.failures.isEmpty());
    QVERIFY(reporter.generated.isEmpty());
}

void tst_GenerationRun::withoutReporterToStandardStreams()
{
    buildLocalFixture();
    // No reporter is built in this test, so the refused settings are reported on standard error.
    DeviceSettings::instance()->setIoCapabilities(9);
    QTemporaryDir folder;

    StandardErrorCatcher catcher;
    QCOMPARE(generateInto(folder.path()), 4);
    QVERIFY(catcher.text().startsWith("ERROR: Failed to set security parameters\n"));
}

void tst_GenerationRun::outputFolderAsGiven_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kept");

    // Only one trailing slash is dropped; a second one and a trailing backslash stay part of the
    // folder name.
    QTest::newRow("plain") << "" << "";
    QTest::newRow("one trailing slash dropped") << "/" << "";
    QTest::newRow("of two trailing slashes one dropped") << "//" << "/";
    QTest::newRow("trailing backslash kept") << "\\" << "\\";
}

void tst_GenerationRun::outputFolderAsGiven()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kept);

    newProfile();
    QTemporaryDir folder;
    // A backslash is an ordinary character of a folder name here.
    QVERIFY(QDir(folder.path()).mkdir("out"));
    // A folder literally named "out\" so the backslash row has somewhere to write.
    QVERIFY(QDir(folder.path()).mkdir("out\\"));
    const QString working = QDir::currentPath();
    RecordingReporter reporter;

    QCOMPARE(generateInto(folder.path() + "/out" + suffix, 1), 0);
    const QString written = folder.path() + "/out" + kept;
    QCOMPARE(reporter.generated.first(),
             "Files generated: " + written + "/services.h\r\n\r\n" + written + "/services_lock.h");
    QVERIFY(QFile::exists(written + "/services_lock.h"));
    // Generation leaves the working directory as it found it.
    QCOMPARE(QDir::currentPath(), working);
}

void tst_GenerationRun::pipesNumberedBeforeGeneration()
{
    buildRemoteFixture();
    // Stale numbers, as a profile has them before the tree renumbers.
    for (ServiceInstance *service : AttributeServer::instance()->remoteServices()) {
        for (CharacteristicInstance *instance : service->characteristicInstances())
            instance->setFirstPipeNumber(40);
    }
    // Snapshot of the saved profile before generation, compared with one taken after.
    QBuffer before;
    before.open(QIODevice::WriteOnly);
    AttributeServer::instance()->writeToXML(&before);
    QTemporaryDir folder;
    RecordingReporter reporter;

    QCOMPARE(generateInto(folder.path()), 0);
    const QByteArray header = fileIn(folder.path(), "services.h");
    // The pipes in the header are numbered 1 to 8 whatever the stale 40, yet the saved profile is
    // the same after generation as before.
    QVERIFY(header.contains("#define PIPE_BATTERY_SERVICE_BATTERY_LEVEL_RX 1\n"));
    QVERIFY(header.contains("#define PIPE_IMMEDIATE_ALERT_ALERT_TEXT_TX_ACK 8\n"));
    QBuffer after;
    after.open(QIODevice::WriteOnly);
    AttributeServer::instance()->writeToXML(&after);
    QCOMPARE(after.data(), before.data());
}

void tst_GenerationRun::namesThatMakeNoIdentifierRefused_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("characteristic");
    QTest::addColumn<QString>("descriptor");
    QTest::addColumn<QString>("message");

    // Control characters are shown by code point only, other characters quoted and then by code
    // point, as the expected messages show.
    const QString tail = QStringLiteral(" is neither a letter, a digit, a blank nor \"_\".");
    QTest::newRow("hyphen in a service") << "Local-One" << "Value" << ""
        << "The name of service \"Local-One\" cannot be part of a C name: its character \"-\" (U+002D)" + tail;
    QTest::newRow("brackets in a characteristic") << "Local" << "Temperature [C]" << ""
        << "The name of characteristic \"Temperature [C]\" of service \"Local\" cannot be part of a C name: its "
           "character \"[\" (U+005B)" + tail;
    QTest::newRow("letter beyond ASCII") << "Café" << "Value" << ""
        << "The name of service \"Café\" cannot be part of a C name: its character \"é\" (U+00E9)" + tail;
    QTest::newRow("control character") << "Local" << QStringLiteral("Val") + QChar(9) + QStringLiteral("ue") << ""
        << "The name of characteristic \"Val\tue\" of service \"Local\" cannot be part of a C name: its "
           "character U+0009" + tail;
    QTest::newRow("descriptor") << "Local" << "Value" << "Range (V)"
        << "The name of descriptor \"Range (V)\" of characteristic \"Value\" of service \"Local\" cannot be part "
           "of a C name: its character \"(\" (U+0028)" + tail;
}

// A name the generated identifiers cannot carry is refused before any file
// is written, in every code generation version.
void tst_GenerationRun::namesThatMakeNoIdentifierRefused()
{
    QFETCH(QString, service);
    QFETCH(QString, characteristic);
    QFETCH(QString, descriptor);
    QFETCH(QString, message);
    AttributeServer *profile = newProfile();
    CharacteristicInstance *instance
        = addCharacteristic(addService(profile, service, uuid("1830"), true), characteristic, uuid("2a40"), G::Notify);
    if (!descriptor.isEmpty())
        addDescriptor(instance, descriptor, uuid("2906"), G::Write);
    // Checked for version 0 and version 1, each into a fresh folder with a fresh reporter.
    for (int version : {0, 1}) {
        QTemporaryDir folder;
        RecordingReporter reporter;
        QCOMPARE(generateInto(folder.path(), version), 3);
        QCOMPARE(reporter.messages(), QStringList{message});
        QVERIFY(reporter.failures.first().log.contains(message));
        QVERIFY(QDir(folder.path()).isEmpty());
    }
}

void tst_GenerationRun::namesThatMakeOneIdentifierRefused_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("message");

    // The instance suffix of the second "Rate" makes the name of "Rate 1".
    const Builder suffixed = [] {
        ServiceInstance *service = addService(newProfile(), "Heart Rate", uuid("180d"), true);
        for (const char *name : {"Rate", "Rate", "Rate 1"})
            addCharacteristic(service, name, uuid("2a37"), G::Notify);
    };
    // The clash is in the name of the send function, which version 0 writes.
    QTest::newRow("instance suffix, with functions") << suffixed << 0
        << "The pipes of service \"Heart Rate\" characteristic \"Rate\" and of service \"Heart Rate\" "
           "characteristic \"Rate 1\" both make the C name services_send_heart_rate_rate_1: rename one of them.";
    // Version 1 writes no send functions, so the same profile generates without a message.
    QTest::newRow("instance suffix, defines only") << suffixed << 1 << QString();
    // The pipe on the device name characteristic clashes with the pipe given by the device-name
    // setting, even in version 1.
    QTest::newRow("device-name pipe") << Builder([] {
        AttributeServer *profile = newProfile();
        DeviceSettings::instance()->setLocalPipeOnDeviceName(true);
        addCharacteristic(addService(profile, "Gap", uuid("1800"), true), "Device name", uuid("2a00"), G::Read, true);
    }) << 1
        << "The pipes of service \"Gap\" characteristic \"Device name\" and of service \"Gap\" characteristic "
           "\"Device name\" both make the C name PIPE_GAP_DEVICE_NAME_SET: rename one of them.";
}

// Names that the suffixes cannot tell apart are refused before any file is
// written; only the names the version writes count.
void tst_GenerationRun::namesThatMakeOneIdentifierRefused()
{
    QFETCH(Builder, build);
    QFETCH(int, version);
    QFETCH(QString, message);
    build();
    QTemporaryDir folder;
    RecordingReporter reporter;
    // Result 3 with the message and an empty folder when refused, result 0 and written files
    // otherwise.
    QCOMPARE(generateInto(folder.path(), version), message.isEmpty() ? 0 : 3);
    QCOMPARE(reporter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QDir(folder.path()).isEmpty(), !message.isEmpty());
}

// Instances whose names are the same with case and blanks aside keep the
// instance suffixes they have always had, so application code written
// against their names still builds; names that make the same C names only
// where a blank stands for an underscore get suffixes none of them has.
void tst_GenerationRun::earlierNamesKept()
{
    buildEarlierNamesFixture();
    QTemporaryDir folder;
    RecordingReporter reporter;
    QCOMPARE(generateInto(folder.path()), 0);
    // Collects the first capture of each match in file order, dropping repeats, so a name used
    // several times in a file counts once.
    const auto names = [&folder](const QString &file, const QString &pattern) {
        QStringList found;
        QRegularExpressionMatchIterator matches
            = QRegularExpression(pattern).globalMatch(QString::fromLatin1(fileIn(folder.path(), file)));
        while (matches.hasNext())
            found << matches.next().captured(1);
        found.removeDuplicates();
        return found;
    };
    // Expected in file order: the suffixes _1 go to the second of each pair of names.
    QCOMPARE(names("services.h", QStringLiteral("#define (PIPE_\\w+)")),
             (QStringList{"PIPE_HEART_RATE_X_TX", "PIPE_HEARTRATE_X_TX_1", "PIPE_AB_C_TX", "PIPE_A_B_C_TX_1",
                          "PIPE_A_B_C_TX"}));
    QCOMPARE(names("services.c", QStringLiteral("bool (services_send_\\w+)\\(")),
             (QStringList{"services_send_heart_rate_x", "services_send_heartrate_x_1", "services_send_ab_c",
                          "services_send_a_b_c_1", "services_send_a_b_c"}));
}

void tst_GenerationRun::estimate_data()
{
    // The per cent a profile needs, within these bounds; -1 for none.
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");

    QTest::newRow("empty profile") << Builder([] { newProfile(); }) << 1 << 10;
    QTest::newRow("local fixture") << Builder(buildLocalFixture) << 10 << 50;
    QTest::newRow("62 pipes") << Builder(buildLimitFixture) << 50 << 99;
    // Five characteristics with 450-byte values need more than the capacity, and the estimate is
    // not capped at 100.
    QTest::newRow("past the capacity") << Builder([] {
        ServiceInstance *service = addService(newProfile(), "Big", uuid("1900"), true);
        for (int i = 0; i < 5; ++i)
            withValue(addCharacteristic(service, QString("Blob %1").arg(i), uuid("2B00"), G::Read), 450,
                      QString("ab").repeated(450));
    }) << 101 << 299;
    // A profile the setup refuses gives -1 as the estimate.
    QTest::newRow("refused: PPCP minimum above maximum") << Builder([] {
        buildLocalFixture();
        DeviceSettings::instance()->minimumConnectionInterval = 50;
        DeviceSettings::instance()->maximumConnectionInterval = 10;
    }) << -1 << -1;
    QTest::newRow("refused: 63 pipes") << Builder([] {
        buildLimitFixture();
        // One pipe more than the 62-pipe fixture; numberPipes is called so the added
        // characteristic gets its pipe numbers before the estimate.
        addCharacteristic(AttributeServer::instance()->localServices().first(), "More", uuid("2BFF"), G::Notify);
        AttributeServer::instance()->numberPipes();
    }) << -1 << -1;
}

void tst_GenerationRun::estimate()
{
    QFETCH(Builder, build);
    QFETCH(int, least);
    QFETCH(int, most);

    build();
    RecordingReporter reporter;
    StandardErrorCatcher catcher;
    // Qualified because the slot is named estimate too, and an unqualified call here would find
    // the slot.
    const int percent = generatortest::estimate();
    QVERIFY2(percent >= least && percent <= most, qPrintable(QString::number(percent)));
    // Estimates stay silent even when refused: no failure reaches the reporter and nothing is
    // written to standard error.
    QVERIFY(reporter.failures.isEmpty());
    QCOMPARE(catcher.text(), QString());
}

QTEST_GUILESS_MAIN(tst_GenerationRun)
#include "tst_generationrun.moc"
