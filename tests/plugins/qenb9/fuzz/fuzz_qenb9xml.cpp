// libFuzzer target for the reader of the QenB9 configuration file.
//
// The input is a configuration file, opened as the page's Open opens it
// (QenB9Data::open) over a configuration that is open and edited: typed
// values, an added pattern, shares and an interval with more digits than
// six. A file the page refuses must leave that configuration as it was: the
// same saved bytes, the same values in the same types, the same simulator
// inputs to the last bit, the same file name. A file it takes is saved,
// opened again from an empty configuration and the simulator's default
// inputs, and saved once more: both saved files must be the same bytes.
//
// With QENB9_FUZZ_REFUSED_ONLY set (CTest's run of qenb9xml-refused/), a
// file the page takes fails the run.
#include "fuzztarget.h"
#include "outputpatternmodel.h"
#include "qenb9data.h"

#include <currentinput.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace {

using fuzztarget::fail;
using G = QenB9Globals;
using R = OutputPatternRecord;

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

QByteArray written()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QenB9Data::instance()->writeXml(&buffer))
        fail("the configuration was not written");
    return bytes;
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

// The open, edited configuration that every input is opened over.
void openEditedConfiguration()
{
    resetConfiguration();
    QenB9Data *data = QenB9Data::instance();
    if (!data->open(QString()))
        fail("the default configuration does not open");
    data->setFileName(filePath("edited.xml"));
    QObject *general = data->dataObject(G::GeneralData, 0);
    general->setProperty("localName", QStringLiteral("Edited"));
    general->setProperty("connectedSlaveLatency", 4);
    general->setProperty("battery40Percent", 1.25);
    data->dataObject(G::AlertOutput, G::High)->setProperty("pwmenabled", false);
    data->addOutputPattern();
    OutputPatternModel *patterns = data->outputPatternModel();
    patterns->setData(patterns->index(3, R::T1), 450);
    CurrentInput *input = CurrentInput::instance();
    input->setPercentOfTimeSleeping(66.66665);
    input->setPercentOfTimeAdvertising(33.33335);
    input->setAdvertisingInterval(1280.625);
    input->setBatteryCharge(1000);
}

// What the saved bytes cannot show: the general data's types, the
// simulator's inputs to the last bit, the file name.
QString unsavedState()
{
    QenB9Data *data = QenB9Data::instance();
    QStringList state{data->fileName()};
    const QObject *general = data->dataObject(G::GeneralData, 0);
    for (const QByteArray &name : general->dynamicPropertyNames())
        state << QString::fromUtf8(name) + QLatin1Char('=') + QLatin1String(general->property(name).typeName());
    const CurrentInput *input = CurrentInput::instance();
    for (double value : {input->percentOfTimeSleeping(), input->percentOfTimeAdvertising(),
                         input->connectionInterval(), input->advertisingInterval()})
        state << QString::number(value, 'g', 17);
    state << QString::number(input->batteryCharge()) << QString::number(input->master32KhzClockAccuracy())
          << QString::number(input->applicationLatency());
    return state.join(QLatin1Char('\n'));
}

QByteArray s_editedBytes;
QString s_editedState;
bool s_refusedOnly = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Q_UNUSED(argc);
    fuzztarget::start();
    fuzztarget::makeApplication<QCoreApplication>(argv);
    openEditedConfiguration();
    s_editedBytes = written();
    s_editedState = unsavedState();
    s_refusedOnly = qEnvironmentVariableIsSet("QENB9_FUZZ_REFUSED_ONLY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    openEditedConfiguration();
    {
        QFile input(filePath("input.xml"));
        if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || input.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            fail("cannot write the input file");
    }
    if (!QenB9Data::instance()->open(filePath("input.xml"))) {
        const QByteArray bytes = written();
        if (bytes != s_editedBytes)
            fail("a refused file changed the configuration", s_editedBytes + "\n----\n" + bytes);
        const QString state = unsavedState();
        if (state != s_editedState)
            fail("a refused file changed the configuration", s_editedState + "\n----\n" + state);
    } else {
        if (s_refusedOnly)
            fail("a file that must be refused was taken");
        const QByteArray first = save("first.xml");
        resetConfiguration();
        if (!QenB9Data::instance()->open(filePath("first.xml")))
            fail("a saved configuration does not open", first);
        const QByteArray second = save("second.xml");
        if (second != first)
            fail("save, open and save differ", first + "\n----\n" + second);
    }
    resetConfiguration();
    return 0;
}
