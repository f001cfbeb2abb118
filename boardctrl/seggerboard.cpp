/*
 * Represents one J-Link probe, known by its serial number, and reads words from the chip behind it
 * through the process-wide J-Link wrapper. Each read holds the wrapper's access lock for its whole
 * session, so sessions from different boards never interleave. A session selects and opens this
 * probe, sets speed, device and SWD, halts, reads, resumes and closes. The probe type is judged
 * from the serial number's leading digits.
 */
#include "seggerboard.h"

#include "connection.h"
#include "jlinkseggerwrapper.h"
#include "usbids.h"

#include <QDebug>
#include <QMutexLocker>
#include <QVector>

const char SeggerBoard::DeviceCommand[] = "device=qenc4";

namespace {

// Probe clock for every halting session, in kHz.
constexpr int SpeedKHz = 1000;
// Interface code passed to tifSelect to choose SWD.
constexpr int InterfaceSWD = 1;
constexpr uint FicrAddress = 0x10000000;

// A block read larger than this many words (keys far apart) is split into
// one read per key instead of one huge buffer.
constexpr quint64 MaximumBlockWords = 0x10000;

} // namespace

SeggerBoard::SeggerBoard(Connection *connection, uint serialNumber, QObject *parent)
    : Connectable(connection, parent)
    , m_probeSerialNumber(serialNumber)
{
    m_type = TypeConnectedSeggerBoard;
    // The board serial number is the probe's, written out in decimal.
    setBoardSerialnumber(QByteArray::number(serialNumber));
}

bool SeggerBoard::hasConnectionInfo(Connection *connection)
{
    if (!connection || connection->getVendorID() != UsbIds::SeggerVendorID)
        return false;
    const int product = connection->getProductID();
    return product == UsbIds::JLinkProductID || product == UsbIds::JLinkAltProductID;
}

uint SeggerBoard::getSerialNumber() const
{
    return m_probeSerialNumber;
}

QenM5Ctrl::SeggerBoardType SeggerBoard::getBoardType() const
{
    // For example, serial 480212345 starts with 4802 and is an evaluation board. Prefixes are
    // matched on the decimal text, so the number of digits does not matter.
    const QString text = QString::number(m_probeSerialNumber);
    if (text.startsWith(QLatin1String("4802")))
        return QenM5Ctrl::SeggerBoardTypeEvaluationBoard;
    if (text.startsWith(QLatin1String("4801")))
        return QenM5Ctrl::SeggerBoardTypeUSBDongle;
    if (text.startsWith(QLatin1String("4080")))
        return QenM5Ctrl::SeggerBoardTypeJLinkLite;
    return QenM5Ctrl::SeggerBoardTypeUnknown;
}

void SeggerBoard::stop()
{
    Connectable::stop();
    exit(0);
}

uint SeggerBoard::readAddress(uint address)
{
    JLinkSeggerWrapper *jlink = JLinkSeggerWrapper::instance();
    // Held until return, so the lock also covers go and close, and is released on the early return
    // too.
    QMutexLocker session(jlink->accessLock());
    if (!openProbe(jlink))
        return NoWord;
    jlink->setSpeed(SpeedKHz);
    jlink->execCommand(QString::fromLatin1(DeviceCommand));
    jlink->tifSelect(InterfaceSWD);
    // Halted only around the read; go resumes the core before the probe is closed.
    jlink->halt();
    const uint word = jlink->readU32(address);
    jlink->go();
    jlink->close();
    return word;
}

bool SeggerBoard::readAddresses(QMap<uint, uint> &addresses)
{
    if (addresses.isEmpty())
        return true;
    const uint lowest = addresses.firstKey();
    const uint highest = addresses.lastKey();
    // Counts words from the lowest to the highest key, both included. For example, keys 0x1000 and
    // 0x1010 give 0x10 / 4 + 1 = 5 words. The quint64 keeps the +1 from wrapping on the widest
    // span.
    const quint64 count = quint64(highest - lowest) / 4 + 1;

    JLinkSeggerWrapper *jlink = JLinkSeggerWrapper::instance();
    QMutexLocker session(jlink->accessLock());
    if (!openProbe(jlink))
        return false;
    jlink->setSpeed(SpeedKHz);
    jlink->execCommand(QString::fromLatin1(DeviceCommand));
    jlink->tifSelect(InterfaceSWD);
    jlink->halt();
    // Within the limit, the whole span goes into one buffer and each key takes the word at (key -
    // lowest) / 4. A key that is not a multiple of 4 from lowest gets the word below it.
    if (count <= MaximumBlockWords) {
        QVector<uint> words(int(count), 0u);
        jlink->readMemory(words.data(), lowest, int(count));
        for (auto it = addresses.begin(); it != addresses.end(); ++it)
            it.value() = words.at(int((it.key() - lowest) / 4));
    } else {
        for (auto it = addresses.begin(); it != addresses.end(); ++it) {
            uint word = 0;
            // Beyond the limit, each key is read alone at its address rounded down to a word step
            // from lowest.
            jlink->readMemory(&word, lowest + (it.key() - lowest) / 4 * 4, 1);
            it.value() = word;
        }
    }
    jlink->go();
    jlink->close();
    return true;
}

uint SeggerBoard::getFicr()
{
    JLinkSeggerWrapper *jlink = JLinkSeggerWrapper::instance();
    // This session only selects, opens, reads and closes. It sets no speed, device or interface
    // and does not halt.
    uint word = 0;
    {
        QMutexLocker session(jlink->accessLock());
        if (!openProbe(jlink))
            return NoWord;
        word = jlink->readU32(FicrAddress);
        // The inner scope releases the lock before logging.
        jlink->close();
    }
    qDebug().noquote() << m_probeSerialNumber << "Ficr:" << QString::number(word, 16);
    return word;
}

bool SeggerBoard::openProbe(JLinkSeggerWrapper *jlink)
{
    // A probe the library cannot select (it has gone since it was listed)
    // is not opened: the library would open another probe in its place,
    // and halt and read the chip behind that one.
    if (jlink->selectByUSBSN(m_probeSerialNumber) < 0)
        return false;
    jlink->open();
    return true;
}

QString SeggerBoard::jlinkLibraryPath()
{
    return JLinkSeggerWrapper::instance()->libraryPath();
}
