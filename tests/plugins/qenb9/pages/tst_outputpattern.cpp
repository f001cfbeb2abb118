// The output-pattern editor, its delegate and its dialog, on the pattern
// model of the default configuration.
#include "optionsselector.h"
#include "outputpattern.h"
#include "outputpatterndialog.h"
#include "outputpatternplot.h"

#include <frequencyspinbox.h>
#include <outputpatternmodel.h>
#include <outputpatternrecord.h>
#include <qenb9data.h>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using R = OutputPatternRecord;

namespace {

// Tests OutputPattern, the form that shows and edits one row of the pattern model from QenB9Data,
// together with OutputPatternDialog, which opens it on a row. init reloads the default
// configuration before each test, so rows such as FiveLongBeeps hold known values and rows added
// by addOutputPattern start from the new-pattern values. Editor puts the form on screen on a row
// and finds its fields by object name, while field reads the model, so each test compares what the
// form shows with what the model stores. Values commit at different moments: check boxes on a
// click, spin boxes as each value is typed, and the name and frequency only when editing finishes.
OutputPatternModel *model()
{
    return QenB9Data::instance()->outputPatternModel();
}

// Reads the edit-role value, so numbers compare as numbers and not as display text.
QVariant field(int row, int column)
{
    return model()->index(row, column).data(Qt::EditRole);
}

// The rows of the default configuration that the tests use.
enum DefaultRow { FixedOutput = 0, BlinkEverySecond = 1, FiveLongBeeps = 4 };

// The fields that the tests look up by name and check together for being enabled.
const QStringList fieldNames{"patternName", "patternType", "t1Spin",           "t2Spin",
                             "trainSpin",   "pulseTrainForever", "sleepTime", "pulseRepeat",
                             "pulseSeriesForever", "pwmFrequency"};

// The editor on screen, on one pattern.
struct Editor
{
    // The form is shown before it gets a row, so key clicks and focus reach widgets on screen.
    explicit Editor(int row)
    {
        editor.show();
        editor.showPattern(model()->index(row, R::PatternName));
    }

    template<typename T = QWidget>
    T *field(const QString &name) const
    {
        return editor.findChild<T *>(name);
    }

    QSpinBox *spin(const QString &name) const { return field<QSpinBox>(name); }

    // Pattern type 1 pairs with milliseconds and type 0 with seconds, as the rows of
    // fieldsShowTheRow show.
    QRadioButton *typeOption(int id) const
    {
        return field<OptionsSelector>("patternType")->options().value(id);
    }

    // The title of the plot's first curve, which the tests expect to be the unit without its
    // blank, for example "msec".
    QString legend() const
    {
        const QwtPlotItemList curves =
            field<OutputPatternPlot>("plot")->findChild<QwtPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve);
        return curves.value(0)->title().text();
    }

    OutputPattern editor;
};

// Types text into a spin box or line edit over what it shows.
void typeOver(QWidget *widget, const QString &text)
{
    // Ctrl+A selects everything first, so the typed text replaces what the field showed instead of
    // being added to it.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
}

} // namespace

class tst_OutputPattern : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstPatternAtStart();
    void nonEditablePattern();
    void fieldsShowTheRow_data();
    void fieldsShowTheRow();
    void typeChangeBringsTheModelsLimits();
    void foreverFlags_data();
    void foreverFlags();
    void flagsCommitOnClickOnly();
    void typedValuesCommitAtOnce_data();
    void typedValuesCommitAtOnce();
    void typedFrequencySnapsWhenFinished();
    void nameCommitsWhenFinished();
    void periodLongerThanItsMaximum();
    void anyColumnShowsTheRow();
    void dialog_data();
    void dialog();
    void destroyedWhileAFieldHasFocus_data();
    void destroyedWhileAFieldHasFocus();
};

void tst_OutputPattern::init()
{
    QenB9Data *data = QenB9Data::instance();
    // clear and an empty file name make load give the default configuration again, dropping rows
    // added and edits made by the test before.
    data->clear();
    data->setFileName(QString());
    QVERIFY(data->load());
    // Guards the row numbers in DefaultRow; because init runs before each test, every test stops
    // here if the defaults move.
    QCOMPARE(field(FiveLongBeeps, R::PatternName).toString(), QString("5 long beeps"));
}

void tst_OutputPattern::firstPatternAtStart()
{
    OutputPattern editor;
    // With no row given the editor shows row 0; on an empty model it shows an empty name without
    // failing.
    QCOMPARE(editor.findChild<QLineEdit *>("patternName")->text(), QString("Fixed output"));

    QenB9Data::instance()->clear();
    OutputPattern empty;
    QCOMPARE(empty.findChild<QLineEdit *>("patternName")->text(), QString());
}

void tst_OutputPattern::nonEditablePattern()
{
    // The new pattern takes every field, while the fixed pattern in row 0 takes none.
    Editor e(QenB9Data::instance()->addOutputPattern() - 1);
    for (const QString &name : fieldNames)
        QVERIFY2(e.field(name)->isEnabled(), qPrintable(name));

    e.editor.showPattern(model()->index(FixedOutput, R::PatternName));
    QCOMPARE(e.field<QLineEdit>("patternName")->text(), QString("Fixed output"));
    for (const QString &name : fieldNames)
        QVERIFY2(!e.field(name)->isEnabled(), qPrintable(name));
    // Still drawn: 50 ms on, no off time.
    const QwtPlotItemList curves =
        e.field<OutputPatternPlot>("plot")->findChild<QwtPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve);
    // Disabled fields do not empty the plot: the row still gives a three-sample curve whose last
    // sample is (50, 1).
    const QwtSeriesData<QPointF> *series = static_cast<QwtPlotCurve *>(curves.value(0))->data();
    QCOMPARE(int(series->size()), 3);
    QCOMPARE(series->sample(2), QPointF(50, 1));
}

void tst_OutputPattern::fieldsShowTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("frequency");

    // Fast patterns use milliseconds in steps of 50, from 50 to 12750, and slow ones whole
    // seconds, from 1 to 255. Both rows store the same frequency.
    QTest::newRow("fast pattern") << int(FiveLongBeeps) << "5 long beeps" << 1 << 1500 << 50 << 50 << 12750
                                  << " msec" << 4032.26;
    QTest::newRow("slow pattern") << int(BlinkEverySecond) << "Blink every sec" << 0 << 1 << 1 << 1 << 255 << " sec"
                                  << 4032.26;
}

void tst_OutputPattern::fieldsShowTheRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, t1);
    QFETCH(int, step);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, suffix);
    QFETCH(double, frequency);

    Editor e(row);
    QCOMPARE(e.field<QLineEdit>("patternName")->text(), name);
    QCOMPARE(e.field<OptionsSelector>("patternType")->selectedOption(), type);
    QSpinBox *t1Spin = e.spin("t1Spin");
    QCOMPARE(t1Spin->value(), t1);
    QCOMPARE(t1Spin->singleStep(), step);
    QCOMPARE(t1Spin->minimum(), minimum);
    QCOMPARE(t1Spin->maximum(), maximum);
    QCOMPARE(t1Spin->suffix(), suffix);
    QCOMPARE(e.spin("t2Spin")->suffix(), suffix);
    // The train period is in seconds whatever the pattern type.
    QCOMPARE(e.spin("sleepTime")->suffix(), QString(" sec"));
    // Counts have no unit: a lone blank.
    QCOMPARE(e.spin("trainSpin")->suffix(), QString(" "));
    QCOMPARE(e.spin("pulseRepeat")->suffix(), QString(" "));
    QCOMPARE(e.spin("trainSpin")->maximum(), 127);
    QCOMPARE(e.field<FrequencySpinBox>("pwmFrequency")->value(), frequency);
    // The legend follows the unit of the times, so " msec" gives "msec".
    QCOMPARE(e.legend(), suffix.trimmed());
}

void tst_OutputPattern::typeChangeBringsTheModelsLimits()
{
    Editor e(FiveLongBeeps); // fast, 1500 ms on, 500 ms off
    // Switching a fast pattern to slow stores 1 s on and 0 s off, and the spin boxes take the slow
    // range and unit.
    e.typeOption(0)->click();
    QCOMPARE(field(FiveLongBeeps, R::PatternType).toInt(), 0);
    QCOMPARE(field(FiveLongBeeps, R::T1).toInt(), 1);
    QCOMPARE(field(FiveLongBeeps, R::T2).toInt(), 0);
    QSpinBox *t1Spin = e.spin("t1Spin");
    QCOMPARE(t1Spin->value(), 1);
    QCOMPARE(t1Spin->singleStep(), 1);
    QCOMPARE(t1Spin->minimum(), 1);
    QCOMPARE(t1Spin->maximum(), 255);
    QCOMPARE(t1Spin->suffix(), QString(" sec"));
    QCOMPARE(e.spin("t2Spin")->value(), 0);
    QCOMPARE(e.spin("t2Spin")->minimum(), 0);
    QCOMPARE(e.spin("t2Spin")->suffix(), QString(" sec"));
    QCOMPARE(e.legend(), QString("sec"));

    // Back to fast, the times do not return to 1500 and 500: the model gives 1000 ms on and 50 ms
    // off.
    e.typeOption(1)->click();
    QCOMPARE(field(FiveLongBeeps, R::PatternType).toInt(), 1);
    QCOMPARE(t1Spin->value(), 1000);
    QCOMPARE(t1Spin->singleStep(), 50);
    QCOMPARE(t1Spin->suffix(), QString(" msec"));
    QCOMPARE(e.spin("t2Spin")->value(), 50);
    QCOMPARE(e.legend(), QString("msec"));
}

void tst_OutputPattern::foreverFlags_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("disabled");

    // Each row takes one action on a new pattern and lists the fields it disables. The names don't
    // pair up: the pulseTrainForever box stores PulseForever, and pulseSeriesForever stores
    // PulseTrainForever.
    QTest::newRow("pulses forever") << "pulseTrainForever" << int(R::PulseForever) << QVariant(true)
                                    << QStringList{"trainSpin", "pulseSeriesForever", "pulseRepeat", "sleepTime"};
    QTest::newRow("trains forever") << "pulseSeriesForever" << int(R::PulseTrainForever) << QVariant(true)
                                    << QStringList{"pulseRepeat"};
    QTest::newRow("one train") << "pulseRepeat" << int(R::PulseRepeat) << QVariant(1) << QStringList{"sleepTime"};
}

void tst_OutputPattern::foreverFlags()
{
    QFETCH(QString, action);
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, disabled);

    const int row = QenB9Data::instance()->addOutputPattern() - 1; // two trains, nothing forever
    Editor e(row);
    for (const QString &name : fieldNames)
        QVERIFY2(e.field(name)->isEnabled(), qPrintable(name));

    // findChild returns null when action names a spin box, and then the spin box is set to the
    // row's value.
    if (auto *box = e.field<QCheckBox>(action))
        box->click();
    else
        e.spin(action)->setValue(stored.toInt());
    QCOMPARE(field(row, column), stored);
    for (const QString &name : fieldNames)
        QVERIFY2(e.field(name)->isEnabled() != disabled.contains(name), qPrintable(name));
}

void tst_OutputPattern::flagsCommitOnClickOnly()
{
    const int row = QenB9Data::instance()->addOutputPattern() - 1;
    Editor e(row);
    // setChecked, unlike click, does not commit, so the model keeps both flags false.
    e.field<QCheckBox>("pulseTrainForever")->setChecked(true);
    e.field<QCheckBox>("pulseSeriesForever")->setChecked(true);
    QCOMPARE(field(row, R::PulseForever).toBool(), false);
    QCOMPARE(field(row, R::PulseTrainForever).toBool(), false);

    e.field<QCheckBox>("pulseSeriesForever")->click(); // back to clear
    QCOMPARE(field(row, R::PulseTrainForever).toBool(), false);
    // Only this second click leaves the box checked, so only this one stores true.
    e.field<QCheckBox>("pulseSeriesForever")->click();
    QCOMPARE(field(row, R::PulseTrainForever).toBool(), true);
    // The other box shows the model again, unchecked.
    QVERIFY(!e.field<QCheckBox>("pulseTrainForever")->isChecked());
}

void tst_OutputPattern::typedValuesCommitAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value"); // stored and shown

    // On a new pattern: fast, 150 ms on, 300 ms off, three pulses, 3 s,
    // two trains.
    QTest::newRow("active time rounded down to the step") << "t1Spin" << "175" << int(R::T1) << 150;
    // Typed times between steps are rounded down to a multiple of 50, so 320 gives 300.
    QTest::newRow("inactive time rounded down") << "t2Spin" << "320" << int(R::T2) << 300;
    QTest::newRow("train count") << "trainSpin" << "5" << int(R::TrainCount) << 5;
    QTest::newRow("train period") << "sleepTime" << "9" << int(R::SleepTime) << 9;
    QTest::newRow("pulse time count") << "pulseRepeat" << "4" << int(R::PulseRepeat) << 4;
}

void tst_OutputPattern::typedValuesCommitAtOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, column);
    QFETCH(int, value);

    const int row = QenB9Data::instance()->addOutputPattern() - 1;
    Editor e(row);
    // No Enter: each value typed is written at once.
    typeOver(e.spin(name), typed);
    // The spin box shows the same value the model stored, so rounding shows up in the form at
    // once.
    QCOMPARE(field(row, column).toInt(), value);
    QCOMPARE(e.spin(name)->value(), value);
}

void tst_OutputPattern::typedFrequencySnapsWhenFinished()
{
    Editor e(FiveLongBeeps);
    auto *frequency = e.field<FrequencySpinBox>("pwmFrequency");
    // Typing alone leaves the stored frequency at 4032.26.
    typeOver(frequency, "1000");
    QCOMPARE(field(FiveLongBeeps, R::PwmFrequency).toDouble(), 4032.26);

    // Return finishes editing. For 1000 typed, the value stored and shown is 984.25, and
    // QTRY_COMPARE waits for the commit to arrive.
    QTest::keyClick(frequency, Qt::Key_Return);
    QTRY_COMPARE(field(FiveLongBeeps, R::PwmFrequency).toDouble(), 984.25);
    QCOMPARE(frequency->value(), 984.25);
    QCOMPARE(frequency->text(), QString("984.25 Hz"));
}

void tst_OutputPattern::nameCommitsWhenFinished()
{
    Editor e(FiveLongBeeps);
    auto *name = e.field<QLineEdit>("patternName");
    typeOver(name, "Doorbell");
    // Typing does not write the name; Return does.
    QCOMPARE(field(FiveLongBeeps, R::PatternName).toString(), QString("5 long beeps"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(field(FiveLongBeeps, R::PatternName).toString(), QString("Doorbell"));

    // Escape gives back what the model holds.
    typeOver(name, "Door");
    QTest::keyClick(name, Qt::Key_Escape);
    QTRY_COMPARE(name->text(), QString("Doorbell"));
    // Escape neither commits the typed text nor keeps it in the field.
    QCOMPARE(field(FiveLongBeeps, R::PatternName).toString(), QString("Doorbell"));
}

void tst_OutputPattern::periodLongerThanItsMaximum()
{
    // A slow train of 2 × (200 s + 100 s) makes the shortest period 600 s,
    // above the 255 s the period otherwise allows; the model holds 600.
    const int row = QenB9Data::instance()->addOutputPattern() - 1;
    // The values go straight to the model in this order. Setting the period to 0 last shows the
    // model raising it to the shortest period instead of storing 0.
    for (const auto &value : {qMakePair(int(R::PatternType), 0), qMakePair(int(R::T1), 200),
                              qMakePair(int(R::T2), 100), qMakePair(int(R::TrainCount), 2),
                              qMakePair(int(R::SleepTime), 0)})
        QVERIFY(model()->setData(model()->index(row, value.first), value.second));
    QCOMPARE(field(row, R::SleepTime).toInt(), 600);

    // The form follows the model: the period box's minimum becomes 600 so that the stored value
    // fits.
    Editor e(row);
    QCOMPARE(e.spin("sleepTime")->value(), 600);
    QCOMPARE(e.spin("sleepTime")->minimum(), 600);
}

void tst_OutputPattern::anyColumnShowsTheRow()
{
    Editor e(FixedOutput);
    QSignalSpy rowChanged(&e.editor, &OutputPattern::rowChanged);
    // An index in the T1 column still selects all of row 5, and rowChanged carries the index as
    // given, column included.
    const QModelIndex index = model()->index(5, R::T1);
    e.editor.showPattern(index);
    QCOMPARE(rowChanged.count(), 1);
    QCOMPARE(rowChanged.first().at(0).value<QModelIndex>(), index);
    QCOMPARE(e.field<QLineEdit>("patternName")->text(), field(5, R::PatternName).toString());
    QCOMPARE(e.spin("t1Spin")->value(), field(5, R::T1).toInt());
}

void tst_OutputPattern::dialog_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name"); // empty: no pattern shown

    QTest::newRow("existing row") << int(FiveLongBeeps) << "5 long beeps";
    // Rows past the end, and negative rows, show no pattern, hide the plot and disable every
    // field.
    QTest::newRow("row beyond the patterns") << 20 << QString();
    QTest::newRow("negative row") << -1 << QString();
}

void tst_OutputPattern::dialog()
{
    QFETCH(int, row);
    QFETCH(QString, name);

    // The dialog makes its own editor on the row it is given.
    OutputPatternDialog dialog(row);
    dialog.show();
    auto *editor = dialog.findChild<OutputPattern *>();
    QVERIFY(editor);
    auto *nameField = editor->findChild<QLineEdit *>("patternName");
    auto *plot = editor->findChild<OutputPatternPlot *>("plot");
    QCOMPARE(nameField->text(), name);
    // The plot is visible exactly when a pattern is shown.
    QCOMPARE(plot->isVisible(), !name.isEmpty());
    if (!name.isEmpty()) {
        QVERIFY(nameField->isEnabled());
        QCOMPARE(editor->findChild<QSpinBox *>("t1Spin")->value(), field(row, R::T1).toInt());
        // The rest of the test applies only when the dialog shows no pattern.
        return;
    }
    for (const QString &fieldName : fieldNames)
        QVERIFY2(!editor->findChild<QWidget *>(fieldName)->isEnabled(), qPrintable(fieldName));

    // Showing nothing also means following no row: changes of the pattern
    // the editor showed before do not come back into it.
    QVERIFY(model()->setData(model()->index(0, R::PatternName), "Renamed"));
    QVERIFY(model()->setData(model()->index(1, R::PatternName), "Renamed"));
    QCOMPARE(nameField->text(), QString());
    QVERIFY(!nameField->isEnabled());

    // A pattern shown later is shown whole again.
    editor->showPattern(model()->index(FiveLongBeeps, R::Index));
    // Showing a row afterwards restores the name, the plot and the enabled fields, with t1 back at
    // the stored 1500.
    QCOMPARE(nameField->text(), QString("5 long beeps"));
    QVERIFY(plot->isVisible());
    QVERIFY(editor->findChild<QSpinBox *>("t1Spin")->isEnabled());
    QCOMPARE(editor->findChild<QSpinBox *>("t1Spin")->value(), 1500);
}

void tst_OutputPattern::destroyedWhileAFieldHasFocus_data()
{
    // Each row focuses a field that commits only when editing finishes, then types into it before
    // the editor is deleted.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");

    QTest::newRow("frequency") << "pwmFrequency" << "1000";
    QTest::newRow("name") << "patternName" << "Door";
}

void tst_OutputPattern::destroyedWhileAFieldHasFocus()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);

    // As when the wizard's pattern window goes while the user still types.
    auto *editor = new Editor(FiveLongBeeps);
    // Focus reaches a widget only in the active window, so the editor's window is activated, and
    // QTRY_VERIFY waits for the focus to arrive.
    QApplication::setActiveWindow(&editor->editor);
    QWidget *focused = editor->field(name);
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    typeOver(focused, typed);
    // Deleting the editor with unfinished text must not commit it, so the name and frequency stay
    // as stored.
    delete editor;
    QCOMPARE(field(FiveLongBeeps, R::PatternName).toString(), QString("5 long beeps"));
    QCOMPARE(field(FiveLongBeeps, R::PwmFrequency).toDouble(), 4032.26);
}

QTEST_MAIN(tst_OutputPattern)
#include "tst_outputpattern.moc"
