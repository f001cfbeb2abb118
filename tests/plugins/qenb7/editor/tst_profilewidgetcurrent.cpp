// The configuration page's current-consumption tab with the profile file,
// driven as a user drives it: periods typed into the trees are saved and
// opened with every digit, and a field the user only passes through
// (clicked into, left with Tab or Return) changes nothing in the file and
// starts no run, so that a click on "Display Plots" opens the plot dialog
// at once.
#include "currentpagetestsupport.h"
#include "dialogcatcher.h"
#include "editortestsupport.h"
#include "shareedits.h"

#include "profiletreeadapterfactory.h"
#include "profilewidget.h"

#include "attributeserver.h"
#include "characteristicinstance.h"
#include "currentapplication.h"
#include "currentplotdialog.h"
#include "serviceinstance.h"

#include <currentconsumptionsimulator.h>
#include <currentinput.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

using editortest::child;
using editortest::readFile;
using namespace currentpage;

namespace {

using G = QenB7Globals;

constexpr int CurrentTab = 4;

// A local service with one characteristic whose read period and Notify
// pipe are in use, in the built-in default profile.
QByteArray profileWithPeriods()
{
    const QByteArray service =
            "<Service Type=\"local\" PrimaryService=\"true\"><Name>Sensor</Name><Uuid>1820</Uuid>"
            "<Characteristic><Name>Data</Name><Uuid>2a50</Uuid><MaxDataLength>20</MaxDataLength>"
            "<Properties><Notify>true</Notify></Properties>"
            "<PeriodForReadingThisCharacteristic>60000</PeriodForReadingThisCharacteristic>"
            "<PeriodForProperties><Notify>60000</Notify></PeriodForProperties></Characteristic></Service>";
    QByteArray profile = readFile(ProfileWidget::defaultProfile);
    profile.replace("<Gapsettings>", service + "<Gapsettings>");
    return profile;
}

CharacteristicInstance *dataCharacteristic()
{
    return AttributeServer::instance()->serviceAt(0)->characteristicInstances().at(0);
}

CurrentApplication *showCurrentTab(ProfileWidget *page)
{
    child<QTabWidget>(page, "settingsPages")->setCurrentIndex(CurrentTab);
    return child<CurrentApplication>(page, "currentApplicationWidget");
}

// The page shown, with the file opened through its Open dialog.
bool openShown(ProfileWidget *page, DialogCatcher *catcher, const QString &file)
{
    page->show();
    if (!QTest::qWaitForWindowActive(page))
        return false;
    catcher->fileName = file;
    return page->open();
}

QTreeView *localTree(CurrentApplication *current)
{
    return child<QTreeView>(current, "treeViewLocal");
}

// The period cell of the characteristic's row ("read") or of its Notify
// pipe's row ("notify") in the local tree.
QModelIndex periodCell(CurrentApplication *current, const QString &row)
{
    const QAbstractItemModel *model = localTree(current)->model();
    const QModelIndex characteristic = model->index(0, 0, model->index(0, 0));
    return row == QLatin1String("read") ? characteristic.siblingAtColumn(2) : model->index(0, 2, characteristic);
}

// The page's window active again (a file dialog was in front of it), as
// when the user clicks into it.
bool activate(QWidget *widget)
{
    QApplication::setActiveWindow(widget->window());
    return QTest::qWaitForWindowActive(widget->window());
}

// A click on the cell, which opens its editor.
QDoubleSpinBox *openPeriodEditor(CurrentApplication *current, const QString &row)
{
    QTreeView *tree = localTree(current);
    if (!activate(tree))
        return nullptr;
    const QModelIndex cell = periodCell(current, row);
    tree->scrollTo(cell);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(cell).center());
    // The cell's editor, where the cell is now (the tree may scroll it into
    // view); a click on the current cell opens it after the double-click
    // time, and an editor closed before may not be gone yet.
    QDoubleSpinBox *opened = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QDoubleSpinBox *editor : tree->viewport()->findChildren<QDoubleSpinBox *>()) {
            if (editor->isVisible() && editor->geometry().contains(tree->visualRect(cell).center()))
                opened = editor;
        }
        return opened != nullptr;
    });
    return shown ? opened : nullptr;
}

// Clicks into a field of the tab (a line edit, a spin box, or "read" and
// "notify" for a period cell of the tree) as a user does; the widget that
// has the focus then.
QWidget *clickInto(CurrentApplication *current, const QString &field)
{
    if (field == QLatin1String("read") || field == QLatin1String("notify"))
        return openPeriodEditor(current, field);
    auto *widget = child<QWidget>(current, qPrintable(field));
    if (!activate(widget))
        return nullptr;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, widget->height() / 2));
    return widget;
}

// The simulator of the tab's latest run.
CurrentConsumptionSimulator *latestRun(const CurrentApplication *current)
{
    const QList<CurrentConsumptionSimulator *> runs = current->findChildren<CurrentConsumptionSimulator *>();
    return runs.isEmpty() ? nullptr : runs.last();
}

} // namespace

class tst_ProfileWidgetCurrent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void typedPeriodsOpenAsTyped();
    void pipeRowsStayEditable_data();
    void pipeRowsStayEditable();
    void fieldPassedThroughChangesNothing_data();
    void fieldPassedThroughChangesNothing();

private:
    QString path(const QString &name) const { return folder.filePath(name); }
    QTemporaryDir folder;
    // The trees' rows, as the plug-in's root installs them.
    ProfileTreeAdapterFactory rows;
};

void tst_ProfileWidgetCurrent::initTestCase()
{
    ProfileAdapterFactory::install(&rows);
}

void tst_ProfileWidgetCurrent::cleanupTestCase()
{
    ProfileAdapterFactory::install(nullptr);
}

void tst_ProfileWidgetCurrent::init()
{
    // Save As of a file that is there would ask whether to replace it.
    for (const char *name : {"typed.xml", "digits.xml"})
        QFile::remove(path(QString::fromLatin1(name)));
    ProfileWidget::xmlFile.clear();
    ProfileWidget::startFolder = folder.path();
    QVERIFY(editortest::writeFile(path("periods.xml"), profileWithPeriods()));
}

// 12345.67 and 23456.78 typed into the period editors are saved, opened and
// saved again as typed; the editor opened again shows them.
void tst_ProfileWidgetCurrent::typedPeriodsOpenAsTyped()
{
    ProfileWidget page;
    DialogCatcher catcher;
    QVERIFY(openShown(&page, &catcher, path("periods.xml")));
    CurrentApplication *current = showCurrentTab(&page);

    const QList<QPair<QString, QString>> typing{{"read", "12345.67"}, {"notify", "23456.78"}};
    for (const auto &typed : typing) {
        QPointer<QDoubleSpinBox> editor = openPeriodEditor(current, typed.first);
        QVERIFY2(editor, qPrintable(typed.first));
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, typed.second);
        QTest::keyClick(editor, Qt::Key_Return);
        // The tree takes the value once the editor has gone.
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    QCOMPARE(shares::exact(dataCharacteristic()->readPeriod), shares::exact(12345.67));
    QCOMPARE(shares::exact(dataCharacteristic()->periodForProperty(G::Notify)), shares::exact(23456.78));

    catcher.fileName = path("typed.xml");
    QVERIFY(page.saveAs());
    const QByteArray saved = readFile(path("typed.xml"));
    QVERIFY(saved.contains("<PeriodForReadingThisCharacteristic>12345.67</PeriodForReadingThisCharacteristic>"));
    QVERIFY(saved.contains("<Notify>23456.78</Notify>"));

    // Over another profile first.
    page.newProfile();
    QCOMPARE(AttributeServer::instance()->serviceCount(), 0);
    catcher.fileName = path("typed.xml");
    QVERIFY(page.open());
    current = showCurrentTab(&page);
    QCOMPARE(shares::exact(dataCharacteristic()->readPeriod), shares::exact(12345.67));
    QCOMPARE(shares::exact(dataCharacteristic()->periodForProperty(G::Notify)), shares::exact(23456.78));
    for (const auto &typed : typing) {
        QPointer<QDoubleSpinBox> editor = openPeriodEditor(current, typed.first);
        QVERIFY2(editor, qPrintable(typed.first));
        QCOMPARE(editor->text(), typed.second + QStringLiteral(" ms"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    QVERIFY(page.save());
    QCOMPARE(readFile(path("typed.xml")), saved);
    QCOMPARE(catcher.boxes.size(), 0);
}

// Every change of the profile numbers its pipes once the trees have heard
// of it: while the tab is shown, a file opened or another chip revision
// chosen leaves a pipe's period cell as a user can edit it.
void tst_ProfileWidgetCurrent::pipeRowsStayEditable_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("file opened") << "open";
    QTest::newRow("chip revision chosen") << "revision";
}

void tst_ProfileWidgetCurrent::pipeRowsStayEditable()
{
    QFETCH(QString, change);

    ProfileWidget page;
    CurrentApplication *current = showCurrentTab(&page);
    DialogCatcher catcher;
    QVERIFY(openShown(&page, &catcher, path("periods.xml")));
    if (change == QLatin1String("revision")) {
        auto *revision = child<QComboBox>(&page, "deviceComboBox");
        revision->setCurrentIndex(revision->currentIndex() == 0 ? 1 : 0);
    }

    QPointer<QDoubleSpinBox> editor = openPeriodEditor(current, QStringLiteral("notify"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5000"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor || !editor->isVisible());
    QCOMPARE(dataCharacteristic()->periodForProperty(G::Notify), 5000.0);
}

// A file whose inputs and periods have more digits than the fields show,
// or lie off the interval boxes' grid: a field clicked into and left with
// Tab or Return stores nothing and starts no run, a click on "Display
// Plots" from it opens the plot dialog, and the file saved again is the
// file opened.
void tst_ProfileWidgetCurrent::fieldPassedThroughChangesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("leaveWith");

    for (const char *field : {"partTimeAdvertising", "partTimeSleeping", "connectionIntevalDoubleSpinBox",
                              "advertisingIntervalDoubleSpinBox", "batteryChargeLineEdit",
                              "masters32kHzClockAccuracyPpmLineEdit", "applicationLatencyLineEdit", "read",
                              "notify"})
    {
        QTest::addRow("%s, Tab", field) << QString::fromLatin1(field) << int(Qt::Key_Tab);
        QTest::addRow("%s, Return", field) << QString::fromLatin1(field) << int(Qt::Key_Return);
    }
}

void tst_ProfileWidgetCurrent::fieldPassedThroughChangesNothing()
{
    QFETCH(QString, field);
    QFETCH(int, leaveWith);

    // The file: written by the page, with the values a user cannot type.
    {
        ProfileWidget writer;
        DialogCatcher catcher;
        catcher.fileName = path("periods.xml");
        QVERIFY(writer.open());
        CurrentInput *input = CurrentInput::instance();
        input->setPercentOfTimeSleeping(33.33335);
        input->setPercentOfTimeAdvertising(33.33335);
        input->setConnectionInterval(1001);
        input->setAdvertisingInterval(1000.1);
        dataCharacteristic()->readPeriod = 12345.678;
        dataCharacteristic()->setPeriodForProperty(G::Notify, 23456.789);
        catcher.fileName = path("digits.xml");
        QVERIFY(writer.saveAs());
    }
    const QByteArray opened = readFile(path("digits.xml"));
    QVERIFY(opened.contains("<PercentOfTimeAdvertising>33.33335<"));
    QVERIFY(opened.contains("<ConnectionInterval>1001<"));
    QVERIFY(opened.contains("<Notify>23456.789<"));

    ProfileWidget page;
    DialogCatcher catcher;
    QVERIFY(openShown(&page, &catcher, path("digits.xml")));
    CurrentApplication *current = showCurrentTab(&page);
    QCOMPARE(child<QLineEdit>(current, "partTimeAdvertising")->text(), QStringLiteral("33.3334%"));
    auto *plots = child<QPushButton>(current, "showPlotsButton");
    QVERIFY(QTest::qWaitFor([plots] { return plots->isEnabled(); }, RunTimeoutMs));
    const QStringList shown = resultTexts(current);
    const CurrentConsumptionSimulator *run = latestRun(current);

    // Clicked into, and from there one click on "Display Plots": the plot
    // dialog opens.
    QPointer<QWidget> entered = clickInto(current, field);
    QVERIFY(entered);
    QTRY_VERIFY(entered->hasFocus());
    const int dialogsBefore = catcher.dialogs.size();
    catcher.onDialog = [](QDialog *dialog) {
        QVERIFY(qobject_cast<CurrentPlotDialog *>(dialog));
        // The plot dialog has no buttons: the user leaves it with Escape.
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    QCOMPARE(DialogCatcher::clickOn(plots), QString());
    catcher.onDialog = nullptr;
    QCOMPARE(catcher.dialogs.size(), dialogsBefore + 1);
    QCOMPARE(catcher.dialogs.last().title, QStringLiteral("Current Consumption Plot"));

    // Clicked into again and left from the keyboard (a period cell's editor
    // goes then): no run.
    entered = clickInto(current, field);
    QVERIFY(entered);
    QTRY_VERIFY(entered->hasFocus());
    QTest::keyClick(entered, Qt::Key(leaveWith));
    if (leaveWith == Qt::Key_Tab)
        QTRY_VERIFY(!entered || !entered->hasFocus());
    QCOMPARE(resultTexts(current), shown);
    QVERIFY(plots->isEnabled());
    QCOMPARE(latestRun(current), run);

    QVERIFY(page.save());
    QCOMPARE(readFile(path("digits.xml")), opened);
    QCOMPARE(catcher.boxes.size(), 0);
}

QTEST_MAIN(tst_ProfileWidgetCurrent)
#include "tst_profilewidgetcurrent.moc"
