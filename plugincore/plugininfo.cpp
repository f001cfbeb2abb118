/*
 * Holds one plug-in's identity in constant fields, read through plain getters and the read-only
 * properties, plus a loader pointer that only setLoader changes; toString formats the identity in
 * one line.
 */
#include "plugininfo.h"

PluginInfo::PluginInfo(quint32 uniquePluginID, const QString &pluginName, quint8 majorVersion,
                       quint8 minorVersion, quint32 buildNumber, QObject *parent)
    : QObject(parent)
    , m_uniquePluginID(uniquePluginID)
    , m_pluginName(pluginName)
    , m_majorVersion(majorVersion)
    , m_minorVersion(minorVersion)
    , m_buildNumber(buildNumber)
{
}

quint32 PluginInfo::uniquePluginID() const
{
    return m_uniquePluginID;
}

QString PluginInfo::pluginName() const
{
    return m_pluginName;
}

quint8 PluginInfo::majorVersion() const
{
    return m_majorVersion;
}

quint8 PluginInfo::minorVersion() const
{
    return m_minorVersion;
}

quint32 PluginInfo::buildNumber() const
{
    return m_buildNumber;
}

QPluginLoader *PluginInfo::loader() const
{
    return m_loader;
}

void PluginInfo::setLoader(QPluginLoader *loader)
{
    // Only the pointer is stored; this class never deletes the loader.
    m_loader = loader;
}

// Example: "Scope", id 7, version 2.10 and build 345 give "Scope ID: 7 Version: 2.10 Build: 345".
QString PluginInfo::toString() const
{
    // quint8 must be widened, or arg() would take it for a character.
    return QStringLiteral("%1 ID: %2 Version: %3.%4 Build: %5")
        .arg(m_pluginName)
        .arg(m_uniquePluginID)
        .arg(uint(m_majorVersion))
        .arg(uint(m_minorVersion))
        .arg(m_buildNumber);
}
