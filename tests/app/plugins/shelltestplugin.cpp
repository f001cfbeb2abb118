// A plug-in for the shell's tests. One source gives several libraries that
// differ in identity (TEST_PLUGIN_ID, TEST_PLUGIN_MAJOR, TEST_PLUGIN_MINOR,
// TEST_PLUGIN_NAME). Every call the shell makes is recorded as
// "<id>:<call>" in the application's dynamic property "pluginCalls"; the
// answers a test wants are set beforehand as application properties named
// "<answer>/<id>".
#include "basewidget.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "studiopluginprototype.h"
#include "widgetsignalbridge.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTextStream>
#include <QTreeWidgetItem>

namespace {

// The id is set at build time. It tags every recorded call, every answer property name and every
// label, so several builds of this source stay apart in one run.
const quint32 pluginId = TEST_PLUGIN_ID;

PluginInfo *identity()
{
    // Built on the first call and never freed, so every pluginInfo() call returns the same pointer
    // for the rest of the process.
    static PluginInfo *const info = new PluginInfo(pluginId, QStringLiteral(TEST_PLUGIN_NAME),
                                                   TEST_PLUGIN_MAJOR, TEST_PLUGIN_MINOR, 1);
    return info;
}

void record(const QString &call)
{
    // Copies the whole list, appends one entry and stores it back. For example, plug-in 7 creating
    // widget 5 on board 2 adds "7:createWidget 5 2".
    QStringList calls = qApp->property("pluginCalls").toStringList();
    calls.append(QStringLiteral("%1:%2").arg(pluginId).arg(call));
    qApp->setProperty("pluginCalls", calls);
}

QVariant answer(const QString &name, const QVariant &fallback = QVariant())
{
    // Reads the application property "<name>/<id>". An unset property is an invalid QVariant, and
    // then fallback is returned; for example, with no "closeCheck/7" set, closeCheck gives 1.
    const QVariant value = qApp->property(QStringLiteral("%1/%2").arg(name).arg(pluginId).toLatin1());
    return value.isValid() ? value : fallback;
}

} // namespace

// Item ids relative to the plug-in's first id.
enum PageKind {
    OrdinaryPage = 0,
    LogHidingPage = 1,
    KeptPage = 2
};

// Records its creation, destruction and each shell notification under the name "page<widgetType>".
// Its kind decides whether it asks to be deleted on leave and whether it hides the log view.
class RecordingPage : public BaseWidget
{
    Q_OBJECT

public:
    RecordingPage(int widgetType, PageKind kind)
        : m_name(QStringLiteral("page%1").arg(widgetType))
        , m_kind(kind)
    {
        setObjectName(m_name);
        record(m_name + QStringLiteral(" created"));
    }
    ~RecordingPage() override { record(m_name + QStringLiteral(" destroyed")); }

    QString title() override { return QStringLiteral("Plug-in %1 %2").arg(pluginId).arg(m_name); }
    // Only the kept page asks to survive being left, which is why createWidget hands out one
    // shared instance for it.
    bool deleteWhenLeft() override { return m_kind != KeptPage; }
    bool hidesLogView() override { return m_kind == LogHidingPage; }
    void widgetLeft() override { record(m_name + QStringLiteral(" left")); }
    void setBoard(int boardId) override { record(m_name + QStringLiteral(" setBoard %1").arg(boardId)); }
    void setTarget(quint8 subId) override { record(m_name + QStringLiteral(" setTarget %1").arg(subId)); }
    void boardUpdate() override { record(m_name + QStringLiteral(" boardUpdate")); }

    // Logs text through the page's signal.
    Q_INVOKABLE void say(const QString &text) { emit logmessage(CorvoStudio::LogStatus, text); }

private:
    QString m_name;
    PageKind m_kind;
};

class ShellTestPlugin : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID StudioPluginPrototype_iid)
    Q_INTERFACES(StudioPluginPrototype)

public:
    BaseWidget *createWidget(int widgetType, int boardId) override
    {
        record(QStringLiteral("createWidget %1 %2").arg(widgetType).arg(boardId));
        // Setting "answerType/<id>" makes that one type produce an ordinary page. This is checked
        // before the id range, so it also works before createMenu has run.
        if (widgetType == answer(QStringLiteral("answerType"), -1000).toInt())
            return new RecordingPage(widgetType, OrdinaryPage);
        // Types outside firstId to firstId+2, and every type before createMenu has set m_firstId,
        // give null. For example, with firstId 100, types 100, 101 and 102 become ordinary,
        // log-hiding and kept pages, and 103 gives null.
        if (m_firstId < 0 || widgetType < m_firstId || widgetType > m_firstId + KeptPage)
            return nullptr;
        const auto kind = PageKind(widgetType - m_firstId);
        // The kept page is reused while it lives; the QPointer turns null if the page is deleted,
        // so the next request builds a fresh one.
        if (kind == KeptPage) {
            if (!m_keptPage)
                m_keptPage = new RecordingPage(widgetType, kind);
            return m_keptPage;
        }
        return new RecordingPage(widgetType, kind);
    }

    void createMenu(int menuKind, int firstId, QTreeWidgetItem *root) override
    {
        record(QStringLiteral("createMenu %1 %2").arg(menuKind).arg(firstId));
        // Whatever the menu kind, the firstId of the latest createMenu call is the one
        // createWidget maps types against.
        m_firstId = firstId;
        const QString prefix = QStringLiteral("Plug-in %1 ").arg(pluginId);
        switch (menuKind) {
        case 1:
            createMenuItem(prefix + QStringLiteral("tool"), root, firstId + OrdinaryPage, 0, 0);
            break;
        case 2:
            // Only this kind offers all three page kinds; kinds 1, 3 and 11 each offer one
            // ordinary item, and any other kind adds nothing.
            createMenuItem(prefix + QStringLiteral("page"), root, firstId + OrdinaryPage, 1, 2);
            createMenuItem(prefix + QStringLiteral("log hiding page"), root, firstId + LogHidingPage, 1, 0);
            createMenuItem(prefix + QStringLiteral("kept page"), root, firstId + KeptPage, 1, 0);
            break;
        case 3:
            createMenuItem(prefix + QStringLiteral("board"), root, firstId + OrdinaryPage, 3, 0);
            break;
        case 11:
            createMenuItem(prefix + QStringLiteral("internal"), root, firstId + OrdinaryPage, 0, 0);
            break;
        default:
            break;
        }
    }

    void addToMenu(int menuKind, QMenu *menu) override
    {
        record(QStringLiteral("addToMenu %1").arg(menuKind));
        QAction *action = menu->addAction(QStringLiteral("Plug-in %1 action %2").arg(pluginId).arg(menuKind));
        // Giving the action the plug-in as its QObject parent makes the plug-in, not the menu,
        // delete it.
        action->setParent(this);
    }

    void addMenus(int menuKind, QMenuBar *menuBar) override
    {
        record(QStringLiteral("addMenus %1").arg(menuKind));
        menuBar->addMenu(QStringLiteral("Plug-in %1").arg(pluginId));
    }

    void setSignalBridge(WidgetSignalBridge *bridge) override
    {
        record(QStringLiteral("setSignalBridge"));
        m_bridge = bridge;
    }

    PluginInfo *pluginInfo() override { return identity(); }

    QVariant helpResource(const QString &url) override
    {
        record(QStringLiteral("helpResource %1").arg(url));
        // Claims every "general/" address as well as its own "plugin<id>/" ones. It answers with
        // the bytes "plug-in <id>", so a test can tell which plug-in won a lookup.
        if (url.startsWith(QStringLiteral("general/")) || url.startsWith(QStringLiteral("plugin%1/").arg(pluginId)))
            return QByteArray("plug-in ") + QByteArray::number(pluginId);
        return QVariant();
    }

    void addHelpContents(QTreeWidgetItem *parent, CorvoStudio::HelpCategory category) override
    {
        record(QStringLiteral("addHelpContents %1").arg(int(category)));
        // Adds the same entry, pointing at its own index page, under whatever category it is asked
        // for.
        parent->addChild(createHelpItem(QStringLiteral("Plug-in %1").arg(pluginId),
                                        QStringLiteral("plugin%1/doc/index").arg(pluginId)));
    }

    void loadSettings(QSettings *settings) override
    {
        // Records the value stored under "plugin<id>/value", so a test can see what an earlier
        // saveSettings wrote; when nothing is stored, an empty text follows the space.
        record(QStringLiteral("loadSettings %1").arg(settings->value(QStringLiteral("plugin%1/value").arg(pluginId)).toString()));
    }

    void saveSettings(QSettings *settings) override
    {
        record(QStringLiteral("saveSettings"));
        settings->setValue(QStringLiteral("plugin%1/value").arg(pluginId), QStringLiteral("saved"));
    }

    int processCommandline(const QStringList &arguments) override
    {
        record(QStringLiteral("processCommandline"));
        const QString option = QStringLiteral("-exit%1=").arg(pluginId);
        for (const QString &argument : arguments) {
            // For plug-in 7, "-exit7=3" stores 3 as the exit code and stops processing. The text
            // after "=" goes through toInt, so a non-number gives 0.
            if (argument.startsWith(option)) {
                m_exitCode = argument.mid(option.size()).toInt();
                return CorvoStudio::EndProcessingCommandline;
            }
        }
        // Without such an argument, the result comes from "commandline/<id>" and defaults to
        // continue.
        return answer(QStringLiteral("commandline"), CorvoStudio::ContinueProcessingCommandline).toInt();
    }

    int exitCode() override { return m_exitCode; }

    void printUsage(const QString &applicationName, const QString &module) override
    {
        record(QStringLiteral("printUsage %1|%2").arg(applicationName, module));
        // An empty module prints the general usage line, this plug-in's own module prints its
        // example, and any other module prints nothing.
        if (module.isEmpty())
            printUsageLine(QStringLiteral("-h plugin%1").arg(pluginId), QStringLiteral("Test plug-in %1").arg(pluginId));
        else if (module == QStringLiteral("plugin%1").arg(pluginId))
            printUsageExample(applicationName, QStringLiteral("-exit%1=<code>").arg(pluginId));
    }

    CorvoStudio::Features features() override
    {
        record(QStringLiteral("features"));
        // The feature bits come straight from "features/<id>" as an int, and are 0 when unset.
        return CorvoStudio::Features(answer(QStringLiteral("features"), 0).toInt());
    }

    int closeCheck() override
    {
        record(QStringLiteral("closeCheck"));
        return answer(QStringLiteral("closeCheck"), 1).toInt();
    }

private:
    WidgetSignalBridge *m_bridge = nullptr;
    // Stays -1 until createMenu runs, which keeps createWidget returning null for menu types
    // before then.
    int m_firstId = -1;
    int m_exitCode = 0;
    QPointer<RecordingPage> m_keptPage;
};

#include "shelltestplugin.moc"
