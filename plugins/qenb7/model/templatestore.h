#pragma once

#include "usertemplatefiles.h"
#include "uuidvireo.h"

#include <QList>

// The lists and files of one template library (T is Service or
// Characteristic): every template in load order, split into predefined and
// user templates. It owns the templates.
template<class T>
class TemplateStore : public UserTemplateFiles
{
public:
    using UserTemplateFiles::UserTemplateFiles;
    ~TemplateStore() { qDeleteAll(all); }

    TemplateStore(const TemplateStore &) = delete;
    TemplateStore &operator=(const TemplateStore &) = delete;

    // Takes the template; writes its file unless alreadySaved. A predefined
    // template is never written into the user's folder.
    void add(T *object, bool alreadySaved)
    {
        if (!alreadySaved && !object->isPredefined())
            write(object);
        all.append(object);
        (object->isPredefined() ? predefined : user).append(object);
    }

    // Takes it out of the lists without deleting it.
    void take(T *object)
    {
        all.removeAll(object);
        predefined.removeAll(object);
        user.removeAll(object);
    }

    // The first template with that UUID: predefined ones come first.
    T *byUuid(const UUIDVireo &uuid) const
    {
        for (T *object : all) {
            if (object->uuid() == uuid)
                return object;
        }
        return nullptr;
    }

    // Writes the template's file; when its UUID changed, removes the file
    // of the previous one first (then true). A predefined template has no
    // file in the user's folder: nothing is written or removed for it.
    bool update(T *object, const UUIDVireo &previousUuid)
    {
        if (object->isPredefined())
            return false;
        const bool moved = !(object->uuid() == previousUuid);
        if (moved)
            removeFileOf(previousUuid);
        write(object);
        return moved;
    }

    // True when every file was written. Templates that share a file name
    // (see sharedNames) are not written: one would take the other's file.
    bool saveAll()
    {
        const QSet<QString> shared = sharedNames({user.cbegin(), user.cend()});
        bool written = true;
        for (const T *object : qAsConst(user)) {
            if (shared.contains(nameKey(xmlName(object))))
                written = false;
            else
                written = write(object) && written;
        }
        return written;
    }

    // Deletes the files read or written that no user template writes.
    void deleteStaleFiles()
    {
        deleteFilesNotWrittenBy(QList<const SerializableObject *>(user.cbegin(), user.cend()));
    }

    // The rewrite at start of the user templates just read.
    void rewriteUserFiles()
    {
        rewriteReadFiles(QList<SerializableObject *>(user.cbegin(), user.cend()));
    }

    void removeFileOf(const UUIDVireo &uuid) { removeFile(uuid.fileName() + QStringLiteral(".xml")); }

    QList<T *> all;
    QList<T *> predefined;
    QList<T *> user;
};
