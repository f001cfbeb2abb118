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
