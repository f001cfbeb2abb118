#pragma once

// Shared by the tests of the current-consumption page and its plot dialog.

#include "currentpagetestsupport.h"
#include "namedchild.h"

#include <qenb9data.h>
#include <qenb9globals.h>

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// The configuration's general data as the page reads it: an invalid value
// leaves the property out.
inline void setGeneralData(const QVariant &txPower, const QVariant &localName,
                           const QVariant &connectedSlaveLatency)
{
    QObject *general = QenB9Data::instance()->dataObject(QenB9Globals::GeneralData, 0);
    general->setProperty("txPower", txPower);
    general->setProperty("localName", localName);
    general->setProperty("connectedSlaveLatency", connectedSlaveLatency);
}
