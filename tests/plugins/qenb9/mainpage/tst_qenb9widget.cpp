// The QenB9 configuration page: how it starts, the rules between its
// editors, the wizard, the current-consumption tab, and New, Open, Save,
// Save As and the unsaved-change question around the configuration file.
#include "currentpagetestsupport.h"
#include "mainpagefixture.h"
#include "lineedittyping.h"
#include "objectcounter.h"
#include "shareedits.h"

#include <currentapplication.h>
#include <currentconsumptionsimulator.h>
#include <currentinput.h>
#include <outputpatternmodel.h>
#include <resetvalueswidget.h>

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWizard>

using namespace mainpage;

namespace {

// The page's tab widget. The indexes used below follow its tab order: 6 is the upload tab and 7 is
// the current-consumption tab, as helpPageFollowsTheTab_data lists them.
QTabWidget *tabs(const QWidget *page)
{
    return child<QTabWidget>(page, "tabWidget");
}

// Looks up a named QSpinBox among the page's children. The later checks read both its value and
// its limits.
QSpinBox *spin(const QWidget *page, const char *name)
{
    return child<QSpinBox>(page, name);
}

// findChildren searches recursively. The count therefore tells whether startWizard made a wizard,
// and comparing the list tells whether a later call reused the same one.
QList<QWizard *> wizards(const QWidget *page)
{
    return page->findChildren<QWizard *>();
}

// Edits a line edit as a user does: typing, then leaving it.
void typeInto(const QWidget *page, const char *name, const QString &text)
{
    // Focus comes first so the field behaves as the one being edited. selectAll makes the typed
    // text replace what the field held instead of being added to it.
    auto *edit = child<QLineEdit>(page, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Key clicks alone neither press Return nor move focus, so the signal that ends an edit is
    // raised directly. Whatever listens for the end of editing then runs, and focus stays where it
    // is.
    QMetaObject::invokeMethod(edit, "editingFinished");
}

// The current-consumption tab, shown, with its editors in reach.
CurrentApplication *showCurrentTab(QWidget *page)
{
    // Switching to tab 7 is what makes the current-consumption widget active;
    // currentConsumptionTab checks this. The caller gets the widget already shown, not only found.
    tabs(page)->setCurrentIndex(7);
    return child<CurrentApplication>(page, "currentApplicationWidget");
}

// Types a share into a field of the current-consumption tab and moves on to
// the battery field, as a user does.
bool typeShare(QWidget *page, const char *field, const QString &text)
{
    // The tab is shown first, so the share fields belong to an active widget when the typing
    // reaches them.
    QWidget *current = showCurrentTab(page);
    auto *edit = child<QLineEdit>(current, field);
    // retype gets the battery field as the place focus moves to. That ends the edit of the share
    // field by leaving it, not by Return. Both the focus step and the typing must succeed for the
    // result to be true.
    return focusInItsWindow(edit) && retype(edit, text, child<QLineEdit>(current, "batteryChargeLineEdit"));
}

// What the page shows of the settings a failed Open must not touch.
QStringList shownSettings(QWidget *page)
{
    // This shows the current-consumption tab as a side effect. Callers comparing two snapshots
    // therefore see that tab's fields in the same state both times.
    QWidget *current = showCurrentTab(page);
    QStringList shown;
    // Two settings from the device editors sit beside the three shares and the advertising
    // interval. A failed Open must leave both kinds as they were.
    shown << child<QLineEdit>(page, "localName")->text()
          << QString::number(spin(page, "connectedSlaveLatency")->value());
    for (const char *name : {"partTimeSleeping", "partTimeAdvertising", "partTimeConnection"})
        shown << child<QLineEdit>(current, name)->text();
    // The spin box's text() is its display with its own decimals, not its value. The comparison
    // therefore covers how the interval is shown.
    shown << child<QDoubleSpinBox>(current, "advertisingIntervalDoubleSpinBox")->text();
    return shown;
}

// The simulator's inputs to the last bit.
QStringList heldInputs()
{
    // The list has five entries: the two exact shares from exactShares, then the advertising
    // interval, the connection interval and the battery charge. For example,
    // fieldPassedThroughChangesNothing expects 33.33335, 33.33335, 1000.1, 81 and "220". Index 2
    // is always the advertising interval.
    const CurrentInput *input = CurrentInput::instance();
    return shares::exactShares(*input)
        << shares::exact(input->advertisingInterval()) << shares::exact(input->connectionInterval())
        << QString::number(input->batteryCharge());
}

// The configuration as writeXml would put it in a file, written to memory. Tests can compare the
// data held before and after an operation byte for byte, without touching the configuration's file
// or its file name.
QByteArray writtenConfiguration()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opening the buffer write-only on the empty array makes writeXml fill bytes from the start.
    buffer.open(QIODevice::WriteOnly);
    QenB9Data::instance()->writeXml(&buffer);
    return bytes;
}

} // namespace

// The slots run in declaration order. Each one gets a page made by init and destroyed by cleanup,
// while the configuration data behind it comes from QenB9Data::instance().
class tst_QenB9Widget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void newPageShowsTheDefaults();
    void pageOperations();
    void addPatternButtonFollowsTheCount();
    // QTest runs each test slot once per row that its same-named _data slot adds, and the QFETCH
    // names must match the column names.
    void timeLimits_data();
    void timeLimits();
    void highDriveWarning_data();
    void highDriveWarning();
    void connectionParameterAdvice_data();
    void connectionParameterAdvice();
    void appearanceTakesFourHexDigits_data();
    void appearanceTakesFourHexDigits();
    void helpPageFollowsTheTab_data();
    void helpPageFollowsTheTab();
    void currentConsumptionTab();
    void wizardIsMadeOnceAndReused();
    void wizardOnLoad_data();
    void wizardOnLoad();
    void saveAndReopen();
    void typedInputsOpenAsHeld_data();
    void typedInputsOpenAsHeld();
    void fieldPassedThroughChangesNothing_data();
    void fieldPassedThroughChangesNothing();
    void openCancelledChangesNothing();
    void newAndOpenLeaveNoObjectsBehind();
    void unreadableFileKeepsTheConfiguration_data();
    void unreadableFileKeepsTheConfiguration();
    void unsavedChangesAreAskedFirst_data();
    void unsavedChangesAreAskedFirst();
    void saveAsCancelledChangesNothing();
    void failedWriteIsReported();
    void unsavedChangeQuestion_data();
    void unsavedChangeQuestion();

private:
    // Made fresh for every test by init. Tests that change a class-wide setting before
    // constructing a page replace it themselves.
    std::unique_ptr<QenB9Widget> page;
    // A new temporary folder for each test. File names such as config.xml can then repeat across
    // tests without one test reading another's file.
    std::unique_ptr<QTemporaryDir> folder;
};

void tst_QenB9Widget::init()
{
    // QVERIFY in init fails the test about to run, so no test starts without a valid folder to
    // write into.
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    page = newPage();
}

void tst_QenB9Widget::cleanup()
{
    // The page goes before the static flag is reset, so no page is alive to react to the change.
    page.reset();
    // setShowWizardOnLoad is class-wide, and wizardOnLoad turns it on. Without this reset, pages
    // made for later tests would open the wizard by themselves.
    QenB9Widget::setShowWizardOnLoad(false);
}

void tst_QenB9Widget::cleanupTestCase()
{
    // This runs once after the last test, not after each test.
    stopConnectionManager();
}

void tst_QenB9Widget::newPageShowsTheDefaults()
{
    QCOMPARE(tabs(page.get())->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>(page.get(), "localName")->text(), QStringLiteral("QenB9"));
    QCOMPARE(child<QComboBox>(page.get(), "toMute")->currentText(), QStringLiteral("Input Pin 2 - Activation"));
    QCOMPARE(child<QComboBox>(page.get(), "txPower")->currentText(), QStringLiteral("0dBm"));
    QCOMPARE(child<OptionsSelector>(page.get(), "memoryType")->selectedOption(), 0);
    // Pattern 0 is selected and shown.
    auto *list = child<QListView>(page.get(), "outputPatternList");
    // The list shows column 1 of its model, which holds the pattern names. The selection checked
    // in addPatternButtonFollowsTheCount is also in column 1.
    QCOMPARE(list->modelColumn(), 1);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 0);
    QCOMPARE(selected.first().data().toString(), QStringLiteral("Fixed output"));
    QCOMPARE(child<QLineEdit>(child<QWidget>(page.get(), "outputPattern"), "patternName")->text(),
             QStringLiteral("Fixed output"));
    QVERIFY(!child<QLabel>(page.get(), "highDriveWarningLabel")->isVisibleTo(page.get()));
    QVERIFY(!child<QLabel>(page.get(), "voltageLogLow")->isVisibleTo(page.get()));
    // A new configuration starts with twelve output patterns. addPatternButtonFollowsTheCount
    // counts up from here to sixteen.
    QCOMPARE(QenB9Data::instance()->outputPatternCount(), 12);
    QVERIFY(child<QWidget>(page.get(), "addOutputPattern")->isEnabled());
    QVERIFY(wizards(page.get()).isEmpty());
    // Nothing edited: nothing to save, no question.
    DialogCatcher catcher;
    // maybeSave returns 1 when nothing holds the caller back. The tests below expect 2 after the
    // unsaved-change question is answered with Cancel.
    QCOMPARE(page->maybeSave(), 1);
    QVERIFY(catcher.dialogs.isEmpty());
}

void tst_QenB9Widget::pageOperations()
{
    QCOMPARE(page->title(), QStringLiteral("QenB9"));
    QVERIFY(!page->deleteWhenLeft());
    QVERIFY(page->canSave());
    QVERIFY(page->hidesLogView());
    // 1310 pixels wide at most, unless its tabs need more.
    QCOMPARE(page->maximumWidth(), qMax(1310, page->layout()->totalMinimumSize().width()));
    // The static setting is also visible as a property of the page. It reads false because cleanup
    // resets it and no test here turned it on.
    QCOMPARE(page->property("showWizardOnLoad"), QVariant(false));
}

void tst_QenB9Widget::addPatternButtonFollowsTheCount()
{
    QWidget *button = child<QWidget>(page.get(), "addOutputPattern");
    auto *list = child<QListView>(page.get(), "outputPatternList");
    // Counting starts at the default twelve, so three clicks reach 13, 14 and 15, and the button
    // stays enabled after each.
    for (int count = 13; count <= 15; ++count) {
        click(page.get(), "addOutputPattern");
        QCOMPARE(QenB9Data::instance()->outputPatternCount(), count);
        QVERIFY(button->isEnabled());
    }
    // The fourth click reaches sixteen. From then on the button is disabled, so no further pattern
    // can be added from the page.
    click(page.get(), "addOutputPattern");
    QCOMPARE(QenB9Data::instance()->outputPatternCount(), 16);
    QVERIFY(!button->isEnabled());
    // The added pattern is selected and shown.
    QCOMPARE(list->selectionModel()->selectedIndexes().first().row(), 15);
    QCOMPARE(list->selectionModel()->selectedIndexes().first().column(), 1);

    // A new configuration has twelve again.
    DialogCatcher catcher;
    // Adding patterns is an edit, so New asks about unsaved changes. Discard lets it go on without
    // writing a file.
    catcher.answer = QMessageBox::Discard;
    QVERIFY(page->newConfiguration());
    QCOMPARE(QenB9Data::instance()->outputPatternCount(), 12);
    QVERIFY(button->isEnabled());
    // After New, the selection is back on the first pattern, just as on a new page.
    QCOMPARE(list->selectionModel()->selectedIndexes().first().row(), 0);
}

void tst_QenB9Widget::timeLimits_data()
{
    QTest::addColumn<int>("t2Before");
    QTest::addColumn<int>("t1Set");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("t1Maximum");
    QTest::addColumn<int>("t2Minimum");

    // t1Maximum always equals t2, and t2Minimum is always t1 + 200. For example, t1 1000 gives t2
    // a minimum of 1200. Setting t1 to 5000 against a t2 of 5000 pushes t2 one step up to 5200,
    // which also becomes t1's maximum.
    QTest::newRow("t1 below t2") << 5000 << 1000 << 1000 << 5000 << 5000 << 1200;
    QTest::newRow("t1 reaches t2: t2 steps up") << 5000 << 5000 << 5000 << 5200 << 5200 << 5200;
    QTest::newRow("t1 at 0") << 200 << 0 << 0 << 200 << 200 << 200;
    // t2 cannot step any further: t1 gives way to one step below it.
    QTest::newRow("both at the top") << 12750 << 12750 << 12550 << 12750 << 12750 << 12750;
}

void tst_QenB9Widget::timeLimits()
{
    QFETCH(int, t2Before);
    QFETCH(int, t1Set);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, t1Maximum);
    QFETCH(int, t2Minimum);

    QSpinBox *shortTime = spin(page.get(), "shortTime");
    QSpinBox *mediumTime = spin(page.get(), "mediumTime");
    QSignalSpy adjusted(page.get(), &QenB9Widget::minmaxValuesMightHaveChanged);
    // t1 is brought to 0 first, which puts t2's minimum at 200. Every row's t2Before, which is at
    // least 200, is then accepted as set, whatever an earlier row left in the form.
    shortTime->setValue(0);
    mediumTime->setValue(t2Before);
    // This confirms that the starting point took before the step under test, so the results depend
    // only on t1Set.
    QCOMPARE(mediumTime->value(), t2Before);
    shortTime->setValue(t1Set);

    QCOMPARE(shortTime->value(), t1);
    QCOMPARE(mediumTime->value(), t2);
    QCOMPARE(shortTime->maximum(), t1Maximum);
    QCOMPARE(mediumTime->minimum(), t2Minimum);
    // The strict order holds in every row, including the top row, where t1 gives way to 12550
    // below a t2 of 12750.
    QVERIFY(shortTime->value() < mediumTime->value());
    // The signal that the limits may have moved must be raised at least once while the values are
    // adjusted.
    QVERIFY(!adjusted.isEmpty());
    // The configuration holds what the form shows.
    QCOMPARE(generalData()->property("shortTime").toInt(), t1);
    QCOMPARE(generalData()->property("mediumTime").toInt(), t2);
}

void tst_QenB9Widget::highDriveWarning_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("warning");
    for (const char *pin : {"resetPin1", "resetPin2", "resetPin3"}) {
        // Per pin, index 1 shows no warning, while indexes 2 and 3 both select a high-drive
        // setting and show it. addRow formats the pin name into each row name.
        QTest::addRow("%s Vcc", pin) << pin << 1 << false;
        QTest::addRow("%s Vss high drive", pin) << pin << 2 << true;
        QTest::addRow("%s Vcc high drive", pin) << pin << 3 << true;
    }
    QTest::newRow("resetPWM Vcc") << "resetPWM" << 1 << false;
    // The PWM output's high drive is hidden, so it never counts.
    QTest::newRow("resetPWM Vcc high drive") << "resetPWM" << 3 << false;
}

void tst_QenB9Widget::highDriveWarning()
{
    QFETCH(QString, editor);
    QFETCH(int, value);
    QFETCH(bool, warning);
    auto *label = child<QLabel>(page.get(), "highDriveWarningLabel");
    QCOMPARE(label->text(), QStringLiteral("ATTENTION: High Drive is only supported on QenB9 B."));
    // child takes a char pointer, so the QString column is converted back to Latin-1.
    auto *reset = child<ResetValuesWidget>(page.get(), editor.toLatin1().constData());
    reset->setCurrentIndex(value);
    QCOMPARE(label->isVisibleTo(page.get()), warning);
    // Index 0 must hide the label again, so the warning follows the editor both ways.
    reset->setCurrentIndex(0);
    QVERIFY(!label->isVisibleTo(page.get()));

    // A configuration that uses high drive shows it as soon as it is loaded.
    if (warning) {
        // Writing into the data and reloading the form covers the load path. Here the warning must
        // come from reading the configuration, not from an edit made in the form.
        generalData()->setProperty(editor.toLatin1().constData(), value);
        page->reloadForm();
        QVERIFY(label->isVisibleTo(page.get()));
    }
}

void tst_QenB9Widget::connectionParameterAdvice_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("latency");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("advice");

    // The timeout of 6000 is above three times the maximum, 3 × 1000 = 3000, so there is no advice
    // and the label is empty.
    QTest::newRow("sound") << 500.0 << 1000.0 << 0 << 6000 << "";
    QTest::newRow("minimum above maximum") << 1000.0 << 500.0 << 0 << 6000
                                           << "The minimum and maximum connection values are not appropriate. "
                                              "The minimum is larger than the maximum.";
    // With a maximum of 2000, three intervals make 6000, which the timeout of 6000 does not
    // exceed. This gives the recommendation, not the hard rule.
    QTest::newRow("timeout within three intervals") << 500.0 << 2000.0 << 0 << 6000
                                                    << "The connection timeout is recommended to be at least 3 "
                                                       "times the maximum connection interval. Remember to take "
                                                       "slave latency into consideration.";
    // With a slave latency of 2, the interval counts 2000 × (1 + 2) = 6000, which the timeout of
    // 6000 is not larger than. The stronger message replaces the recommendation.
    QTest::newRow("timeout not above the interval with latency") << 500.0 << 2000.0 << 2 << 6000
                                                                 << "The connection timeout must be larger than "
                                                                    "the maximum connection interval.";
}

void tst_QenB9Widget::connectionParameterAdvice()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, latency);
    QFETCH(int, timeout);
    QFETCH(QString, advice);

    child<QDoubleSpinBox>(page.get(), "connectedConnectionIntervalMin")->setValue(minimum);
    child<QDoubleSpinBox>(page.get(), "connectedConnectionIntervalMax")->setValue(maximum);
    spin(page.get(), "connectedSlaveLatency")->setValue(latency);
    spin(page.get(), "connectedConnectionTimeout")->setValue(timeout);
    auto *label = child<QLabel>(page.get(), "ppcpWarningLabel");
    QCOMPARE(label->text(), advice);
    // The label is visible exactly when it has advice to give, so an empty text always means it is
    // hidden.
    QCOMPARE(label->isVisibleTo(page.get()), !advice.isEmpty());
}

void tst_QenB9Widget::appearanceTakesFourHexDigits_data()
{
    // shown: what the field shows once editing has ended, and what the
    // configuration holds and Save writes.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focusOut"); // else Return
    QTest::addColumn<QString>("shown");
    // The case is kept as typed: ffff stays lower case, while the value held by default reads
    // FFFF.
    QTest::newRow("lower case") << "ffff" << false << "ffff";
    QTest::newRow("mixed") << "12AB" << true << "12AB";
    QTest::newRow("fifth character refused") << "12ABC" << false << "12AB";
    // Fewer digits are a smaller number: completed with leading zeros.
    QTest::newRow("no hexadecimal digit") << "12G4" << false << "0124";
    QTest::newRow("letters refused, Return") << "zz12" << false << "0012";
    QTest::newRow("letters refused, focus out") << "zz12" << true << "0012";
    QTest::newRow("one digit") << "a" << true << "000a";
    // Nothing to complete: the value held comes back.
    QTest::newRow("emptied, Return") << "" << false << "FFFF";
    QTest::newRow("emptied, focus out") << "" << true << "FFFF";
    QTest::newRow("only letters refused") << "zz" << true << "FFFF";
}

void tst_QenB9Widget::appearanceTakesFourHexDigits()
{
    QFETCH(QString, typed);
    QFETCH(bool, focusOut);
    QFETCH(QString, shown);
    // With a file name set, save() writes straight to it. No file dialog is needed, and the saved
    // text can be searched.
    const QString file = folder->filePath(QStringLiteral("appearance.xml"));
    QenB9Data::instance()->setFileName(file);
    auto *edit = child<QLineEdit>(page.get(), "deviceApperance");
    // The limit of four characters is why the fifth character in "12ABC" is refused.
    QCOMPARE(edit->maxLength(), 4);
    // Key events count as typing only in a focused field, and the focus-out rows need focus to
    // have something to leave.
    QVERIFY(focusInItsWindow(edit));

    auto *next = child<QLineEdit>(page.get(), "deviceManufacturerName");
    // retype moves focus to the manufacturer field to end the edit by focus out, or presses Return
    // when it gets no field.
    QVERIFY(retype(edit, typed, focusOut ? next : nullptr));
    QCOMPARE(edit->text(), shown);
    // The data holds exactly what the field shows, so the completion happens before the value is
    // stored.
    QCOMPARE(generalData()->property("deviceApperance").toString(), shown);
    QVERIFY(page->save());
    // The written element carries the same four characters, which checks the form Save gives them.
    QVERIFY(readFile(file).contains("<deviceApperance>" + shown.toLatin1() + "</deviceApperance>"));
}

void tst_QenB9Widget::helpPageFollowsTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("help");
    QTest::newRow("Device") << 0 << "qenb9/doc/device";
    QTest::newRow("Inputs") << 1 << "qenb9/doc/inputs";
    QTest::newRow("Output patterns") << 2 << "qenb9/doc/outputPatterns";
    QTest::newRow("State machine") << 3 << "qenb9/doc/statemachine";
    QTest::newRow("Profiles - On slave") << 4 << "qenb9/doc/profilesSlave";
    QTest::newRow("Profiles - On master") << 5 << "qenb9/doc/profilesMaster";
    QTest::newRow("Upload configuration") << 6 << "qenb9/doc/uploadconfiguration";
    QTest::newRow("Current Consumption") << 7 << "qenb9/doc/current_consumption_B9";
}

void tst_QenB9Widget::helpPageFollowsTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, help);
    tabs(page.get())->setCurrentIndex(tab);
    // Each of the eight tabs has its own help page. The help page is read after switching, so it
    // follows the current tab rather than being fixed.
    QCOMPARE(page->helpPage(), help);
}

void tst_QenB9Widget::currentConsumptionTab()
{
    auto *current = child<CurrentApplication>(page.get(), "currentApplicationWidget");
    auto *latency = child<QLabel>(current, "slaveLatencyLabel");
    // The widget's public active flag is false until its tab becomes current, so no simulation
    // runs for a hidden tab.
    QVERIFY(!current->active);

    // Becoming the current tab: the page simulates, with the configuration
    // as it is now.
    spin(page.get(), "connectedSlaveLatency")->setValue(7);
    tabs(page.get())->setCurrentIndex(7);
    QVERIFY(current->active);
    // The latency label shows the value the form had when the tab became current.
    QCOMPARE(latency->text(), QStringLiteral("7"));

    // A reload while the tab is shown reads the configuration again.
    generalData()->setProperty("connectedSlaveLatency", 9);
    // The data is changed behind the form. reloadForm has to carry it into the shown tab.
    page->reloadForm();
    QCOMPARE(latency->text(), QStringLiteral("9"));

    tabs(page.get())->setCurrentIndex(6);
    QVERIFY(!current->active);
    // A reload while another tab is shown leaves the page alone.
    generalData()->setProperty("connectedSlaveLatency", 11);
    // While tab 6 is current, the reload does not reach the inactive tab, so its label still shows
    // 9.
    page->reloadForm();
    QCOMPARE(latency->text(), QStringLiteral("9"));
    tabs(page.get())->setCurrentIndex(7);
    // Becoming current again reads the configuration afresh and picks up the 11 written while the
    // tab was hidden.
    QCOMPARE(latency->text(), QStringLiteral("11"));
    tabs(page.get())->setCurrentIndex(0);
}

void tst_QenB9Widget::wizardIsMadeOnceAndReused()
{
    page->startWizard();
    QCOMPARE(wizards(page.get()).size(), 1);
    QWizard *wizard = wizards(page.get()).first();
    // The wizard is a window of its own and not modal, so it does not block the page.
    QVERIFY(wizard->isWindow());
    QVERIFY(!wizard->isModal());
    QVERIFY(wizard->isVisible());
    wizard->hide();

    page->startWizard();
    // The second start shows the same object again. The list holds exactly that one pointer.
    QCOMPARE(wizards(page.get()), QList<QWizard *>{wizard});
    QVERIFY(wizard->isVisible());
    // The page goes on working meanwhile.
    spin(page.get(), "connectedSlaveLatency")->setValue(3);
    QCOMPARE(generalData()->property("connectedSlaveLatency").toInt(), 3);
}

void tst_QenB9Widget::wizardOnLoad_data()
{
    QTest::addColumn<bool>("showWizard");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_QenB9Widget::wizardOnLoad()
{
    QFETCH(bool, showWizard);
    // The page goes first, so the class-wide setting is in place before the next page is
    // constructed.
    page.reset();
    QenB9Widget::setShowWizardOnLoad(showWizard);
    page = std::make_unique<QenB9Widget>();
    // Not before the page is on screen.
    QVERIFY(wizards(page.get()).isEmpty());
    // Twenty milliseconds of event processing let work the page queued after its constructor run.
    // In the "on" row, that is when the wizard appears.
    QTest::qWait(20);
    QCOMPARE(wizards(page.get()).size(), showWizard ? 1 : 0);
}

void tst_QenB9Widget::saveAndReopen()
{
    const QString file = folder->filePath(QStringLiteral("my config.xml"));
    typeInto(page.get(), "localName", QStringLiteral("Tag 7"));
    // Index 6 of this combo box is "Input Pin 2 - Short", with the item data 102 that the reopened
    // page is checked for.
    child<QComboBox>(page.get(), "toSleepInput")->setCurrentIndex(6);
    spin(page.get(), "connectedSlaveLatency")->setValue(4);
    child<QDoubleSpinBox>(page.get(), "battery40Percent")->setValue(1.5);
    child<OptionsSelector>(page.get(), "memoryType")->setSelectedOption(1);

    DialogCatcher catcher;
    // The catcher answers each file dialog with this path, so Save As and the later Open both use
    // it.
    catcher.fileName = file;
    QVERIFY(page->saveAs());
    // After Save As, the configuration belongs to the new file. Later saves go there without a
    // dialog.
    QCOMPARE(QenB9Data::instance()->fileName(), file);
    QVERIFY(readFile(file).contains("<localName>Tag 7</localName>"));
    // Saved and not edited since: nothing to ask.
    QCOMPARE(page->maybeSave(), 1);
    QCOMPARE(catcher.boxes.size(), 0);

    // New asks nothing here because the configuration was just saved. Afterwards it has no file
    // name and shows the defaults again.
    QVERIFY(page->newConfiguration());
    QCOMPARE(child<QLineEdit>(page.get(), "localName")->text(), QStringLiteral("QenB9"));
    QCOMPARE(child<OptionsSelector>(page.get(), "memoryType")->selectedOption(), 0);
    QVERIFY(QenB9Data::instance()->fileName().isEmpty());

    // Open goes through a file dialog, which the catcher answers with the same path. That makes it
    // the second file dialog.
    QVERIFY(page->open());
    QCOMPARE(QenB9Data::instance()->fileName(), file);
    QCOMPARE(child<QLineEdit>(page.get(), "localName")->text(), QStringLiteral("Tag 7"));
    QCOMPARE(child<QComboBox>(page.get(), "toSleepInput")->currentText(), QStringLiteral("Input Pin 2 - Short"));
    // The item's data is checked as well as its text, so the right entry is restored, not just one
    // with the same name.
    QCOMPARE(child<QComboBox>(page.get(), "toSleepInput")->currentData().toInt(), 102);
    QCOMPARE(spin(page.get(), "connectedSlaveLatency")->value(), 4);
    QCOMPARE(child<QDoubleSpinBox>(page.get(), "battery40Percent")->value(), 1.5);
    QCOMPARE(child<OptionsSelector>(page.get(), "memoryType")->selectedOption(), 1);
    QCOMPARE(page->maybeSave(), 1);
    // Only the two file dialogs: no question anywhere.
    QCOMPARE(catcher.boxes.size(), 0);
    QCOMPARE(catcher.fileDialogs, 2);

    // Save writes the edits to the file it came from.
    spin(page.get(), "connectedSlaveLatency")->setValue(5);
    QVERIFY(page->save());
    QVERIFY(readFile(file).contains("<connectedSlaveLatency>5</connectedSlaveLatency>"));
    // Save reuses the configuration's own file name. The count of file dialogs stays at two.
    QCOMPARE(catcher.fileDialogs, 2);
}

// The shares the current-consumption tab holds after typing are saved with
// the digits they need: Open gives them back, and Save writes the same file
// again.
void tst_QenB9Widget::typedInputsOpenAsHeld_data()
{
    // The fields and their texts alternate in one list, and the loop below reads them in pairs.
    QTest::addColumn<QStringList>("typing"); // field, text, field, text ...

    const QString S = QStringLiteral("partTimeSleeping");
    const QString A = QStringLiteral("partTimeAdvertising");
    // The rows mix shares with five decimals, a typed percent sign, and a second share that cannot
    // fit beside the first: 33.33335 + 666 is over 100. Whatever the tab holds after its own
    // adjustment must survive the round trip.
    QTest::newRow("33.33335 and 66.66665") << QStringList{S, "33.33335", A, "66.66665"};
    QTest::newRow("33.33335, then 666 for advertising") << QStringList{S, "33.33335%", A, "666"};
    QTest::newRow("advertising 0.1, then 100 for sleeping") << QStringList{A, "0.1", S, "100"};
    QTest::newRow("advertising 33.3333, then 100 for sleeping") << QStringList{A, "33.3333", S, "100"};
    QTest::newRow("advertising 12.34567, then 100 for sleeping") << QStringList{A, "12.34567", S, "100"};
    QTest::newRow("sleeping 66.66665, then 50 for advertising") << QStringList{S, "66.66665", A, "50"};
    QTest::newRow("sleeping 87.65433, then 100 for advertising") << QStringList{S, "87.65433", A, "100"};
    // The advertising interval's grid of 0.625 ms needs more than six
    // digits above 1000 ms.
    const QString I = QStringLiteral("advertisingIntervalDoubleSpinBox");
    // Each value is a whole number of 0.625 ms steps: 640.625 is 1025 steps and 1280.625 is 2049.
    // 1280.625 already has seven significant digits, so six cannot hold it.
    QTest::newRow("advertising interval 640.625") << QStringList{I, "640.625"};
    QTest::newRow("advertising interval 1280.625") << QStringList{I, "1280.625"};
    QTest::newRow("advertising interval 10239.375") << QStringList{I, "10239.375"};
    QTest::newRow("advertising interval 102399.375") << QStringList{I, "102399.375"};
}

void tst_QenB9Widget::typedInputsOpenAsHeld()
{
    QFETCH(QStringList, typing);

    // The loop steps two at a time and stops when no text follows a field name.
    for (int i = 0; i + 1 < typing.size(); i += 2) {
        const QString &field = typing.at(i);
        const QString &text = typing.at(i + 1);
        // Share fields are line edits typed through typeShare. Every other field named here is a
        // double spin box.
        if (field.startsWith(QLatin1String("partTime"))) {
            QVERIFY(typeShare(page.get(), qPrintable(field), text));
            continue;
        }
        auto *box = child<QDoubleSpinBox>(showCurrentTab(page.get()), qPrintable(field));
        QVERIFY(focusInItsWindow(box));
        // Selecting all makes the typing replace the box's content. Return then commits it.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        // The simulator must hold the typed interval to the last bit, not a value rounded by the
        // box.
        QCOMPARE(shares::exact(CurrentInput::instance()->advertisingInterval()), shares::exact(text.toDouble()));
    }
    // The snapshots are taken before saving, so the reopened configuration is compared with what
    // the typing produced.
    const QStringList held = heldInputs();
    const QStringList shown = shownSettings(page.get());

    const QString file = folder->filePath(QStringLiteral("inputs.xml"));
    DialogCatcher catcher;
    catcher.fileName = file;
    QVERIFY(page->saveAs());
    const QByteArray saved = readFile(file);

    // New asks nothing right after Save As. Open then reads the file through the catcher's path.
    QVERIFY(page->newConfiguration());
    QVERIFY(page->open());
    QCOMPARE(heldInputs(), held);
    QCOMPARE(shownSettings(page.get()), shown);
    // The reopened configuration must not count as edited.
    QCOMPARE(page->maybeSave(), 1);
    QVERIFY(page->save());
    // Saving again must give the same bytes. Any digit lost or added when reading the file back
    // would show here.
    QCOMPARE(readFile(file), saved);
    QVERIFY(catcher.boxes.isEmpty());
}

// A file whose inputs have more digits than the fields show, or lie off the
// interval boxes' grid: a field of the current-consumption tab clicked into
// and left with Tab or Return stores nothing and starts no run; the file
// saved again is the file opened.
void tst_QenB9Widget::fieldPassedThroughChangesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("leaveWith");

    // Each field gets two rows, one left with Tab and one left with Return.
    for (const char *field : {"partTimeAdvertising", "partTimeSleeping", "connectionIntevalDoubleSpinBox",
                              "advertisingIntervalDoubleSpinBox", "batteryChargeLineEdit",
                              "masters32kHzClockAccuracyPpmLineEdit"})
    {
        QTest::addRow("%s, Tab", field) << QString::fromLatin1(field) << int(Qt::Key_Tab);
        QTest::addRow("%s, Return", field) << QString::fromLatin1(field) << int(Qt::Key_Return);
    }
}

void tst_QenB9Widget::fieldPassedThroughChangesNothing()
{
    QFETCH(QString, field);
    QFETCH(int, leaveWith);

    CurrentInput *input = CurrentInput::instance();
    // These values have more digits than the fields show. 1000.1 ms is 1600.16 steps of 0.625, so
    // it lies off the advertising interval's grid.
    input->setPercentOfTimeSleeping(33.33335);
    input->setPercentOfTimeAdvertising(33.33335);
    input->setConnectionInterval(81);
    input->setAdvertisingInterval(1000.1);
    const QString file = folder->filePath(QStringLiteral("digits.xml"));
    DialogCatcher catcher;
    catcher.fileName = file;
    QVERIFY(page->saveAs());
    const QByteArray opened = readFile(file);
    // The file keeps all the digits. What the fields show is therefore a rounding of what is held,
    // not what is stored.
    QVERIFY(opened.contains("<PercentOfTimeAdvertising>33.33335<"));
    QVERIFY(opened.contains("<ConnectionInterval>81<"));
    // New and then Open bring the inputs back from the file, as a user opening it would.
    QVERIFY(page->newConfiguration());
    QVERIFY(page->open());

    // The page must be shown and active for the mouse click and the focus changes below to happen
    // as they do for a user.
    page->show();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    CurrentApplication *current = showCurrentTab(page.get());
    // The field rounds 33.33335 to four decimals and adds a percent sign. Storing its text back
    // would change the share.
    QCOMPARE(child<QLineEdit>(current, "partTimeSleeping")->text(), QStringLiteral("33.3334%"));
    const QString calculating = QStringLiteral("Calculating...");
    // The wait lasts until no result reads "Calculating...". The run started by showing the tab
    // must finish before the results are recorded.
    QVERIFY(QTest::qWaitFor([&] { return !resultTexts(current).contains(calculating); }, currentpage::RunTimeoutMs));
    const QStringList shown = resultTexts(current);
    // The simulator objects alive now are recorded. The same list afterwards means passing through
    // the field created no new run.
    const QList<CurrentConsumptionSimulator *> runs = current->findChildren<CurrentConsumptionSimulator *>();

    auto *entered = child<QWidget>(current, qPrintable(field));
    // A click ten pixels in and halfway down lands inside the field, however wide it is.
    QTest::mouseClick(entered, Qt::LeftButton, {}, QPoint(10, entered->height() / 2));
    QTRY_VERIFY(entered->hasFocus());
    QTest::keyClick(entered, Qt::Key(leaveWith));
    // Tab moves focus away, but Return leaves it in place, so only the Tab rows wait for focus to
    // leave.
    if (leaveWith == Qt::Key_Tab)
        QTRY_VERIFY(!entered->hasFocus());
    QCOMPARE(resultTexts(current), shown);
    QCOMPARE(current->findChildren<CurrentConsumptionSimulator *>(), runs);
    // This is the same five-entry form as heldInputs: both shares, the advertising interval, the
    // connection interval and the battery charge of 220, all unchanged.
    QCOMPARE(heldInputs(), (QStringList{shares::exact(33.33335), shares::exact(33.33335), shares::exact(1000.1),
                                        shares::exact(81), QStringLiteral("220")}));

    QVERIFY(page->save());
    // The file saved again is byte for byte the one opened.
    QCOMPARE(readFile(file), opened);
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_QenB9Widget::openCancelledChangesNothing()
{
    const QString file = folder->filePath(QStringLiteral("kept.xml"));
    // The configuration is saved under kept.xml first, so it has a file name that a cancelled Open
    // must leave in place.
    QenB9Data::instance()->setFileName(file);
    QVERIFY(QenB9Data::instance()->save());
    typeInto(page.get(), "localName", QStringLiteral("Edited"));

    DialogCatcher catcher;
    // Discard answers the unsaved-change question. No fileName is set, so the file dialog yields
    // no file, as in saveAsCancelledChangesNothing, and Open returns false.
    catcher.answer = QMessageBox::Discard;
    QVERIFY(!page->open());
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(QenB9Data::instance()->fileName(), file);
    // Discard was given, yet the edit is still there, because Open stopped at the file dialog
    // before replacing anything.
    QCOMPARE(generalData()->property("localName").toString(), QStringLiteral("Edited"));
    QCOMPARE(child<QLineEdit>(page.get(), "localName")->text(), QStringLiteral("Edited"));
}

void tst_QenB9Widget::newAndOpenLeaveNoObjectsBehind()
{
    // Every New and Open binds the page and the wizard's copies to new data
    // objects; what they were bound to before goes, with every model made
    // for it.
    const QString file = folder->filePath(QStringLiteral("cycled.xml"));
    QenB9Data::instance()->setFileName(file);
    QVERIFY(QenB9Data::instance()->save());
    // The wizard is made and hidden, so its copies of the editors also go through every New and
    // Open.
    page->startWizard();
    wizards(page.get()).first()->hide();
    DialogCatcher catcher;
    catcher.fileName = file;
    const auto cycle = [this] { return page->newConfiguration() && page->open(); };
    // One cycle runs before counting. Objects that are made only once, on the first New and Open,
    // are then not taken as left behind.
    QVERIFY(cycle());

    ObjectCounter objects;
    const long before = objects.alive();
    for (int i = 0; i < 100; ++i)
        QVERIFY(cycle());
    // After 100 more cycles, the number of live objects must equal the count before them.
    QCOMPARE(objects.alive(), before);
    // The first cycle and the hundred counted ones each make one Open, which gives 101 file
    // dialogs.
    QCOMPARE(catcher.fileDialogs, 101);
    // No question is ever asked, since each Open follows a New with nothing edited.
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_QenB9Widget::unreadableFileKeepsTheConfiguration_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unsavedEdits"); // edits after the last Save, discarded at the question
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not XML") << QByteArray("QenB9\n") << false;
    // Read up to the break, which would leave half a configuration.
    QTest::newRow("broken off") << QByteArray("<?xml version=\"1.0\"?>\n<QenB9Configuration Version=\"1.0\">\n"
                                              "<GeneralData><Data><localName>Half</localName>")
                                << false;
    // Well-formed, but another kind of file.
    QFile profile(QStringLiteral(QENB7_PROFILE));
    QVERIFY(profile.open(QIODevice::ReadOnly));
    QTest::newRow("QenB7 profile") << profile.readAll() << false;
    QTest::newRow("sections in another root")
        << QByteArray("<?xml version=\"1.0\"?>\n<Profile Version=\"1.0\"><GeneralData><Data>"
                      "<localName>Odd</localName></Data></GeneralData></Profile>\n")
        << false;

    // Cut short once sections were read into the configuration.
    const QByteArray defaults = readFile(QenB9Data::defaultsFileName());
    const auto cutAfter = [&defaults](const QByteArray &text) {
        // The cut keeps the defaults through the end of the first occurrence of the given text.
        // For example, "<patternName>3 short beeps" stops inside a pattern's name.
        return defaults.left(defaults.indexOf(text) + text.size());
    };
    QTest::newRow("cut in the patterns") << cutAfter("<patternName>3 short beeps") << false;
    QTest::newRow("cut in the current input") << cutAfter("<ConnectionInterval>1000</Connection") << false;
    QTest::newRow("root not ended") << cutAfter("</CurrentInput>\n") << false;
    QTest::newRow("wrong end tag")
        << QByteArray("<QenB9Configuration><GeneralData><Data><localName>Odd</localName></Date>"
                      "</GeneralData></QenB9Configuration>")
        << false;
    // Valid shares, including an advertising share of 666, followed by no end to the root element.
    const QByteArray shares = "<QenB9Configuration><CurrentInput><PercentOfTimeSleeping>33.33335"
                              "</PercentOfTimeSleeping><PercentOfTimeAdvertising>666"
                              "</PercentOfTimeAdvertising><AdvertisingInterval>20</AdvertisingInterval>"
                              "</CurrentInput>";
    QTest::newRow("shares read, then cut off") << shares << false;
    // The Data element is never closed before the end of GeneralData.
    QTest::newRow("shares read, then a bad element")
        << shares + "<GeneralData><Data></GeneralData></QenB9Configuration>" << false;
    // These rows repeat earlier contents with edits made after the last Save. The unsaved-change
    // question comes before the read fails.
    QTest::newRow("broken off, over unsaved edits") << cutAfter("<patternName>3 short beeps") << true;
    QTest::newRow("shares read, then cut off, over unsaved edits") << shares << true;
}

void tst_QenB9Widget::unreadableFileKeepsTheConfiguration()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, unsavedEdits);
    const QString broken = folder->filePath(QStringLiteral("broken.xml"));
    // Each row's content is written to its own file, which the Open below is pointed at.
    QVERIFY(writeFile(broken, content));
    // The configuration is saved and opened from saved.xml, so it belongs to that file. The braces
    // end that catcher before the next one is made.
    const QString saved = folder->filePath(QStringLiteral("saved.xml"));
    QenB9Data::instance()->setFileName(saved);
    QVERIFY(page->save());
    {
        DialogCatcher opening;
        opening.fileName = saved;
        QVERIFY(page->open());
    }
    // Edits of the open configuration, among them shares and an interval
    // with more digits than the file keeps.
    spin(page.get(), "connectedSlaveLatency")->setValue(12);
    QVERIFY(typeShare(page.get(), "partTimeSleeping", QStringLiteral("66.66665")));
    QVERIFY(typeShare(page.get(), "partTimeAdvertising", QStringLiteral("33.33335")));
    // The value is set on the box directly. 1280.625 has more digits than six can hold, as
    // heldInputs index 2 then confirms.
    child<QDoubleSpinBox>(showCurrentTab(page.get()), "advertisingIntervalDoubleSpinBox")->setValue(1280.625);
    QVERIFY(page->save());
    // The file as last saved, which the failed Open must leave untouched.
    const QByteArray before = readFile(saved);
    if (unsavedEdits) {
        typeInto(page.get(), "localName", QStringLiteral("Not saved"));
        QVERIFY(typeShare(page.get(), "partTimeSleeping", QStringLiteral("12.3456789")));
    }
    // These three snapshots of the data, the simulator inputs and the form are taken just before
    // the Open. With unsaved edits, they include those edits.
    const QByteArray held = writtenConfiguration();
    const QStringList inputs = heldInputs();
    const QStringList shown = shownSettings(page.get());
    QCOMPARE(inputs.at(2), shares::exact(1280.625));

    DialogCatcher catcher;
    // Discard is needed only in the rows with unsaved edits. catcher.fileName sends the Open to
    // the broken file.
    catcher.answer = QMessageBox::Discard;
    catcher.fileName = broken;
    QVERIFY(!page->open());
    QStringList boxes;
    // The question comes first and only when there are unsaved edits. The box about the unreadable
    // file follows in every row.
    if (unsavedEdits)
        boxes << "QenB9 Configuration: The QenB9 Configuration may have unsaved changes.";
    boxes << "QenB9 Configuration file: The file " + QDir::toNativeSeparators(broken)
                 + " could not be read as a QenB9 configuration. The configuration shown has not changed.";
    QCOMPARE(boxTexts(catcher), boxes);
    QCOMPARE(QenB9Data::instance()->fileName(), saved);
    QCOMPARE(spin(page.get(), "connectedSlaveLatency")->value(), 12);
    // The pattern count is still the defaults' twelve. A file cut inside the patterns must not
    // leave part of its patterns behind.
    QCOMPARE(QenB9Data::instance()->outputPatternCount(), 12);
    // Nothing is lost: the configuration is the one before the Open, to the
    // byte and to the last bit of the simulator's inputs, and shows so.
    QCOMPARE(heldInputs(), inputs);
    QCOMPARE(shownSettings(page.get()), shown);
    QCOMPARE(writtenConfiguration(), held);
    // Without unsaved edits, the configuration still matches its file, so maybeSave asks nothing
    // and the written form equals the saved bytes.
    if (!unsavedEdits) {
        QCOMPARE(page->maybeSave(), 1);
        QCOMPARE(writtenConfiguration(), before);
    }
    QCOMPARE(readFile(saved), before);
    // Save still writes to saved.xml. With unsaved edits, the file now takes the held
    // configuration, which differs from before.
    QVERIFY(page->save());
    QCOMPARE(readFile(saved), held);
}

void tst_QenB9Widget::unsavedChangesAreAskedFirst_data()
{
    QTest::addColumn<bool>("openFile");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("New, cancel") << false << int(QMessageBox::Cancel) << false;
    QTest::newRow("New, discard") << false << int(QMessageBox::Discard) << true;
    QTest::newRow("Open, cancel") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("Open, discard") << true << int(QMessageBox::Discard) << true;
    // Only the Open rows try Save. It writes edited.xml because that is the configuration's file
    // name.
    QTest::newRow("Open, save") << true << int(QMessageBox::Save) << true;
}

void tst_QenB9Widget::unsavedChangesAreAskedFirst()
{
    QFETCH(bool, openFile);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    const QString edited = folder->filePath(QStringLiteral("edited.xml"));
    const QString other = folder->filePath(QStringLiteral("other.xml"));
    // Both files are saved with the defaults. edited.xml comes last, so the configuration belongs
    // to it when the edit is made.
    QenB9Data::instance()->setFileName(other);
    QVERIFY(QenB9Data::instance()->save());
    QenB9Data::instance()->setFileName(edited);
    QVERIFY(QenB9Data::instance()->save());
    typeInto(page.get(), "localName", QStringLiteral("Unsaved"));

    DialogCatcher catcher;
    catcher.answer = QMessageBox::StandardButton(answer);
    catcher.fileName = other;
    QCOMPARE(openFile ? page->open() : page->newConfiguration(), goesOn);
    QCOMPARE(boxTexts(catcher).value(0),
             QStringLiteral("QenB9 Configuration: The QenB9 Configuration may have unsaved changes."));
    // A file dialog comes only when Open goes on past the question. New never shows one.
    QCOMPARE(catcher.fileDialogs, goesOn && openFile ? 1 : 0);
    // Cancel keeps edited.xml, an Open that goes on takes other.xml, and New leaves no file name.
    const QString name = !goesOn ? edited : openFile ? other : QString();
    QCOMPARE(QenB9Data::instance()->fileName(), name);
    // other.xml holds the defaults, so going on by either path brings back the default name
    // "QenB9".
    QCOMPARE(generalData()->property("localName").toString(),
             goesOn ? QStringLiteral("QenB9") : QStringLiteral("Unsaved"));
    // Only the Save answer writes the unsaved name into edited.xml.
    QCOMPARE(readFile(edited).contains("Unsaved"), answer == QMessageBox::Save);
}

void tst_QenB9Widget::saveAsCancelledChangesNothing()
{
    const QString file = folder->filePath(QStringLiteral("first.xml"));
    QenB9Data::instance()->setFileName(file);
    QVERIFY(page->save());
    const QByteArray before = readFile(file);
    typeInto(page.get(), "localName", QStringLiteral("Changed"));

    // No fileName is set, so the Save As dialog yields no file and saveAs returns false.
    DialogCatcher catcher;
    QVERIFY(!page->saveAs());
    QCOMPARE(catcher.fileDialogs, 1);
    QCOMPARE(QenB9Data::instance()->fileName(), file);
    QCOMPARE(readFile(file), before);
    QVERIFY(catcher.boxes.isEmpty());
}

void tst_QenB9Widget::failedWriteIsReported()
{
    const QString kept = folder->filePath(QStringLiteral("kept.xml"));
    QenB9Data::instance()->setFileName(kept);
    QVERIFY(page->save());
    // The folder "no folder" does not exist in the new temporary directory, so writing there
    // fails.
    const QString unwritable = folder->filePath(QStringLiteral("no folder/config.xml"));

    DialogCatcher catcher;
    catcher.fileName = unwritable;
    QVERIFY(!page->saveAs());
    QCOMPARE(boxTexts(catcher), QStringList("QenB9 Configuration file: The QenB9 configuration could not be written to "
                                            + QDir::toNativeSeparators(unwritable) + "."));
    // The configuration still belongs to its file.
    QCOMPARE(QenB9Data::instance()->fileName(), kept);

    // Save reports a failed write to the configuration's own name in the same way, which adds a
    // second box.
    QenB9Data::instance()->setFileName(unwritable);
    QVERIFY(!page->save());
    QCOMPARE(catcher.boxes.size(), 2);
}

void tst_QenB9Widget::unsavedChangeQuestion_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("asked");
    // Saved and unedited means the configuration matches its file. Every other row expects the
    // question.
    QTest::newRow("saved, not edited") << "saved" << false;
    QTest::newRow("edited since saving") << "edited" << true;
    QTest::newRow("file deleted meanwhile") << "deleted" << true;
    QTest::newRow("defaults, edited") << "defaults edited" << true;
    // The comparison cannot be made: the user decides.
    QTest::newRow("no temporary file") << "no temporary file" << true;
}

void tst_QenB9Widget::unsavedChangeQuestion()
{
    QFETCH(QString, situation);
    QFETCH(bool, asked);
    const QString file = folder->filePath(QStringLiteral("config.xml"));
    // The two "defaults" rows never save, so the configuration has no file name to compare with.
    if (!situation.startsWith(QLatin1String("defaults"))) {
        QenB9Data::instance()->setFileName(file);
        QVERIFY(page->save());
    }
    // Both "edited" and "defaults edited" contain the word, so both change the latency.
    if (situation.contains(QLatin1String("edited")))
        spin(page.get(), "connectedSlaveLatency")->setValue(21);
    if (situation == QLatin1String("deleted"))
        QVERIFY(QFile::remove(file));
    // Whether TMPDIR was set, and its value, are kept so the environment can be restored exactly,
    // including unsetting it.
    const bool temporaryFolderSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    if (situation == QLatin1String("no temporary file"))
        qputenv("TMPDIR", QFile::encodeName(folder->filePath(QStringLiteral("missing"))));

    DialogCatcher catcher;
    catcher.answer = QMessageBox::Cancel;
    // Cancel makes maybeSave return 2 when the question was asked, and 1 when it was not.
    QCOMPARE(page->maybeSave(), asked ? 2 : 1);
    // The environment is restored before the later checks.
    if (temporaryFolderSet)
        qputenv("TMPDIR", temporaryFolder);
    else
        qunsetenv("TMPDIR");
    QCOMPARE(catcher.boxes.size(), asked ? 1 : 0);
    if (asked) {
        // The question offers three answers, the ones unsavedChangesAreAskedFirst uses: Save,
        // Discard and Cancel.
        QCOMPARE(catcher.boxes.first().buttons.size(), 3);
        catcher.answer = QMessageBox::Discard;
        // Discard lets maybeSave go on, so it returns 1.
        QCOMPARE(page->maybeSave(), 1);
    }
}

// QTEST_MAIN creates the application object that the widgets need, then runs the slots above in
// order.
QTEST_MAIN(tst_QenB9Widget)
#include "tst_qenb9widget.moc"
