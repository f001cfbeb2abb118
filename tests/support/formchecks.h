#pragma once

// Checks of Designer forms as a page builds them, shared by the form tests
// of both current-consumption pages: a widget's class, text, font and
// indent, a layout's items in order, and the red warning label.

#include <QColor>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QTest>

// The two current-consumption pages share their form but for the QenB7
// page's application latency, plot button and attribute trees.
enum class CurrentForm { QenB7, QenB9 };

// The rows of a form test's widget table (className, text, bold, indent;
// the row's name is the object name) for the page's form.
inline void addCurrentFormWidgetRows(CurrentForm form)
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("indent");  // labels only; -1 for none

    auto label = [](const char *name, const char *text, bool bold = false, int indent = -1) {
        QTest::newRow(name) << "QLabel" << QString::fromUtf8(text) << bold << indent;
    };
    auto widget = [](const char *name, const char *className, const char *text = "") {
        QTest::newRow(name) << className << QString::fromUtf8(text) << false << -1;
    };
    const char *const textLabel = "TextLabel";
    const bool qenb7 = form == CurrentForm::QenB7;

    label("inputLabel", "Input", true);
    label("connectionIntevalLabel", "Connection inteval", false, 9);
    widget("connectionIntevalDoubleSpinBox", "DoubleSpinBoxWithRounding");
    label("advertisingIntervalLabel", "Advertising interval", false, 9);
    widget("advertisingIntervalDoubleSpinBox", "DoubleSpinBoxWithRounding");
    label("masters32kHzClockAccuracyPpmLabel", "Master clock accuracy (ppm)", false, 9);
    widget("masters32kHzClockAccuracyPpmLineEdit", "QLineEdit");
    if (qenb7) {
        label("applicationLatencyLabel", "ApplicationLatency", false, 9);
        widget("applicationLatencyLineEdit", "QLineEdit");
    }
    label("label_3", "Configuration settings", true);
    label("textlabe_2", "Slave clock accuracy (ppm)", false, 9);
    label("slave32kHzClockAccuracyPpmLabel", textLabel);
    label("textlabel_1", "DC/DC enabled ", false, 9);
    label("dcDcEnabledLabel", textLabel);
    label("labe_12311", "Slave Latency", false, 9);
    label("slaveLatencyLabel", textLabel);
    label("label_563l", "Advertising payload", false, 9);
    label("advertisingPayloadLabel", textLabel);
    label("label_7", "Device security", false, 9);
    label("deviceSecurityLabel", textLabel);
    label("label_99", "Tx power", false, 9);
    label("txPowerLabel", textLabel);
    label("label_9", "Window limiting", false, 9);
    label("windowLimitng", textLabel);

    label("averageCurrentConsumptionLabel", "Average current consumption:", true);
    label("totalAverageCurrent", textLabel);
    label("label905", "From RF", false, 9);
    label("fromRfLabel", textLabel, false, 9);
    label("label902", "From link layer", false, 9);
    label("fromLinkLayerLabel", textLabel, false, 9);
    label("labe904", "From host processing", false, 9);
    label("fromHostProcessingLabel", textLabel, false, 9);
    label("label903", "From idle", false, 9);
    label("fromIdleLabel", textLabel, false, 9);
    label("label901", "From sleeping:", false, 9);
    label("fromSleepingLabel", textLabel, false, 9);
    label("label_5", "Batter Lifetime", true);
    label("label_10", "");
    label("batteryChargeLabel", "Battery capacity (mAh):", false, 9);
    widget("batteryChargeLineEdit", "QLineEdit");
    label("batteryLifetimeLabel_2", "Battery lifetime (hours):", false, 9);
    label("batteryLifeTimeLabel", textLabel);
    label("label_1", "Battery lifetime (years):", false, 9);
    label("batteryLifeTimeYearsLabel", textLabel, true);
    if (qenb7)
        widget("showPlotsButton", "QPushButton");

    label("perCentOfTimeAdvertisingLabel", "Time distribution:", true);
    widget("groupBox", "QGroupBox");
    widget("timedistributionDoubleSlider", "SpanSlider");
    label("label_8", "Advertising:");
    widget("partTimeAdvertising", "QLineEdit");
    label("label_6", "Connection:");
    widget("partTimeConnection", "QLineEdit");
    label("label_4", "Sleeping:");
    widget("partTimeSleeping", "QLineEdit");
    label("notEnoughConnectionIntervalsLabel",
          "Not enough connection events. Please enter higher periods, or lower connection interval", true);
    if (qenb7) {
        label("label", "Local attributes:", true);
        widget("treeViewLocal", "QTreeView");
        label("label_2", "Remote attributes:", true);
        widget("treeViewRemote", "QTreeView");
    }
}

// One text per item of a layout, in order: a widget's or layout's object
// name, "spacer" for a spacer; a form layout gives one "caption|field"
// per row.
inline QStringList layoutItems(const QLayout *layout)
{
    auto name = [](QLayoutItem *item) -> QString {
        if (!item)
            return QString();
        if (item->widget())
            return item->widget()->objectName();
        if (item->layout())
            return item->layout()->objectName();
        return QStringLiteral("spacer");
    };
    QStringList items;
    if (auto *form = qobject_cast<const QFormLayout *>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            items << name(form->itemAt(row, QFormLayout::LabelRole)) + QLatin1Char('|')
                            + name(form->itemAt(row, QFormLayout::FieldRole));
        return items;
    }
    for (int i = 0; i < layout->count(); ++i)
        items << name(layout->itemAt(i));
    return items;
}

// The widget's class and, by kind, its text (a label's, a line edit's, a
// group box's title); bold text has weight 75, other text 50; a label's
// indent, -1 for none.
inline void checkFormWidget(QWidget *widget, const QString &className, const QString &text, bool bold, int indent)
{
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().weight(), bold ? 75 : 50);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->indent(), indent);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), text);
    } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        QCOMPARE(box->title(), text);
    }
}

// The layout's items (see layoutItems), spacing and margins on all four
// sides (-1: not checked); the inputs' form grows every field.
inline void checkFormLayout(const QLayout *layout, const QStringList &items, int spacing, int margin)
{
    QCOMPARE(layoutItems(layout), items);
    QCOMPARE(layout->spacing(), spacing);
    if (margin >= 0)
        QCOMPARE(layout->contentsMargins(), QMargins(margin, margin, margin, margin));
    if (auto *form = qobject_cast<const QFormLayout *>(layout); form && layout->objectName() == "formLayout_2")
        QCOMPARE(form->fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);
}

// Red text, grey when disabled.
inline void checkWarningPalette(const QPalette &warning)
{
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) {
        QCOMPARE(warning.color(QPalette::Active, role), QColor(255, 0, 0));
        QCOMPARE(warning.color(QPalette::Inactive, role), QColor(255, 0, 0));
        QCOMPARE(warning.color(QPalette::Disabled, role), QColor(120, 120, 120));
    }
}
