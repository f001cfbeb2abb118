/*
 * Writes each serializable object to its own XML file below the user data folder, and reads a list
 * of files back into objects through a Factory. Writing goes through QSaveFile, so the old file is
 * replaced only when the commit succeeds. Reading hands each object to the factory's add or
 * discard, depending on what its own readFromXML returned. Problems are shown to the user through
 * ModelNotifier boxes or reported on Qt's critical channel.
 */
#include "serializableobject.h"

#include "factory.h"
#include "modelnotifier.h"
#include "userdatafolder.h"
#include "xmlfaultlocator.h"
#include "xmltext.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Translations use the SerializableObject context, so all texts of this file share one translation
// group.
QString tr(const char *text)
{
    return QCoreApplication::translate("SerializableObject", text);
}

void showWriteError(const QString &fileName, const QString &error)
{
    ModelNotifier::show(ModelNotifier::Warning, tr("Write to Xml"),
                        tr("Cannot write file %1:\n%2").arg(fileName, error));
}

// A file name that stays directly inside the folder it is written to.
bool isPlainName(const QString &name)
{
    // A name with a slash or backslash, or one that is "." or "..", would place the file somewhere
    // other than directly inside the folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

SerializableObject::~SerializableObject() = default;

bool SerializableObject::writeToFile() const
{
    const QString dataFolder = QDir::cleanPath(userDataFolder());
    const QString folderPath = QDir::cleanPath(dataFolder + QLatin1Char('/') + folderName());
    const QString baseName = fileName();
    const QString xmlName = baseName + QStringLiteral(".xml");
    // Example: data folder "/data" with folder "services" gives "/data/services", which passes the
    // check. A folder "../x" cleans to "/x" and fails. Adding the slash also rejects a folder that
    // only shares the prefix, such as "/data2".
    const bool insideDataFolder = folderPath == dataFolder
                                  || folderPath.startsWith(dataFolder + QLatin1Char('/'));
    if (!isPlainName(baseName) || !insideDataFolder) {
        showWriteError(xmlName, tr("The file name is empty or lies outside the data folder"));
        return false;
    }

    // Creates the data folder and sub-folder if they are missing; a failure here shows up as the
    // open error below.
    QDir().mkpath(folderPath);
    QSaveFile file(QDir(folderPath).filePath(xmlName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        showWriteError(xmlName, file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    const bool written = writeToXML(&writer);
    // Without a commit the earlier file stays as it was.
    if (writer.hasError() || !file.commit()) {
        showWriteError(xmlName, file.errorString());
        return false;
    }
    // This is writeToXML's own result, returned after the commit has already replaced the file.
    return written;
}

bool SerializableObject::readFiles(QDir folder, QStringList fileNames, Factory *factory)
{
    if (fileNames.isEmpty())
        return false;

    bool noXmlError = true;
    for (const QString &name : qAsConst(fileNames)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ModelNotifier::show(ModelNotifier::Warning, tr("Read from Xml"),
                                tr("Cannot read file %1:\n%2").arg(name, file.errorString()));
            continue;
        }
        QXmlStreamReader reader(&file);
        // Skips the XML declaration and document type, so readFromXML starts on the root element
        // as it expects.
        while (!reader.atEnd() && !reader.isStartElement())
            reader.readNext();

        SerializableObject *object = factory->create();
        const bool read = object->readFromXML(&reader);
        // An XML error makes the whole result false, even when the object was still added.
        if (reader.hasError())
            noXmlError = false;
        if (read)
            factory->add(object);
        else
            factory->discard(object);
    }
    return noXmlError;
}

bool SerializableObject::canBeWrittenBack() const
{
    // Runs the full writeToXML against a probe writer; an empty field name means every text could
    // be written.
    const QString field = XmlFaultLocator::unwritableField([this](QXmlStreamWriter *writer) { writeToXML(writer); });
    if (field.isEmpty())
        return true;
    qCritical("Error: %s, skipping.", qUtf8Printable(XmlText::uncarriableMessage(field)));
    return false;
}
