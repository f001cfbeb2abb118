#pragma once

// Helpers of the template list, drag and transfer tests: library templates
// made in memory, drag data, and model testers that fail the running test.

#include "../model/modeltestsupport.h"
#include "profiletestsupport.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

#include <memory>

namespace templatetest {

// A user (or predefined) service template in the service library; no file
// is written.
inline Service *libraryService(const QString &name, const QString &uuidValue, bool predefined = false)
{
    Service *service = profiletest::newService(name, profiletest::uuid(uuidValue), predefined);
    Services::instance()->addService(service, true);
    return service;
}

// The same for a characteristic template.
inline Characteristic *libraryCharacteristic(const QString &name, const QString &uuidValue,
                                             bool predefined = false)
{
    Characteristic *characteristic = profiletest::newCharacteristic(name, profiletest::uuid(uuidValue), predefined);
    Characteristics::instance()->addCharacteristic(characteristic, true);
    return characteristic;
}

// Drag data with that payload under that MIME type.
inline std::unique_ptr<QMimeData> dragData(const QString &mimeType, const QByteArray &payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, payload);
    return data;
}

inline std::unique_ptr<QAbstractItemModelTester> tester(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(model,
                                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
}

} // namespace templatetest
