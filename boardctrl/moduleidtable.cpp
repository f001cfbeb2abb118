/*
 * Builds two maps from each id to its group's canonical id and translated name, filled once at
 * construction and only read afterwards.
 */
#include "moduleidtable.h"

#include <QCoreApplication>

// Groups are applied in order, so an id listed in two groups keeps the later group's canonical id
// and name.
ModuleIdTable::ModuleIdTable(const char *context, std::initializer_list<Group> groups)
{
    for (const Group &group : groups) {
        const QString name = QCoreApplication::translate(context, group.name);
        for (uchar id : group.ids) {
            m_canonicalIds.insert(id, group.canonical);
            m_names.insert(id, name);
        }
    }
}

bool ModuleIdTable::contains(uchar id) const
{
    return m_names.contains(id);
}

uchar ModuleIdTable::canonicalId(uchar id) const
{
    return m_canonicalIds.value(id, 0);
}

QString ModuleIdTable::name(uchar id) const
{
    return m_names.value(id);
}
