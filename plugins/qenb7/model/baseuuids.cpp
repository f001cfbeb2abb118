/*
 * Keeps the process-wide list of 128-bit bases: a Bluetooth base made in the constructor, then
 * vendor bases read from an XML file in the user data folder, written back without the Bluetooth
 * entry. A file-level pointer records which list is the instance. Watchers live in a global list
 * that outlives any one list, and they hear only of changes to the instance. append() and
 * removeAt() tell the watchers before and after each change, and a merge reads another document
 * and appends only bases not yet present.
 */
#include "baseuuids.h"

#include "baseuuid.h"
#include "userdatafolder.h"
#include "xmltext.h"

#include <QGlobalStatic>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The first list constructed stores itself here and its destructor clears it, so instance() builds
// and reads a fresh list once the old one is deleted.
BaseUUIDs *theInstance = nullptr;

// The watchers of whichever list is the instance: they outlive a list the
// page deletes.
using WatcherList = QList<BaseUUIDs::Watcher *>;
Q_GLOBAL_STATIC(WatcherList, watcherList)

WatcherList &watchers()
{
    return *watcherList;
}

// Those to tell of a change of the list: the watchers watch the instance.
WatcherList toldOf(const BaseUUIDs *list)
{
    // A second list, built while another is the instance, changes without telling anyone.
    return list == theInstance ? watchers() : WatcherList();
}

const char bluetoothBaseName[] = "Bluetooth Base UUID";

} // namespace

BaseUUIDs::Watcher::~Watcher() = default;

void BaseUUIDs::addWatcher(Watcher *watcher)
{
    if (!watchers().contains(watcher))
        watchers().append(watcher);
}

void BaseUUIDs::removeWatcher(Watcher *watcher)
{
    // Once the global list has been destroyed at exit, there is nothing left to remove from.
    if (!watcherList.isDestroyed())
        watchers().removeAll(watcher);
}

BaseUUIDs *BaseUUIDs::instance()
{
    // The constructor stores the new object in theInstance, so the result of new is not kept here.
    if (!theInstance)
        new BaseUUIDs;
    return theInstance;
}

BaseUUIDs::BaseUUIDs()
{
    // Registered before the file is read: the factory hands out this object.
    if (!theInstance)
        theInstance = this;

    auto *bluetoothBase = new BaseUUID;
    bluetoothBase->name = QLatin1String(bluetoothBaseName);
    bluetoothBase->setBase(QStringLiteral("00000000-0000-1000-8000-00805F9B34FB"));
    // It is appended before the file is read, so it is entry 0 of a fresh list.
    m_list.append(bluetoothBase);

    const QDir folder(userDataFolder());
    const QStringList files = folder.entryList({fileName() + QStringLiteral(".xml")},
                                               QDir::Files | QDir::CaseSensitive);
    if (!files.isEmpty()) {
        // The factory hands back BaseUUIDs::instance(), which is this object when it became the
        // instance above.
        BaseUUIDFactory factory;
        readFiles(folder, files, &factory);
    }
}

BaseUUIDs::~BaseUUIDs()
{
    qDeleteAll(m_list);
    m_list.clear();
    // Only the instance clears the pointer; deleting another list leaves it in place.
    if (theInstance == this)
        theInstance = nullptr;
}

QList<BaseUUID *> &BaseUUIDs::list()
{
    return m_list;
}

void BaseUUIDs::append(BaseUUID *entry)
{
    // This is the row the entry will take: with 3 entries it is 3.
    const int row = m_list.size();
    // The watchers that heard of the change hear of its end.
    const QList<Watcher *> told = toldOf(this);
    for (Watcher *watcher : told)
        watcher->aboutToAppend(row);
    m_list.append(entry);
    for (Watcher *watcher : told)
        watcher->appended();
}

void BaseUUIDs::removeAt(int row)
{
    const QList<Watcher *> told = toldOf(this);
    for (Watcher *watcher : told)
        watcher->aboutToRemove(row);
    BaseUUID *entry = m_list.takeAt(row);
    for (Watcher *watcher : told)
        watcher->removed();
    // The entry is deleted only after every watcher has heard removed().
    delete entry;
}

bool BaseUUIDs::save() const
{
    return writeToFile();
}

int BaseUUIDs::indexOf(const BaseUUID &entry) const
{
    for (int i = 0; i < m_list.size(); ++i) {
        // The name is compared exactly and the base regardless of case, so "abcd" and "ABCD"
        // match.
        if (m_list.at(i)->name == entry.name && m_list.at(i)->base.compare(entry.base, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

BaseUUID *BaseUUIDs::findByBase(const QString &base, const BaseUUID *except) const
{
    for (BaseUUID *entry : m_list) {
        // except lets a caller check an edited entry against the others without finding the entry
        // itself.
        if (entry != except && entry->base.compare(base, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

BaseUUID *BaseUUIDs::findByName(const QString &name) const
{
    for (BaseUUID *entry : m_list) {
        if (entry->name == name)
            return entry;
    }
    // When no name matches, the result is entry 0, which is the Bluetooth base in a fresh list.
    return m_list.first();
}

bool BaseUUIDs::readFromXML(QXmlStreamReader *reader)
{
    QList<BaseUUID *> entries;
    // readEntries fails only at the root check, before any entry is made, so a failure leaves the
    // list as it was.
    if (!readEntries(reader, &entries))
        return false;
    m_list.append(entries);
    return true;
}

bool BaseUUIDs::mergeFromXML(QXmlStreamReader *reader)
{
    // Moves past the document start and the DTD, so that readEntries finds the root as the current
    // element.
    while (!reader->atEnd() && !reader->isStartElement())
        reader->readNext();
    // Takes what a start would take from the same file: the entries before
    // an XML error too.
    QList<BaseUUID *> entries;
    if (!readEntries(reader, &entries))
        return false;
    for (BaseUUID *entry : qAsConst(entries)) {
        // The Bluetooth base is the list's own first entry. A base whose
        // digits are there already, under whatever name, is not taken twice.
        if (entry->name == QLatin1String(bluetoothBaseName) || findByBase(entry->base))
            delete entry;
        else
            append(entry);
    }
    return true;
}

bool BaseUUIDs::readEntries(QXmlStreamReader *reader, QList<BaseUUID *> *entries)
{
    if (!reader->isStartElement() || reader->name() != QLatin1String("BaseUUIDs")) {
        qWarning("BaseUUIDs: Error: Malformed XML, skipping.");
        return false;
    }
    int number = 0;
    // The loop runs to the end of the document, not just of the root, and stops at the first XML
    // error, where atEnd() turns true.
    while (!reader->atEnd()) {
        reader->readNext();
        if (reader->isStartElement() && reader->name() == QLatin1String("BaseUUID")) {
            auto *entry = new BaseUUID;
            entry->readFromXML(reader);
            // Counts every BaseUUID element, kept or not, so the warning gives the element's place
            // in the file: the third element is "BaseUUID 3".
            ++number;
            // The list is written back into the file: an entry XML cannot
            // carry is left out.
            const char *field = !XmlText::isCarriable(entry->name)   ? "Name"
                                : !XmlText::isCarriable(entry->base) ? "Base"
                                                                     : nullptr;
            if (field) {
                const QString where = QStringLiteral("BaseUUIDs: the text of \"%1\" in BaseUUID %2")
                                          .arg(QLatin1String(field))
                                          .arg(number);
                qWarning("%s, left out.", qUtf8Printable(XmlText::uncarriableMessage(where)));
                delete entry;
                continue;
            }
            // The base is kept as read, without any check of its digits.
            entries->append(entry);
        }
    }
    return true;
}

bool BaseUUIDs::writeToXML(QXmlStreamWriter *writer) const
{
    writer->setAutoFormatting(true);
    writer->writeStartDocument();
    writer->writeDTD(QStringLiteral("<!DOCTYPE baseUUIDs>"));
    writer->writeStartElement(QStringLiteral("BaseUUIDs"));
    writer->writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    for (const BaseUUID *entry : qAsConst(m_list)) {
        // Entries are left out by name, so an entry given this name in the editor is not written
        // either.
        if (entry->name == QLatin1String(bluetoothBaseName))
            continue;
        writer->writeStartElement(QStringLiteral("BaseUUID"));
        entry->writeToXML(writer);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    writer->writeEndDocument();
    return true;
}

QString BaseUUIDs::fileName() const
{
    // The constructor looks for this name plus ".xml".
    return QStringLiteral("baseUUIDs");
}

QString BaseUUIDs::folderName() const
{
    return QString();
}

SerializableObject *BaseUUIDFactory::create()
{
    return BaseUUIDs::instance();
}

// There is nothing to add: create() handed out the list, which already holds the entries.
void BaseUUIDFactory::add(SerializableObject *)
{
}

void BaseUUIDFactory::discard(SerializableObject *)
{
    // The list itself: never released here.
}
