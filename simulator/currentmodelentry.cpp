/*
 * Implements the base phase: stored fields, a table pointer taken once at construction, and
 * current and charge looked up through the kind's keys on each call.
 */
#include "currentmodelentry.h"

#include "parametertable.h"

CurrentModelEntry::CurrentModelEntry()
    : m_table(ParameterTable::instance())
{
}

CurrentModelEntry::CurrentModelEntry(const QString &name, int keyMode0, int keyMode1, int category,
                                     bool variableDuration)
    : m_table(ParameterTable::instance())
    , m_name(name)
    , m_currentKeys{keyMode0, keyMode1}
    , m_variableDuration(variableDuration)
    , m_category(category)
{
}

CurrentModelEntry::~CurrentModelEntry() = default;

CurrentModelEntry *CurrentModelEntry::clone() const
{
    return new CurrentModelEntry(*this);
}

int CurrentModelEntry::duration() const
{
    return m_durationUs;
}

void CurrentModelEntry::setDuration(int us)
{
    m_durationUs = us;
}

int CurrentModelEntry::size() const
{
    return m_size;
}

void CurrentModelEntry::setSize(int bytes)
{
    m_size = bytes;
}

QString CurrentModelEntry::name() const
{
    return m_name;
}

void CurrentModelEntry::setName(const QString &name)
{
    m_name = name;
}

int CurrentModelEntry::category() const
{
    return m_category;
}

bool CurrentModelEntry::hasVariableDuration() const
{
    return m_variableDuration;
}

int CurrentModelEntry::currentKey(int mode) const
{
    return (mode == 0 || mode == 1) ? m_currentKeys[mode] : -1;
}

double CurrentModelEntry::current(int mode) const
{
    if (mode != 0 && mode != 1)
        return 0.0;
    // The table is read on every call, so a table change shows up without rebuilding the phases.
    return m_table->value(m_currentKeys[mode]);
}

double CurrentModelEntry::charge(int mode) const
{
    // duration() is virtual, so computed kinds recompute here; for example 1000 µA for 500 µs
    // gives 0.5 µA·s.
    return current(mode) * duration() / 1000000.0;
}

double CurrentModelEntry::parameter(int key) const
{
    return m_table->value(key);
}
