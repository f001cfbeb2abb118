/*
 * Creates one table lazily behind a file-level pointer and keeps values in an ordered map, so
 * keys() comes out ascending and configurations add to the map rather than replacing it.
 */
#include "parametertable.h"

#include "parameterconfiguration.h"

#include <QDebug>

namespace {
ParameterTable *s_instance = nullptr;
}

ParameterTable *ParameterTable::instance()
{
    if (!s_instance)
        s_instance = new ParameterTable;
    return s_instance;
}

ParameterTable::~ParameterTable()
{
    if (s_instance == this)
        s_instance = nullptr;
}

double ParameterTable::value(int key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        qDebug().nospace().noquote() << "does not contain key: " << key;
        // An unwritten key reads as 0, so a missing parameter gives zero to whatever computes with
        // it instead of failing.
        return 0.0;
    }
    return it.value();
}

void ParameterTable::setValue(int key, double value)
{
    m_values.insert(key, value);
}

void ParameterTable::setConfiguration(ParameterConfiguration *configuration)
{
    m_configuration = configuration;
    // Set even for null, which then writes nothing.
    m_configured = true;
    if (configuration)
        configuration->fill(this);
}

ParameterConfiguration *ParameterTable::configuration() const
{
    return m_configuration;
}

bool ParameterTable::isConfigured() const
{
    return m_configured;
}

void ParameterTable::selectTxCurrentDcDcOn(int sourceKey)
{
    // Copies the value at call time; later writes to sourceKey do not carry over.
    setValue(3, value(sourceKey));
}

void ParameterTable::selectTxCurrentDcDcOff(int sourceKey)
{
    setValue(4, value(sourceKey));
}

QList<int> ParameterTable::keys() const
{
    return m_values.keys();
}
