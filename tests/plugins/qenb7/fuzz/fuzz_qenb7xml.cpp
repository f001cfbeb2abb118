// libFuzzer target for the XML readers of the QenB7 configuration.
//
// The first input byte chooses the reader (its value modulo 4): 0 the
// profile file, 1 a service template, 2 a characteristic template, 3 the
// base UUID file; the rest is the file. Every input starts from fresh
// process-wide objects. Whatever a reader accepts must be written into a
// document that reads again, and from then on write, read and write give
// the same bytes.
#include "fuzztarget.h"
#include "profiletestsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using fuzztarget::fail;

// Deletes every process-wide object of the model, the base list last, so
// that the next one made starts from its defaults.
void resetModel()
{
    profiletest::resetModel();
    delete BaseUUIDs::instance();
}

QString filePath(const char *name)
{
    return fuzztarget::filePath(QLatin1String(name));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a written file");
    return file.readAll();
}

bool loadProfile(const QString &path, QString *log)
{
    AttributeServer *profile = AttributeServer::instance();
    profile->deviceSettings = DeviceSettings::instance();
    profile->hardwareSettings = HardwareSettings::instance();
    QTextStream stream(log);
    return profile->load(path, &stream);
}

QByteArray saveProfile(const char *name)
{
    if (!AttributeServer::instance()->save(filePath(name)))
        fail("the profile was not saved");
    return readFile(filePath(name));
}

void fuzzProfile(const QByteArray &content)
{
    writeFile(filePath("input.xml"), content);
    QString log;
    if (!loadProfile(filePath("input.xml"), &log))
        return;
    const QByteArray first = saveProfile("first.xml");
    if (!loadProfile(filePath("first.xml"), &log))
        fail("a written profile does not load", log.toUtf8() + "\n" + first);
    const QByteArray second = saveProfile("second.xml");
    if (second != first)
        fail("write, load and write differ", first + "\n----\n" + second);
}

// A template or the base UUID list read the way the template storage reads
// its files: from the first start element of the document.
bool readDocument(SerializableObject *object, const QByteArray &document)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    return object->readFromXML(&reader);
}

QByteArray writtenDocument(const SerializableObject *object)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    if (!object->writeToXML(&writer) || writer.hasError())
        fail("a document was not written");
    return bytes;
}

// Reads the content into an object that make() gives; what it accepts is
// written, read into a second object and written again.
void fuzzStoredObject(const QByteArray &content, const std::function<SerializableObject *()> &make)
{
    SerializableObject *object = make();
    const bool accepted = readDocument(object, content);
    const QByteArray first = accepted ? writtenDocument(object) : QByteArray();
    if (object != BaseUUIDs::instance())
        delete object;
    if (!accepted)
        return;

    resetModel();
    object = make();
    if (!readDocument(object, first))
        fail("a written document does not read", first);
    const QByteArray second = writtenDocument(object);
    if (object != BaseUUIDs::instance())
        delete object;
    if (second != first)
        fail("write, read and write differ", first + "\n----\n" + second);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    fuzztarget::start();
    // The template libraries look for the predefined templates beside the
    // program; the per-user data folder goes into a home of our own.
    fuzztarget::makeApplication<QCoreApplication>(argv);
    static QTemporaryDir home;
    if (!home.isValid())
        fail("no temporary folder");
    qputenv("HOME", home.path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), int(size - 1));
    resetModel();
    switch (data[0] % 4) {
    case 0:
        fuzzProfile(content);
        break;
    case 1:
        fuzzStoredObject(content, [] { return new Service(false); });
        break;
    case 2:
        fuzzStoredObject(content, [] { return new Characteristic(false); });
        break;
    default:
        fuzzStoredObject(content, [] { return BaseUUIDs::instance(); });
        break;
    }
    resetModel();
    return 0;
}
