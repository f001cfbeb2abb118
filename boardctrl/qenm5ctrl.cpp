/*
 * Holds the library's enums and turns an enum value into its key name through the class's static
 * meta-object.
 */
#include "qenm5ctrl.h"

#include <QMetaEnum>

QenM5Ctrl::QenM5Ctrl(QObject *parent)
    : QObject(parent)
{
}

QString QenM5Ctrl::valueToText(const QString &enumName, int value, const QString &fallback)
{
    const QMetaObject &mo = staticMetaObject;
    // An unknown enum name gives -1 and thus the fallback; valueToText("Status", 2, x) returns
    // "NotAvailable".
    const int index = mo.indexOfEnumerator(enumName.toLatin1().constData());
    if (index < 0)
        return fallback;
    const char *key = mo.enumerator(index).valueToKey(value);
    if (!key)
        return fallback;
    return QString::fromLatin1(key);
}
