// Binding of plain editors to the dynamic properties of a data object.
#include "datawidget.h"
#include "hexdigitsvalidator.h"
#include "lineedittyping.h"
#include "optionsselector.h"
#include "resetvalueswidget.h"

#include <doublespinbox.h>
#include <spinbox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTest>

namespace {

// The dynamic properties written to an object, in order.
class PropertyWrites : public QObject
{
public:
    // Only writes made after construction are recorded, so each test creates the recorder after
    // the loading or setup it does not want to count.
    explicit PropertyWrites(QObject *target) { target->installEventFilter(this); }

    // Names arrive in the order of their change events, and a property written twice appears
    // twice, so comparing the whole list also catches duplicate stores.
    QStringList names;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends DynamicPropertyChange to the object each time setProperty adds, changes or
        // removes a dynamic property, and the event carries the property's name.
        if (event->type() == QEvent::DynamicPropertyChange)
            names << QString::fromLatin1(static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName());
        // Returning false lets the event go on to the target, so recording never changes how the
        // object itself reacts.
        return false;
    }
};

// A container as the configuration form builds them: one editor of each kind
// the binding knows, named after its property, a label, and an editor one
// level down, which belongs to another container.
struct Form
{
    // Each editor's object name is the property it is expected to bind to; the tests read and
    // write the data object under those same names.
    Form()
    {
        auto *layout = new QFormLayout(&container);
        auto *latency = new SpinBox(&container);
        latency->setObjectName("connectedSlaveLatency");
        // With the range 0 to 500, a missing property shows the minimum 0, and stored values of
        // 600 or -3 fall outside it, which the range-widening rows use.
        latency->setRange(0, 500);
        auto *interval = new DoubleSpinBox(&container);
        interval->setObjectName("connectedConnectionIntervalMax");
        // The step of 1.25 lets a row edit to 1001.25; stored values of 100 and 2500.5 lie outside
        // 250 to 2000.
        interval->setRange(250, 2000);
        interval->setSingleStep(1.25);
        auto *trigger = new QComboBox(&container);
        trigger->setObjectName("toBondingInput");
        // Item data are ints: 0 for not in use, then pin * 100 + kind. Index 0 holds 0, indices 1
        // to 4 hold 1 to 4, and indices 5 to 8 hold 101 to 104. So "102" loads as index 6 and
        // "104" as index 8.
        trigger->addItem("Not in use", 0);
        for (int pin : {0, 1}) {
            const QStringList kinds{"Activation", "Short", "Medium", "Long"};
            for (int kind = 1; kind <= 4; ++kind)
                trigger->addItem(QString("Input Pin %1 - %2").arg(pin + 1).arg(kinds.at(kind - 1)), pin * 100 + kind);
        }
        auto *name = new QLineEdit(&container);
        name->setObjectName("localName");
        auto *appearance = new QLineEdit(&container);
        appearance->setObjectName("deviceApperance");
        // With the length limit and the regular expression, "12" is intermediate rather than
        // acceptable input. The unfinished-text, end-of-editing and no-value tests rely on that.
        appearance->setMaxLength(4);
        appearance->setValidator(
            new QRegularExpressionValidator(QRegularExpression("^[a-fA-F0-9]{4}$"), appearance));
        auto *wakeup = new QCheckBox(&container);
        wakeup->setObjectName("wakeupsource");
        // The option ids 0 and 1 are what shown() reports and what edit() clicks by.
        auto *memory = new OptionsSelector(&container);
        memory->setObjectName("memoryType");
        memory->addOption("Upload to RAM", 0);
        memory->addOption("Upload to OTP", 1);
        auto *reset = new ResetValuesWidget(&container);
        reset->setObjectName("resetPin1");
        auto *label = new QLabel("Local name", &container);
        // The name differs from "localName" only by its suffix. oneChangeStoresEveryEditor checks
        // that no property of this name is written, so a label is never stored even when named.
        label->setObjectName("localName_label");
        // The spin box sits one level down, inside a plain widget. Its "shortTime" property is
        // filled by fillAsLoaded, yet oneChangeStoresEveryEditor expects it to stay untouched.
        auto *inner = new QWidget(&container);
        auto *nested = new QSpinBox(inner);
        nested->setObjectName("shortTime");

        layout->addRow(label, name);
        // The inner widget is added as a whole row, so its nested spin box is still in the
        // container's widget tree.
        for (QWidget *editor : QList<QWidget *>{appearance, latency, interval, trigger, wakeup, memory, reset, inner})
            layout->addRow(editor);
    }

    template<typename T = QWidget>
    T *editor(const QString &name) const
    {
        // findChild searches recursively, so it also finds the nested spin box. When no child has
        // that name and type it returns null, and shown() then yields an invalid QVariant.
        return container.findChild<T *>(name);
    }

    // As the last member, the container holds every editor as a child and deletes them with the
    // Form.
    DataWidget container;
};

// Exactly the properties the container's editors store on each change; "shortTime" and the label's
// name are left out on purpose.
const QStringList boundProperties{"connectedSlaveLatency", "connectedConnectionIntervalMax", "toBondingInput",
                                  "localName",             "deviceApperance",                "wakeupsource",
                                  "memoryType",            "resetPin1"};

// Every bound property as a loaded configuration holds it: as text.
void fillAsLoaded(QObject *data)
{
    // All values are strings, as loading leaves them. "4" selects combo index 4, and "FFFF" is
    // acceptable to the appearance validator.
    data->setProperty("connectedSlaveLatency", "4");
    data->setProperty("connectedConnectionIntervalMax", "1000");
    data->setProperty("toBondingInput", "4");
    data->setProperty("localName", "QenB9");
    data->setProperty("deviceApperance", "FFFF");
    data->setProperty("wakeupsource", "false");
    data->setProperty("memoryType", "0");
    data->setProperty("resetPin1", "0");
    // This has no bound editor; tests check that it keeps whatever value it was given.
    data->setProperty("shortTime", "1000");
}

// What an editor shows: the value, the combo box's index, the text, the
// check state, the selected option id or the reset value.
QVariant shown(QWidget *editor)
{
    // The combo box is reported by its index, not its data, so a value no item carries shows as
    // -1. A null editor or an unlisted kind gives an invalid QVariant, which fails any comparison
    // with a real value.
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor))
        return spinBox->value();
    if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(editor))
        return doubleSpinBox->value();
    if (auto *comboBox = qobject_cast<QComboBox *>(editor))
        return comboBox->currentIndex();
    if (auto *lineEdit = qobject_cast<QLineEdit *>(editor))
        return lineEdit->text();
    if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
        return checkBox->isChecked();
    if (auto *selector = qobject_cast<OptionsSelector *>(editor))
        return selector->selectedOption();
    if (auto *reset = qobject_cast<ResetValuesWidget *>(editor))
        return reset->currentIndex();
    return QVariant();
}

// Changes an editor as a user would: value, combo index, typed text ended by
// Return, a click on the check box or on the option of that id, reset value.
void edit(QWidget *editor, const QVariant &value)
{
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
        spinBox->setValue(value.toInt());
    } else if (auto *doubleSpinBox = qobject_cast<QDoubleSpinBox *>(editor)) {
        doubleSpinBox->setValue(value.toDouble());
    } else if (auto *comboBox = qobject_cast<QComboBox *>(editor)) {
        comboBox->setCurrentIndex(value.toInt());
    } else if (auto *lineEdit = qobject_cast<QLineEdit *>(editor)) {
        // Selecting all first makes the typed keys replace the whole text. A validator drops
        // keystrokes it refuses, and Return ends the editing.
        lineEdit->selectAll();
        QTest::keyClicks(lineEdit, value.toString());
        QTest::keyClick(lineEdit, Qt::Key_Return);
    } else if (auto *checkBox = qobject_cast<QCheckBox *>(editor)) {
        // The value is ignored: the click toggles the box, so the data rows expect the opposite of
        // what was shown.
        checkBox->click();
    } else if (auto *selector = qobject_cast<OptionsSelector *>(editor)) {
        // The option with that id is clicked, so the selector reacts as it would to a user's
        // click.
        selector->options().value(value.toInt())->click();
    } else if (auto *reset = qobject_cast<ResetValuesWidget *>(editor)) {
        reset->setCurrentIndex(value.toInt());
    }
}

// Incremented by the message handler; reset to 0 just before the edit being measured.
int storeTraces = 0;

void countStoreTraces(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only debug messages starting with "Selected option" are counted, one per store, and all
    // other messages are ignored.
    if (type == QtDebugMsg && message.startsWith(QLatin1String("Selected option")))
        ++storeTraces;
}

} // namespace

class tst_DataWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadsAndStoresEachEditor_data();
    void loadsAndStoresEachEditor();
    void oneChangeStoresEveryEditor_data();
    void oneChangeStoresEveryEditor();
    void loadingWritesNothing();
    void rangeWidensOnLoad_data();
    void rangeWidensOnLoad();
    void bindingTwice();
    void unfinishedTextStaysOut();
    void endOfEditingShowsWhatIsHeld_data();
    void endOfEditingShowsWhatIsHeld();
    void noValueIsNeverWritten_data();
    void noValueIsNeverWritten();
    void itemIndexForValue_data();
    void itemIndexForValue();
};

void tst_DataWidget::loadsAndStoresEachEditor_data()
{
    QTest::addColumn<QString>("editor");
    // An invalid QVariant here means the property is never set, so binding meets an object without
    // it.
    QTest::addColumn<QVariant>("stored"); // invalid: the object lacks it
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("edit");
    // The type is compared as well, so a value written back as text fails even if it reads the
    // same.
    QTest::addColumn<QVariant>("written"); // value and type

    QTest::newRow("spin box") << "connectedSlaveLatency" << QVariant("42") << QVariant(42) << QVariant(7)
                              << QVariant(7);
    // The spin box shows its minimum 0 for a missing property; editing to 500 writes int 500 and
    // creates the property.
    QTest::newRow("spin box, missing") << "connectedSlaveLatency" << QVariant() << QVariant(0) << QVariant(500)
                                       << QVariant(500);
    QTest::newRow("double spin box") << "connectedConnectionIntervalMax" << QVariant("1000") << QVariant(1000.0)
                                     << QVariant(1001.25) << QVariant(1001.25);
    // "102" loads as index 6; choosing index 2 writes that item's data, int 2, not the index.
    QTest::newRow("combo box") << "toBondingInput" << QVariant("102") << QVariant(6) << QVariant(2) << QVariant(2);
    // An int 104 is found as well as text would be, giving index 8.
    QTest::newRow("combo box, typed value") << "toBondingInput" << QVariant(104) << QVariant(8) << QVariant(0)
                                            << QVariant(0);
    // No item carries 7, so nothing is current (-1). Choosing index 5 then writes its data 101.
    QTest::newRow("combo box, no item carries it") << "toBondingInput" << QVariant("7") << QVariant(-1)
                                                   << QVariant(5) << QVariant(101);
    QTest::newRow("combo box, missing") << "toBondingInput" << QVariant() << QVariant(-1) << QVariant(3)
                                        << QVariant(3);
    QTest::newRow("line edit") << "localName" << QVariant("QenB9") << QVariant("QenB9") << QVariant("Tag 7")
                               << QVariant("Tag 7");
    QTest::newRow("line edit with validator") << "deviceApperance" << QVariant("FFFF") << QVariant("FFFF")
                                              << QVariant("12ab") << QVariant("12ab");
    // The text "true" checks the box; one click writes bool false.
    QTest::newRow("check box") << "wakeupsource" << QVariant("true") << QVariant(true) << QVariant()
                               << QVariant(false);
    QTest::newRow("check box, text false") << "wakeupsource" << QVariant("false") << QVariant(false) << QVariant()
                                           << QVariant(true);
    // The text "1" selects option 1; clicking option 0 writes int 0.
    QTest::newRow("options selector") << "memoryType" << QVariant("1") << QVariant(1) << QVariant(0) << QVariant(0);
    QTest::newRow("options selector, missing") << "memoryType" << QVariant() << QVariant(0) << QVariant(1)
                                               << QVariant(1);
    QTest::newRow("reset values") << "resetPin1" << QVariant("3") << QVariant(3) << QVariant(1) << QVariant(1);
    QTest::newRow("reset values, missing") << "resetPin1" << QVariant() << QVariant(0) << QVariant(2)
                                           << QVariant(2);
}

void tst_DataWidget::loadsAndStoresEachEditor()
{
    QFETCH(QString, editor);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, edit);
    QFETCH(QVariant, written);

    Form form;
    QObject data;
    // The property is set only for valid rows, so the missing rows start without it.
    if (stored.isValid())
        data.setProperty(editor.toLatin1(), stored);
    // Binding loads every named editor from the object before shown() reads it.
    form.container.setDataObject(&data);
    QWidget *widget = form.editor(editor);
    QCOMPARE(::shown(widget), shown);

    ::edit(widget, edit);
    const QVariant actual = data.property(editor.toLatin1());
    QCOMPARE(actual, written);
    // The userType check rejects, for example, the string "7" where int 7 is expected.
    QCOMPARE(actual.userType(), written.userType());
}

void tst_DataWidget::oneChangeStoresEveryEditor_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QVariant>("edit");

    QTest::newRow("spin box") << "connectedSlaveLatency" << QVariant(8);
    QTest::newRow("double spin box") << "connectedConnectionIntervalMax" << QVariant(500.0);
    // Choosing index 1 writes its item data 1, checked below through currentData().
    QTest::newRow("combo box") << "toBondingInput" << QVariant(1);
    QTest::newRow("line edit") << "localName" << QVariant("Keys");
    QTest::newRow("check box") << "wakeupsource" << QVariant();
    QTest::newRow("options selector") << "memoryType" << QVariant(1);
    QTest::newRow("reset values") << "resetPin1" << QVariant(1);
}

void tst_DataWidget::oneChangeStoresEveryEditor()
{
    QFETCH(QString, editor);
    QFETCH(QVariant, edit);

    Form form;
    QObject data;
    fillAsLoaded(&data);
    form.container.setDataObject(&data);
    // Values the editors do not show, so that every write shows.
    for (const QString &name : boundProperties + QStringList{"shortTime", "localName_label"})
        data.setProperty(name.toLatin1(), "stale");
    // Created after the stale writes so that only writes caused by the edit are recorded.
    PropertyWrites writes(&data);

    ::edit(form.editor(editor), edit);
    // Each bound editor once, with its current value; the label and the
    // editor of the inner widget are not the container's.
    QStringList expected = boundProperties;
    // Both lists are sorted because only the set of names matters, not the order of stores. A
    // duplicate write or an extra name would still make them differ.
    expected.sort();
    QStringList names = writes.names;
    names.sort();
    QCOMPARE(names, expected);
    for (const QString &name : boundProperties) {
        QWidget *widget = form.editor(name);
        auto *comboBox = qobject_cast<QComboBox *>(widget);
        // A combo box stores its current item data, not its index, so after choosing index 1 the
        // property holds 1. Every other editor stores what it shows.
        QCOMPARE(data.property(name.toLatin1()), comboBox ? comboBox->currentData() : ::shown(widget));
    }
    // Loaded text becomes typed values once stored: int for the spin box, double for the interval,
    // bool for the check box.
    QCOMPARE(data.property("connectedSlaveLatency").userType(), int(QMetaType::Int));
    QCOMPARE(data.property("connectedConnectionIntervalMax").userType(), int(QMetaType::Double));
    QCOMPARE(data.property("wakeupsource").userType(), int(QMetaType::Bool));
    QCOMPARE(data.property("shortTime"), QVariant("stale"));
    QCOMPARE(data.property("localName_label"), QVariant("stale"));
}

void tst_DataWidget::loadingWritesNothing()
{
    Form form;
    QObject data;
    fillAsLoaded(&data);
    // These differ from the editors' defaults, so loading really changes the selector and the
    // reset widget and fires their change signals.
    data.setProperty("memoryType", "1");
    data.setProperty("resetPin1", "3");
    // Recording starts before binding, so any store triggered by loading would show.
    PropertyWrites writes(&data);

    // Loading fires the editors' change signals; none of them may store.
    form.container.setDataObject(&data);
    // Loading did reach these editors; what matters is that it wrote nothing back.
    QCOMPARE(::shown(form.editor("memoryType")), QVariant(1));
    QCOMPARE(::shown(form.editor("resetPin1")), QVariant(3));
    QCOMPARE(writes.names, QStringList());

    data.setProperty("connectedSlaveLatency", "9");
    // "103" is item data at index 7, pin 1 with kind 3.
    data.setProperty("toBondingInput", "103");
    // Cleared so that only writes during the reload are counted.
    writes.names.clear();
    // reloadData reads the changed object again through the same binding, and it must not store
    // either.
    form.container.reloadData();
    QCOMPARE(::shown(form.editor("connectedSlaveLatency")), QVariant(9));
    QCOMPARE(::shown(form.editor("toBondingInput")), QVariant(7));
    QCOMPARE(writes.names, QStringList());
}

void tst_DataWidget::rangeWidensOnLoad_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    // A stored value outside the range widens only the bound it crosses. For example, "600" raises
    // the maximum from 500 to 600 while the minimum stays 0, and "-3" lowers the minimum to -3.
    QTest::newRow("latency above the maximum") << "connectedSlaveLatency" << "600" << 0.0 << 600.0;
    QTest::newRow("latency below the minimum") << "connectedSlaveLatency" << "-3" << -3.0 << 500.0;
    QTest::newRow("interval above the maximum") << "connectedConnectionIntervalMax" << "2500.5" << 250.0 << 2500.5;
    QTest::newRow("interval below the minimum") << "connectedConnectionIntervalMax" << "100" << 100.0 << 2000.0;
    // A value inside the range leaves both bounds as the Form set them.
    QTest::newRow("inside the range") << "connectedConnectionIntervalMax" << "1250" << 250.0 << 2000.0;
}

void tst_DataWidget::rangeWidensOnLoad()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    Form form;
    QObject data;
    data.setProperty(editor.toLatin1(), stored);
    form.container.setDataObject(&data);
    QWidget *widget = form.editor(editor);
    // Shown unchanged, not clamped.
    QCOMPARE(::shown(widget).toDouble(), stored.toDouble());
    // The bounds are read through Qt properties, so one check serves both spin box kinds.
    QCOMPARE(widget->property("minimum").toDouble(), minimum);
    QCOMPARE(widget->property("maximum").toDouble(), maximum);
}

void tst_DataWidget::bindingTwice()
{
    Form form;
    QObject data;
    fillAsLoaded(&data);
    // "102" loads as index 6. Checking below that 102 survives another editor's store shows the
    // combo keeps its item.
    data.setProperty("toBondingInput", "102");
    form.container.setDataObject(&data);
    QVariantList first;
    for (const QString &name : boundProperties)
        first << ::shown(form.editor(name));

    PropertyWrites writes(&data);
    // Binding the same object a second time must leave every editor as it was and write nothing.
    form.container.setDataObject(&data);
    QVariantList second;
    for (const QString &name : boundProperties)
        second << ::shown(form.editor(name));
    QCOMPARE(second, first);
    QCOMPARE(writes.names, QStringList());

    // Still one store per change, not one per binding: each store writes
    // the selector's trace line once.
    storeTraces = 0;
    // The handler is installed only around the edit, and the previous one is put back right after,
    // so other tests' messages are not counted.
    const QtMessageHandler previous = qInstallMessageHandler(countStoreTraces);
    ::edit(form.editor("connectedSlaveLatency"), 11);
    qInstallMessageHandler(previous);
    // If the second binding had added another connection, this single edit would store twice and
    // count 2.
    QCOMPARE(storeTraces, 1);
    QCOMPARE(data.property("connectedSlaveLatency"), QVariant(11));
    // The store rewrites the combo's property from its item data, so the loaded text "102" comes
    // back as int 102.
    QCOMPARE(data.property("toBondingInput"), QVariant(102));
}

void tst_DataWidget::unfinishedTextStaysOut()
{
    Form form;
    QObject data;
    fillAsLoaded(&data);
    form.container.setDataObject(&data);
    auto *appearance = form.editor<QLineEdit>("deviceApperance");

    // Typed, still being edited.
    PropertyWrites writes(&data);
    // "12" is intermediate for the four-digit expression and no Return is sent, so the editing is
    // still open.
    appearance->selectAll();
    QTest::keyClicks(appearance, "12");
    QCOMPARE(appearance->text(), QString("12"));
    QCOMPARE(writes.names, QStringList());

    // Another editor's change stores the container, but not the half-typed
    // appearance, which the user may still be typing.
    ::edit(form.editor("wakeupsource"), QVariant());
    // The box was loaded unchecked from "false", so the click stores true.
    QCOMPARE(data.property("wakeupsource"), QVariant(true));
    QVERIFY(!writes.names.contains("deviceApperance"));
    QCOMPARE(data.property("deviceApperance"), QVariant("FFFF"));
    QCOMPARE(appearance->text(), QString("12"));

    ::edit(appearance, "12AB");
    QCOMPARE(data.property("deviceApperance"), QVariant("12AB"));
}

void tst_DataWidget::endOfEditingShowsWhatIsHeld_data()
{
    QTest::addColumn<bool>("padding"); // a validator that completes with zeros
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focusOut"); // else Return
    QTest::addColumn<QString>("held");  // shown and stored afterwards

    // Every case is run twice, once ended by Return and once by moving the focus.
    for (bool focusOut : {false, true}) {
        const char *end = focusOut ? ", focus out" : ", Return";
        // Incomplete text is not stored; the editor shows the held "FFFF" again.
        QTest::addRow("incomplete%s", end) << false << "12" << focusOut << "FFFF";
        // The expression validator refuses the keystrokes for 'z', which leaves "12", again
        // incomplete.
        QTest::addRow("letters refused%s", end) << false << "zz12" << focusOut << "FFFF";
        QTest::addRow("emptied%s", end) << false << "" << focusOut << "FFFF";
        QTest::addRow("complete%s", end) << false << "12ab" << focusOut << "12ab";
        // The padding validator completes the same "12" to "0012", which becomes acceptable and is
        // stored.
        QTest::addRow("completed with zeros%s", end) << true << "zz12" << focusOut << "0012";
        // An empty text has nothing to complete, so even with padding the held value comes back.
        QTest::addRow("emptied, nothing to complete%s", end) << true << "" << focusOut << "FFFF";
    }
}

void tst_DataWidget::endOfEditingShowsWhatIsHeld()
{
    QFETCH(bool, padding);
    QFETCH(QString, typed);
    QFETCH(bool, focusOut);
    QFETCH(QString, held);

    Form form;
    auto *appearance = form.editor<QLineEdit>("deviceApperance");
    // The validator is replaced before binding, so the loaded "FFFF" meets the validator under
    // test.
    if (padding)
        appearance->setValidator(new HexDigitsValidator(4, appearance));
    // An unnamed line edit is only a target for the focus; with no name it binds to nothing.
    auto *next = new QLineEdit(&form.container);
    form.container.layout()->addWidget(next);
    QObject data;
    fillAsLoaded(&data);
    form.container.setDataObject(&data);
    // Without focus, the keys typed by retype would not reach the line edit.
    QVERIFY(focusInItsWindow(appearance));

    // A null second editor ends the editing with Return; otherwise the focus moves to next.
    QVERIFY(retype(appearance, typed, focusOut ? next : nullptr));
    QCOMPARE(appearance->text(), held);
    QCOMPARE(data.property("deviceApperance"), QVariant(held));
}

void tst_DataWidget::noValueIsNeverWritten_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("stored");

    // No item carries 7, so the combo has no current item and no value to store.
    QTest::newRow("combo box without current item") << "toBondingInput" << "7";
    // No option has id 5, so the selector has nothing selected.
    QTest::newRow("selector without selected option") << "memoryType" << "5";
    // "12" is not acceptable input for the four-digit validator.
    QTest::newRow("line edit with unacceptable text") << "deviceApperance" << "12";
}

void tst_DataWidget::noValueIsNeverWritten()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);

    Form form;
    QObject data;
    fillAsLoaded(&data);
    data.setProperty(editor.toLatin1(), stored);
    form.container.setDataObject(&data);

    ::edit(form.editor("connectedSlaveLatency"), 12);
    QCOMPARE(data.property("connectedSlaveLatency"), QVariant(12));
    // The setting keeps its value instead of vanishing from the object.
    QVERIFY(data.dynamicPropertyNames().contains(editor.toLatin1()));
    // The stored text stays exactly as loaded, rather than being replaced by an index, an empty
    // text or a removed property.
    QCOMPARE(data.property(editor.toLatin1()), QVariant(stored));
}

void tst_DataWidget::itemIndexForValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("index");

    // The text, int and double forms of 102 all find index 6, so the lookup does not depend on how
    // the value was stored.
    QTest::newRow("text") << QVariant("102") << 6;
    QTest::newRow("int") << QVariant(102) << 6;
    QTest::newRow("double") << QVariant(102.0) << 6;
    QTest::newRow("not in use") << QVariant("0") << 0;
    QTest::newRow("no such item") << QVariant(7) << -1;
    // "Short" is not matched by item text, even though the items' texts contain it.
    QTest::newRow("not a number") << QVariant("Short") << -1;
    QTest::newRow("missing") << QVariant() << -1;
}

void tst_DataWidget::itemIndexForValue()
{
    QFETCH(QVariant, stored);
    QFETCH(int, index);

    Form form;
    QObject data;
    data.setProperty("toBondingInput", stored);
    // The lookup is static and is called on an object that was never bound to the form.
    QCOMPARE(DataWidget::itemIndexForValue(&data, form.editor<QComboBox>("toBondingInput")), index);
}

QTEST_MAIN(tst_DataWidget)
#include "tst_datawidget.moc"
