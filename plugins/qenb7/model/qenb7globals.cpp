/*
 * Holds the shared constants and turns enum key texts into values and back through QenB7Globals'
 * meta-object. Lookups go by exact, case-sensitive name and key. When the enum or the key/value is
 * not found, the caller's default comes back.
 */
#include "qenb7globals.h"

#include <QMetaEnum>

const QColor QenB7Globals::warningColor(255, 137, 127, 255);
const QString QenB7Globals::revisionDOnlyText(
    QStringLiteral("This feature is only available on QenB7 D"));
const QString QenB7Globals::shortLengthDisabledText(
    QStringLiteral("Advertising short length is disabled when writeable device name is enabled"));
const QString QenB7Globals::pressF1Text(
    QStringLiteral("Press F1 to open help which explaisn this feature"));

namespace {

// The enumerator by its own name (never by the name of its flag type).
bool findEnum(const QString &enumName, QMetaEnum *found)
{
    const QMetaObject &meta = QenB7Globals::staticMetaObject;
    const QByteArray name = enumName.toLatin1();
    // The search starts at enumeratorOffset, so only the enums declared in QenB7Globals are
    // searched and none inherited from QObject.
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        if (name == meta.enumerator(i).enumName()) {
            *found = meta.enumerator(i);
            return true;
        }
    }
    return false;
}

} // namespace

int QenB7Globals::keyToValue(const QString &enumName, const QString &key, int defaultValue)
{
    QMetaEnum metaEnum;
    if (!findEnum(enumName, &metaEnum))
        return defaultValue;
    const QByteArray keyText = key.toLatin1();
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        // Both WriteWithoutResponse and WriteWithOutResponse give 2. A key whose value equals
        // defaultValue cannot be told apart from an unknown key.
        if (keyText == metaEnum.key(i))
            return metaEnum.value(i);
    }
    return defaultValue;
}

QString QenB7Globals::valueToKey(const QString &enumName, int value, const QString &defaultText)
{
    QMetaEnum metaEnum;
    if (!findEnum(enumName, &metaEnum))
        return defaultText;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        // Keys are tried in the order they were declared, so the value 2 of
        // CharacteristicPropertie gives WriteWithoutResponse. A combined value such as 3 finds no
        // key.
        if (metaEnum.value(i) == value)
            return QString::fromLatin1(metaEnum.key(i));
    }
    return defaultText;
}
