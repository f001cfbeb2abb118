#pragma once

// Shared by the tests of the current-consumption pages of both plug-ins and
// their plot dialogs: the result labels, results as the page shows them,
// results handed straight to the page, the inputs a file holds, the span
// slider driven with the mouse, typing into a field, and the plot dialog's
// hover text.

#include "dialogcatcher.h"
#include "namedchild.h"

#include <currentinput.h>
#include <parametertable.h>

#include <plotwidget.h>
#include <spanslider.h>

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QMouseEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QVariantList>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <utility>

// The eight labels that show a result, "Calculating..." or "-".
inline QList<QLabel *> resultLabels(const QObject *page)
{
    QList<QLabel *> labels;
    for (const char *name : {"totalAverageCurrent", "fromRfLabel", "fromIdleLabel",
                             "fromLinkLayerLabel", "fromSleepingLabel", "fromHostProcessingLabel",
                             "batteryLifeTimeLabel", "batteryLifeTimeYearsLabel"})
        labels.append(child<QLabel>(page, name));
    return labels;
}

inline QStringList resultTexts(const QObject *page)
{
    QStringList texts;
    for (QLabel *label : resultLabels(page))
        texts.append(label->text());
    return texts;
}

// Every result label showing the text.
inline QStringList allResultLabels(const QString &text)
{
    return QStringList{text, text, text, text, text, text, text, text};
}

namespace currentpage {

// Long enough for a run under a sanitizer on a busy machine.
constexpr int RunTimeoutMs = 120000;

const QVector<double> NotEnoughEvents{10, 20, 30, 40, 50, -1};

inline QString microampere(double value)
{
    return QStringLiteral("%1 \u00B5A").arg(value, 0, 'f', 2);
}

inline QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The eight result labels as the page shows a result.
inline QStringList shownResult(const QVector<double> &result, double batteryCharge)
{
    const double hours = batteryCharge * 1000 / result.at(5);
    return {microampere(result.at(5)), microampere(result.at(1)), microampere(result.at(0)),
            microampere(result.at(2)), microampere(result.at(4)), microampere(result.at(3)),
            twoDecimals(hours),        twoDecimals(hours / 8760)};
}

inline void deliverResult(QObject *page, const QVector<double> &result)
{
    QVERIFY(QMetaObject::invokeMethod(page, "updateGuiConsumptionNumbers", Qt::DirectConnection,
                                      Q_ARG(QVector<double>, result)));
}

// The catcher answers the page's first box with a click on OK, once the
// same "not enough connection events" result has come again while that box
// is open (from its event loop, as a queued result comes).
inline void repeatNotEnoughWhileTheBoxIsOpen(DialogCatcher &catcher, QObject *page)
{
    catcher.answer = QMessageBox::Ok;
    auto again = std::make_shared<bool>(true);
    catcher.onBox = [again, page](QMessageBox *box) {
        if (!std::exchange(*again, false))
            return false;
        QTimer::singleShot(0, box, [page, box] {
            deliverResult(page, NotEnoughEvents);
            QCOMPARE(DialogCatcher::clickOn(box->button(QMessageBox::Ok)), QString());
        });
        return true;
    };
}

// The four inputs a page's editors can bring out of range, in this order:
// connection and advertising interval (ms), battery charge and master clock
// accuracy; as the record holds them, as the page shows them, as a run
// reads them from the parameter table, and as a document (a profile, a
// QenB9 configuration) holds them in its CurrentInput element.
inline QVariantList inputsHeld(const CurrentInput &input)
{
    return {input.connectionInterval(), input.advertisingInterval(), input.batteryCharge(),
            input.master32KhzClockAccuracy()};
}

inline QVariantList inputsShown(const QObject *page)
{
    return {child<QDoubleSpinBox>(page, "connectionIntevalDoubleSpinBox")->value(),
            child<QDoubleSpinBox>(page, "advertisingIntervalDoubleSpinBox")->value(),
            child<QLineEdit>(page, "batteryChargeLineEdit")->text().toInt(),
            child<QLineEdit>(page, "masters32kHzClockAccuracyPpmLineEdit")->text().toInt()};
}

inline QVariantList inputsSimulated(const ParameterTable &table)
{
    return {table.value(56) * 1000, table.value(49) * 1000, int(table.value(0)), int(table.value(58))};
}

inline QVariantList inputsWritten(const QByteArray &xml)
{
    QMap<QString, QString> texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("CurrentInput"))
            continue;
        while (reader.readNextStartElement())
            texts.insert(reader.name().toString(), reader.readElementText());
        break;
    }
    return {texts.value("ConnectionInterval").toDouble(), texts.value("AdvertisingInterval").toDouble(),
            texts.value("BatteryCharge").toInt(), texts.value("Master32KhzClockAccuracy").toInt()};
}

inline void openPlotDialog(QObject *page)
{
    QVERIFY(QMetaObject::invokeMethod(page, "openShowPlotsDialog", Qt::DirectConnection));
}

inline QPoint handleCentre(SpanSlider *slider, int value)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.sliderPosition = value;
    option.sliderValue = value;
    return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
}

// Presses on the handle at from, moves beyond an end of the slider with the
// button held and lets go there. The events go to the slider itself: the
// page is wider than the offscreen screen, which would stop the pointer.
inline void dragHandle(SpanSlider *slider, int from, bool toTheRight)
{
    const QPoint target(toTheRight ? slider->width() + 50 : -50, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, handleCentre(slider, from));
    QMouseEvent move(QEvent::MouseMove, target, slider->mapToGlobal(target), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, target);
}

inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The columns of a whole-number field test: the field's object name, the
// keys typed into it and the text it holds after them.
inline void addWholeNumberColumns()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
}

// One row of those columns on a new page of the class, loaded: the field
// holds the number the input record holds, digit for digit.
template<class Page>
void checkWholeNumberField()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);

    Page page;
    page.load();
    auto *edit = child<QLineEdit>(&page, qPrintable(field));
    typeInto(edit, typed);
    QTEST(edit->text(), "kept");
    const CurrentInput *input = CurrentInput::instance();
    const QMap<QString, int> held{{"batteryChargeLineEdit", input->batteryCharge()},
                                  {"masters32kHzClockAccuracyPpmLineEdit", input->master32KhzClockAccuracy()},
                                  {"applicationLatencyLineEdit", input->applicationLatency()}};
    QCOMPARE(QString::number(held.value(field, -1)), edit->text());
}

// The hover text of the first plot of a dialog at its start.
inline QString firstPlotText(QDialog *dialog)
{
    const QList<PlotWidget *> plots = dialog->findChildren<PlotWidget *>();
    if (plots.isEmpty())
        return QString();
    plots.first()->updateLabel(0);
    return child<QLabel>(dialog, "plotType")->text();
}

// Runs an action once, right before the first queued call reaches the
// watched object (the result of the run going on).
class BeforeFirstQueuedCall : public QObject
{
public:
    explicit BeforeFirstQueuedCall(std::function<void()> action)
        : m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_action && event->type() == QEvent::MetaCall)
            std::exchange(m_action, nullptr)();
        return false;
    }

private:
    std::function<void()> m_action;
};

// The columns of a time-split test: the shares stored before, an action,
// the shares stored after, the three fields' texts and the handles.
// action: "right" presses the right arrow key on the slider (the lower
// handle moves first), "drag lower|upper left|right" drags a handle beyond
// an end, "advertising|sleeping TEXT" types the text into a share field and
// presses Return; an empty action does nothing.
inline void addTimeSplitColumns()
{
    QTest::addColumn<double>("sleeping");
    QTest::addColumn<double>("advertising");
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("newSleeping");
    QTest::addColumn<double>("newAdvertising");
    QTest::addColumn<QStringList>("texts");  // advertising, connection, sleeping
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
}

// One row of those columns on a new page of the class, shown and loaded.
template<class Page>
void checkTimeSplit()
{
    QFETCH(double, sleeping);
    QFETCH(double, advertising);
    QFETCH(QString, action);
    QFETCH(double, newSleeping);
    QFETCH(double, newAdvertising);
    QFETCH(QStringList, texts);
    QFETCH(int, lower);
    QFETCH(int, upper);

    CurrentInput::instance()->setPercentOfTimeSleeping(sleeping);
    CurrentInput::instance()->setPercentOfTimeAdvertising(advertising);
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.load();
    auto *slider = child<SpanSlider>(&page, "timedistributionDoubleSlider");
    auto *advertisingField = child<QLineEdit>(&page, "partTimeAdvertising");
    auto *sleepingField = child<QLineEdit>(&page, "partTimeSleeping");

    const QStringList words = action.split(QLatin1Char(' '));
    if (action == QLatin1String("right")) {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
    } else if (words.first() == QLatin1String("drag")) {
        const bool lowerHandle = words.at(1) == QLatin1String("lower");
        dragHandle(slider, lowerHandle ? slider->lowerValue() : slider->upperValue(),
                   words.at(2) == QLatin1String("right"));
    } else if (!action.isEmpty()) {
        typeInto(words.first() == QLatin1String("advertising") ? advertisingField : sleepingField, words.at(1));
    }

    QCOMPARE(CurrentInput::instance()->percentOfTimeSleeping(), newSleeping);
    QCOMPARE(CurrentInput::instance()->percentOfTimeAdvertising(), newAdvertising);
    const QStringList shown{advertisingField->text(), child<QLineEdit>(&page, "partTimeConnection")->text(),
                            sleepingField->text()};
    QCOMPARE(shown, texts);
    QCOMPARE(slider->lowerValue(), lower);
    QCOMPARE(slider->upperValue(), upper);
}

} // namespace currentpage
