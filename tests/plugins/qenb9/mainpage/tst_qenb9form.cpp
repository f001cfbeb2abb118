// The form of the QenB9 configuration page as the page builds it: every
// editor with its container, label, class, range, step, suffix, decimals and
// items; the tabs; the state-machine picture's editors; no tips anywhere;
// the two linked fast-advertising editors.
#include "mainpagefixture.h"

#include <alertnotification.h>
#include <datawidget.h>
#include <optionsselector.h>
#include <outputwidget.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace mainpage;

namespace {

// Each item is written as "text=data" and the items are joined by '|', which is the form
// describe() builds for a QComboBox, so a row can append this string after "QComboBox ". The Pin 2
// entries carry data from 101 to 104, while the Pin 1 entries carry 1 to 4.
const QString triggerItems = QStringLiteral(
    "Not in use=0|Input Pin 1 - Activation=1|Input Pin 1 - Short=2|Input Pin 1 - Medium=3|"
    "Input Pin 1 - Long=4|Input Pin 2 - Activation=101|Input Pin 2 - Short=102|"
    "Input Pin 2 - Medium=103|Input Pin 2 - Long=104");

// Reads the name from the object's own meta-object, so a subclass reports its own name and not the
// Qt base class. That is why the rows expect "DoubleSpinBox", "SpinBox" and "TabWidget".
QString className(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// What a user can put into an editor, in one line.
QString describe(const QWidget *editor)
{
    // Every description starts with the editor's class name. The class checks below are tried in
    // turn and the first match wins.
    const QString kind = className(editor);
    // The system's serial ports are no part of the form.
    if (kind == QLatin1String("ComportSelectorComboBox"))
        return kind;
    // The numbers are formatted by QString::arg with its default double format, and the prefix and
    // suffix are joined into one quoted field. For example, 20..10240 with step 0.625, suffix "
    // ms" and 2 decimals gives "DoubleSpinBox 20..10240 step 0.625 ' ms' 2 decimals".
    if (auto *box = qobject_cast<const QDoubleSpinBox *>(editor)) {
        return QStringLiteral("%1 %2..%3 step %4 '%5' %6 decimals")
            .arg(kind)
            .arg(box->minimum())
            .arg(box->maximum())
            .arg(box->singleStep())
            .arg(box->prefix() + box->suffix())
            .arg(box->decimals());
    }
    // Same as the double case but without decimals, for example "SpinBox 6000..32000 step 10 '
    // ms'". A box with no prefix or suffix shows ''.
    if (auto *box = qobject_cast<const QSpinBox *>(editor)) {
        return QStringLiteral("%1 %2..%3 step %4 '%5'")
            .arg(kind)
            .arg(box->minimum())
            .arg(box->maximum())
            .arg(box->singleStep())
            .arg(box->prefix() + box->suffix());
    }
    // Each item is listed as its text, '=', and its data as a string, in item order. An editable
    // box gets " editable " between the class and the items, and any other box gets a single
    // space, as in "QComboBox -18dBm=0|-12dBm=1|-6dBm=2|0dBm=3".
    if (auto *box = qobject_cast<const QComboBox *>(editor)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i) + QLatin1Char('=') + box->itemData(i).toString();
        return kind + (box->isEditable() ? QStringLiteral(" editable ") : QStringLiteral(" ")) + items.join(QLatin1Char('|'));
    }
    // Only the length limit is compared, for example "QLineEdit max 20"; the text itself is not
    // part of the description.
    if (auto *edit = qobject_cast<const QLineEdit *>(editor))
        return QStringLiteral("%1 max %2").arg(kind).arg(edit->maxLength());
    // options() is a QMap keyed by option id, and a QMap iterates in ascending key order. So the
    // string lists the options by id, "Upload to RAM=0|Upload to OTP=1", whatever their order on
    // screen.
    if (auto *selector = qobject_cast<const OptionsSelector *>(editor)) {
        QStringList options;
        const QMap<int, QRadioButton *> buttons = selector->options();
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
            options << it.value()->text() + QLatin1Char('=') + QString::number(it.key());
        return kind + QLatin1Char(' ') + options.join(QLatin1Char('|'));
    }
    // Only the notification's number is shown, so the four rows that expect 0 to 3 tell the
    // notifications apart.
    if (auto *notification = qobject_cast<const AlertNotification *>(editor))
        return QStringLiteral("%1 %2").arg(kind).arg(notification->notificationNumber());
    // The button's caption is shown quoted, so renaming a button changes its row.
    if (auto *button = qobject_cast<const QAbstractButton *>(editor))
        return kind + QStringLiteral(" '") + button->text() + QLatin1Char('\'');
    // Anything not matched above is described by its class name alone, for example "OutputWidget"
    // or "ResetValuesWidget".
    return kind;
}

// The editors a DataWidget binds: its direct children but labels.
QStringList boundEditors(const DataWidget *container)
{
    QStringList names;
    // Only direct children are looked at, not deeper descendants. isWidgetType() drops layouts and
    // other plain objects, and labels are left out because they only caption an editor.
    for (const QObject *object : container->children()) {
        if (object->isWidgetType() && !qobject_cast<const QLabel *>(object))
            names << object->objectName();
    }
    return names;
}

} // namespace

// The class builds a single page in initTestCase, and every case below looks at that same page.
// editors() adds the name of each row that passes to `listed`, which everyBoundEditorIsListed
// reads. That case relies on QtTest running the slots in the order they are declared.
class tst_QenB9Form : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void editors_data();
    void editors();
    void everyBoundEditorIsListed();
    void tabs();
    void stateMachineEditors_data();
    void stateMachineEditors();
    void stateMachineStacking();
    void noTips();
    void fastAdvertisingIntervalIsMirrored_data();
    void fastAdvertisingIntervalIsMirrored();

private:
    // Destroyed in cleanupTestCase before the connection manager is stopped.
    std::unique_ptr<QenB9Widget> page;
    // Filled by editors() one row at a time. A row that fails returns before it is appended, so
    // its editor is also reported as unlisted later.
    QStringList listed;
};

void tst_QenB9Form::initTestCase()
{
    // newPage() starts from the default configuration with the wizard turned off, so the form
    // holds only its built-in values.
    page = newPage();
}

void tst_QenB9Form::cleanupTestCase()
{
    page.reset();
    // Runs only after the page has been destroyed on the line above.
    stopConnectionManager();
}

void tst_QenB9Form::editors_data()
{
    QTest::addColumn<QString>("name");
    // The DataWidget that binds the editor; empty for editors bound by the
    // page or not bound at all.
    QTest::addColumn<QString>("container");
    // The text of the label named after the editor; empty for none.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");

    // The row's tag is the editor's name, so a failure names the editor. An empty container or
    // label string means the editor has none.
    const auto row = [](const char *name, const char *container, const char *label, const QString &description) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(container)
                            << QString::fromLatin1(label) << description;
    };
    // These three descriptions are shared by several rows. The connection interval moves in steps
    // of 1.25 ms and the advertising interval in steps of 0.625 ms.
    const QString interval = QStringLiteral("DoubleSpinBox 250..2000 step 1.25 ' ms' 2 decimals");
    const QString advertising = QStringLiteral("DoubleSpinBox 20..10240 step 0.625 ' ms' 2 decimals");
    const QString battery = QStringLiteral("DoubleSpinBox 0..10 step 0.00352 ' V' 3 decimals");

    // Device tab.
    row("localName", "deviceInfo", "Local name", "QLineEdit max 20");
    row("deviceApperance", "deviceInfo", "Apperance (hex)", "QLineEdit max 4");
    row("deviceManufacturerName", "deviceInfo", "Manufacturer name", "QLineEdit max 20");
    row("deviceModelNumber", "deviceInfo", "Model number", "QLineEdit max 20");
    row("deviceSoftwareRevision", "deviceInfo", "Software revision", "QLineEdit max 20");
    row("securityRequest", "miscSettings", "Security request",
        "QComboBox Do not send security request in bonding mode=0|Send security request in bonding mode=1");
    row("txPower", "txPowerSettings", "Tx power", "QComboBox -18dBm=0|-12dBm=1|-6dBm=2|0dBm=3");
    row("toMute", "muteInput", "Input to mute", "QComboBox " + triggerItems);
    row("muteOutputPattern", "", "", "OutputWidget");
    row("connectedConnectionIntervalMax", "connectedParameters", "Connection interval max", interval);
    row("connectedConnectionIntervalMin", "connectedParameters", "Connection interval min", interval);
    row("connectedSlaveLatency", "connectedParameters", "Slave latency", "SpinBox 0..500 step 1 ''");
    row("connectedConnectionTimeout", "connectedParameters", "Connection timeout",
        "SpinBox 6000..32000 step 10 ' ms'");
    row("ppcpWarningLabel", "connectedParameters", "", "QLabel");
    row("resetPin1", "resetLevels", "Pin 1", "ResetValuesWidget");
    row("resetPin2", "resetLevels", "Pin 2", "ResetValuesWidget");
    row("resetPin3", "resetLevels", "Pin 3", "ResetValuesWidget");
    row("resetPWM", "resetLevels", "PWM", "ResetValuesWidget");
    // Inputs and output patterns. Both limits stop at 12750; the page keeps
    // t1 below t2 (the defaults: 1000 and 5000) by the other's range.
    row("shortTime", "time", "t1", "SpinBox 0..5000 step 200 ' msec'");
    row("mediumTime", "time", "t2", "SpinBox 1200..12750 step 200 ' msec'");
    row("input1", "", "", "InputPatterns");
    row("input2", "", "", "InputPatterns");
    row("outputPatternList", "", "", "QListView");
    row("addOutputPattern", "", "", "QPushButton 'Add new pattern'");
    row("outputPattern", "", "", "OutputPattern");
    // State machine.
    row("connectingSlowAdvertisement", "connectingAdvSlow", "Slow advertisement interval", advertising);
    row("bondingFastAdvertisement", "bondingAdvFast", "Fast advertisement interval", advertising);
    row("connectingFastAdvertisement", "connectingParameters", "Fast advertisement interval", advertising);
    row("connectingFastAdvertisementTimeout", "connectingParameters", "Fast advertisement timeout",
        "SpinBox 0..180 step 1 ' sec'");
    row("toConnectingInput", "toConnecting", "", "QComboBox " + triggerItems);
    row("toBondingInput", "toBonding", "", "QComboBox " + triggerItems);
    row("toSleepInput", "toSleep", "", "QComboBox " + triggerItems);
    for (const char *state : {"sleepOutputSelection", "bondingOutputSelection", "connectingOutputSelection",
                              "connectedOutputSelection"})
        row(state, "", "", "OutputWidget");
    // Profiles on slave and on master.
    for (const char *output : {"alertOff", "alertMild", "alertHigh", "linkLossMild", "linkLossHigh",
                               "batteryLevel40", "batteryLevel20"})
        row(output, "", "", "OutputWidget");
    row("battery80Percent", "batteryConfig", "Battery 80%", battery);
    row("battery60Percent", "batteryConfig", "Battery 60%", battery);
    row("battery40Percent", "batteryConfig", "Battery 40%", battery);
    row("battery20Percent", "batteryConfig", "Battery 20%", battery);
    row("immediateAlertOff", "immAlertOff", "", "QComboBox " + triggerItems);
    row("immediateAlertMild", "immAlertMild", "", "QComboBox " + triggerItems);
    row("immediateAlertHigh", "immAlertHigh", "", "QComboBox " + triggerItems);
    row("alterNotification0", "", "", "AlertNotification 0");
    row("alterNotification1", "", "", "AlertNotification 1");
    row("alterNotification2", "", "", "AlertNotification 2");
    row("alterNotification3", "", "", "AlertNotification 3");
    // Upload and current consumption.
    row("comPortListing", "", "", "ComportSelectorComboBox");
    row("refreshSerialPortList", "", "", "QPushButton 'Refresh Serial Port list'");
    row("memoryType", "chooseOTP", "", "OptionsSelector Upload to RAM=0|Upload to OTP=1");
    row("uploadConfiguration", "", "", "QPushButton 'Upload configuration to QenB9'");
    row("storeConfiguration", "", "", "QPushButton 'Store configuration to file'");
    row("copyProductionTool", "", "", "QPushButton 'Get source code for production tool'");
    row("uploadProdutionTool", "", "", "QPushButton 'Demonstrate running the command line tool'");
    row("currentApplicationWidget", "", "", "CurrentApplication");
}

void tst_QenB9Form::editors()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QString, label);
    QFETCH(QString, description);

    // findChildren searches the whole page by exact name. Requiring exactly one match catches both
    // a missing editor and a duplicate name.
    const QList<QWidget *> found = page->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *editor = found.first();
    QCOMPARE(describe(editor), description);
    // Only a DataWidget that is the editor's direct parent counts as its container. An editor
    // under any other parent, such as muteOutputPattern, must have an empty container in its row.
    auto *binding = qobject_cast<DataWidget *>(editor->parentWidget());
    QCOMPARE(binding ? binding->objectName() : QString(), container);

    // A label is found by the convention name + "_label", and it must sit in the same parent as
    // its editor.
    auto *labelWidget = page->findChild<QLabel *>(name + QStringLiteral("_label"));
    QCOMPARE(labelWidget ? labelWidget->text() : QString(), label);
    if (labelWidget)
        QCOMPARE(labelWidget->parentWidget(), editor->parentWidget());
    listed << name;
}

void tst_QenB9Form::everyBoundEditorIsListed()
{
    // Every editor that a container binds appears in the table above, and
    // the containers are the form's fifteen general-data ones and the
    // three immediate-alert levels.
    QStringList containers;
    QStringList unlisted;
    // The search is recursive, so nested DataWidgets count too. Their names are collected in the
    // order they are found and sorted before the comparison.
    for (const DataWidget *container : page->findChildren<DataWidget *>()) {
        containers << container->objectName();
        for (const QString &editor : boundEditors(container)) {
            if (!listed.contains(editor))
                unlisted << editor;
        }
    }
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QLatin1Char(' '))));
    // Sorting makes the comparison independent of the order in which the page created its
    // containers.
    containers.sort();
    QCOMPARE(containers, QStringList({"batteryConfig", "bondingAdvFast", "chooseOTP", "connectedParameters",
                                      "connectingAdvSlow", "connectingParameters", "deviceInfo", "immAlertHigh",
                                      "immAlertMild", "immAlertOff", "miscSettings", "muteInput", "resetLevels",
                                      "time", "toBonding", "toConnecting", "toSleep", "txPowerSettings"}));
}

void tst_QenB9Form::tabs()
{
    auto *tabs = child<QTabWidget>(page.get(), "tabWidget");
    QCOMPARE(className(tabs), QStringLiteral("TabWidget"));
    // At least 1269 x 950, and as large as its tabs need: a tab widget of
    // fixed size cut its tab bar and squeezed its pages.
    QCOMPARE(tabs->minimumSize(), QSize(1269, 950).expandedTo(tabs->minimumSizeHint()));
    // The tab widget has no upper size limit, so it can grow with the window.
    QCOMPARE(tabs->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // A freshly built page opens on its first tab.
    QCOMPARE(tabs->currentIndex(), 0);
    QStringList shown;
    // Each entry reads "objectName=tabText" in tab order, so a reordered or renamed tab changes
    // the list.
    for (int i = 0; i < tabs->count(); ++i)
        shown << tabs->widget(i)->objectName() + QLatin1Char('=') + tabs->tabText(i);
    QCOMPARE(shown, QStringList({"deviceTab=Device", "inputTab=Inputs", "patternsTab=Output patterns",
                                 "statemachineTab=State machine", "tab=Profiles - On slave",
                                 "tabProfilesRemote=Profiles - On master", "uploadTab=Upload configuration",
                                 "currentConsumptionTab=Current Consumption"}));
    // For example, if the layout's minimum width were 1290, the page's maximum width would be
    // 1310. If the minimum width were 1400, the maximum would be 1400.
    QCOMPARE(page->maximumWidth(), qMax(1310, page->layout()->totalMinimumSize().width()));
    // The page keeps "Form" as its window title.
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
}

void tst_QenB9Form::stateMachineEditors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Stacked in this order over the picture, the last on top; each as large
    // as it needs in its state's box.
    QTest::newRow("connectingOutputSelection") << "connectingOutputSelection" << QRect(655, 470, 500, 190);
    QTest::newRow("connectingAdvSlow") << "connectingAdvSlow" << QRect(655, 698, 400, 32);
    QTest::newRow("bondingAdvFast") << "bondingAdvFast" << QRect(85, 382, 400, 32);
    QTest::newRow("sleepOutputSelection") << "sleepOutputSelection" << QRect(60, 45, 500, 190);
    QTest::newRow("bondingOutputSelection") << "bondingOutputSelection" << QRect(85, 460, 500, 190);
    QTest::newRow("connectedOutputSelection") << "connectedOutputSelection" << QRect(70, 822, 500, 190);
    QTest::newRow("toConnecting") << "toConnecting" << QRect(870, 150, 250, 48);
    QTest::newRow("toBonding") << "toBonding" << QRect(55, 262, 250, 48);
    QTest::newRow("toSleep") << "toSleep" << QRect(90, 708, 250, 48);
    QTest::newRow("connectingParameters") << "connectingParameters" << QRect(655, 380, 420, 86);
}

void tst_QenB9Form::stateMachineEditors()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *tab = child<QWidget>(page.get(), "statemachineTab");
    QWidget *editor = child<QWidget>(tab, name.toLatin1().constData());
    // The editor must be a direct child of the tab, so its geometry is measured against the
    // picture itself and not against some inner widget.
    QCOMPARE(editor->parentWidget(), tab);
    QCOMPARE(editor->geometry(), geometry);
}

void tst_QenB9Form::stateMachineStacking()
{
    // The editors sit at fixed places over the picture of the states.
    auto *tab = child<QWidget>(page.get(), "statemachineTab");
    // A layout would move and resize the editors, which would undo their fixed geometries.
    QVERIFY(!tab->layout());
    // The picture of the states is the tab's background, set through its style sheet.
    QVERIFY(tab->styleSheet().contains(QLatin1String(":/pic/resources/QenB9StatemachineForGui.png")));
    // The tab keeps the picture's size, so the picture is not stretched off
    // the editors.
    const QSize picture = QImage(QStringLiteral(":/pic/resources/QenB9StatemachineForGui.png")).size();
    // The picture is 1340 x 1030. Because the minimum and maximum sizes below equal it, the tab
    // has exactly that fixed size.
    QCOMPARE(picture, QSize(1340, 1030));
    QCOMPARE(tab->minimumSize(), picture);
    QCOMPARE(tab->maximumSize(), picture);
    QStringList stacking;
    // The children() list follows the stacking order, and non-widget children are skipped.
    for (const QObject *object : tab->children()) {
        if (object->isWidgetType())
            stacking << object->objectName();
    }
    QCOMPARE(stacking, QStringList({"connectingOutputSelection", "connectingAdvSlow", "bondingAdvFast",
                                    "sleepOutputSelection", "bondingOutputSelection", "connectedOutputSelection",
                                    "toConnecting", "toBonding", "toSleep", "connectingParameters"}));
    // The sleep state's output is shown, never edited.
    QVERIFY(!child<OutputWidget>(tab, "sleepOutputSelection")->isEnabled());
}

void tst_QenB9Form::noTips()
{
    QStringList tipped;
    // Every descendant of the page is checked for a tool tip, a status tip and What's This text.
    // Any one of them puts the widget's name in the failure message.
    for (const QWidget *widget : page->findChildren<QWidget *>()) {
        if (!widget->toolTip().isEmpty() || !widget->statusTip().isEmpty() || !widget->whatsThis().isEmpty())
            tipped << widget->objectName();
    }
    QVERIFY2(tipped.isEmpty(), qPrintable(tipped.join(QLatin1Char(' '))));
    // The graph still has to appear: the image resource must load, and the timingGraph label must
    // hold a pixmap.
    QVERIFY(!QImage(QStringLiteral(":/images/inputgraph.png")).isNull());
    QVERIFY(!child<QLabel>(page.get(), "timingGraph")->pixmap(Qt::ReturnByValue).isNull());
}

void tst_QenB9Form::fastAdvertisingIntervalIsMirrored_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("mirror");
    QTest::addColumn<double>("value");
    // Each row edits one editor and expects the other to follow. 152.5 is a whole number of 0.625
    // ms steps (244), and 10240 is the highest value the editors allow.
    QTest::newRow("connecting state") << "connectingFastAdvertisement" << "bondingFastAdvertisement" << 152.5;
    QTest::newRow("bonding state") << "bondingFastAdvertisement" << "connectingFastAdvertisement" << 1000.0;
    QTest::newRow("stops at 10240") << "bondingFastAdvertisement" << "connectingFastAdvertisement" << 10240.0;
}

void tst_QenB9Form::fastAdvertisingIntervalIsMirrored()
{
    QFETCH(QString, edited);
    QFETCH(QString, mirror);
    QFETCH(double, value);
    auto *editor = child<QDoubleSpinBox>(page.get(), edited.toLatin1().constData());
    // The value is set on one editor only; the other editor and both general-data properties must
    // change along with it.
    editor->setValue(value);
    QCOMPARE(child<QDoubleSpinBox>(page.get(), mirror.toLatin1().constData())->value(), value);
    // Both properties of the general data carry the value.
    QCOMPARE(generalData()->property("connectingFastAdvertisement").toDouble(), value);
    QCOMPARE(generalData()->property("bondingFastAdvertisement").toDouble(), value);
    // Neither goes past the advertising limits.
    editor->setValue(20000);
    QCOMPARE(editor->value(), 10240.0);
    // The value 1 is clamped to the minimum of 20, and the other editor must show that clamped 20
    // and not the 1 that was asked for.
    editor->setValue(1);
    QCOMPARE(child<QDoubleSpinBox>(page.get(), mirror.toLatin1().constData())->value(), 20.0);
}

// QTEST_MAIN creates the full QApplication that the page's widgets need.
QTEST_MAIN(tst_QenB9Form)
#include "tst_qenb9form.moc"
