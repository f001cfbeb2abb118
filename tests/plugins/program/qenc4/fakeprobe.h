#pragma once

#include "qenc4probeaccess.h"

#include <QList>
#include <QMap>

// Stands in for the QenC4 probe page: a chip whose register words the test
// sets, and a record of what was asked.
class FakeProbe : public QenC4ProbeAccess
{
public:
    bool readAddresses(QMap<uint, uint> &addresses) override
    {
        requests.append(addresses.keys());
        if (!probePresent)
            return false;
        for (auto it = addresses.begin(); it != addresses.end(); ++it)
            it.value() = words.value(it.key(), 0);
        return true;
    }
    uint serialNumber() override { return probePresent ? serial : 0; }

    QMap<uint, uint> words;
    bool probePresent = true;
    uint serial = 408012345u;
    QList<QList<uint>> requests;
};
