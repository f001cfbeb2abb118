#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <initializer_list>

// The module ids a chip class answers to. Ids come in groups, one a product:
// every id of a group shows the product's name and stands for the group's
// canonical id. Chip classes keep theirs as a function-local static, built
// once on first use and only read after, so any thread may ask.
class ModuleIdTable
{
public:
    struct Group
    {
        const char *name; // untranslated, translated in the table's context
        QList<uchar> ids;
        uchar canonical;
    };

    ModuleIdTable(const char *context, std::initializer_list<Group> groups);

    bool contains(uchar id) const;
    // 0 for an id of no group.
    uchar canonicalId(uchar id) const;
    // Empty for an id of no group.
    QString name(uchar id) const;

private:
    QMap<uchar, uchar> m_canonicalIds;
    QMap<uchar, QString> m_names;
};
