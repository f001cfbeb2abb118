/*
 * Finds a template library's predefined and user XML files, reads the user files into a factory,
 * and writes, renames and deletes them. readUserFiles pairs each template it reads with its file
 * in m_readFiles, and every file read or written goes into m_knownFiles. rewriteReadFiles uses up
 * m_readFiles, so it only acts after a readUserFiles. The deleting methods only touch names in
 * m_knownFiles, or the name passed to removeFile, so files the library never read or wrote stay as
 * they are. Names are compared exactly, except in sharedNames, which folds case.
 */
#include "usertemplatefiles.h"

#include "modelnotifier.h"
#include "serializableobject.h"
#include "userdatafolder.h"

#include <QCoreApplication>
#include <QFile>

UserTemplateFiles::UserTemplateFiles(const QString &predefinedName, const QString &userName,
                                     const QString &removeTitle)
    : m_predefinedName(predefinedName)
    , m_userName(userName)
    , m_removeTitle(removeTitle)
{
}

QDir UserTemplateFiles::predefinedFolder() const
{
    // Relative to the executable's folder, so the predefined templates are found beside the
    // program whatever the working folder is.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/.predefined/") + m_predefinedName);
}

QDir UserTemplateFiles::userFolder() const
{
    return QDir(userDataFolder() + m_userName);
}

QStringList UserTemplateFiles::predefinedFiles() const
{
    // Hidden files are listed here but not in userFiles; both lists are sorted by name, so the
    // reading order stays the same from run to run.
    return predefinedFolder().entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList UserTemplateFiles::userFiles() const
{
    return userFolder().entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

bool UserTemplateFiles::readUserFiles(Factory *factory)
{
    // Forgets the previous read so rewriteReadFiles sees only this pass's templates; m_knownFiles
    // is not cleared and keeps the names from earlier passes.
    m_readFiles.clear();
    const QStringList names = userFiles();
    const QDir folder = userFolder();
    // An empty folder counts as failure: with no files the result is false, though no XML error
    // occurred.
    bool noXmlError = !names.isEmpty();
    RecordingFactory recorder(factory);
    for (const QString &name : names) {
        // Reset for each file: when the factory's add is not reached for this file, added stays
        // null and the file is neither paired nor noted as known, so it is never deleted later.
        recorder.added = nullptr;
        // One file at a time, so each added template can be paired with its file; an error does
        // not stop the loop. If a file adds several templates, only the last one added is paired
        // with it.
        if (!SerializableObject::readFiles(folder, {name}, &recorder))
            noXmlError = false;
        if (recorder.added) {
            m_readFiles.append({recorder.added, name});
            m_knownFiles.insert(name);
        }
    }
    return noXmlError;
}

QString UserTemplateFiles::xmlName(const SerializableObject *object)
{
    return object->fileName() + QStringLiteral(".xml");
}

bool UserTemplateFiles::write(const SerializableObject *object)
{
    if (!object->writeToFile())
        return false;
    // Noted only after a successful write, so a failed write never makes a file one the library
    // may delete.
    m_knownFiles.insert(xmlName(object));
    return true;
}

QString UserTemplateFiles::nameKey(const QString &xmlName)
{
    // Example: "1A2b.xml" and "1a2B.xml" give the same key.
    return xmlName.toCaseFolded();
}

QSet<QString> UserTemplateFiles::sharedNames(const QList<const SerializableObject *> &userTemplates)
{
    QSet<QString> claimed;
    QSet<QString> shared;
    for (const SerializableObject *object : userTemplates) {
        // The first template with a key only claims it; a second one marks it shared. Three
        // templates on one name still give one shared key.
        const QString key = nameKey(xmlName(object));
        if (claimed.contains(key))
            shared.insert(key);
        claimed.insert(key);
    }
    return shared;
}

void UserTemplateFiles::rewriteReadFiles(const QList<SerializableObject *> &userTemplates)
{
    // The exact names the templates will write; a read file with one of these names is kept even
    // when its own template moved.
    QSet<QString> claims;
    for (const SerializableObject *object : userTemplates)
        claims.insert(xmlName(object));
    const QSet<QString> shared = sharedNames({userTemplates.cbegin(), userTemplates.cend()});

    QSet<const SerializableObject *> written;
    for (const SerializableObject *object : userTemplates) {
        // Templates on a shared name are skipped, so neither takes the other's file. Only a
        // template that was really written can cause a deletion below.
        if (!shared.contains(nameKey(xmlName(object))) && write(object))
            written.insert(object);
    }

    for (const auto &read : qAsConst(m_readFiles)) {
        const SerializableObject *object = read.first;
        const QString &oldName = read.second;
        // Removes the old file only when its template was written under a new name that differs
        // from it, and no template writes the old name. Example: a template read from "1a2b.xml"
        // and now named "3c4d.xml" is written and "1a2b.xml" is removed, unless another template
        // writes "1a2b.xml".
        if (written.contains(object) && xmlName(object) != oldName && !claims.contains(oldName)) {
            QFile::remove(userFolder().filePath(oldName));
            m_knownFiles.remove(oldName);
        }
    }
    // Each read is handled once; calling this again without a new readUserFiles deletes nothing.
    m_readFiles.clear();
}

void UserTemplateFiles::deleteKnownFiles()
{
    const QDir folder = userFolder();
    for (const QString &name : qAsConst(m_knownFiles))
        QFile::remove(folder.filePath(name));
    m_knownFiles.clear();
}

void UserTemplateFiles::deleteFilesNotWrittenBy(const QList<const SerializableObject *> &userTemplates)
{
    QSet<QString> written;
    for (const SerializableObject *object : userTemplates)
        written.insert(xmlName(object));
    const QDir folder = userFolder();
    // Known names that no template writes any more, compared exactly and not by nameKey.
    for (const QString &name : m_knownFiles - written)
        QFile::remove(folder.filePath(name));
    // Only the names that are still written stay known; names a template writes but that were
    // never known are not added.
    m_knownFiles &= written;
}

void UserTemplateFiles::removeFile(const QString &xmlName)
{
    // Forgotten before the attempt, so a file that could not be removed is not deleted later by
    // the bulk methods either.
    m_knownFiles.remove(xmlName);
    QFile file(userFolder().filePath(xmlName));
    if (!file.remove()) {
        // Reported to the user rather than returned, under this library's removeTitle.
        ModelNotifier::show(ModelNotifier::Warning, m_removeTitle,
                            QCoreApplication::translate("UserTemplateFiles", "Cannot remove file %1:\n%2")
                                .arg(xmlName, file.errorString()));
    }
}
