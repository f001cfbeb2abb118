#pragma once

#include "qenb9globals.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class OutputPatternModel;
class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

// The one QenB9 configuration of the process: the file it came from, the
// output patterns, the general data, the output settings of the chip's
// states and six keyed collections (input patterns, alert outputs,
// link-loss outputs, immediate alerts, battery outputs, alert
// notifications).
//
// A data object is a plain parentless QObject whose settings are dynamic
// properties named like the XML elements that store them; after a load every
// value is a text, editors store typed values, readers convert. An object
// that clear() or a load drops is deleted once control is back in the event
// loop: the page that loads a configuration binds its editors to the new
// objects before that, and every editor holds its object through a guarded
// pointer.
class QenB9Data : public QObject
{
    Q_OBJECT

public:
    // Made, with its empty pattern model, on the first call.
    static QenB9Data *instance();

    OutputPatternModel *outputPatternModel() const;
    int outputPatternCount() const;
    // Appends one default pattern (none once 16 exist); the row count after.
    int addOutputPattern();

    // Empty while the configuration is the defaults.
    QString fileName() const;
    void setFileName(const QString &fileName);
    static QString defaultsFileName();

    // The object of that type under index, made empty when missing; for
    // GeneralData the one general-data object whatever index is; null for
    // any other type.
    QObject *dataObject(QenB9Globals::DataType type, int index);
    int dataObjectCount(QenB9Globals::DataType type) const;
    // The output object of a state, made empty when missing; null for any
    // type but DataOutput.
    QObject *stateDataObject(QenB9Globals::QenB9State state, QenB9Globals::DataObjectType type);
    int stateDataObjectCount(QenB9Globals::QenB9State state, QenB9Globals::DataObjectType type) const;

    // Drops the state objects, the patterns and every collection, and starts
    // a new empty general-data object. The file name stays.
    void clear();

    // The whole configuration as an XML document into an open device, which
    // is closed afterwards. False when the device took not all of it.
    bool writeXml(QIODevice *device);
    // Reads a document from an open device, which is closed afterwards.
    // Input patterns, patterns and notifications are emptied first; the other
    // objects are replaced key by key. False, with nothing changed, when the
    // document's root is not QenB9Configuration (another kind of file, or no
    // XML at all); false when the document is malformed or ends early, and
    // what was read up to there stays.
    bool readXml(QIODevice *device);

    // Writes the configuration to its file, atomically; with no file name it
    // asks for one first. False when the user cancels or the file cannot be
    // written (the old file then stays as it was).
    bool save();
    // Reads the configuration from its file, or the defaults while the file
    // name is empty. False, with nothing changed, when the file cannot be
    // opened; false when it is malformed (see readXml).
    bool load();
    // Loads the file (the defaults for an empty name) in place of the
    // configuration, as New and Open do. When the load fails the
    // configuration is back as it was, to the last value: its file name,
    // every object's properties in their order and types, the patterns and
    // the simulator's inputs (the objects are new ones, as after a load).
    bool open(const QString &fileName);

signals:
    void outputPatternChanged(int row);

public slots:
    void updatePatternListModel(int row);

private:
    struct Section;
    struct Snapshot;

    explicit QenB9Data(QObject *parent = nullptr);

    QMap<int, QObject *> *objects(int type);
    const QMap<int, QObject *> *objects(int type) const;
    QObject *objectOf(QMap<int, QObject *> &map, int key);
    void store(QMap<int, QObject *> &map, int key, QObject *object);
    void drop(QMap<int, QObject *> &map);
    // Puts a new general-data object in place of the current one.
    void replaceGeneralData(QObject *object);

    void writeDataObject(QXmlStreamWriter *writer, const QString &elementName, const QObject *object,
                         const char *indexProperty, const QString &attributeName,
                         const QString &attributeValue) const;
    QString readDataObject(QXmlStreamReader *reader, QObject *object, const char *indexProperty,
                           const char *attributeName) const;
    void readGeneralData(QXmlStreamReader *reader);
    void readSection(QXmlStreamReader *reader, const Section &section);

    // Collections are indexed by DataType; the GeneralData slot stays empty.
    static const int typeCount = 7;

    QString m_fileName;
    QMap<int, QObject *> m_stateObjects;
    QMap<int, QObject *> m_collections[typeCount];
    QObject *m_generalData;
    OutputPatternModel *m_patternModel = nullptr;

    static const Section keyedSections[];
    static QenB9Data *s_instance;
};
