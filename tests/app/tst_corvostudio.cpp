// The command line of the real program: usage output and plug-ins that end
// processing, both without a window.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_Corvostudio : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void pluginEndsProcessing();

private:
    // Runs a copy of the program from `folder`, which holds its plug-ins.
    QProcess *start(const QString &folder, const QStringList &arguments);
    QScopedPointer<QProcess> m_process;
};

QProcess *tst_Corvostudio::start(const QString &folder, const QStringList &arguments)
{
    m_process.reset(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copy finds the board library and the emulated USB bus here.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       environment.value(QStringLiteral("LD_LIBRARY_PATH")) + QStringLiteral(":" CORVO_BIN_DIR));
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(folder);
    m_process->start(QDir(folder).filePath(QStringLiteral("corvostudio")), arguments);
    return m_process.data();
}

void tst_Corvostudio::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");

    const QString heading = QStringLiteral("Corvo Studio %1 - Copyright (C) Quillon Semiconductor").arg(QStringLiteral(CORVO_VERSION_TEXT));
    const QString helpLine = QStringLiteral("-h                  Shows usage of a spesific module, or if none is "
                                            "specified, shows an overviw of modules.");
    QTest::newRow("overview") << QStringList({"-h"})
        << QStringList({heading, helpLine, "-h plugin10         Test plug-in 10     ",
                        "-h plugin20         Test plug-in 20     ", ""});
    QTest::newRow("module") << QStringList({"-h", "--plugin20"})
        << QStringList({heading, "Corvo Studio -exit20=<code>", "", ""});
    QTest::newRow("dash is no module") << QStringList({"-h", "-", "-exit10=4"})
        << QStringList({heading, helpLine, "-h plugin10         Test plug-in 10     ",
                        "-h plugin20         Test plug-in 20     ", ""});
}

void tst_Corvostudio::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(QStringLiteral(CORVOSTUDIO_PROGRAM), folder.filePath(QStringLiteral("corvostudio"))));
    for (const char *plugin : {"libshellplugin10.so", "libshellplugin20.so"})
        QVERIFY(QFile::copy(QStringLiteral(SHELL_TEST_PLUGIN_DIR "/") + QLatin1String(plugin), folder.filePath(QLatin1String(plugin))));

    QProcess *process = start(folder.path(), arguments);
    QVERIFY(process->waitForFinished(30000));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    const QStringList out = QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'));
    // The heading is longer than its 20 columns and is written whole, then
    // an empty description padded to 20 blanks.
    QStringList expected = lines;
    expected[0] = lines.at(0) + QString(20, QLatin1Char(' '));
    QCOMPARE(out, expected);
}

void tst_Corvostudio::pluginEndsProcessing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(QStringLiteral(CORVOSTUDIO_PROGRAM), folder.filePath(QStringLiteral("corvostudio"))));
    for (const char *plugin : {"libshellplugin10.so", "libshellplugin20.so"})
        QVERIFY(QFile::copy(QStringLiteral(SHELL_TEST_PLUGIN_DIR "/") + QLatin1String(plugin), folder.filePath(QLatin1String(plugin))));

    // The same plug-ins in the working directory are never loaded: only the
    // program's folder counts.
    QTemporaryDir working;
    QVERIFY(working.isValid());
    QProcess *process = start(folder.path(), {QStringLiteral("-exit20=7")});
    process->waitForFinished(30000);
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 7);
    QCOMPARE(process->readAllStandardOutput(), QByteArray());

    // Without the plug-in, nothing ends processing: the option is unknown
    // and the program would start its window; here the copy has only
    // plug-in 10, so the window starts and is closed from outside.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("libshellplugin20.so"))));
    QVERIFY(QFile::copy(QStringLiteral(SHELL_TEST_PLUGIN_DIR "/libshellplugin20.so"), working.filePath(QStringLiteral("libshellplugin20.so"))));
    m_process.reset(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       environment.value(QStringLiteral("LD_LIBRARY_PATH")) + QStringLiteral(":" CORVO_BIN_DIR));
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(working.path());
    m_process->start(folder.filePath(QStringLiteral("corvostudio")), {QStringLiteral("-exit20=7")});
    QVERIFY(m_process->waitForStarted(30000));
    QVERIFY(!m_process->waitForFinished(3000));
    m_process->terminate();
    QVERIFY(m_process->waitForFinished(30000));
    QVERIFY(m_process->exitCode() != 7 || m_process->exitStatus() != QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(tst_Corvostudio)
#include "tst_corvostudio.moc"
