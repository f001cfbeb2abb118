// Plug-in identity, the signal bridge, the application enums and the free
// helpers for tree items, help pages and command-line usage.
#include "corvostudio.h"
#include "pluginhelpers.h"
#include "plugininfo.h"
#include "outputcapture.h"
#include "widgetsignalbridge.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

// Registers std::function<void()> as a metatype so that usageOutput_data can store a callable in a
// test column and usageOutput can fetch it back with QFETCH.
Q_DECLARE_METATYPE(std::function<void()>)

class tst_PluginHelpers : public QObject
{
    Q_OBJECT

private slots:
    void pluginInfoText_data();
    void pluginInfoText();
    void bridgeRelaysUncheckedNumbers();
    void enumsKeepTheirNumbers();

    void menuItemCarriesPageAddress_data();
    void menuItemCarriesPageAddress();
    void removeChildItemsByWidgetType();
    void itemView_data();
    void itemView();
    void hasPropertyNeedsValidValue();

    void helpResource_data();
    void helpResource();
    void helpItem();

    void usageOutput_data();
    void usageOutput();
};

// Each row gives a plug-in's id, name, two version numbers passed as bytes and a build number,
// with the text toString is expected to produce; the "limits" row uses the highest uint value and
// 255, the top of a quint8.
void tst_PluginHelpers::pluginInfoText_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<uint>("build");
    QTest::addColumn<QString>("text");
    QTest::newRow("vireo") << 10u << "Vireo" << 1 << 2 << 0u << "Vireo ID: 10 Version: 1.2 Build: 0";
    QTest::newRow("programming") << 20u << "Programming" << 1 << 4 << 0u
                                 << "Programming ID: 20 Version: 1.4 Build: 0";
    QTest::newRow("front-end") << 30u << "2.4 GHz Front-end Tests" << 1 << 0 << 0u
                               << "2.4 GHz Front-end Tests ID: 30 Version: 1.0 Build: 0";
    // Version bytes are numbers, not characters; large numbers are written whole.
    QTest::newRow("limits") << 4294967295u << "X" << 255 << 65 << 4294967295u
                            << "X ID: 4294967295 Version: 255.65 Build: 4294967295";
}

void tst_PluginHelpers::pluginInfoText()
{
    QFETCH(uint, id);
    QFETCH(QString, name);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(uint, build);
    QFETCH(QString, text);

    // The int columns are narrowed to quint8 here, so 255 and 65 reach the constructor as byte
    // values; the last argument is the plug-in loader, null here and expected back as null.
    PluginInfo info(id, name, quint8(major), quint8(minor), build, nullptr);
    QCOMPARE(info.toString(), text);
    // The same values must also be readable as meta-object properties by name, so code that only
    // holds a QObject can read a plug-in's identity.
    QCOMPARE(info.property("uniquePluginID").toUInt(), id);
    QCOMPARE(info.property("pluginName").toString(), name);
    QCOMPARE(info.property("majorVersion").toInt(), major);
    QCOMPARE(info.property("minorVersion").toInt(), minor);
    QCOMPARE(info.property("buildNumber").toUInt(), build);
    QCOMPARE(info.loader(), static_cast<QPluginLoader *>(nullptr));
}

void tst_PluginHelpers::bridgeRelaysUncheckedNumbers()
{
    // instance() must hand out one shared bridge: two calls give the same pointer, so a spy
    // attached here sees what any other holder of instance() emits.
    WidgetSignalBridge *bridge = WidgetSignalBridge::instance();
    QVERIFY(bridge);
    QCOMPARE(WidgetSignalBridge::instance(), bridge);
    QSignalSpy spy(bridge, &WidgetSignalBridge::widgetChange);
    // The bridge relays its three numbers without checking them: a negative widget type and board
    // id arrive unchanged and in the order given.
    bridge->emitWidgetChange(-1, -1, 0);
    bridge->emitWidgetChange(101, 3, 2);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0), (QVariantList{-1, -1, 0}));
    QCOMPARE(spy.at(1), (QVariantList{101, 3, 2}));
}

void tst_PluginHelpers::enumsKeepTheirNumbers()
{
    // Looks values up by key name through the meta-object, so renumbering, renaming or dropping a
    // key fails the test; an unknown enum or key name yields -1 here, which fails the comparison
    // too.
    const QMetaObject &meta = CorvoStudio::staticMetaObject;
    const auto value = [&meta](const char *enumName, const char *key) {
        const QMetaEnum e = meta.enumerator(meta.indexOfEnumerator(enumName));
        return e.keyToValue(key);
    };
    QCOMPARE(value("LogLevel", "LogError"), 2);
    QCOMPARE(value("WidgetType", "WidgetTypeDefaultSettings"), 6);
    QCOMPARE(value("WidgetType", "WidgetTypeTranslator"), 16);
    QCOMPARE(value("WidgetView", "WidgetShow"), 4);
    QCOMPARE(value("HelpCategory", "ReleaseInformation"), 2);
    QCOMPARE(value("CommandlineProcessing", "NoOptionsProcessedInCommandline"), 2);
    QCOMPARE(value("Features", "FeatureInternalFeatureMenu"), 2);
    // Features is registered as a flag type, so its values combine bitwise;
    // FeatureInternalFeatureMenu being 2 makes it a single bit.
    QVERIFY(meta.enumerator(meta.indexOfEnumerator("Features")).isFlag());
}

void tst_PluginHelpers::menuItemCarriesPageAddress_data()
{
    QTest::addColumn<int>("widgetType");
    QTest::addColumn<int>("boardId");
    QTest::addColumn<int>("subId");
    QTest::addColumn<int>("itemType");
    // The item type carries the widget type and the sub id; the board id,
    // up to 255, would spill into the widget type and stays in its role.
    QTest::newRow("plug-in item") << 101 << 3 << 2 << 101002;
    // In every row the item type is the widget type times 1000 plus the sub id, whatever the board
    // id from -1 to 255: 5 * 1000 + 0 = 5000 here, 101 * 1000 + 2 = 101002 for the first row.
    QTest::newRow("no board") << 5 << -1 << 0 << 5000;
    QTest::newRow("shell page") << 6 << 0 << 0 << 6000;
    QTest::newRow("board 100") << 101 << 100 << 0 << 101000;
    QTest::newRow("board 120") << 101 << 120 << 1 << 101001;
    QTest::newRow("board 255") << 101 << 255 << 2 << 101002;
}

void tst_PluginHelpers::menuItemCarriesPageAddress()
{
    QFETCH(int, widgetType);
    QFETCH(int, boardId);
    QFETCH(int, subId);
    QFETCH(int, itemType);

    // A child is added first so the check below shows that createMenuItem appends after existing
    // children; the stack parent deletes its children when it goes.
    QTreeWidgetItem parent;
    new QTreeWidgetItem(&parent);
    QTreeWidgetItem *item = createMenuItem(QStringLiteral("Board"), &parent, widgetType, boardId, subId);
    QCOMPARE(parent.childCount(), 2);
    QCOMPARE(parent.child(1), item);
    // The numbered roles UserRole + 1 to + 3 and the named roles are read from the same item, so
    // WidgetTypeRole, BoardIdRole and SubIdRole must stay equal to those numbers.
    QCOMPARE(item->type(), itemType);
    QCOMPARE(item->data(0, Qt::UserRole + 1).toInt(), widgetType);
    QCOMPARE(item->data(0, Qt::UserRole + 2).toInt(), boardId);
    QCOMPARE(item->data(0, Qt::UserRole + 3).toInt(), subId);
    QCOMPARE(item->data(0, WidgetTypeRole).toInt(), widgetType);
    QCOMPARE(item->data(0, BoardIdRole).toInt(), boardId);
    QCOMPARE(item->data(0, SubIdRole).toInt(), subId);
    // The item is selectable and enabled but neither checkable nor editable.
    QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(item->text(0), QStringLiteral("Board"));

    // setItemIds rewrites only the three role values; the item type fixed at creation stays, as a
    // QTreeWidgetItem's type cannot change after construction.
    setItemIds(item, 7, 8, 9);
    QCOMPARE(item->type(), itemType);
    QCOMPARE(item->data(0, Qt::UserRole + 1).toInt(), 7);
    QCOMPARE(item->data(0, Qt::UserRole + 2).toInt(), 8);
    QCOMPARE(item->data(0, Qt::UserRole + 3).toInt(), 9);
}

void tst_PluginHelpers::removeChildItemsByWidgetType()
{
    QTreeWidgetItem parent;
    // Items without page address roles go by their item type.
    const QList<int> types{100999, 101000, 200, 101999, 102000, 101500};
    // 100999 and 102000 sit just outside 101000 to 101999 and 200 lies far below, so of these
    // plain items only 101000, 101999 and 101500 are expected to go.
    for (int type : types) {
        auto *child = new QTreeWidgetItem(&parent, type);
        child->setText(0, QString::number(type));
    }
    // Items of the helpers go by their widget type, whatever their board id
    // (probes and boards far up the id range included).
    for (int widgetType : {100, 101, 102}) {
        // All fifteen items get sub id 2; each 101 item is expected to go and each 100 and 102
        // item to stay, board 255 included.
        for (int boardId : {0, 9, 100, 120, 255}) {
            createMenuItem(QStringLiteral("%1/%2").arg(widgetType).arg(boardId), &parent, widgetType,
                           boardId, 2);
        }
    }
    // An item whose address was set afterwards goes by that address.
    auto *readdressed = new QTreeWidgetItem(&parent, 5000);
    readdressed->setText(0, QStringLiteral("readdressed"));
    // Its type 5000 would stand for widget type 5, yet it is expected to be removed, so the role
    // values win over the item type.
    setItemIds(readdressed, 101, 1, 0);

    // The expected list also fixes the order: survivors keep their places, plain items first, then
    // the helper items in creation order.
    removeChildItems(&parent, 101);

    QStringList left;
    for (int i = 0; i < parent.childCount(); ++i)
        left << parent.child(i)->text(0);
    QCOMPARE(left, (QStringList{"100999", "200", "102000", "100/0", "100/9", "100/100", "100/120", "100/255",
                                "102/0", "102/9", "102/100", "102/120", "102/255"}));

    // A null parent must be accepted and do nothing; the test only needs it not to crash.
    removeChildItems(nullptr, 101);
}

void tst_PluginHelpers::itemView_data()
{
    QTest::addColumn<bool>("inTree");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("flags");

    // Expected flags after setItemView from a start of selectable and checkable: view 0 clears all
    // flags, 1 leaves enabled and checkable, 2 and 3 leave checkable only, and 4, 7 and -1 set
    // selectable, enabled and checkable.
    const int checkable = Qt::ItemIsUserCheckable;
    const int all = Qt::ItemIsSelectable | Qt::ItemIsEnabled | checkable;
    for (bool inTree : {true, false}) {
        const char *where = inTree ? "in tree" : "outside a tree";
        // Hiding only shows inside a tree: a QTreeWidgetItem keeps its hidden state in its view,
        // so outside one isHidden stays false even for view 0.
        QTest::addRow("hide %s", where) << inTree << 0 << inTree << 0;
        QTest::addRow("root with visible children %s", where)
            << inTree << 1 << false << int(Qt::ItemIsEnabled | checkable);
        QTest::addRow("root without visible children %s", where) << inTree << 2 << false << checkable;
        QTest::addRow("enable %s", where) << inTree << 3 << false << checkable;
        QTest::addRow("show %s", where) << inTree << 4 << false << all;
        QTest::addRow("unknown 7 %s", where) << inTree << 7 << false << all;
        QTest::addRow("negative %s", where) << inTree << -1 << false << all;
    }
}

void tst_PluginHelpers::itemView()
{
    QFETCH(bool, inTree);
    QFETCH(int, view);
    QFETCH(bool, hidden);
    QFETCH(int, flags);

    // In a tree the tree owns and deletes the item; outside one the test deletes it at the end.
    QTreeWidget tree;
    auto *item = new QTreeWidgetItem;
    if (inTree)
        tree.addTopLevelItem(item);
    // Starts half set, so that "set" and "cleared" both show, and carries a
    // flag no view touches.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Items expected to end visible start hidden, so the test shows that setItemView unhides them
    // rather than leaving a default.
    item->setHidden(view == 4 || view == 7 || view == -1);

    setItemView(item, view);

    QCOMPARE(int(item->flags()), flags);
    QCOMPARE(item->isHidden(), hidden);
    if (!inTree)
        delete item;
}

void tst_PluginHelpers::hasPropertyNeedsValidValue()
{
    QObject object;
    object.setObjectName(QStringLiteral("named"));
    // hasProperty needs a valid value: a built-in property and a set integer count, a dynamic
    // property set to an invalid QVariant does not, and a null object gives false.
    QVERIFY(hasProperty(&object, QStringLiteral("objectName")));
    QVERIFY(!hasProperty(&object, QStringLiteral("vid")));
    object.setProperty("vid", 0x1915);
    QVERIFY(hasProperty(&object, QStringLiteral("vid")));
    object.setProperty("pid", QVariant());
    QVERIFY(!hasProperty(&object, QStringLiteral("pid")));
    QVERIFY(!hasProperty(nullptr, QStringLiteral("vid")));
}

void tst_PluginHelpers::helpResource_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray index("<html><body>Index page</body></html>\n");
    // The url reads as module/doc/page: a page name is found as given or with .html appended, a
    // fourth part is ignored, and two parts, another module, a different case or an unknown page
    // give nothing.
    QTest::newRow("suffix added") << "general" << "general/doc/index" << index;
    QTest::newRow("suffix given") << "general" << "general/doc/index.html" << index;
    QTest::newRow("exact name first") << "general" << "general/doc/raw" << QByteArray("raw page without suffix");
    QTest::newRow("fourth part ignored") << "general" << "general/doc/index/more" << index;
    QTest::newRow("two parts") << "general" << "general/doc" << QByteArray();
    QTest::newRow("other module") << "general" << "qenb9/doc/index" << QByteArray();
    QTest::newRow("module is case-sensitive") << "general" << "General/doc/index" << QByteArray();
    QTest::newRow("no such page") << "general" << "general/doc/missing" << QByteArray();
    QTest::newRow("empty url") << "general" << "" << QByteArray();
}

void tst_PluginHelpers::helpResource()
{
    QFETCH(QString, module);
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);

    const QVariant page = loadHelpResource(module, QUrl(url));
    // A null QByteArray marks rows where no page is expected, so loadHelpResource must return an
    // invalid QVariant there, not an empty byte array.
    if (bytes.isNull()) {
        QVERIFY(!page.isValid());
    } else {
        QCOMPARE(page.userType(), int(QMetaType::QByteArray));
        QCOMPARE(page.toByteArray(), bytes);
    }
}

void tst_PluginHelpers::helpItem()
{
    // createHelpItem returns a parentless item of type 0 that the caller owns, hence the delete;
    // the url sits both in Qt::UserRole and in HelpUrlRole, which must stay equal.
    QTreeWidgetItem *item = createHelpItem(QStringLiteral("Programming"), QStringLiteral("program/doc/index"));
    QCOMPARE(item->parent(), static_cast<QTreeWidgetItem *>(nullptr));
    QCOMPARE(item->type(), 0);
    QCOMPARE(item->text(0), QStringLiteral("Programming"));
    QCOMPARE(item->data(0, Qt::UserRole).toString(), QStringLiteral("program/doc/index"));
    QCOMPARE(item->data(0, HelpUrlRole).toString(), QStringLiteral("program/doc/index"));
    delete item;
}

void tst_PluginHelpers::usageOutput_data()
{
    // Each row holds the printing call itself, so usageOutput can run it while standard output is
    // captured and compare the exact bytes.
    QTest::addColumn<std::function<void()>>("write");
    QTest::addColumn<QByteArray>("output");

    // printUsageLine pads option and description each to 20 columns with spaces and ends the line;
    // a longer part is written whole without padding, so the 22-character "-extendedmemoryreadout"
    // runs straight into its description.
    QTest::newRow("short option and description")
        << std::function<void()>([] { printUsageLine("-h", "Shows help"); })
        << QByteArray("-h                  Shows help          \n");
    QTest::newRow("heading")
        << std::function<void()>([] { printUsageLine(QString(), "Programming:"); })
        << QByteArray("                    Programming:        \n");
    QTest::newRow("long option written whole")
        << std::function<void()>([] { printUsageLine("-extendedmemoryreadout", "Reads all"); })
        << QByteArray("-extendedmemoryreadoutReads all           \n");
    QTest::newRow("long description written whole")
        << std::function<void()>([] { printUsageLine("-p <file>", "Programs the file onto the chip"); })
        << QByteArray("-p <file>           Programs the file onto the chip\n");
    QTest::newRow("lines follow each other")
        << std::function<void()>([] {
               printUsageLine("-a", "A");
               printUsageLine("-b", "B");
           })
        << QByteArray("-a                  A                   \n"
                      "-b                  B                   \n");
    // printUsageExample writes the program name, a space and the arguments, then ends the line and
    // adds an empty one.
    QTest::newRow("example")
        << std::function<void()>([] { printUsageExample("corvostudio", "-h program"); })
        << QByteArray("corvostudio -h program\n\n");
}

void tst_PluginHelpers::usageOutput()
{
    QFETCH(std::function<void()>, write);
    QFETCH(QByteArray, output);
    // captureStdout runs the callable and returns what it wrote to standard output, so consecutive
    // calls in one row appear in order.
    QCOMPARE(captureStdout(write), output);
}

QTEST_MAIN(tst_PluginHelpers)
#include "tst_pluginhelpers.moc"
