#pragma once

#include "qenm5ctrl_global.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

class QSettings;

// One board's persistent values, by key: its board id under "BoardID" and
// whatever pages keep per board. The connection manager owns these objects
// and writes them to the library's settings file. Safe to use from several
// threads.
class QENM5CTRL_EXPORT ConnectionInfo : public QObject
{
    Q_OBJECT

public:
    ConnectionInfo();

    // An invalid value is not stored. Returns whether the key now holds
    // `value`.
    bool store(const QString &key, const QVariant &value);
    QVariant read(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    // Removes the key; true when something was removed.
    bool clear(const QString &key);

    // Write or read every value in the settings' current group.
    void save(QSettings *settings) const;
    void load(QSettings *settings);

private:
    mutable QMutex m_mutex;
    QMap<QString, QVariant> m_values;
};
