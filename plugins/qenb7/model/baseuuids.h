#pragma once

#include "factory.h"
#include "serializableobject.h"

#include <QList>

class BaseUUID;

// The process-wide list of 128-bit bases. Entry 0 is always the Bluetooth
// base UUID, made here; the vendor bases follow, read once from the file
// "baseUUIDs.xml" in the data folder and written back by save(). UUIDs refer
// to entries by pointer, so an entry's position is the UUID's base index.
class BaseUUIDs : public SerializableObject
{
public:
    // Hears of the entries that join and leave the list through append()
    // and removeAt(), before and after each (the base editor's model, whose
    // views follow). Watchers belong to the process, not to one list: they
    // go on hearing once the page deleted the list and another is made.
    class Watcher
    {
    public:
        virtual ~Watcher();
        virtual void aboutToAppend(int row) = 0;
        virtual void appended() = 0;
        virtual void aboutToRemove(int row) = 0;
        virtual void removed() = 0;
    };
    static void addWatcher(Watcher *watcher);
    static void removeWatcher(Watcher *watcher);

    static BaseUUIDs *instance();

    BaseUUIDs();
    ~BaseUUIDs() override;

    BaseUUIDs(const BaseUUIDs &) = delete;
    BaseUUIDs &operator=(const BaseUUIDs &) = delete;

    // The entries, which the list owns. The base UUID editor edits them in
    // place; entries come and go through append() (the Uuid element reader,
    // an import, the editor's new rows) and removeAt().
    QList<BaseUUID *> &list();
    // Appends the entry, which the list then owns, and tells the watchers.
    void append(BaseUUID *entry);
    // Removes the entry at row (any row: the callers keep the Bluetooth
    // base), tells the watchers and deletes it.
    void removeAt(int row);

    // Writes the file; entries named "Bluetooth Base UUID" are left out.
    // False, after the "Write to Xml" box, when the file was not written.
    bool save() const;

    // Position of the first entry with the same name (case-sensitive) and
    // the same base (regardless of case), -1 when none.
    int indexOf(const BaseUUID &entry) const;
    // The first entry other than except whose base has these digits
    // (regardless of case), null when none. Two such bases would give their
    // templates the same file names.
    BaseUUID *findByBase(const QString &base, const BaseUUID *except = nullptr) const;
    // The first entry with that name, entry 0 when none.
    BaseUUID *findByName(const QString &name) const;

    // Reads a base UUID document (as written by save) and appends, in
    // document order, the entries whose digits no entry of the list has yet
    // (see findByBase): of what a start would read from that file. False,
    // with the list unchanged, when the document's root is not BaseUUIDs.
    bool mergeFromXML(QXmlStreamReader *reader);

    bool readFromXML(QXmlStreamReader *reader) override;
    bool writeToXML(QXmlStreamWriter *writer) const override;
    QString fileName() const override;
    QString folderName() const override;

private:
    // The BaseUUID entries of the document whose root the reader stands on,
    // but those whose name or base XML cannot carry (each named on Qt's
    // warning channel); false when the root is not BaseUUIDs.
    static bool readEntries(QXmlStreamReader *reader, QList<BaseUUID *> *entries);

    QList<BaseUUID *> m_list;
};

// Reads the base UUID file into the list being built: hands out the list
// itself, which fills itself while it reads.
class BaseUUIDFactory : public Factory
{
public:
    SerializableObject *create() override;
    void add(SerializableObject *object) override;
    void discard(SerializableObject *object) override;
};
