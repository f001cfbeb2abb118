// services.c: the file of a profile without pipes (golden file), the four
// sections (flags, variables, functions, services_update_pipes) and which
// pipes contribute what to them, the device-name pipe first in each, and
// writing over an old file or into a folder that is not there.

#include "generatortestsupport.h"

using namespace generatortest;

namespace {

// Parsed result of one generated services.c: the write result, the whole text, the generator log
// and the text split into its four sections.
struct Source
{
    // Return value of writeSourceFile, kept so tests can check that the write succeeded.
    bool written = false;
    QString text;
    QString log;
    // The four sections; the last two with their line ends and the
    // closing empty line.
    QStringList flags;
    QStringList variables;
    // Every line between the empty line after the variables and the services_update_pipes header,
    // joined with line ends; it ends with a line end because the empty line before the header is
    // included.
    QString functions;
    QString update;
};

// Generates services.c for the current profile into a temporary folder, reads it back as Latin-1
// and splits it. The folder and file are removed when the function returns, after the text has
// been read.
Source source()
{
    AttributeServer *profile = AttributeServer::instance();
    // The generator is given the vendor bases the profile uses, so this output can differ from
    // that of a generator built with an empty list.
    CodeGenerator generator(profile->usedVendorBases());
    QTemporaryDir folder;
    Source result;
    result.written = generator.writeSourceFile(folder.filePath("services.c"), profile);
    result.text = QString::fromLatin1(fileIn(folder.path(), "services.c"));
    result.log = generator.logText();

    // Flags and variables hold no empty line: each ends at the first one.
    const QString includes = "#include \"lib_wpi.h\"\n\n";
    // Parsing starts after the first include block, so everything before it, such as the header
    // comment, is left out of every section.
    const QStringList lines = result.text.mid(result.text.indexOf(includes) + includes.size()).split('\n');
    int line = 0;
    while (line < lines.size() && !lines.at(line).isEmpty())
        result.flags << lines.at(line++);
    // Skips the empty line that ends the flags; the second skip below does the same for the
    // variables.
    ++line;
    while (line < lines.size() && !lines.at(line).isEmpty())
        result.variables << lines.at(line++);
    ++line;
    // The update section is found by its exact header line, wherever the functions end.
    const int update = lines.indexOf("void services_update_pipes(void)");
    result.functions = lines.mid(line, update - line).join('\n');
    // The trailing empty strings from split keep the ending intact: a text ending in "}\n\n"
    // splits into "}", "", "" and joins back to "}\n\n".
    result.update = lines.mid(update).join('\n');
    return result;
}

// A profile with one pipe of that property on a characteristic of the given side.
void onePipe(bool local, int property, int maxLength, int formatCode = 0, bool ackIsAuto = true)
{
    // newProfile replaces the current model, so each call starts from a profile holding only this
    // service.
    AttributeServer *profile = newProfile();
    ServiceInstance *service = addService(profile, "Env", uuid("1900"), local);
    // The boolean after the property is true only when the property is exactly G::Read, so
    // combined properties such as Read | Notify pass false.
    withValue(addCharacteristic(service, "Value", uuid("2B00"), property, property == G::Read, ackIsAuto), maxLength,
              "", formatCode);
    // Pipes are numbered only after the characteristic exists; the tests then read them through
    // pipes().
    profile->numberPipes();
}

// For flag "f" and worker "w" this gives "  if(f)\n  {\n    f = !(w());\n  }\n": the flag is
// cleared only when the worker returns true.
QString updateBlock(const QString &flag, const QString &worker)
{
    return QString("  if(%1)\n  {\n    %1 = !(%2());\n  }\n").arg(flag, worker);
}

} // namespace

class tst_SourceFile : public QObject
{
    Q_OBJECT

private slots:
    // Resets the shared model after every test so that no profile carries over into the next one.
    void cleanup();

    void profileWithoutPipes();
    void pipesWithoutFunctions_data();
    void pipesWithoutFunctions();
    void remoteRxAck();
    void variables_data();
    void variables();
    void deviceNamePipeFirst();
    void sectionsPipeByPipe();
    void writtenAnew();
    void unwritableFile();
};

void tst_SourceFile::cleanup()
{
    resetModel();
}

// The generator's version text is replaced with a fixed marker so that the golden file does not
// depend on the release.
void tst_SourceFile::profileWithoutPipes()
{
    newProfile();
    Source file = source();
    QVERIFY(file.written);
    QCOMPARE(file.update, "void services_update_pipes(void)\n{\n}\n\n");
    file.text.replace("Corvo Studio " + CodeGenerator::versionText(), "Corvo Studio <release> ");
    QCOMPARE(file.text, QString::fromLatin1(modeltest::goldenFile("services-without-pipes.c")));
}

void tst_SourceFile::pipesWithoutFunctions_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("property");

    QTest::newRow("broadcast") << true << int(G::Broadcast);
    QTest::newRow("local RX") << true << int(G::WriteWithoutResponse);
    QTest::newRow("local RX_ACK_AUTO") << true << int(G::Write);
}

// A broadcast pipe or a local RX pipe with or without automatic acknowledgement adds nothing to
// services.c: the text equals that of the empty profile.
void tst_SourceFile::pipesWithoutFunctions()
{
    QFETCH(bool, local);
    QFETCH(int, property);

    newProfile();
    // Taken before onePipe, which starts its own new profile, so both texts come from profiles
    // that differ only by the pipe.
    const QString empty = source().text;
    onePipe(local, property, 1);
    // Makes sure the profile really has a pipe, so an equal text cannot come from having no pipe
    // at all.
    QCOMPARE(AttributeServer::instance()->pipes().size(), 1);
    QCOMPARE(source().text, empty);
}

void tst_SourceFile::remoteRxAck()
{
    // A remote indicated characteristic without automatic acknowledgement, with a length of four.
    onePipe(false, G::Indicate, 4, 0, false);
    const PipeCodeGenerator record = AttributeServer::instance()->pipes().first().codeFragment();
    QCOMPARE(record.typeName, "RX_ACK");
    const Source file = source();

    QCOMPARE(file.flags, (QStringList{"static bool is_env_value_rx_ack_open_requested = false;",
                                      "static bool is_env_value_rx_ack_close_requested = false;",
                                      "static bool is_env_value_acknowledge_requested = false;"}));
    QCOMPARE(file.variables, QStringList{"static unsigned char env_value_error_code;"});
    // The expected functions are the record's own open, close and acknowledge code in that order;
    // the extra line end stands for the empty line before the update header.
    QCOMPARE(file.functions, (record.openImplementation() + record.closeImplementation()
                              + record.acknowledgeImplementation())
                                     .join('\n')
                                 + "\n");
    QCOMPARE(file.update, "void services_update_pipes(void)\n{\n"
                              + updateBlock("is_env_value_rx_ack_open_requested", "env_value_open_ack")
                              + updateBlock("is_env_value_rx_ack_close_requested", "env_value_close_ack")
                              + updateBlock("is_env_value_acknowledge_requested", "env_value_acknowledge") + "}\n\n");
}

// Each row gives the variables that one pipe adds; a zero format code means none is set.
void tst_SourceFile::variables_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("formatCode");
    QTest::addColumn<QStringList>("variables");

    QTest::newRow("local SET, one byte") << true << int(G::Read) << 1 << 0
                                         << QStringList{"static uint8_t env_value_set;"};
    QTest::newRow("send, variable size") << true << int(G::Notify) << 20 << int(Utf8s)
                                         << QStringList{"static void *env_value_tx;",
                                                        "static uint8_t env_value_tx_size;"};
    QTest::newRow("send, C type") << false << int(G::Write) << 2 << int(Uint16)
                                  << QStringList{"static uint16_t env_value_tx_ack;"};
    QTest::newRow("send, fixed size without C type") << true << int(G::Indicate) << 6 << int(Uint48)
                                                     << QStringList{"static void *env_value_tx_ack;"};
    QTest::newRow("open and close: none") << false << int(G::Notify) << 4 << 0 << QStringList();
    QTest::newRow("read: none") << false << int(G::Read) << 4 << 0 << QStringList();
}

void tst_SourceFile::variables()
{
    QFETCH(bool, local);
    QFETCH(int, property);
    QFETCH(int, maxLength);
    QFETCH(int, formatCode);
    QFETCH(QStringList, variables);

    onePipe(local, property, maxLength, formatCode);
    const Source file = source();
    QCOMPARE(file.variables, variables);
    // A remote notified characteristic brings two flags (open and close); every other row here
    // brings one.
    QCOMPARE(file.flags.size(), property == G::Notify && !local ? 2 : 1);
}

// In every section the device-name pipe's entries come first, before those of any other pipe in
// the local fixture.
void tst_SourceFile::deviceNamePipeFirst()
{
    buildLocalFixture();
    const Source file = source();
    QCOMPARE(file.flags.first(), "static bool is_gap_device_name_set_requested = false;");
    // The device name is sent through a pointer and a size, like the variable-size send row in
    // variables_data.
    QCOMPARE(file.variables.mid(0, 2),
             (QStringList{"static void *gap_device_name_set;", "static uint8_t gap_device_name_set_size;"}));
    QVERIFY(file.functions.startsWith("static bool gap_device_name_update_set(void)\n{\n"
                                      "  return(lib_wpi_set_local_data(PIPE_GAP_DEVICE_NAME_SET, "
                                      "(void*)gap_device_name_set, gap_device_name_set_size));\n}\n\n"
                                      "void services_set_gap_device_name(void *src, int size)\n{\n"));
    QVERIFY(file.update.startsWith("void services_update_pipes(void)\n{\n"
                                   + updateBlock("is_gap_device_name_set_requested", "gap_device_name_update_set")));
}

void tst_SourceFile::sectionsPipeByPipe()
{
    // A remote characteristic with an RX and an RX_REQ pipe, in that
    // order: each section takes them pipe by pipe.
    onePipe(false, G::Read | G::Notify, 4);
    const Source file = source();
    QCOMPARE(file.flags, (QStringList{"static bool is_env_value_rx_open_requested = false;",
                                      "static bool is_env_value_rx_close_requested = false;",
                                      "static bool is_env_value_request_requested = false;"}));
    const int read = file.functions.indexOf("static bool env_value_request(void)");
    const int open = file.functions.indexOf("static bool env_value_open(void)");
    const int close = file.functions.indexOf("static bool env_value_close(void)");
    // Functions follow the pipe order, RX (open, close) before RX_REQ (request), and match the
    // order of the flags above.
    QVERIFY(open >= 0 && open < close && close < read);
    // Groups follow each other without an empty line.
    QVERIFY(file.functions.contains("  services_update_pipes();\n}\nstatic bool env_value_close(void)\n"));
    QVERIFY(file.functions.contains("  services_update_pipes();\n}\nstatic bool env_value_request(void)\n"));
    QCOMPARE(file.update, "void services_update_pipes(void)\n{\n"
                              + updateBlock("is_env_value_rx_open_requested", "env_value_open")
                              + updateBlock("is_env_value_rx_close_requested", "env_value_close")
                              + updateBlock("is_env_value_request_requested", "env_value_request") + "}\n\n");
}

void tst_SourceFile::writtenAnew()
{
    buildRemoteFixture();
    QTemporaryDir folder;
    const QString fileName = folder.filePath("services.c");
    // The old file, 100000 bytes of 'x', is far longer than the generated text, so any part left
    // over would show.
    QVERIFY(modeltest::writeFile(fileName, QByteArray(100000, 'x')));
    CodeGenerator generator({});

    QVERIFY(generator.writeSourceFile(fileName, AttributeServer::instance()));
    const QByteArray written = fileIn(folder.path(), "services.c");
    // No run of eleven 'x' survives, so the old file was truncated rather than written over in
    // place.
    QVERIFY(!written.contains('x' + QByteArray(10, 'x')));
    QVERIFY(written.endsWith("}\n\n"));
    // The rewritten file equals a fresh generation of the same profile into an empty folder.
    QCOMPARE(written, source().text.toLatin1());
}

void tst_SourceFile::unwritableFile()
{
    buildLocalFixture();
    QTemporaryDir folder;
    // The folder "missing" does not exist and is not created, so opening the file fails.
    const QString fileName = folder.filePath("missing/services.c");
    CodeGenerator generator({});
    RecordingReporter reporter;

    QVERIFY(!generator.writeSourceFile(fileName, AttributeServer::instance()));
    // A failed open is reported exactly once, with a short message; the log holds the details.
    QCOMPARE(reporter.messages(), QStringList{"Could not open file"});
    // Only the start of the log is checked, as the error text after "due to: " can vary.
    QVERIFY(generator.logText().startsWith("Could not open file " + fileName + " due to: \n"));
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(fileName));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_SourceFile)
#include "tst_sourcefile.moc"
