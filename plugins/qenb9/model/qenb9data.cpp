/*
 * Holds the plugin's one configuration: a general object, output objects per state, objects per
 * data type keyed by index, and the output pattern model. Values live in the objects as dynamic
 * properties, and a missing object is created empty on first request. save writes through a
 * temporary file, and load reads the named file or the built-in defaults. open loads another file
 * but puts back a copy of the previous configuration when loading fails.
 */
#include "qenb9data.h"

#include "outputpatternmodel.h"

#include <currentinput.h>

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QVector>

// The default configuration lives in this library's resources.
static void initDataResources()
{
    Q_INIT_RESOURCE(qenb9model);
}

QenB9Data *QenB9Data::s_instance = nullptr;

QenB9Data::QenB9Data(QObject *parent)
    : QObject(parent)
    , m_generalData(new QObject)
{
}

QenB9Data *QenB9Data::instance()
{
    if (!s_instance) {
        initDataResources();
        // The instance is stored before the model is made, so the model's own call to instance
        // returns this object instead of building a second one.
        s_instance = new QenB9Data;
        // The model asks for the instance while it is made.
        s_instance->m_patternModel = new OutputPatternModel(s_instance);
        s_instance->m_patternModel->removeRows(0, s_instance->m_patternModel->rowCount());
    }
    return s_instance;
}

OutputPatternModel *QenB9Data::outputPatternModel() const
{
    return m_patternModel;
}

int QenB9Data::outputPatternCount() const
{
    return m_patternModel->rowCount();
}

int QenB9Data::addOutputPattern()
{
    m_patternModel->insertRows(m_patternModel->rowCount(), 1);
    return m_patternModel->rowCount();
}

QString QenB9Data::fileName() const
{
    return m_fileName;
}

void QenB9Data::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString QenB9Data::defaultsFileName()
{
    static const QString name = QStringLiteral(":/data/qenb9defaults.xml");
    return name;
}

QObject *QenB9Data::dataObject(QenB9Globals::DataType type, int index)
{
    if (type == QenB9Globals::GeneralData)
        return m_generalData;
    QMap<int, QObject *> *map = objects(type);
    // Asking for an index that holds no object creates an empty one, so dataObjectCount counts
    // every index asked for so far.
    return map ? objectOf(*map, index) : nullptr;
}

int QenB9Data::dataObjectCount(QenB9Globals::DataType type) const
{
    if (type == QenB9Globals::GeneralData)
        return 1;
    const QMap<int, QObject *> *map = objects(type);
    return map ? map->size() : 0;
}

QObject *QenB9Data::stateDataObject(QenB9Globals::QenB9State state, QenB9Globals::DataObjectType type)
{
    if (type != QenB9Globals::DataOutput)
        return nullptr;
    return objectOf(m_stateObjects, state);
}

int QenB9Data::stateDataObjectCount(QenB9Globals::QenB9State state,
                                     QenB9Globals::DataObjectType type) const
{
    Q_UNUSED(state)
    return type == QenB9Globals::DataOutput ? m_stateObjects.size() : 0;
}

void QenB9Data::clear()
{
    // Dropped objects are deleted later. Only the types listed below are emptied; any others keep
    // their objects.
    drop(m_stateObjects);
    m_patternModel->removeRows(0, m_patternModel->rowCount());
    // Battery outputs too: a file without them must not take over the
    // settings of the configuration it replaces.
    for (QenB9Globals::DataType type :
         {QenB9Globals::AlertNotification, QenB9Globals::InputPattern, QenB9Globals::AlertOutput,
          QenB9Globals::LinkLossOutput, QenB9Globals::ImmediateAlert, QenB9Globals::BatteryOutput})
        drop(m_collections[type]);
    replaceGeneralData(new QObject);
}

bool QenB9Data::save()
{
    if (m_fileName.isEmpty()) {
        const QString name = QFileDialog::getSaveFileName(nullptr, tr("QenB9 Configuration file"),
                                                          QString(),
                                                          tr("Configuration (*.xml);;Any file (*.*)"));
        // A cancelled dialog returns an empty name: nothing is written and the file name stays
        // unset.
        if (name.isEmpty())
            return false;
        m_fileName = name;
    }

    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    // The whole document is built in memory before the target file is opened.
    writeXml(&buffer);

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels, which leaves any existing file untouched; commit replaces it in one
    // step.
    if (file.write(document) != document.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool QenB9Data::load()
{
    // With no file name set, the built-in defaults are read.
    QFile file(m_fileName.isEmpty() ? defaultsFileName() : m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return readXml(&file);
}

// The whole configuration as values: objects as their properties in the
// order they were set, patterns as copies of their records.
struct QenB9Data::Snapshot
{
    using Properties = QVector<QPair<QByteArray, QVariant>>;

    static Properties propertiesOf(const QObject *object)
    {
        Properties properties;
        for (const QByteArray &name : object->dynamicPropertyNames())
            properties.append({name, object->property(name)});
        return properties;
    }

    static QMap<int, Properties> propertiesOf(const QMap<int, QObject *> &objects)
    {
        QMap<int, Properties> properties;
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            properties.insert(it.key(), propertiesOf(it.value()));
        return properties;
    }

    static QObject *objectWith(const Properties &properties)
    {
        auto *object = new QObject;
        for (const auto &property : properties)
            object->setProperty(property.first, property.second);
        return object;
    }

    QString fileName;
    Properties generalData;
    QMap<int, Properties> stateObjects;
    QMap<int, Properties> collections[typeCount];
    QList<OutputPatternRecord> patterns;
    CurrentInput currentInput;
};

bool QenB9Data::open(const QString &fileName)
{
    // Values, not the objects: the editors bound to the objects go on
    // storing into them while the file loads (a pattern list that empties
    // sets their pattern choices).
    Snapshot before{m_fileName,
                    Snapshot::propertiesOf(m_generalData),
                    Snapshot::propertiesOf(m_stateObjects),
                    {},
                    m_patternModel->records(),
                    *CurrentInput::instance()};
    for (int type = 0; type < typeCount; ++type)
        before.collections[type] = Snapshot::propertiesOf(m_collections[type]);

    clear();
    m_fileName = fileName;
    if (load())
        return true;

    // A failed load may have filled part of the configuration. Clearing again removes that part
    // before the copy is put back into new objects.
    clear();
    m_fileName = before.fileName;
    replaceGeneralData(Snapshot::objectWith(before.generalData));
    for (auto it = before.stateObjects.cbegin(); it != before.stateObjects.cend(); ++it)
        m_stateObjects.insert(it.key(), Snapshot::objectWith(it.value()));
    for (int type = 0; type < typeCount; ++type) {
        const QMap<int, Snapshot::Properties> &objects = before.collections[type];
        for (auto it = objects.cbegin(); it != objects.cend(); ++it)
            m_collections[type].insert(it.key(), Snapshot::objectWith(it.value()));
    }
    m_patternModel->setRecords(before.patterns);
    *CurrentInput::instance() = before.currentInput;
    return false;
}

void QenB9Data::updatePatternListModel(int row)
{
    // OutputPatternModel::dataChange receives this and repaints the row's Index and name columns.
    emit outputPatternChanged(row);
}

QMap<int, QObject *> *QenB9Data::objects(int type)
{
    // GeneralData has a single object of its own rather than a map, and out-of-range types have
    // none.
    if (type < 0 || type >= typeCount || type == QenB9Globals::GeneralData)
        return nullptr;
    return &m_collections[type];
}

const QMap<int, QObject *> *QenB9Data::objects(int type) const
{
    // Both versions share one body; the non-const version changes nothing here.
    return const_cast<QenB9Data *>(this)->objects(type);
}

QObject *QenB9Data::objectOf(QMap<int, QObject *> &map, int key)
{
    auto it = map.find(key);
    if (it == map.end())
        it = map.insert(key, new QObject);
    return it.value();
}

// A dropped object goes once control is back in the event loop, so the
// caller that drops it may still rebind what holds it.
void QenB9Data::store(QMap<int, QObject *> &map, int key, QObject *object)
{
    if (QObject *replaced = map.value(key))
        replaced->deleteLater();
    map.insert(key, object);
}

void QenB9Data::drop(QMap<int, QObject *> &map)
{
    // Each object is only scheduled for deletion, while the map is emptied at once.
    for (QObject *object : qAsConst(map))
        object->deleteLater();
    map.clear();
}

void QenB9Data::replaceGeneralData(QObject *object)
{
    // The old object lives on until the event loop runs again.
    m_generalData->deleteLater();
    m_generalData = object;
}
