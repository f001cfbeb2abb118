#pragma once

// Shared by the tests of the current-consumption page and its plot dialog.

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

// The eight labels that show a result, "Calculating..." or "-".
inline QList<QLabel *> resultLabels(const QObject *page)
{
    QList<QLabel *> labels;
    for (const char *name : {"totalAverageCurrent", "fromRfLabel", "fromIdleLabel",
                             "fromLinkLayerLabel", "fromSleepingLabel", "fromHostProcessingLabel",
                             "batteryLifeTimeLabel", "batteryLifeTimeYearsLabel"})
        labels.append(child<QLabel>(page, name));
    return labels;
}

inline QStringList resultTexts(const QObject *page)
{
    QStringList texts;
    for (QLabel *label : resultLabels(page))
        texts.append(label->text());
    return texts;
}

// Every result label showing the text.
inline QStringList allResultLabels(const QString &text)
{
    return QStringList{text, text, text, text, text, text, text, text};
}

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
