/*
 * Tests PluginHost against shell test plug-ins built as shared libraries. Each test copies the
 * chosen libraries into a new temporary folder, has the host load that folder, drives one host
 * operation and then checks what the plug-ins recorded. The plug-ins and the tests talk through
 * dynamic properties of qApp. "pluginCalls" collects entries shaped "<id>:<call and arguments>",
 * and keys such as "answerType/<id>", "closeCheck/<id>" and "commandline/<id>" steer how one
 * plug-in answers. init wipes all of these and builds a new host, so nothing set in one test
 * reaches the next. Load warnings are captured by installing collectMessages for a while and
 * reading g_messages.
 */
#include "basewidget.h"
#include "defaultwidget.h"
#include "deviceview.h"
#include "evaluationview.h"
#include "flashdefaultsettings.h"
#include "pluginhelpers.h"
#include "pluginhost.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"

#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Filled only while collectMessages is installed, and cleared in init.
QStringList g_messages;

// Ignores the type and context, so every message in the installed window counts, including debug
// output.
void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

QStringList calls()
{
    // Returns an empty list if the property is not set.
    return qApp->property("pluginCalls").toStringList();
}

// The recorded calls whose text starts with `call`, as "<id>:<rest>".
QStringList callsOf(const QString &call)
{
    QStringList found;
    for (const QString &entry : calls()) {
        // section(':', 1) drops the id and keeps everything after the first colon, so
        // "20:createMenu 1 200" is tested as "createMenu 1 200". This is a prefix match, so a
        // trailing space in call also pins the argument.
        if (entry.section(QLatin1Char(':'), 1).startsWith(call))
            found.append(entry);
    }
    return found;
}

QString library(const QString &target)
{
    // SHELL_TEST_PLUGIN_DIR is a string literal joined at compile time; "shellplugin10" gives
    // ".../libshellplugin10.so".
    return QStringLiteral(SHELL_TEST_PLUGIN_DIR "/lib%1.so").arg(target);
}

} // namespace

class tst_PluginHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void skipsWhatIsNoPlugin();
    void oneRootPerId_data();
    void oneRootPerId();
    void firstItemIdsFollowPosition_data();
    void firstItemIdsFollowPosition();
    void fanOutInAscendingIdOrder_data();
    void fanOutInAscendingIdOrder();
    void firstCreateWidgetWins();
    void shellPages_data();
    void shellPages();
    void closeCheckStopsAtFirstRefusal_data();
    void closeCheckStopsAtFirstRefusal();
    void commandline_data();
    void commandline();
    void noPlugins();
    void helpResources_data();
    void helpResources();
    void helpContents();

private:
    // Copies the libraries into a new folder and loads it into the host.
    void load(const QStringList &targets);

    // A new host is made in init and destroyed in cleanup, so plug-ins loaded in one test are not
    // held over into the next.
    QScopedPointer<PluginHost> m_host;
    // Keeps every folder passed to the host alive until the next init. Each QTemporaryDir deletes
    // its folder when it is destroyed, and the loaded libraries live inside it.
    QList<QSharedPointer<QTemporaryDir>> m_dirs;
};

void tst_PluginHost::init()
{
    qApp->setProperty("pluginCalls", QStringList());
    for (const QByteArray &name : qApp->dynamicPropertyNames()) {
        // Setting an invalid QVariant removes a dynamic property, so answer and close settings
        // from an earlier test are gone.
        if (name != "pluginCalls")
            qApp->setProperty(name, QVariant());
    }
    m_host.reset(new PluginHost);
    m_dirs.clear();
    g_messages.clear();
}

void tst_PluginHost::cleanup()
{
    // Also runs when a test failed while the handler was installed, so collectMessages never stays
    // active into the next test.
    qInstallMessageHandler(nullptr);
    m_host.reset();
}

void tst_PluginHost::load(const QStringList &targets)
{
    // Every call gets its own folder. Two calls therefore fix the load order between their
    // libraries.
    auto dir = QSharedPointer<QTemporaryDir>::create();
    QVERIFY(dir->isValid());
    for (const QString &target : targets)
        QVERIFY(QFile::copy(library(target), dir->filePath(QStringLiteral("lib%1.so").arg(target))));
    m_dirs.append(dir);
    // Loads only this folder; libraries from earlier folders stay loaded in the same host.
    m_host->loadPlugins(dir->path());
}

void tst_PluginHost::skipsWhatIsNoPlugin()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(library(QStringLiteral("shellplugin10")), dir.filePath(QStringLiteral("libshellplugin10.so"))));
    QVERIFY(QFile::copy(QStringLiteral(OLD_INTERFACE_PLUGIN), dir.filePath(QStringLiteral("liboldinterface.so"))));
    // Besides one real plug-in, the folder holds an old-interface plug-in, the board library, a
    // file that is not a library and a folder named like one.
    QVERIFY(QFile::copy(QStringLiteral(BOARD_LIBRARY), dir.filePath(QStringLiteral("libqenm5ctrl.so"))));
    QFile garbage(dir.filePath(QStringLiteral("libgarbage.so")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a library");
    garbage.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("libfolder.so")));

    qInstallMessageHandler(collectMessages);
    m_host->loadPlugins(dir.path());
    qInstallMessageHandler(nullptr);

    // Everything that is not a plug-in is skipped without a single message.
    QCOMPARE(g_messages, QStringList());
    QCOMPARE(m_host->plugins().size(), 1);
    PluginInfo *info = m_host->pluginInfos().value(0);
    QVERIFY(info);
    QCOMPARE(info->uniquePluginID(), 10u);
    QVERIFY(info->loader());
    QVERIFY(info->loader()->isLoaded());
    // The kept plug-in receives the signal bridge exactly once.
    QCOMPARE(callsOf(QStringLiteral("setSignalBridge")), QStringList({QStringLiteral("10:setSignalBridge")}));
}

void tst_PluginHost::oneRootPerId_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("keptFirst");

    // The higher version wins whatever the load order. With equal versions, as in 1.4 and its
    // copy, the plug-in loaded first is kept.
    QTest::newRow("1.4 then 2.0") << "shellclash14" << "shellclash20" << "Clash 2.0" << false;
    QTest::newRow("2.0 then 1.4") << "shellclash20" << "shellclash14" << "Clash 2.0" << true;
    QTest::newRow("1.4 then its copy") << "shellclash14" << "shellclash14copy" << "Clash 1.4" << true;
    QTest::newRow("copy then 1.4") << "shellclash14copy" << "shellclash14" << "Clash 1.4 copy" << true;
    QTest::newRow("2.0 then 1.9") << "shellclash20" << "shellclash19" << "Clash 2.0" << true;
    QTest::newRow("1.9 then 2.0") << "shellclash19" << "shellclash20" << "Clash 2.0" << false;
}

void tst_PluginHost::oneRootPerId()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, kept);
    QFETCH(bool, keptFirst);

    // Two folders loaded one after the other fix the load order.
    load({first});
    // Taken before the second load, because the clash warning must end with the first plug-in's
    // text.
    const QString firstText = m_host->pluginInfos().value(0)->toString();
    qInstallMessageHandler(collectMessages);
    load({second});
    qInstallMessageHandler(nullptr);

    QCOMPARE(m_host->plugins().size(), 1);
    PluginInfo *info = m_host->pluginInfos().value(0);
    QCOMPARE(info->pluginName(), kept);
    QVERIFY(info->loader() && info->loader()->isLoaded());

    // One clash produces exactly one warning.
    QCOMPARE(g_messages.size(), 1);
    const QString line = g_messages.first();
    QVERIFY2(line.startsWith(QStringLiteral("Two plugins with the same unique ID: \"")), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral(" \"%1\"").arg(firstText)), qPrintable(line));

    // The other copy's library is gone.
    const bool firstKept = info->loader()->fileName() == m_dirs.at(0)->filePath(QStringLiteral("lib%1.so").arg(first));
    const QString loserFile = firstKept ? m_dirs.at(1)->filePath(QStringLiteral("lib%1.so").arg(second))
                                        : m_dirs.at(0)->filePath(QStringLiteral("lib%1.so").arg(first));
    QCOMPARE(firstKept, keptFirst);
    QVERIFY(!QPluginLoader(loserFile).isLoaded());
}

void tst_PluginHost::firstItemIdsFollowPosition_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("expected");

    // The load order differs from the id order. Calls still come in id order, and the first item
    // ids are handed out by position: with two plug-ins, 50 gets 200.
    QTest::newRow("10, 20, 50") << QStringList({"shellplugin50", "shellplugin10", "shellplugin20"})
                                << QStringList({"10:createMenu 1 100", "20:createMenu 1 200", "50:createMenu 1 300"});
    QTest::newRow("10, 50") << QStringList({"shellplugin50", "shellplugin10"})
                            << QStringList({"10:createMenu 1 100", "50:createMenu 1 200"});
}

void tst_PluginHost::firstItemIdsFollowPosition()
{
    QFETCH(QStringList, targets);
    QFETCH(QStringList, expected);

    load(targets);
    EvaluationView tree;
    m_host->createMenu(1, &tree);
    QCOMPARE(callsOf(QStringLiteral("createMenu")), expected);
    // Kind 1 is the feature tree's top level: after the two groups.
    QCOMPARE(tree.topLevelItemCount(), 2 + expected.size());
    // Index 2 is the first item after the two groups, so it belongs to the lowest id and carries
    // 100.
    QCOMPARE(tree.topLevelItem(2)->data(0, WidgetTypeRole).toInt(), 100);
}

void tst_PluginHost::fanOutInAscendingIdOrder_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("call");

    // The trailing spaces in "createMenu 3 " and "createWidget 1234 " make the prefix match pin
    // the whole first argument; the other rows match by name only.
    QTest::newRow("createMenu") << "createMenu" << "createMenu 3 ";
    QTest::newRow("addToMenu") << "addToMenu" << "addToMenu 5";
    QTest::newRow("addMenus") << "addMenus" << "addMenus 9";
    QTest::newRow("loadSettings") << "loadSettings" << "loadSettings";
    QTest::newRow("saveSettings") << "saveSettings" << "saveSettings";
    QTest::newRow("features") << "features" << "features";
    QTest::newRow("closeCheck") << "closeCheck" << "closeCheck";
    QTest::newRow("processCommandline") << "processCommandline" << "processCommandline";
    QTest::newRow("createWidget") << "createWidget" << "createWidget 1234 ";
    QTest::newRow("printUsage") << "printUsage" << "printUsage";
}

void tst_PluginHost::fanOutInAscendingIdOrder()
{
    QFETCH(QString, operation);
    QFETCH(QString, call);

    // Loaded in descending id order, so calls in ascending order show that the host sorts by id
    // and not by load order.
    load({"shellplugin50", "shellplugin20", "shellplugin10"});
    // Clears the calls made during loading, so only the operation under test is counted.
    qApp->setProperty("pluginCalls", QStringList());

    DeviceView tree(115);
    QMenu menu;
    QMenuBar bar;
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    if (operation == QLatin1String("createMenu"))
        m_host->createMenu(3, &tree);
    else if (operation == QLatin1String("addToMenu"))
        m_host->addToMenu(5, &menu);
    else if (operation == QLatin1String("addMenus"))
        m_host->addMenus(9, &bar);
    else if (operation == QLatin1String("loadSettings"))
        m_host->loadSettings(&settings);
    else if (operation == QLatin1String("saveSettings"))
        m_host->saveSettings(&settings);
    else if (operation == QLatin1String("features"))
        m_host->features();
    else if (operation == QLatin1String("closeCheck"))
        QVERIFY(m_host->closeCheck());
    else if (operation == QLatin1String("processCommandline"))
        QCOMPARE(m_host->processCommandline({QStringLiteral("corvostudio")}), CorvoStudio::NoOptionsProcessedInCommandline);
    else if (operation == QLatin1String("createWidget"))
        delete m_host->createWidget(1234, 0, 0);
    else if (operation == QLatin1String("printUsage"))
        m_host->processCommandline({QStringLiteral("corvostudio"), QStringLiteral("-h")});

    const QStringList made = callsOf(call);
    // Each of the three plug-ins is called exactly once, in ascending id order.
    QCOMPARE(made.size(), 3);
    QVERIFY2(made.at(0).startsWith(QStringLiteral("10:")) && made.at(1).startsWith(QStringLiteral("20:"))
                 && made.at(2).startsWith(QStringLiteral("50:")),
             qPrintable(made.join(QLatin1Char(','))));
}

void tst_PluginHost::firstCreateWidgetWins()
{
    load({"shellplugin10", "shellplugin20", "shellplugin50"});
    // Plug-ins 20 and 50 answer type 77; plug-in 10 does not.
    qApp->setProperty("answerType/20", 77);
    qApp->setProperty("answerType/50", 77);
    qApp->setProperty("pluginCalls", QStringList());

    // 0x1FF is 511; keeping its low 8 bits leaves 255, the value seen in setTarget. The 4 becomes
    // the board passed to setBoard.
    QScopedPointer<BaseWidget> page(m_host->createWidget(77, 0x1FF, 4));
    QVERIFY(page);
    QCOMPARE(page->objectName(), QStringLiteral("page77"));
    // Plug-in 10 is asked first, 20 answers, 50 is not asked; the page is
    // bound to the board, told to update, then given the sub id cut to 8 bits.
    QCOMPARE(calls(), QStringList({"10:createWidget 77 4", "20:createWidget 77 4", "20:page77 created",
                                   "20:page77 setBoard 4", "20:page77 boardUpdate", "20:page77 setTarget 255"}));
}

void tst_PluginHost::shellPages_data()
{
    QTest::addColumn<int>("widgetType");
    QTest::addColumn<bool>("defaultSettings");

    // Type 6 gets FlashDefaultSettings from the shell. Plug-in 10 answers only type 6, so for -1
    // and 5 it is asked, does not answer, and the host falls back to a DefaultWidget.
    QTest::newRow("type 6") << 6 << true;
    QTest::newRow("type -1") << -1 << false;
    QTest::newRow("type 5") << 5 << false;
}

void tst_PluginHost::shellPages()
{
    QFETCH(int, widgetType);
    QFETCH(bool, defaultSettings);

    load({"shellplugin10"});
    // Type 6 reaches no plug-in, even one that would answer it.
    qApp->setProperty("answerType/10", 6);
    qApp->setProperty("pluginCalls", QStringList());

    QScopedPointer<BaseWidget> page(m_host->createWidget(widgetType, 0, 2));
    QVERIFY(page);
    if (defaultSettings) {
        QVERIFY(qobject_cast<FlashDefaultSettings *>(page.data()));
        // No plug-in was consulted at all for type 6.
        QCOMPARE(calls(), QStringList());
    } else {
        QVERIFY(qobject_cast<DefaultWidget *>(page.data()));
        QCOMPARE(calls(), QStringList({QStringLiteral("10:createWidget %1 2").arg(widgetType)}));
    }
}

void tst_PluginHost::closeCheckStopsAtFirstRefusal_data()
{
    QTest::addColumn<int>("refusing");   // 0: none
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("result");

    QTest::newRow("none refuses") << 0 << QStringList({"10:closeCheck", "20:closeCheck", "50:closeCheck"}) << true;
    // Asking stops at the first plug-in that refuses, so plug-ins with higher ids are never asked.
    QTest::newRow("20 refuses") << 20 << QStringList({"10:closeCheck", "20:closeCheck"}) << false;
    QTest::newRow("10 refuses") << 10 << QStringList({"10:closeCheck"}) << false;
}

void tst_PluginHost::closeCheckStopsAtFirstRefusal()
{
    QFETCH(int, refusing);
    QFETCH(QStringList, asked);
    QFETCH(bool, result);

    load({"shellplugin10", "shellplugin20", "shellplugin50"});
    // 0 (saved) and 1 (nothing to save) let the program close.
    qApp->setProperty("closeCheck/50", 0);
    if (refusing)
        qApp->setProperty(QStringLiteral("closeCheck/%1").arg(refusing).toLatin1(), 2);
    QCOMPARE(m_host->closeCheck(), result);
    QCOMPARE(callsOf(QStringLiteral("closeCheck")), asked);
}

void tst_PluginHost::commandline_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("continueOf10");   // what plug-in 10 answers when it ends nothing
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("recorded");

    const QStringList all = {"10:processCommandline", "20:processCommandline", "50:processCommandline"};
    QTest::newRow("nothing for the plug-ins") << QStringList({"corvostudio", "-x"}) << 0
        << int(CorvoStudio::NoOptionsProcessedInCommandline) << 0 << all;
    // Plug-in 20 ends processing with exit code 9, so 50 is never asked.
    QTest::newRow("20 ends with 9") << QStringList({"corvostudio", "-exit20=9"}) << 0
        << int(CorvoStudio::EndProcessingCommandline) << 9 << QStringList(all.mid(0, 2));
    // With 10 answering 2, processing goes on past it, and 50 then ends with 3. The first row
    // shows that 0 also lets processing continue.
    QTest::newRow("2 lets the next try") << QStringList({"corvostudio", "-exit50=3"}) << 2
        << int(CorvoStudio::EndProcessingCommandline) << 3 << all;
    // With -h no plug-in gets processCommandline. Each one gets printUsage with the application
    // name and the module after "|", which is empty here.
    QTest::newRow("-h overview") << QStringList({"corvostudio", "-h"}) << 0
        << int(CorvoStudio::EndProcessingCommandline) << 0
        << QStringList({"10:printUsage Corvo Studio|", "20:printUsage Corvo Studio|", "50:printUsage Corvo Studio|"});
    // Leading dashes are stripped from the module name, and the -exit20=9 after it is never acted
    // on, so the exit code stays 0.
    QTest::newRow("-h module with dashes") << QStringList({"corvostudio", "-h", "--plugin20", "-exit20=9"}) << 0
        << int(CorvoStudio::EndProcessingCommandline) << 0
        << QStringList({"10:printUsage Corvo Studio|plugin20", "20:printUsage Corvo Studio|plugin20",
                        "50:printUsage Corvo Studio|plugin20"});
    // A lone "-" names no module, which gives the same empty module as -h on its own.
    QTest::newRow("-h then -") << QStringList({"corvostudio", "-h", "-"}) << 0
        << int(CorvoStudio::EndProcessingCommandline) << 0
        << QStringList({"10:printUsage Corvo Studio|", "20:printUsage Corvo Studio|", "50:printUsage Corvo Studio|"});
}

void tst_PluginHost::commandline()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, continueOf10);
    QFETCH(int, result);
    QFETCH(int, exitCode);
    QFETCH(QStringList, recorded);

    // Set because the usage text passed to plug-ins starts with the application name.
    QCoreApplication::setApplicationName(QStringLiteral("Corvo Studio"));
    load({"shellplugin10", "shellplugin20", "shellplugin50"});
    qApp->setProperty("commandline/10", continueOf10);
    qApp->setProperty("pluginCalls", QStringList());

    QCOMPARE(int(m_host->processCommandline(arguments)), result);
    QCOMPARE(m_host->exitCode(), exitCode);
    // The processCommandline entries are listed first and the printUsage entries after them,
    // whatever their real order; the expected lists are written in that order.
    QStringList made = callsOf(QStringLiteral("processCommandline")) + callsOf(QStringLiteral("printUsage"));
    QCOMPARE(made, recorded);
}

void tst_PluginHost::noPlugins()
{
    // An empty folder: every operation has to fall back to the shell's own answer.
    load({});
    QVERIFY(m_host->plugins().isEmpty());
    QCOMPARE(m_host->features(), CorvoStudio::Features(CorvoStudio::FeatureNoFeatures));
    QVERIFY(m_host->closeCheck());
    QCOMPARE(m_host->processCommandline({QStringLiteral("corvostudio"), QStringLiteral("-x")}),
             CorvoStudio::NoOptionsProcessedInCommandline);
    // Type 301 is answered by no one, so the host gives a DefaultWidget.
    QScopedPointer<BaseWidget> page(m_host->createWidget(301, 0, 0));
    QVERIFY(qobject_cast<DefaultWidget *>(page.data()));
}

void tst_PluginHost::helpResources_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("contains");   // empty: invalid answer
    QTest::addColumn<QStringList>("asked");

    // Addresses under "general/" are answered by the shell without asking any plug-in.
    QTest::newRow("shell's own page") << "general/doc/index" << QByteArray("<h1>Corvo Studio</h1>") << QStringList();
    QTest::newRow("shell's style sheet") << "general/css/quillon.css" << QByteArray("body") << QStringList();
    // Plug-ins are asked in id order until one answers, so 10 is asked before 20 supplies the
    // page.
    QTest::newRow("plug-in page") << "plugin20/doc/index" << QByteArray("plug-in 20")
        << QStringList({"10:helpResource plugin20/doc/index", "20:helpResource plugin20/doc/index"});
    // When nobody answers, both plug-ins have been asked and the result is an invalid QVariant.
    QTest::newRow("nobody's") << "nothing/doc/index" << QByteArray()
        << QStringList({"10:helpResource nothing/doc/index", "20:helpResource nothing/doc/index"});
}

void tst_PluginHost::helpResources()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, contains);
    QFETCH(QStringList, asked);

    load({"shellplugin10", "shellplugin20"});
    const QVariant answer = m_host->helpResource(url);
    if (contains.isEmpty())
        QVERIFY(!answer.isValid());
    else
        QVERIFY2(answer.toByteArray().contains(contains), answer.toByteArray().constData());
    QCOMPARE(callsOf(QStringLiteral("helpResource")), asked);
}

void tst_PluginHost::helpContents()
{
    // Loaded in reverse, so the children's order shows sorting by id.
    load({"shellplugin20", "shellplugin10"});
    QTreeWidget tree;
    m_host->addHelpContents(tree.invisibleRootItem());

    const QStringList titles = {"Corvo Studio help", "Command line possibilities", "Release notes"};
    const QStringList pages = {"general/doc/index", "general/doc/commandline", "general/doc/release"};
    // Each of the shell's three entries is expanded and has one child per plug-in, in id order.
    QCOMPARE(tree.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem *item = tree.topLevelItem(i);
        QCOMPARE(item->text(0), titles.at(i));
        QCOMPARE(item->data(0, HelpUrlRole).toString(), pages.at(i));
        QVERIFY(item->isExpanded());
        QCOMPARE(item->childCount(), 2);
        QCOMPARE(item->child(0)->text(0), QStringLiteral("Plug-in 10"));
        QCOMPARE(item->child(1)->text(0), QStringLiteral("Plug-in 20"));
    }
    // The host goes through the shell entries one at a time and asks every plug-in for each one
    // before moving on to the next.
    QCOMPARE(callsOf(QStringLiteral("addHelpContents")),
             QStringList({"10:addHelpContents 0", "20:addHelpContents 0", "10:addHelpContents 1",
                          "20:addHelpContents 1", "10:addHelpContents 2", "20:addHelpContents 2"}));
}

QTEST_MAIN(tst_PluginHost)
#include "tst_pluginhost.moc"
