#pragma once

#include <QByteArray>
#include <QString>

class Characteristic;
class QMimeData;
class Service;

// The in-process drag of a template out of a library list: the template's
// address written as lower-case hexadecimal text under the MIME type of its
// kind. Drag data can come from anywhere (another process, a stale drag of
// a template deleted since), so a payload is taken only when it names a
// template that is in its library now; anything else reads as null and is
// never dereferenced.
namespace TemplateDrag {

QString serviceMimeType();
QString characteristicMimeType();

// The payload of a drag of that template.
QByteArray payload(const void *templateObject);

// The service template of the process-wide service library that the
// "X-KV/X-Service" payload names; null otherwise.
Service *service(const QMimeData *data);
// The same for a characteristic template and "X-KV/X-Characteristics".
Characteristic *characteristic(const QMimeData *data);

} // namespace TemplateDrag
