/*
 * Programs the board's flash chip over SPI, driving an FTDI channel in MPSSE mode through the FTDI
 * singleton. program() runs parse, which fills the hex model, and then performProgram, which opens
 * and sets up the channel, erases the chip, writes the information page and the pages, reads the
 * whole flash back and compares it with the model. The flash steps are built on write and read,
 * which frame an SPI transfer with optional chip-select commands, and on regSet, which sends raw
 * MPSSE bytes. read, open and the flash waits share the driver status cells and one receive buffer
 * held as members.
 */
#include "ftdiboard.h"

#include "abstracthexfileparser.h"
#include "connection.h"
#include "ftdi.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "usbids.h"

#include <QElapsedTimer>
#include <QFile>
#include <QReadLocker>
#include <QThread>

#include <memory>

namespace {

// MPSSE commands.
constexpr char SetLowByte = char(0x80);
constexpr char ClockDivisor = char(0x86);
constexpr char LoopbackOff = char(0x85);
constexpr char BytesOutFalling = char(0x11);
constexpr char BytesInRising = char(0x20);

// Directions of the low-byte lines (1 = output) and the values driven.
constexpr char Directions = 0x6B;
constexpr char LinesIdle = 0x28;        // chip select high, reset high, programming low
constexpr char LinesAccess = 0x68;      // programming line high
constexpr char LinesSelected = 0x60;    // chip select low
constexpr char LinesReset = 0x48;       // reset low

constexpr unsigned char MpsseMode = 0x02;
constexpr unsigned long PurgeReceiveAndTransmit = 3;

// Flash opcodes and status bits.
constexpr char WriteEnable = 0x06;
constexpr char ReadStatus = 0x05;
constexpr char WriteStatus = 0x01;
constexpr char ReadData = 0x03;
constexpr char ProgramData = 0x02;
constexpr char EraseAll = 0x62;
constexpr char StatusRdyn = 0x10;
constexpr char StatusInfen = 0x08;

// Caps how many bytes one driver Read call may take. It is also the size of m_receiveBuffer.
constexpr int ReceiveBufferSize = 65536;
// With FlashSize 0x10000, this gives 64 pages of 1024 bytes.
constexpr int ProgramPageSize = 1024;

// The fixed block written to the information page at 0x0010.
const char InfopageBlock[] = {
    char(0xE6), char(0xBF), char(0x50), char(0x10), char(0x10), char(0x00), char(0x00),
    char(0x00), char(0x00), char(0xB1), char(0x00), char(0x00), char(0x00), char(0x00),
    char(0x00), char(0x00), char(0x02), char(0x80), char(0xFF), char(0xFF)};

// Builds the array from the list's length, so zero bytes such as an address byte of 0x00 are kept
// rather than ending the data as a C string would.
QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), int(list.size()));
}

// The flash is ready when the RDYN bit is clear. For example, status 0x10 means busy, while 0x08
// (only INFEN set) means ready.
bool ready(char status)
{
    return !(status & StatusRdyn);
}

} // namespace

// Only this constructor creates the hex model and fetches the driver, so only a board built this
// way can run program().
FTDIBoard::FTDIBoard(const QByteArray &serialNumber, QObject *parent)
    : Connectable(nullptr, parent)
    , m_ftdiSerialNumber(serialNumber)
    , m_image(new HexModel)
    , m_driver(FTDI::Instance())
    , m_receiveBuffer(ReceiveBufferSize)
{
    m_type = TypeConnectedFTDIBoard;
    // Without a transport the board names itself; the manager keeps the
    // board's stored values under this key.
    setBoardSerialnumber(serialNumber);
    // Armed from the start, so that a stop() that comes before the thread
    // runs is not lost.
    m_running = true;
}

// m_image and m_driver stay null here, so program() stops at its first check and close() returns
// false.
FTDIBoard::FTDIBoard(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
{
    m_type = TypeConnectedFTDIBoard;
    m_running = true;
}

// Closes the device when a programming run failed after opening it.
FTDIBoard::~FTDIBoard()
{
    if (m_deviceOpen)
        close();
    delete m_image;
}

bool FTDIBoard::hasConnectionInfo(Connection *connection)
{
    return connection && isProduct(connection->getVendorID(), connection->getProductID());
}

// Only the FTDI vendor id with one of the two board product ids counts as this cable.
bool FTDIBoard::isProduct(int vendorId, int productId)
{
    return vendorId == UsbIds::FtdiVendorID
           && (productId == UsbIds::FTDIBoardProductID || productId == UsbIds::FTDIBoardAltProductID);
}

QByteArray FTDIBoard::getSerialNumber() const
{
    return m_ftdiSerialNumber;
}

void FTDIBoard::setOperation(const QString &text)
{
    operation = text;
}

QString FTDIBoard::getBoardName() const
{
    return tr("Vireo Master board");
}

// Checks m_running every 100 ms under the read lock and returns once it is cleared, so stopping
// can take up to 100 ms.
void FTDIBoard::run()
{
    forever {
        {
            QReadLocker locker(&m_lock);
            if (!m_running)
                return;
        }
        QThread::msleep(100);
    }
}

// When the model is missing, the board came from a USB connection; the operation is then set to
// "open" and nothing is parsed.
bool FTDIBoard::program(const QString &fileName)
{
    setOperation(QStringLiteral("parse"));
    if (!m_image) {
        // A board made from a USB connection has no FTDI serial number.
        setOperation(tr("open"));
        return false;
    }
    if (!parse(fileName))
        return false;
    return performProgram();
}

bool FTDIBoard::parse(const QString &fileName)
{
    // The parser is deleted on every return path. A null parser means the factory has none for
    // this file name.
    std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    if (!parser)
        return false;
    m_image->empty();
    parser->setModel(m_image);
    QFile file(fileName);
    return parser->read(file, 1);
}

// Each step records its name in `operation` before it runs, so on failure that name tells where
// the run stopped. A failed run leaves the device open; the next open() or the destructor closes
// it.
bool FTDIBoard::performProgram()
{
    setOperation(tr("open"));
    if (!open(m_ftdiSerialNumber))
        return false;

    setOperation(tr("erase chip"));
    if (!eraseChip())
        return false;

    setOperation(tr("write infopage"));
    if (!writeInfopage())
        return false;

    setOperation(tr("program"));
    if (!prWrite(ProgramData, ProgramPageSize))
        return false;

    // The whole flash is read back; a read that ends short fails the step.
    setOperation(tr("verify"));
    // The whole flash is read in one transfer. A null or short answer fails the run before any
    // byte is compared.
    std::unique_ptr<QByteArray> flash(prRead(ReadData, FlashSize));
    if (!flash || flash->size() != FlashSize)
        return false;
    for (int address = 0; address < FlashSize; ++address) {
        // Each model cell's display value is cut to one byte and compared with the byte read at
        // the same address.
        const uchar expected = uchar(m_image->data(m_image->index(address, 0), Qt::DisplayRole).toUInt());
        if (uchar(flash->at(address)) != expected)
            return false;
    }

    setOperation(tr("close"));
    close();

    setOperation(tr("no"));
    return true;
}

// Any device still open is closed first. The channel letter is appended to the serial, so "FT1234"
// opens "FT1234A".
bool FTDIBoard::open(const QByteArray &serialNumber)
{
    if (serialNumber.isEmpty())
        return false;
    if (m_deviceOpen)
        close();

    // The first channel of the dual-channel device.
    QByteArray channel = serialNumber + 'A';
    if (m_driver->Rescan() != FTDI::FT_OK)
        return false;
    if (m_driver->OpenEx(channel.data(), FTDI::FT_OPEN_BY_SERIAL_NUMBER) != FTDI::FT_OK)
        return false;
    // The flag is set as soon as the open succeeds, so a failure in the set-up below still leads
    // to a close later.
    m_deviceOpen = true;
    // The driver's bit-mode mask receives the line directions, and the call switches the channel
    // to MPSSE. Read and write timeouts are 4000 ms and the latency timer is 1 ms.
    if (m_driver->SetBitMode(quint8(Directions), MpsseMode) != FTDI::FT_OK
            || m_driver->SetTimeouts(4000, 4000) != FTDI::FT_OK
            || m_driver->SetLatencyTimer(1) != FTDI::FT_OK
            || m_driver->GetStatus(&m_rxQueue, &m_txQueue, &m_eventStatus) != FTDI::FT_OK) {
        return false;
    }

    // Drives the idle line levels with their directions, sets the clock divisor to 0x0016 (low
    // byte first) and turns loopback off.
    m_setup = bytes({SetLowByte, LinesIdle, Directions, ClockDivisor, 0x16, 0x00, LoopbackOff});
    regSet(m_setup);

    // Reads whatever the channel queued after set-up, at most 65536 bytes, and then purges both
    // directions, so that later reads start with empty queues.
    if (m_driver->GetStatus(&m_rxQueue, &m_txQueue, &m_eventStatus) != FTDI::FT_OK)
        return false;
    const unsigned long waiting = qMin<unsigned long>(m_rxQueue, ReceiveBufferSize);
    if (m_driver->Read(m_receiveBuffer.data(), waiting, &m_bytesReceived) != FTDI::FT_OK)
        return false;
    m_driver->Purge(PurgeReceiveAndTransmit);
    return true;
}

// The flag is cleared even when there is no driver or the driver's close fails.
bool FTDIBoard::close()
{
    m_deviceOpen = false;
    return m_driver && m_driver->Close() == FTDI::FT_OK;
}

// Works on a copy because the driver's Write takes a non-const pointer.
bool FTDIBoard::regSet(const QByteArray &data)
{
    QByteArray copy = data;
    return m_driver->Write(copy.data(), ulong(copy.size()), &m_bytesWritten) == FTDI::FT_OK;
}

bool FTDIBoard::GPIO(char value)
{
    return regSet(bytes({SetLowByte, value, Directions}));
}

// Empty data is refused, because the MPSSE length field holds the byte count minus one.
bool FTDIBoard::write(bool selectFirst, bool deselectAfter, const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    // The length is sent low byte first. For example, 3 bytes give n = 2, which is sent as 0x02
    // 0x00, and a 1024-byte page gives 0xFF 0x03.
    const int n = data.size() - 1;
    QByteArray command;
    // The 9 extra bytes are room for the optional select command, the transfer header and the
    // optional deselect command, three bytes each.
    command.reserve(data.size() + 9);
    if (selectFirst)
        command += bytes({SetLowByte, LinesSelected, Directions});
    command += bytes({BytesOutFalling, lByte(n), hByte(n)});
    command += data;
    if (deselectAfter)
        command += bytes({SetLowByte, LinesAccess, Directions});
    return regSet(command);
}

// The caller owns the returned array. It is null only when count < 1, and it can be shorter than
// count when a driver call fails or no byte arrives for WaitTimeoutMs.
QByteArray *FTDIBoard::read(bool selectFirst, bool deselectAfter, int count)
{
    if (count < 1)
        return nullptr;
    const int n = count - 1;
    QByteArray command;
    if (selectFirst)
        command += bytes({SetLowByte, LinesSelected, Directions});
    command += bytes({BytesInRising, lByte(n), hByte(n)});
    if (deselectAfter)
        command += bytes({SetLowByte, LinesAccess, Directions});
    regSet(command);

    auto *result = new QByteArray;
    result->reserve(count);
    // Gives up when nothing more arrives for a while instead of waiting for
    // ever on bytes that were lost.
    QElapsedTimer idle;
    idle.start();
    while (result->size() < count) {
        if (m_driver->GetStatus(&m_rxQueue, &m_txQueue, &m_eventStatus) != FTDI::FT_OK)
            break;
        if (m_rxQueue > 0) {
            const unsigned long wanted = qMin<unsigned long>(m_rxQueue, ReceiveBufferSize);
            if (m_driver->Read(m_receiveBuffer.data(), wanted, &m_bytesReceived) != FTDI::FT_OK)
                break;
            // At most the requested number of bytes is appended, even if the driver reports more.
            const unsigned long got = qMin<unsigned long>(m_bytesReceived, wanted);
            result->append(m_receiveBuffer.data(), int(got));
            if (got > 0)
                idle.restart();
        } else if (idle.hasExpired(WaitTimeoutMs)) {
            break;
        } else {
            QThread::yieldCurrentThread();
        }
    }
    return result;
}

bool FTDIBoard::prlWrite(const QByteArray &data)
{
    return write(true, true, data);
}

// Sends the opcode with chip select held low, waits 2 ms, then clocks in one byte and deselects. A
// missing answer yields 0, which has RDYN clear.
char FTDIBoard::readStatus()
{
    write(true, false, bytes({ReadStatus}));
    QThread::msleep(2);
    std::unique_ptr<QByteArray> answer(read(false, true, 1));
    return answer && !answer->isEmpty() ? answer->at(0) : char(0);
}

// Reads the status at least once and polls until RDYN clears or 3000 ms pass.
char FTDIBoard::waitUntilFlashReady()
{
    // Returns the last status read; RDYN still set means the flash did not
    // become ready in time.
    QElapsedTimer timer;
    timer.start();
    char status = readStatus();
    while (!ready(status) && !timer.hasExpired(WaitTimeoutMs))
        status = readStatus();
    return status;
}

bool FTDIBoard::writeEnable()
{
    return prlWrite(bytes({WriteEnable}));
}

bool FTDIBoard::writeStatus(char status)
{
    prlWrite(bytes({WriteStatus, status}));
    return true;
}

// Sets only INFEN in the status just read. For example, 0x04 becomes 0x0C, and disableInfopage
// turns 0x0C back into 0x04.
bool FTDIBoard::enableInfopage()
{
    return writeStatus(char(readStatus() | StatusInfen));
}

bool FTDIBoard::disableInfopage()
{
    return writeStatus(char(readStatus() & ~StatusInfen));
}

// Pulses the reset line low between two access states. Every command below is sent even after a
// failed wait; only the returned result records a failed wait. The lines go back to idle in all
// cases.
bool FTDIBoard::eraseChip()
{
    GPIO(LinesAccess);
    GPIO(LinesReset);
    GPIO(LinesAccess);
    bool ok = ready(waitUntilFlashReady());
    writeEnable();
    ok = ok && ready(waitUntilFlashReady());
    // Write status with INFEN set, so that erasing covers the information
    // page too.
    prlWrite(bytes({WriteStatus, StatusInfen}));
    ok = ok && ready(waitUntilFlashReady());
    writeEnable();
    prlWrite(bytes({EraseAll}));
    ok = ok && ready(waitUntilFlashReady());
    GPIO(LinesIdle);
    return ok;
}

bool FTDIBoard::writeInfopage()
{
    if (!ready(waitUntilFlashReady()))
        return false;
    enableInfopage();
    writeEnable();
    // The address follows the opcode high byte first, which makes it 0x0010, and the 20-byte block
    // comes after it.
    QByteArray command = bytes({ProgramData, 0x00, 0x10});
    command.append(InfopageBlock, int(sizeof InfopageBlock));
    prlWrite(command);
    // The program must end before the status can be written again.
    const bool ok = ready(waitUntilFlashReady());
    disableInfopage();
    return ok;
}

// pages = ceil(65536 / 1024) = 64. Each page waits for ready, enables writing, sends the opcode
// and address with chip select held low, then sends the data and deselects. A page whose wait
// fails ends the loop.
bool FTDIBoard::prWrite(char opcode, int pageSize)
{
    if (pageSize < 1)
        return false;
    GPIO(LinesAccess);
    QThread::usleep(1500);
    const int pages = (FlashSize + pageSize - 1) / pageSize;
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        const int address = page * pageSize;
        const QByteArray data = createPage(page, pageSize);
        ok = ready(waitUntilFlashReady());
        if (!ok)
            break;
        writeEnable();
        // The address goes high byte first. For example, page 3 is at 3072 = 0x0C00, which is sent
        // as 0x0C 0x00. The last page starts at 0xFC00, which still fits in two bytes.
        write(true, false, bytes({opcode, hByte(address), lByte(address)}));
        write(false, true, data);
    }
    ok = ok && ready(waitUntilFlashReady());
    QThread::usleep(100);
    GPIO(LinesIdle);
    return ok;
}

// Reads from address 0 in one transfer. For count 65536, n = 65535 fills the two length bytes as
// 0xFF 0xFF. Returns null without reading when the flash does not become ready.
QByteArray *FTDIBoard::prRead(char opcode, int count)
{
    GPIO(LinesAccess);
    QThread::usleep(1500);
    if (!ready(waitUntilFlashReady())) {
        GPIO(LinesIdle);
        return nullptr;
    }
    write(true, false, bytes({opcode, 0x00, 0x00}));
    QByteArray *data = read(false, true, count);
    waitUntilFlashReady();
    QThread::usleep(100);
    GPIO(LinesIdle);
    return data;
}

// Takes the model bytes for addresses page*size up to the end of the page. For example, page 2 of
// size 1024 covers 2048 to 3071.
QByteArray FTDIBoard::createPage(int page, int size)
{
    QByteArray data;
    data.reserve(size);
    const int first = page * size;
    for (int address = first; address < first + size; ++address)
        data.append(char(m_image->data(m_image->index(address, 0), Qt::DisplayRole).toUInt()));
    return data;
}

// Writes each byte as two zero-padded hex digits and a space. For example, {0x0A, 0xFF} gives "0a
// ff ".
QString FTDIBoard::qbPrint(const QByteArray &data)
{
    QString text;
    for (char byte : data)
        text += tr("%1 ").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0'));
    return text;
}

// For example, 1023 gives 0xFF here and 0x03 from hByte.
char FTDIBoard::lByte(int value)
{
    return char(value & 0xFF);
}

char FTDIBoard::hByte(int value)
{
    return char((value >> 8) & 0xFF);
}
