// libFuzzer target for the reader of the QenB9 configuration file.
//
// The input is a configuration file, opened as the page's Open does (the
// configuration cleared, the file loaded). Every input starts from an empty
// configuration and the simulator's default inputs. A file the reader
// takes is saved, opened again and saved once more: both saved files must
// be the same bytes.
#include "fuzztarget.h"
#include "qenb9data.h"

#include <currentinput.h>

#include <QCoreApplication>
#include <QFile>


namespace {

using fuzztarget::fail;

// An empty configuration without a file, the simulator's inputs at their
// defaults, and the objects that the last input dropped gone.
void resetConfiguration()
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(QString());
    delete CurrentInput::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString filePath(const char *name)
{
    return fuzztarget::filePath(QLatin1String(name));
}

// Opens the file as the page does.
bool open(const QString &path)
{
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(path);
    return data->load();
}

QByteArray save(const char *name)
{
    QenB9Data *data = QenB9Data::instance();
    data->setFileName(filePath(name));
    if (!data->save())
        fail("the configuration was not saved");
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read a saved file");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    fuzztarget::start();
    fuzztarget::makeApplication<QCoreApplication>(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    resetConfiguration();
    {
        QFile input(filePath("input.xml"));
        if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || input.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write the input file");
    }
    if (open(filePath("input.xml"))) {
        const QByteArray first = save("first.xml");
        resetConfiguration();
        if (!open(filePath("first.xml")))
            fail("a saved configuration does not open", first);
        const QByteArray second = save("second.xml");
        if (second != first)
            fail("save, open and save differ", first + "\n----\n" + second);
    }
    resetConfiguration();
    return 0;
}
