#pragma once

// Helpers of the settings-tab tests: the pages' controls by object name, the
// texts of a list, the rows of a form's layouts, the chip revision of the
// profile, the settings as the profile file holds them, and a translator
// that marks every text of the three tabs.

#include "attributeserver.h"
#include "devicesettings.h"
#include "hardwaresettings.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamWriter>
#include <QtTest>

namespace settingstest {

// The page's child of that type and object name; fails the test when the
// page has none.
template<class T>
T *control(QWidget *page, const char *name)
{
    T *found = page->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named %s", page->metaObject()->className(),
               T::staticMetaObject.className(), name);
    return found;
}

inline QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// "name" for a widget or layout, "<width>x<height> <orientation>" for a
// spacer ("vertical maximum" for a vertical one that grows no further than
// its size), "-" for an empty cell.
inline QString describe(QLayoutItem *item)
{
    if (!item)
        return QStringLiteral("-");
    if (QWidget *widget = item->widget())
        return widget->objectName();
    if (QLayout *layout = item->layout())
        return layout->objectName();
    const QSpacerItem *spacer = item->spacerItem();
    const QSizePolicy::Policy vertical = spacer->sizePolicy().verticalPolicy();
    return QStringLiteral("%1x%2 %3")
        .arg(spacer->sizeHint().width())
        .arg(spacer->sizeHint().height())
        .arg(vertical == QSizePolicy::Expanding  ? QStringLiteral("vertical")
             : vertical == QSizePolicy::Maximum ? QStringLiteral("vertical maximum")
                                                : QStringLiteral("horizontal"));
}

// One entry per row of a grid or form layout, its cells "|"-joined (a cell
// that a spanning item covers names that item); the items of a box layout.
inline QStringList layoutRows(QLayout *layout)
{
    QStringList rows;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                cells << describe(grid->itemAtPosition(row, column));
            rows << cells.join(QLatin1Char('|'));
        }
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row)
            rows << describe(form->itemAt(row, QFormLayout::LabelRole)) + QLatin1Char('|')
                        + describe(form->itemAt(row, QFormLayout::FieldRole));
    } else if (layout) {
        for (int i = 0; i < layout->count(); ++i)
            rows << describe(layout->itemAt(i));
    }
    return rows;
}

// The text a label or button shows; empty for other widgets.
inline QString textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// The chip revision the settings rules read from the profile.
inline void setProfileDevice(QenB7Globals::Device device)
{
    AttributeServer::instance()->setDevice(device);
}

// The Hardwaresettings element as the profile file holds it.
inline QByteArray hardwareElement(const HardwareSettings &settings)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("Hardwaresettings"));
    settings.writeToXML(&writer);
    writer.writeEndElement();
    return bytes;
}

// The Gapsettings element as the profile file holds it.
inline QByteArray gapElement(const DeviceSettings &settings)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("Gapsettings"));
    settings.writeToXML(&writer);
    writer.writeEndElement();
    return bytes;
}

// The profile document as the profile writer puts it into a file.
inline QByteArray profileDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AttributeServer::instance()->writeToXML(&buffer);
    return buffer.data();
}

// A language whose texts are the English ones with "[xx] " ahead, for the
// contexts of the three tabs' forms and pages.
class MarkingTranslator : public QTranslator
{
public:
    static QString marked(const QString &text) { return QStringLiteral("[xx] ") + text; }

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const QByteArray name(context);
        if (name == "HardwareSettingsWidget" || name == "SecurityWidget" || name == "DeviceSetupWidget")
            return marked(QString::fromUtf8(sourceText));
        return QString();
    }
};

} // namespace settingstest
