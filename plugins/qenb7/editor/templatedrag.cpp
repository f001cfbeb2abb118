/*
 * payload() writes a drag's text, and service() and characteristic() read it through
 * templateNamedBy. That function compares the number with the library's addresses rather than
 * casting the text back into a pointer.
 */
#include "templatedrag.h"

#include "characteristics.h"
#include "services.h"

#include <QMimeData>

namespace {

template<class T>
T *templateNamedBy(const QMimeData *data, const QString &mimeType, const QList<T *> &library)
{
    if (!data || !data->hasFormat(mimeType))
        return nullptr;
    bool ok = false;
    // Example: an object at 0x7f3a10 gives the payload "7f3a10", which base 16 reads back as
    // 0x7f3a10. Text that is not hexadecimal sets ok to false.
    const qulonglong address = data->data(mimeType).toULongLong(&ok, 16);
    if (!ok)
        return nullptr;
    // A linear search: the object is returned only when one in the list has exactly that address.
    for (T *object : library) {
        if (reinterpret_cast<quintptr>(object) == address)
            return object;
    }
    return nullptr;
}

} // namespace

namespace TemplateDrag {

QString serviceMimeType()
{
    return QStringLiteral("X-KV/X-Service");
}

QString characteristicMimeType()
{
    return QStringLiteral("X-KV/X-Characteristics");
}

QByteArray payload(const void *templateObject)
{
    // Widened through quintptr to 64 bits, so the same text form serves 32-bit and 64-bit builds.
    return QByteArray::number(qulonglong(reinterpret_cast<quintptr>(templateObject)), 16);
}

Service *service(const QMimeData *data)
{
    // Without a library there is no template to name.
    Services *library = Services::existingInstance();
    return library ? templateNamedBy(data, serviceMimeType(), library->services()) : nullptr;
}

Characteristic *characteristic(const QMimeData *data)
{
    Characteristics *library = Characteristics::existingInstance();
    return library ? templateNamedBy(data, characteristicMimeType(), library->characteristics()) : nullptr;
}

} // namespace TemplateDrag
