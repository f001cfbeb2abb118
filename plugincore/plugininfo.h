#pragma once

#include <QObject>
#include <QString>

class QPluginLoader;

// The identity of one plug-in. Each plug-in makes exactly one, when its
// library is loaded, and returns it from pluginInfo(); the host sets the
// loader that loaded the library.
class PluginInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 uniquePluginID READ uniquePluginID CONSTANT)
    Q_PROPERTY(QString pluginName READ pluginName CONSTANT)
    Q_PROPERTY(quint8 majorVersion READ majorVersion CONSTANT)
    Q_PROPERTY(quint8 minorVersion READ minorVersion CONSTANT)
    Q_PROPERTY(quint32 buildNumber READ buildNumber CONSTANT)

public:
    PluginInfo(quint32 uniquePluginID, const QString &pluginName, quint8 majorVersion,
               quint8 minorVersion, quint32 buildNumber, QObject *parent = nullptr);

    quint32 uniquePluginID() const;
    QString pluginName() const;
    quint8 majorVersion() const;
    quint8 minorVersion() const;
    quint32 buildNumber() const;

    // Null until the host has set it, and again after the host cleared it.
    QPluginLoader *loader() const;
    void setLoader(QPluginLoader *loader);

    // "<name> ID: <id> Version: <major>.<minor> Build: <build>"
    QString toString() const;

private:
    const quint32 m_uniquePluginID;
    const QString m_pluginName;
    const quint8 m_majorVersion;
    const quint8 m_minorVersion;
    const quint32 m_buildNumber;
    QPluginLoader *m_loader = nullptr;
};
