#pragma once

#include "currentmodelentries.h"
#include "currentmodelentryfactory.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <typeinfo>

// Short texts for phase lists, so a test can state a whole list in one line:
// the kind's token, its size in brackets for the kinds whose length depends
// on it, and its length after a colon for the kinds whose length is stored.
// An event with one packet each way (Cx values, no encryption, no
// calibration) reads "Pre Standby:1250 Ramp RxS WW Rx[7] Tifs TxS Tx[0]
// Ctrl[7] Enc[0] Enc[7]".
inline QString phaseToken(const CurrentModelEntry *phase)
{
    static const QHash<QString, QString> tokens = [] {
        const QStringList names = {"Ctrl",  "HostFinal", "HP",   "Idle",  "AdvProc", "AdvFinal",
                                   "LlFinal", "Enc",     "Pre",  "Ramp",  "RxS",     "RxNo",
                                   "Rx",    "Spi",       "Standby", "Tifs", "TxS",   "Tx",
                                   "Adv",   "WW",        "Sleep", "Cal"};
        QHash<QString, QString> byType;
        CurrentModelEntryFactory factory;
        for (int kind = 0; kind < EntryTypeCount; ++kind) {
            std::unique_ptr<CurrentModelEntry> entry(factory.create(kind));
            byType.insert(QString::fromLatin1(typeid(*entry).name()), names.at(kind));
        }
        return byType;
    }();
    const QString token
            = tokens.value(QString::fromLatin1(typeid(*phase).name()), QStringLiteral("?"));
    if (token == "HP" || token == "Idle" || token == "Standby" || token == "Sleep")
        return token + QLatin1Char(':') + QString::number(phase->duration());
    if (token == "Rx" || token == "Tx" || token == "Ctrl" || token == "Enc" || token == "Spi"
        || token == "Adv" || token == "LlFinal")
        return token + QLatin1Char('[') + QString::number(phase->size()) + QLatin1Char(']');
    return token;
}

inline QString phaseTokens(const QList<CurrentModelEntry *> &phases)
{
    QStringList tokens;
    for (const CurrentModelEntry *phase : phases)
        tokens.append(phaseToken(phase));
    return tokens.join(QLatin1Char(' '));
}

// event(rx, tx): the phases of one connection event with one packet each
// way, as an event of a process's sequence lists them (no calibration, no
// encryption, Cx standby length).
inline QString eventTokens(int rx, int tx)
{
    return QStringLiteral(
                   "Pre Standby:1250 Ramp RxS WW Rx[%1] Tifs TxS Tx[%2] Ctrl[%3] Enc[%2] Enc[%1]")
            .arg(rx)
            .arg(tx)
            .arg(rx + tx);
}

// evt(bytes): a WPI event over SPI; cmd(bytes, closing µs): a WPI command.
inline QString wpiEventTokens(int bytes)
{
    return QStringLiteral("HP:58 Spi[%1] HP:331").arg(bytes);
}

inline QString wpiCommandTokens(int bytes, int closingUs)
{
    return QStringLiteral("HP:76 Spi[%1] HP:%2").arg(bytes).arg(closingUs);
}
