// A plug-in that answers every interface operation in a way a test can see.
#include "basewidget.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"
#include "widgetsignalbridge.h"

#include <QMenu>
#include <QSettings>
#include <QTreeWidgetItem>

// A plug-in that implements the studio plug-in interface so that each call leaves a result a test
// can read. createMenu stores the first widget id it is given, and both createWidget and the menu
// action compare against or send that id, so createMenu with menu kind 1 has to run before either
// of them can produce the test page. Settings are read from one key and written back to the same
// key with a suffix added. The command line can set the exit code. The plug-in info is a single
// object, created once and shared for the whole process.
static PluginInfo *const testPluginInfo = new PluginInfo(10, QStringLiteral("Vireo"), 1, 2, 0);

// A page that returns false from deleteWhenLeft, while the BaseWidget default returns true.
class TestPage : public BaseWidget
{
    Q_OBJECT

public:
    QString title() override { return QStringLiteral("Test page"); }
    bool deleteWhenLeft() override { return false; }
};

class TestPlugin : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid FILE "testplugin.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    // A page comes back only for the id that createMenu recorded. Before any menu is built the
    // recorded id is -1, so every other id gives null. The new page has no parent.
    BaseWidget *createWidget(int widgetType, int boardId) override
    {
        Q_UNUSED(boardId)
        return widgetType == firstWidgetId ? new TestPage : nullptr;
    }

    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override
    {
        // Only menu kind 1 adds an entry. The id recorded here is the one createWidget and the
        // menu action later use.
        if (menuKind != 1)
            return;
        firstWidgetId = firstId;
        createMenuItem(QStringLiteral("Test page"), root, firstId, -1, 0);
    }

    void addToMenu(int menuKind, QMenu *menu) override
    {
        if (menuKind != 5)
            return;
        QAction *action = menu->addAction(QStringLiteral("Test page"));
        // Reparenting ties the action's lifetime to the plug-in object instead of the menu.
        action->setParent(this);
        connect(action, &QAction::triggered, this, [this] {
            // The bridge stays null until setSignalBridge runs, so a click before that point does
            // nothing.
            if (bridge)
                bridge->emitWidgetChange(firstWidgetId, -1, 0);
        });
    }

    void addMenus(int menuKind, QMenuBar *menuBar) override
    {
        Q_UNUSED(menuKind)
        Q_UNUSED(menuBar)
    }

    void setSignalBridge(WidgetSignalBridge *signalBridge) override { bridge = signalBridge; }
    PluginInfo *pluginInfo() override { return testPluginInfo; }
    QVariant helpResource(const QString &url) override { return loadHelpResource(QStringLiteral("test"), QUrl(url)); }

    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override
    {
        if (category == CorvoStudio::RegularContent)
            parent->addChild(createHelpItem(QStringLiteral("Test"), QStringLiteral("test/doc/index")));
    }

    void loadSettings(QSettings *settings) override
    {
        // If the key is missing, the value converts to an empty string.
        settingValue = settings->value(QStringLiteral("test/value")).toString();
    }

    void saveSettings(QSettings *settings) override
    {
        // The suffix lets a test tell a saved value from a loaded one. For example, loading "a"
        // and then saving writes "a+saved".
        settings->setValue(QStringLiteral("test/value"), settingValue + QStringLiteral("+saved"));
    }

    int processCommandline(const QStringList &arguments) override
    {
        // With -testexit the exit code becomes 7 and command-line processing stops. With any other
        // list the code stays at 0 and processing continues.
        if (arguments.contains(QStringLiteral("-testexit"))) {
            code = 7;
            return CorvoStudio::EndProcessingCommandline;
        }
        return CorvoStudio::ContinueProcessingCommandline;
    }

    int exitCode() override { return code; }

    void printUsage(const QString &applicationName, const QString &module) override
    {
        // An empty module prints the summary line that leads to the test module's help. Module
        // "test" prints an example call. Any other module prints nothing.
        if (module.isEmpty())
            printUsageLine(QStringLiteral("-h test"), QStringLiteral("Test plug-in options"));
        else if (module == QLatin1String("test"))
            printUsageExample(applicationName, QStringLiteral("-testexit"));
    }

    CorvoStudio::Features features() override { return CorvoStudio::FeatureInternalDeviceMenu; }
    int closeCheck() override { return 2; }

private:
    WidgetSignalBridge *bridge = nullptr;
    int firstWidgetId = -1;
    int code = 0;
    QString settingValue;
};

#include "testplugin.moc"
