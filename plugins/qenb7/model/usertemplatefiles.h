#pragma once

#include "factory.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class SerializableObject;

// The files behind one template library: the predefined folder beside the
// program and the user's folder in the data folder. It keeps the names of
// the user files the library read or wrote in this process: those are the
// only files the library ever deletes, so files it rejected, could not read
// or never knew stay as they are.
class UserTemplateFiles
{
public:
    // predefinedName: the folder below ".predefined" beside the program;
    // userName: the sub-folder of the data folder; removeTitle: the title of
    // the box shown when a file cannot be removed.
    UserTemplateFiles(const QString &predefinedName, const QString &userName, const QString &removeTitle);

    QDir predefinedFolder() const;
    QDir userFolder() const;
    // "*.xml" regular files sorted by name; hidden ones only in the
    // predefined folder.
    QStringList predefinedFiles() const;
    QStringList userFiles() const;

    // Reads the user files one by one into the factory's library and notes
    // which file each template came from. False when there was no file or a
    // file gave an XML error.
    bool readUserFiles(Factory *factory);

    // Writes a user template to its file and notes the file; the result of
    // the write.
    bool write(const SerializableObject *object);
    // Writes back the templates that readUserFiles read, each under the
    // name its UUID gives, then deletes a file that was read only when its
    // template now lies in another file and no template claims its name.
    // Templates that share a file name with another (see sharedNames) are
    // left alone, with their files.
    void rewriteReadFiles(const QList<SerializableObject *> &userTemplates);
    // Deletes every file noted as read or written; failures are passed over.
    void deleteKnownFiles();
    // Deletes the files noted as read or written that none of the templates
    // writes (any more); failures are passed over.
    void deleteFilesNotWrittenBy(const QList<const SerializableObject *> &userTemplates);
    // Deletes one file of the user folder; a failure shows the remove box.
    void removeFile(const QString &xmlName);

    static QString xmlName(const SerializableObject *object);
    // The file names that more than one of the templates would write, as
    // nameKey gives them: each template would take the other's file.
    static QSet<QString> sharedNames(const QList<const SerializableObject *> &userTemplates);
    // A file name with its letter case folded: names that differ only in
    // case are one file where the file system ignores case.
    static QString nameKey(const QString &xmlName);

private:
    // Passes every call on and remembers the object last taken.
    class RecordingFactory : public Factory
    {
    public:
        explicit RecordingFactory(Factory *library)
            : m_library(library)
        {
        }
        SerializableObject *create() override { return m_library->create(); }
        void add(SerializableObject *object) override
        {
            m_library->add(object);
            added = object;
        }
        void discard(SerializableObject *object) override { m_library->discard(object); }

        SerializableObject *added = nullptr;

    private:
        Factory *m_library;
    };

    QString m_predefinedName;
    QString m_userName;
    QString m_removeTitle;
    QSet<QString> m_knownFiles;
    // (template, file it was read from) of the last readUserFiles.
    QList<QPair<SerializableObject *, QString>> m_readFiles;
};
