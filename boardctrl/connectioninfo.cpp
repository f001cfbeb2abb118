/*
 * Keeps one board's values in a map guarded by one mutex, and copies them to or from the current
 * group of a QSettings object. load goes through store, so it takes the lock once per key and
 * skips any value that QSettings returns as invalid.
 */
#include "connectioninfo.h"

#include <QMutexLocker>
#include <QSettings>

ConnectionInfo::ConnectionInfo()
    : QObject(nullptr)
{
}

bool ConnectionInfo::store(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_mutex);
    if (value.isValid())
        m_values.insert(key, value);
    return m_values.value(key) == value;
}

QVariant ConnectionInfo::read(const QString &key, const QVariant &defaultValue) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(key, defaultValue);
}

bool ConnectionInfo::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.contains(key);
}

bool ConnectionInfo::clear(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    return m_values.remove(key) > 0;
}

void ConnectionInfo::save(QSettings *settings) const
{
    QMutexLocker locker(&m_mutex);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        settings->setValue(it.key(), it.value());
}

void ConnectionInfo::load(QSettings *settings)
{
    // childKeys lists only the keys directly in the current group; subgroups are not read.
    const QStringList keys = settings->childKeys();
    for (const QString &key : keys)
        store(key, settings->value(key));
}
