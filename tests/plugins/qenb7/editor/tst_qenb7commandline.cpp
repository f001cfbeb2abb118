// The QenB7 command line of the real program, run as a child process:
// corvostudio -qenb7 -g <profile> -o <folder> [-codeGenVersion <n>]. Every
// run ends by itself, shows no window, and says by its exit code and on
// standard error how it went; the files it writes are the very files the
// configuration page generates.
#include "editortestsupport.h"
#include "profiletestsupport.h"

#include "profilewidget.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Outcome of one child run. A run that outlived its wait keeps finished false, exitCode -1 and
// empty output and error.
struct Run
{
    bool finished = false;
    // Stays -1 when the run timed out or did not exit normally, so a crash never passes as a real
    // exit code.
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
};

// The files of a folder, by name.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    // A QMap keeps its keys sorted by name, so keys() can be compared with a sorted list. Only
    // regular files are read; subfolders are left out.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        files.insert(name, editortest::readFile(dir.filePath(name)));
    return files;
}

} // namespace

class tst_Qenb7CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void generation_data();
    void generation();
    void failures_data();
    void failures();
    void relativeOutputFolder();
    void boundedLengthsWarn();
    void programFolderHoldsOptionTexts_data();
    void programFolderHoldsOptionTexts();

private:
    // Runs the program, or the link to it given.
    Run run(const QStringList &arguments, const QString &workingFolder,
            const QString &program = QStringLiteral(CORVOSTUDIO_PROGRAM));
    // Creates the folder under temp if needed and gives its path. The same name gives the same
    // folder on every call, so folders such as "work" are shared by the tests.
    QString folder(const QString &name) const;
    // A profile built through the model and saved under that name.
    void saveProfile(const QString &name, const std::function<void()> &build);

    // One temporary folder for the whole test run. It holds the saved profiles, the runtime folder
    // and every output folder.
    QTemporaryDir temp;
};

QString tst_Qenb7CommandLine::folder(const QString &name) const
{
    const QString path = temp.filePath(name);
    QDir().mkpath(path);
    return path;
}

// Always starts the program with the system environment, changed in XDG_RUNTIME_DIR only. It waits
// up to a minute for the program to end.
Run tst_Qenb7CommandLine::run(const QStringList &arguments, const QString &workingFolder, const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points at the folder that initTestCase restricts to its owner.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("runtime")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    Run result;
    // If the wait runs out, the process is killed and waited for, and the result goes back with
    // finished still false.
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash gives -1 instead of whatever exit code Qt reports for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.error = process.readAllStandardError();
    return result;
}

// The page exists while build runs and while the model is saved. The model's save is what writes
// the file under the given name in temp.
void tst_Qenb7CommandLine::saveProfile(const QString &name, const std::function<void()> &build)
{
    ProfileWidget page;
    build();
    QVERIFY(AttributeServer::instance()->save(temp.filePath(name)));
}

void tst_Qenb7CommandLine::initTestCase()
{
    QVERIFY(temp.isValid());
    // Qt wants the runtime folder to be the user's alone.
    QVERIFY(QFile::setPermissions(folder(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    using namespace profiletest;
    // Local and remote services, a vendor base, pipes of several kinds.
    saveProfile(QStringLiteral("sensor.xml"), [] {
        AttributeServer *profile = AttributeServer::instance();
        // Setup id 4711 is 0x1267; generation() finds it as the bytes 0x12,0x67 in services.h.
        profile->setSetupId(4711);
        BaseUUID *vendor = addVendorBase();
        ServiceInstance *heartRate = makeService(QStringLiteral("Heart Rate"), uuid(QStringLiteral("180d")), true);
        addCharacteristic(heartRate, QStringLiteral("Measurement"), uuid(QStringLiteral("2a37")),
                          QenB7Globals::Notify);
        addCharacteristic(heartRate, QStringLiteral("Control Point"), uuid(QStringLiteral("2a39")),
                          QenB7Globals::Write, false, false);
        profile->addService(heartRate);
        // 16-bit UUIDs given with the vendor base belong to that base, not to the standard one.
        ServiceInstance *uart = makeService(QStringLiteral("UART"), uuid(QStringLiteral("0001"), vendor), true);
        addCharacteristic(uart, QStringLiteral("RX"), uuid(QStringLiteral("0002"), vendor),
                          QenB7Globals::Write | QenB7Globals::WriteWithoutResponse, false, false);
        addCharacteristic(uart, QStringLiteral("TX"), uuid(QStringLiteral("0003"), vendor), QenB7Globals::Notify);
        profile->addService(uart);
        ServiceInstance *battery = makeService(QStringLiteral("Battery"), uuid(QStringLiteral("180f")), false);
        addCharacteristic(battery, QStringLiteral("Level"), uuid(QStringLiteral("2a19")),
                          QenB7Globals::Read | QenB7Globals::Notify);
        profile->addService(battery);
        DeviceSettings::instance()->deviceName = QStringLiteral("Pulse");
    });
    // The setup commands fail: a secondary service that nothing includes.
    saveProfile(QStringLiteral("secondary.xml"), [] {
        ServiceInstance *secondary = makeService(QStringLiteral("Secondary"), uuid(QStringLiteral("1811")), true);
        secondary->setPrimary(false);
        AttributeServer::instance()->addService(secondary);
    });
    // A setup step fails: connection intervals the wrong way round.
    saveProfile(QStringLiteral("intervals.xml"), [] {
        // The minimum is higher than the maximum, which fails the setup step with exit code 4 in
        // failures().
        DeviceSettings::instance()->minimumConnectionInterval = 100;
        DeviceSettings::instance()->maximumConnectionInterval = 50;
    });
    // A service name that makes no C identifier.
    saveProfile(QStringLiteral("hyphen.xml"), [] {
        ServiceInstance *service = makeService(QStringLiteral("Local-One"), uuid(QStringLiteral("1812")), true);
        addCharacteristic(service, QStringLiteral("Value"), uuid(QStringLiteral("2a19")), QenB7Globals::Notify);
        AttributeServer::instance()->addService(service);
    });
    // Lengths beyond what the editor allows, of a characteristic and of a
    // profile descriptor.
    saveProfile(QStringLiteral("lengths.xml"), [] {
        ServiceInstance *service = makeService(QStringLiteral("Big"), uuid(QStringLiteral("1830")), true);
        // No pipes: the setup takes no pipes on values longer than 20 bytes.
        CharacteristicInstance *blob = addCharacteristic(service, QStringLiteral("Blob"), uuid(QStringLiteral("2a40")),
                                                         QenB7Globals::NoProperties);
        // 600 is above 510, so loading it gives one of the two warnings that boundedLengthsWarn
        // expects.
        blob->characteristic()->storedMaxDataLength = 600;
        // 65540 is above 510 as well; it is the descriptor's warning that comes first on standard
        // error.
        addDescriptor(blob, QStringLiteral("Raw"), uuid(QStringLiteral("2b02")), QenB7Globals::NoProperties)
            ->setMaxDataLength(65540);
        AttributeServer::instance()->addService(service);
    });
    // Well-formed XML that the program still cannot load as a profile: exit code 1.
    QVERIFY(editortest::writeFile(temp.filePath(QStringLiteral("not-a-profile.xml")),
                                  "<?xml version=\"1.0\"?>\n<Services/>\n"));
}

void tst_Qenb7CommandLine::generation_data()
{
    // Arguments added after -o; the page's generateCode is called with the version column.
    QTest::addColumn<QStringList>("versionArguments");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("files");

    // Sorted, as the keys of filesIn come.
    const QStringList three = {"services.c", "services.h", "services_lock.h"};
    QTest::newRow("default version") << QStringList() << 0 << three;
    // Version 1 writes no services.c.
    QTest::newRow("version 1") << QStringList({"-codeGenVersion", "1"}) << 1
                               << QStringList({"services.h", "services_lock.h"});
    QTest::newRow("version 2") << QStringList({"-codeGenVersion", "2"}) << 2 << three;
    // An argument that is no number is treated as the default: the page generates with 0 and the
    // same three files appear.
    QTest::newRow("version that is no number") << QStringList({"-codeGenVersion", "two"}) << 0 << three;
}

void tst_Qenb7CommandLine::generation()
{
    QFETCH(QStringList, versionArguments);
    QFETCH(int, version);
    QFETCH(QStringList, files);

    // The data tag keeps each row's files in a folder of its own, so rows never see each other's
    // output.
    const QString out = folder(QStringLiteral("out-%1").arg(QTest::currentDataTag()));
    const Run result = run(QStringList({"-qenb7", "-g", temp.filePath(QStringLiteral("sensor.xml")), "-o", out})
                               + versionArguments,
                           folder(QStringLiteral("work")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, result.error);
    // A good run also writes nothing to standard error; the error text is shown if it does.
    QVERIFY2(result.error.isEmpty(), result.error);
    const QMap<QString, QByteArray> written = filesIn(out);
    QCOMPARE(written.keys(), files);

    // The page itself generates the same bytes.
    const QString own = folder(QStringLiteral("own-%1").arg(QTest::currentDataTag()));
    ProfileWidget page;
    page.setQuiet();
    QVERIFY(page.loadProfile(0, temp.filePath(QStringLiteral("sensor.xml"))));
    // generateCode must leave the test's current folder as it found it.
    const QString working = QDir::currentPath();
    QCOMPARE(page.generateCode(own, version), 0);
    QCOMPARE(QDir::currentPath(), working);
    // Byte-for-byte equal, file by file, to what the program wrote.
    QCOMPARE(filesIn(own), written);
    QVERIFY(written.value(QStringLiteral("services.h")).contains("0x08,0x01,0x00,0x00,0x12,0x67,"));
}

void tst_Qenb7CommandLine::failures_data()
{
    // The output is either a folder name created under temp, an absolute path kept as given, or
    // empty.
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("firstLine");

    const QString missingFolder = temp.filePath(QStringLiteral("no/such/folder"));
    const QString notProfile = temp.filePath(QStringLiteral("not-a-profile.xml"));
    // Exit codes: 1 when the profile cannot be loaded, 2 with no output folder, 3 when generation
    // fails (file, secondary service, name), 4 when a setup step fails.
    QTest::newRow("not a profile") << notProfile << "out-failures" << 1
                                   << "ERROR: Cannot load profile from " + QFile::encodeName(notProfile);
    // Only the prefix is compared, since the path follows it.
    QTest::newRow("no such profile file") << temp.filePath(QStringLiteral("none.xml")) << "out-failures" << 1
                                          << QByteArray("ERROR: Cannot load profile from ");
    QTest::newRow("empty output folder") << temp.filePath(QStringLiteral("sensor.xml")) << "" << 2
                                         << QByteArray("ERROR: No output folder given");
    QTest::newRow("missing output folder") << temp.filePath(QStringLiteral("sensor.xml")) << missingFolder << 3
                                           << QByteArray("ERROR: Could not open file");
    QTest::newRow("secondary service nobody includes") << temp.filePath(QStringLiteral("secondary.xml"))
                                                       << "out-failures" << 3
                                                       << QByteArray("ERROR: There is at least one secondary "
                                                                     "service which is not included by anyone.");
    // The whole message is compared, through its newline, so the run must report this fault as its
    // first line.
    QTest::newRow("name that makes no C identifier")
        << temp.filePath(QStringLiteral("hyphen.xml")) << "out-names" << 3
        << QByteArray("ERROR: The name of service \"Local-One\" cannot be part of a C name: its character \"-\" "
                      "(U+002D) is neither a letter, a digit, a blank nor \"_\".\n");
    QTest::newRow("setup step fails") << temp.filePath(QStringLiteral("intervals.xml")) << "out-failures" << 4
                                      << QByteArray("ERROR: Failed to set ppcp, minimum connection interval can "
                                                    "not be higher then maximum connection interval\n");
}

void tst_Qenb7CommandLine::failures()
{
    QFETCH(QString, profile);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, firstLine);

    // Several rows share "out-failures". This works only because a failing run writes no file
    // there.
    const QString out = output.startsWith(QLatin1Char('/')) || output.isEmpty() ? output : folder(output);
    const Run result = run({"-qenb7", "-g", profile, "-o", out}, folder(QStringLiteral("work")));
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.error.startsWith(firstLine), result.error);
    // A failing run also prints nothing on standard output.
    QVERIFY(result.output.isEmpty());
    // Skipped for an empty output, because QDir with an empty path lists the current folder.
    if (!out.isEmpty())
        QVERIFY(filesIn(out).isEmpty());
}

void tst_Qenb7CommandLine::relativeOutputFolder()
{
    const QString working = folder(QStringLiteral("relative"));
    QVERIFY(QDir(working).mkpath(QStringLiteral("out")));
    // "out" is relative: the child must resolve it against the working folder it was started in.
    const Run result = run({"-qenb7", "-g", temp.filePath(QStringLiteral("sensor.xml")), "-o", "out"}, working);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, result.error);
    QCOMPARE(filesIn(working + QStringLiteral("/out")).keys(),
             QStringList({"services.c", "services.h", "services_lock.h"}));
}

// What the load had to change goes to standard error as WARNING lines, a
// profile descriptor's bounded length as a characteristic's; the run goes
// on.
void tst_Qenb7CommandLine::boundedLengthsWarn()
{
    const QString out = folder(QStringLiteral("out-lengths"));
    const Run result = run({"-qenb7", "-g", temp.filePath(QStringLiteral("lengths.xml")), "-o", out},
                           folder(QStringLiteral("work")));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, result.error);
    // Standard error must hold exactly these two lines, in this order: the descriptor's warning
    // before the characteristic's. Each value is taken as 510.
    QCOMPARE(result.error, QByteArray("WARNING: ProfileDescriptor::readFromXML: MaxDataLength 65540 of profile "
                                      "descriptor \"Raw\" is outside 0 to 510, taken as 510\n"
                                      "WARNING: CharacteristicInstance::readFromXML: MaxDataLength 600 of "
                                      "characteristic \"Blob\" is outside 0 to 510, taken as 510\n"));
    // The run goes on after the warnings and writes all three files.
    QCOMPARE(filesIn(out).keys(), QStringList({"services.c", "services.h", "services_lock.h"}));
}

void tst_Qenb7CommandLine::programFolderHoldsOptionTexts_data()
{
    QTest::addColumn<QString>("programFolder");

    // Each tag is an option text, and the row's folder name contains it: "my-gui" contains "-g",
    // "build-output" contains "-o", "qenb7-tools" contains "qenb7".
    QTest::newRow("-g") << "my-gui";
    QTest::newRow("-o") << "build-output";
    QTest::newRow("qenb7") << "qenb7-tools";
}

// Installed in a folder whose path holds an option's text, the program
// still takes its options from the arguments after its own path.
void tst_Qenb7CommandLine::programFolderHoldsOptionTexts()
{
    QFETCH(QString, programFolder);
    // A folder whose path holds no option text but the one of the row (the
    // test's own folder holds "qenb7").
    QTemporaryDir programs(QDir::tempPath() + QStringLiteral("/corvoprogramXXXXXX"));
    // Made under the system's temporary folder rather than temp, whose path holds "qenb7".
    QVERIFY(programs.isValid());
    QVERIFY(QDir(programs.path()).mkdir(programFolder));
    const QString link = programs.filePath(programFolder + QStringLiteral("/corvostudio"));
    // A symbolic link to the real program. Running it through the link puts the row's option text
    // into the program's own path.
    QVERIFY(QFile::link(QStringLiteral(CORVOSTUDIO_PROGRAM), link));
    // One output folder per row, so each row's three files are counted alone.
    const QString out = folder(QStringLiteral("out-") + programFolder);
    const Run result = run({"-qenb7", "-g", temp.filePath(QStringLiteral("sensor.xml")), "-o", out},
                           folder(QStringLiteral("work")), link);
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, result.error);
    QCOMPARE(filesIn(out).keys(), QStringList({"services.c", "services.h", "services_lock.h"}));
}

QTEST_MAIN(tst_Qenb7CommandLine)
#include "tst_qenb7commandline.moc"
