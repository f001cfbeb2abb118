// The production tool from the QenB9 page: the demonstration that runs the
// tool on a fresh binary configuration in a terminal window, and the copy
// of the tool's folder (its sources, build files and the built tool) out of
// the plug-in's resources.
//
// A recording terminal stands first in PATH and runs what it is given with
// standard input closed; a recording tool stands in productionToolB9/ beside
// the test program (the test has a folder of its own).
#include "mainpagefixture.h"

#include "serialportlist.h"

#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace mainpage;

namespace {

// The resource folder holding the tool's folder, compared file by file with the source tree and
// with every copy.
const char resourceFolder[] = ":/productionTool/productionTool";

// Each script gets a sh shebang and owner-only read, write and execute; false if the file cannot
// be opened or the permissions cannot be set.
bool writeScript(const QString &path, const QByteArray &body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    script.write("#!/bin/sh\n" + body);
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList recordedArguments(const QString &path)
{
    QStringList arguments;
    // The scripts append each argument followed by a NUL byte, so splitting leaves one empty piece
    // at the end, dropped below: "a\0b\0" gives a and b.
    for (const QByteArray &argument : readFile(path).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    // An empty recording gives an empty list; two runs give both argument lists one after the
    // other.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

// Every file below folder, as relative path and bytes.
QMap<QString, QByteArray> tree(const QString &folder)
{
    // Hidden files count too, and a QMap keeps the relative paths sorted, so two trees compare
    // equal whatever order the iterator visits them; a resource folder is read the same way.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

QStringList temporaryConfigurations(const QString &folder)
{
    // Leftovers of the demonstration: files in folder whose names start with the prefix of the
    // temporary configuration.
    return QDir(folder).entryList({QStringLiteral("B9TempProductionFile*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class tst_QenB9ProductionTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void demonstration_data();
    void demonstration();
    void demonstrationWithoutTerminal();
    void demonstrationNeedsItsOwnConfiguration_data();
    void demonstrationNeedsItsOwnConfiguration();
    void resourceHoldsTheToolFolder();
    void copyTheFolder();
    void existingCopyIsAskedFirst_data();
    void existingCopyIsAskedFirst();
    void uncreatableTarget();

private:
    // Each recording has its own file in records, cleared before every test.
    QString record(const char *name) const { return records.filePath(QLatin1String(name)); }
    // Waits until the terminal has run what it was given.
    bool terminalFinished() const;

    // A new page for every test, so no port or memory choice carries over.
    std::unique_ptr<QenB9Widget> page;
    QTemporaryDir records;
    // The current folder throughout, so a file a shell made from a port or folder name lands here
    // and cleanup finds it.
    QTemporaryDir work;
    QTemporaryDir terminalFolder;
    QString startFolder;
    // PATH and TMPDIR as they were at start, put back after every test.
    QByteArray path;
    QByteArray temporaryFolder;
    QString toolFolder;
};

void tst_QenB9ProductionTool::initTestCase()
{
    QVERIFY(records.isValid() && work.isValid() && terminalFolder.isValid());
    path = qgetenv("PATH");
    temporaryFolder = qgetenv("TMPDIR");
    // Anything a shell made of a port or folder name would land here.
    startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));

    // The terminal records its arguments, then runs the command after "-e"
    // with standard input closed, so the window's last prompt ends at once.
    QVERIFY(writeScript(terminalFolder.filePath(QStringLiteral("x-terminal-emulator")),
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" + record("terminal").toLocal8Bit()
                            + "'\n"
                              "[ \"$1\" = -e ] && shift && \"$@\" <&- > '"
                            + record("window").toLocal8Bit() + "' 2>&1\n"
                              "touch '" + record("finished").toLocal8Bit() + "'\n"));

    // The tool records its arguments and the configuration file it is given.
    toolFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/productionToolB9");
    // mkpath also succeeds when the folder is left from an earlier run.
    QVERIFY(QDir().mkpath(toolFolder));
    // $2 is the configuration file; its bytes and its mode in octal, as stat prints it, are kept
    // before the page can remove the file.
    QVERIFY(writeScript(toolFolder + QStringLiteral("/vireo_cfg"),
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" + record("tool").toLocal8Bit()
                            + "'\n"
                              "cat \"$2\" > '" + record("configuration").toLocal8Bit() + "'\n"
                              "stat -c %a \"$2\" > '" + record("mode").toLocal8Bit() + "'\n"));
}

void tst_QenB9ProductionTool::init()
{
    // Clearing matters most for the finished marker: one left by an earlier test would make
    // terminalFinished return before the terminal ran.
    for (const QString &name : QDir(records.path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(records.filePath(name)));
    // The recording terminal comes before any real one in PATH.
    qputenv("PATH", QFile::encodeName(terminalFolder.path()) + ':' + path);
    page = newPage();
}

void tst_QenB9ProductionTool::cleanup()
{
    page.reset();
    qputenv("PATH", path);
    // A row that set TMPDIR to a folder of its own leaves it to no other test.
    qputenv("TMPDIR", temporaryFolder);
    // Nothing made of a name ever ran.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_QenB9ProductionTool::cleanupTestCase()
{
    // The start folder is made current again before work is removed with its QTemporaryDir.
    QDir::setCurrent(startFolder);
    stopConnectionManager();
}

bool tst_QenB9ProductionTool::terminalFinished() const
{
    // Polls every 20 ms for up to 10 s, processing events meanwhile; the marker is read once more
    // at the end, so one that appears at the deadline still counts.
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(record("finished")) && timer.elapsed() < 10000)
        QTest::qWait(20);
    return QFile::exists(record("finished"));
}

void tst_QenB9ProductionTool::demonstration_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("temporaryFolder");
    // Each row sends a port name, and a TMPDIR below a fresh folder, past the shell; an empty
    // folder name uses that fresh folder itself. Blanks, quotes, separators, substitutions,
    // leading dashes and globs must all reach the tool as plain arguments.
    QTest::newRow("plain") << "/dev/ttyUSB3" << "";
    QTest::newRow("bare port name") << "ttyUSB0" << "";
    QTest::newRow("blanks and quotes") << "/dev/serial/by-id/it's a \"QenB9\" port" << "tmp with 'quotes\" and blanks";
    QTest::newRow("command separators") << "/dev/ttyS0; touch separated & touch backgrounded | touch piped"
                                        << "tmp;touch folder-separated";
    QTest::newRow("command substitution") << "$(touch substituted)`touch backquoted`"
                                          << "tmp$(touch folder-substituted)`touch folder-backquoted`";
    QTest::newRow("options and globs") << "-h *" << "-rf *";
}

void tst_QenB9ProductionTool::demonstration()
{
    QFETCH(QString, port);
    QFETCH(QString, temporaryFolder);
    QTemporaryDir base;
    QString temporary = base.path();
    if (!temporaryFolder.isEmpty()) {
        temporary = base.filePath(temporaryFolder);
        QVERIFY(QDir().mkpath(temporary));
    }
    // The temporary configuration is expected directly in this folder.
    qputenv("TMPDIR", QFile::encodeName(temporary));
    choosePort(page.get(), port);
    // Taken with the port already chosen, from the same page settings the click uses.
    const QByteArray expected = generatedConfiguration();
    DialogCatcher catcher;

    click(page.get(), "uploadProdutionTool");
    QVERIFY(terminalFinished());

    const QString tool = toolFolder + QStringLiteral("/vireo_cfg");
    const QString devicePath = serialPortDevicePath(port);
    const QStringList terminal = recordedArguments(record("terminal"));
    // Seven arguments: -e, sh -c with the command string, then tool, device path and configuration
    // file, which sh hands to the string as $0, $1 and $2 instead of parsing them, so no name is
    // split or expanded; the string at(3) itself is not compared.
    QCOMPARE(terminal.size(), 7);
    QCOMPARE(terminal.mid(0, 3), QStringList({"-e", "/bin/sh", "-c"}));
    // at(6) is compared with itself here, so only its place is fixed; its value is checked below.
    QCOMPARE(terminal.mid(4), QStringList({tool, devicePath, terminal.at(6)}));

    // The tool got exactly the port and a configuration file of its own.
    const QString file = terminal.at(6);
    QCOMPARE(recordedArguments(record("tool")), QStringList({devicePath, file}));
    // Directly inside TMPDIR, even when that folder's name holds quotes or dollar signs.
    QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(temporary).absoluteFilePath());
    QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1String("B9TempProductionFile")));
    QCOMPARE(readFile(record("configuration")), expected);
    // 600: readable and writable by the owner only.
    QCOMPARE(readFile(record("mode")).trimmed(), QByteArray("600"));
    // The window showed the command, and the file is gone afterwards.
    QVERIFY(readFile(record("window")).startsWith("\"" + tool.toLocal8Bit() + "\" " + devicePath.toLocal8Bit()));
    // Removed once the tool ran, so a run leaves no configuration behind.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(temporaryConfigurations(temporary), QStringList());
    QVERIFY(catcher.dialogs.isEmpty());
}

void tst_QenB9ProductionTool::demonstrationWithoutTerminal()
{
    QTemporaryDir empty;
    QTemporaryDir temporary;
    // PATH holds only an empty folder, so no terminal program can be found at all.
    qputenv("PATH", QFile::encodeName(empty.path()));
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    choosePort(page.get(), QStringLiteral("/dev/ttyUSB0"));
    DialogCatcher catcher;
    click(page.get(), "uploadProdutionTool");
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Warning);
    QVERIFY(catcher.boxes.first().text.startsWith(QLatin1String("No terminal window could be opened")));
    // No temporary file is left when the terminal cannot start.
    QCOMPARE(temporaryConfigurations(temporary.path()), QStringList());
    // Time for a wrongly started tool to write its recording before the check that it never ran.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(record("tool")));
}

void tst_QenB9ProductionTool::demonstrationNeedsItsOwnConfiguration_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("dialogs");
    // Three ways the demonstration stops before the terminal: generation fails, the OTP question
    // gets Cancel, or TMPDIR names a folder that does not exist so no temporary file can be made;
    // each row lists the dialog titles in order.
    QTest::newRow("generation fails") << "generation fails" << QStringList("Generation failed");
    QTest::newRow("OTP not confirmed") << "OTP not confirmed"
                                       << QStringList({"Uploading to OTP", "Uploading canceled"});
    QTest::newRow("no temporary file") << "no temporary file"
                                       << QStringList("Demonstrate running the command line tool");
}

void tst_QenB9ProductionTool::demonstrationNeedsItsOwnConfiguration()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, dialogs);
    // A configuration file of an earlier run lies where the tool looked.
    QTemporaryDir temporary;
    // A file with a name the temporary configuration could have; the demonstration must not fall
    // back to it.
    const QString stale = temporary.filePath(QStringLiteral("B9TempProductionFile.config"));
    QFile file(stale);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("an earlier configuration");
    file.close();
    qputenv("TMPDIR", QFile::encodeName(situation == QLatin1String("no temporary file")
                                            ? temporary.filePath(QStringLiteral("missing"))
                                            : temporary.path()));
    if (situation == QLatin1String("generation fails")) {
        // These two advertisement values make generation fail, as the row's "Generation failed"
        // dialog shows.
        child<QDoubleSpinBox>(page.get(), "connectingSlowAdvertisement")->setValue(100);
        child<QDoubleSpinBox>(page.get(), "connectingFastAdvertisement")->setValue(200);
    }
    if (situation == QLatin1String("OTP not confirmed"))
        child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(1);
    choosePort(page.get(), QStringLiteral("/dev/ttyUSB0"));

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    click(page.get(), "uploadProdutionTool");
    QStringList titles;
    for (const DialogCatcher::Seen &seen : catcher.dialogs)
        titles << seen.title;
    QCOMPARE(titles, dialogs);
    // Time for a terminal started anyway to leave its recording.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(record("terminal")));
    // The stale file is still the only one: nothing was written over or removed.
    QCOMPARE(temporaryConfigurations(temporary.path()), QStringList("B9TempProductionFile.config"));
}

void tst_QenB9ProductionTool::resourceHoldsTheToolFolder()
{
    // The tool's folder as it is in the source tree, but the entry file of
    // our own build, and the built tool.
    QMap<QString, QByteArray> expected = tree(QStringLiteral(PRODUCTION_TOOL_SOURCES));
    // The sources' top CMakeLists.txt is not packed; remove also fails if the source tree has
    // none.
    QVERIFY(expected.remove(QStringLiteral("CMakeLists.txt")));
    expected.insert(QStringLiteral("Precompiled/vireo_cfg"), readFile(QStringLiteral(PRODUCTION_TOOL)));
    const QMap<QString, QByteArray> resource = tree(QLatin1String(resourceFolder));
    QCOMPARE(resource.keys(), expected.keys());
    // 15 files in all, so an empty or partial source tree cannot pass the key comparison.
    QCOMPARE(resource.size(), 15);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(resource.value(it.key()) == it.value(), qPrintable(it.key()));
    QVERIFY(resource.contains(QStringLiteral("vireo_cfg/Prj/CMakeLists.txt")));
    // The packed tool begins with the ELF magic, so it is a native executable and not a script.
    QVERIFY(readFile(QStringLiteral(PRODUCTION_TOOL)).startsWith("\x7f" "ELF"));
}

void tst_QenB9ProductionTool::copyTheFolder()
{
    QTemporaryDir chosen;
    DialogCatcher catcher;
    // The folder the catcher returns from the folder dialog.
    catcher.fileName = chosen.path();
    click(page.get(), "copyProductionTool");

    // The copy goes into a productionTool folder below the one chosen.
    const QString target = chosen.filePath(QStringLiteral("productionTool"));
    QCOMPARE(tree(target), tree(QLatin1String(resourceFolder)));
    QCOMPARE(boxTexts(catcher),
             QStringList("Copying successfull: <p>Copying of the production tool source code was "
                         "successfull.</p><p>The CMake project file can be found at:<br />"
                         + target + "/vireo_cfg/Prj/CMakeLists.txt</p>"));
    // The copies are the user's to edit; the tool runs.
    QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QVERIFY2(info.permission(QFile::WriteOwner), qPrintable(info.filePath()));
        // Only the tool itself is executable.
        QCOMPARE(info.isExecutable(), info.fileName() == QLatin1String("vireo_cfg"));
    }
    QProcess tool;
    tool.start(target + QStringLiteral("/Precompiled/vireo_cfg"), QStringList());
    QVERIFY(tool.waitForFinished(10000));
    // Run without arguments, the copied tool prints its banner and exits with 1, which shows the
    // copy runs.
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardOutput().startsWith("QenB9 configuration utility\n"));

    // The next dialog starts in the folder chosen.
    catcher.fileName.clear();
    // With no name given, this click only shows where the dialog opens.
    click(page.get(), "copyProductionTool");
    QCOMPARE(catcher.fileDialogs, 2);
    QCOMPARE(catcher.dialogs.last().folder, chosen.path());
}

void tst_QenB9ProductionTool::existingCopyIsAskedFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
    QTest::newRow("Ok") << int(QMessageBox::Ok);
}

void tst_QenB9ProductionTool::existingCopyIsAskedFirst()
{
    QFETCH(int, answer);
    QTemporaryDir chosen;
    const QString target = chosen.filePath(QStringLiteral("productionTool"));
    // One file the resource also holds, and one it lacks.
    const QString edited = target + QStringLiteral("/vireo_cfg/Src/vireo_cfg.c");
    const QString own = target + QStringLiteral("/vireo_cfg/Src/notes.txt");
    QVERIFY(QDir().mkpath(QFileInfo(edited).absolutePath()));
    for (const QString &file : {edited, own}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("the user's own");
    }

    DialogCatcher catcher;
    catcher.fileName = chosen.path();
    catcher.answer = QMessageBox::StandardButton(answer);
    click(page.get(), "copyProductionTool");

    // The question comes before any file is written.
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("Do you want to overwrite"));
    QCOMPARE(catcher.boxes.first().text,
             "Are you sure you want to overwrite the already existing copy of the production tool source code "
             "in folder " + target + "?");
    QCOMPARE(catcher.boxes.first().buttons.size(), 2);
    const bool copied = answer == QMessageBox::Ok;
    // Ok adds the success box; Cancel stops after the question.
    QCOMPARE(catcher.boxes.size(), copied ? 2 : 1);
    // The edited file keeps the user's text only when the answer was Cancel.
    QCOMPARE(readFile(edited) == "the user's own", !copied);
    // Files of the user's own stay.
    QCOMPARE(readFile(own), QByteArray("the user's own"));
    if (copied) {
        QCOMPARE(catcher.boxes.at(1).title, QStringLiteral("Copying successfull"));
        // Apart from the user's own file, the copy then equals the resource exactly.
        QMap<QString, QByteArray> copy = tree(target);
        copy.remove(QStringLiteral("vireo_cfg/Src/notes.txt"));
        QCOMPARE(copy, tree(QLatin1String(resourceFolder)));
    }
}

void tst_QenB9ProductionTool::uncreatableTarget()
{
    // Nobody, not even the superuser, makes a folder in /proc.
    DialogCatcher catcher;
    catcher.fileName = QStringLiteral("/proc");
    click(page.get(), "copyProductionTool");
    QCOMPARE(boxTexts(catcher),
             QStringList("Copying failed: Copying of the production tool source code to /proc/productionTool failed."));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Warning);
}

QTEST_MAIN(tst_QenB9ProductionTool)
#include "tst_qenb9productiontool.moc"
