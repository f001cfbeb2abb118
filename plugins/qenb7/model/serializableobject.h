#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class Factory;
class QXmlStreamReader;
class QXmlStreamWriter;

// Base of the objects stored as one XML file each below the per-user data
// folder (service and characteristic templates, the base UUID list).
class SerializableObject
{
public:
    virtual ~SerializableObject();

    // Fills the object from the document whose first start element the
    // reader stands on; false when the document is not of the expected kind.
    virtual bool readFromXML(QXmlStreamReader *reader) = 0;
    // Writes the whole document: start, document type, root and content.
    virtual bool writeToXML(QXmlStreamWriter *writer) const = 0;
    // The file's base name, without ".xml".
    virtual QString fileName() const = 0;
    // The sub-folder of the data folder, "" for the data folder itself.
    virtual QString folderName() const = 0;

    // Writes the object to its file in the data folder, making the folders
    // as needed. The file is replaced only when the whole document was
    // written; on failure the "Write to Xml" box is shown and the result is
    // false.
    bool writeToFile() const;

    // Reads the named files of the folder into objects of the factory, in
    // list order. A file that cannot be opened shows the "Read from Xml" box
    // and the others are still read. False for an empty list or when a file
    // gave an XML error while its object read it.
    static bool readFiles(QDir folder, QStringList fileNames, Factory *factory);

protected:
    // For readers: whether the document of the object as read can be
    // written. When it cannot (a text XML cannot carry), the field is named
    // on Qt's critical channel: "Error: ... holds a character that XML
    // cannot carry, skipping."
    bool canBeWrittenBack() const;
};
