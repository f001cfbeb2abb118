#pragma once

// Helpers of the settings-tab tests: the pages' controls by object name, the
// texts of a list, the chip revision of the profile, the hardware settings
// as the profile file holds them, and a translator that marks every text of
// the two tabs.

#include "attributeserver.h"
#include "hardwaresettings.h"

#include <QComboBox>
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

// A language whose texts are the English ones with "[xx] " ahead, for the
// contexts of the two tabs' forms and pages.
class MarkingTranslator : public QTranslator
{
public:
    static QString marked(const QString &text) { return QStringLiteral("[xx] ") + text; }

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const QByteArray name(context);
        if (name == "HardwareSettingsWidget" || name == "SecurityWidget")
            return marked(QString::fromUtf8(sourceText));
        return QString();
    }
};

} // namespace settingstest
