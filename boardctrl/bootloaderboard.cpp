/*
 * Drives the QenU3+ bootloader's USB protocol from the board thread. run() takes tasks off
 * m_tasks. Each operation first asks the device type, which fixes the page count and the size of
 * the main pass, then streams pages of the hex model's column 0 to the chip or reads them back in
 * 64-byte blocks. m_status is the shared outcome: NotAvailable while an operation runs, and
 * Failure once any step fails, which running() turns into the stop condition of every loop. Both
 * operations end with statusUpdated carrying the final status.
 */
#include "bootloaderboard.h"

#include "hexmodel.h"
#include "usbconnection.h"
#include "usbids.h"

#include <QElapsedTimer>

namespace {

constexpr char DeviceTypeCommand = 0x01;
constexpr char PageWriteCommand = 0x02;
constexpr char BlockReadCommand = 0x03;
constexpr char ReadbackProtectionCommand = 0x05;
constexpr char BlockBankCommand = 0x06;

constexpr uchar ReadEndpoint = 0x81;
constexpr uchar WriteEndpoint = 0x01;

// 512 / 64 gives 8 blocks per page.
constexpr int BlocksPerPage = BootloaderBoard::PageSize / BootloaderBoard::BlockSize;

} // namespace

BootloaderBoard::BootloaderBoard(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
{
    m_boardID = uchar(nextFreeBoardID++);
    m_type = TypeConnectedBootloaderBoard;
    // The endpoints are set only on a USB transport.
    if (auto *usb = qobject_cast<USBConnection *>(m_connection)) {
        usb->setReadEndpoint(ReadEndpoint);
        usb->setWriteEndpoint(WriteEndpoint);
    }
}

BootloaderBoard::~BootloaderBoard() = default;

bool BootloaderBoard::hasConnectionInfo(Connection *connection)
{
    return connection && connection->getVendorID() == UsbIds::MakerVendorID
            && connection->getProductID() == UsbIds::BootloaderBoardProductID;
}

void BootloaderBoard::setHexModel(HexModel *model)
{
    m_model = model;
}

void BootloaderBoard::startProgramming()
{
    m_tasks.enqueue(QenM5Ctrl::BootloaderFunctionProgram);
}

void BootloaderBoard::startVerification()
{
    m_tasks.enqueue(QenM5Ctrl::BootloaderFunctionVerify);
}

void BootloaderBoard::stop()
{
    Connectable::stop();
    m_tasks.enqueue(QenM5Ctrl::BootloaderFunctionStop);
}

int BootloaderBoard::getProgramTime() const
{
    return m_programTime;
}

int BootloaderBoard::getVerificationTime() const
{
    return m_verificationTime;
}

QString BootloaderBoard::getBoardName() const
{
    return tr("QenU3+ Bootloader");
}

void BootloaderBoard::setReadbackProtection(bool on) { m_readbackProtection = on; }
bool BootloaderBoard::readbackProtection() const { return m_readbackProtection; }
void BootloaderBoard::setSkipBlankPages(bool on) { m_skipBlankPages = on; }
bool BootloaderBoard::skipBlankPages() const { return m_skipBlankPages; }
void BootloaderBoard::setVerifyBlankPages(bool on) { m_verifyBlankPages = on; }
bool BootloaderBoard::verifyBlankPages() const { return m_verifyBlankPages; }
void BootloaderBoard::setVerifyAfterProgramming(bool on) { m_verifyAfterProgramming = on; }
bool BootloaderBoard::verifyAfterProgramming() const { return m_verifyAfterProgramming; }

// Tasks are handled strictly in queue order. A Stop task ends the thread, so tasks queued behind
// it are never taken. Unknown values are ignored.
void BootloaderBoard::run()
{
    forever {
        switch (m_tasks.dequeue()) {
        case QenM5Ctrl::BootloaderFunctionProgram:
            program();
            emit statusUpdated(QenM5Ctrl::BootloaderFunctionProgram, quint32(m_status));
            break;
        case QenM5Ctrl::BootloaderFunctionVerify:
            verify();
            emit statusUpdated(QenM5Ctrl::BootloaderFunctionVerify, quint32(m_status));
            break;
        case QenM5Ctrl::BootloaderFunctionStop:
            return;
        default:
            break;
        }
    }
}

// NotAvailable doubles as "in progress": program() and verify() set it at the start, and only a
// failure or the final Success replace it. So running() turns false at the first failure and is
// false outside an operation.
bool BootloaderBoard::running() const
{
    return m_status == QenM5Ctrl::NotAvailable;
}

bool BootloaderBoard::send(const QByteArray &bytes)
{
    // A write that moved fewer bytes than asked fails the operation.
    if (!m_connection || m_connection->write(bytes) != bytes.size()) {
        m_status = QenM5Ctrl::Failure;
        return false;
    }
    return true;
}

bool BootloaderBoard::program()
{
    // The times are reset so the getters report this run only. Verification time grows here only
    // with verify-after-programming on.
    m_programTime = 0;
    m_verificationTime = 0;
    m_status = QenM5Ctrl::NotAvailable;
    if (!m_model) {
        m_status = QenM5Ctrl::Failure;
        return false;
    }
    if (!initDeviceType())
        return false;

    QElapsedTimer timer;
    // Handles pages first to first+count-1. Example for a 32 KB chip: (1, 59) writes pages 1 to
    // 59, (0, 1) writes page 0, and (60, 4) writes pages 60 to 63, the last run only when the
    // highest address is at least 60 × 512 = 30720.
    auto programPages = [&](int first, int count) {
        timer.restart();
        flashProgram(first, count);
        m_programTime += int(timer.elapsed());
        if (m_verifyAfterProgramming) {
            timer.restart();
            flashVerify(first, count);
            m_verificationTime += int(timer.elapsed());
        }
    };

    // Page 0 is written after every other page of the main pass, and only
    // when they went well: a chip whose run failed keeps no page 0 to start.
    programPages(1, m_lastMainPage);
    if (running())
        programPages(0, 1);
    // The pages above the main pass only when the image reaches into them.
    // The highest address is that of the last byte held, so a byte on the
    // first address above the main pass already needs them.
    if (running() && m_model->getHighestAddress() >= uint(m_lastMainPage + 1) * PageSize)
        programPages(m_lastMainPage + 1, m_pageCount - m_lastMainPage - 1);

    emit progressUpdated(100);

    // A chip that failed is not protected: its flash stays readable for
    // finding out what went wrong.
    if (!running())
        return false;
    // Protection comes last, after every page is written and optionally verified. If it fails, the
    // run reports Failure although the flash is already written.
    const bool protectedOk = programRDISBM();
    if (!protectedOk)
        m_status = QenM5Ctrl::Failure;
    else if (running())
        m_status = QenM5Ctrl::Success;
    return protectedOk;
}

// Checks pages 0 to m_pageCount-1 in one pass, with the same blank-page rules as
// verify-after-programming.
void BootloaderBoard::verify()
{
    m_programTime = 0;
    m_verificationTime = 0;
    m_status = QenM5Ctrl::NotAvailable;
    if (!m_model) {
        m_status = QenM5Ctrl::Failure;
        return;
    }
    if (!initDeviceType())
        return;
    QElapsedTimer timer;
    timer.start();
    flashVerify(0, m_pageCount);
    m_verificationTime += int(timer.elapsed());
    if (running())
        m_status = QenM5Ctrl::Success;
}

// Only the first byte of the two-byte answer decides the layout. 0 gives the 32 KB chip (64 pages
// of 512, main pass ending at page 59); any other value gives the 16 KB chip (32 pages, main pass
// ending at page 27).
bool BootloaderBoard::initDeviceType()
{
    if (!send(QByteArray(1, DeviceTypeCommand)))
        return false;
    // A null transport has already failed in send(), so a transport exists here.
    const QByteArray answer = m_connection->read(2);
    if (answer.size() != 2) {
        // Without the variant the board cannot tell the flash layout.
        m_status = QenM5Ctrl::Failure;
        return false;
    }
    m_variant = answer.at(0) == 0 ? QenM5Ctrl::QenU3_32 : QenM5Ctrl::QenU3_16;
    if (m_variant == QenM5Ctrl::QenU3_32) {
        m_pageCount = 64;
        m_lastMainPage = 59;
    } else {
        m_pageCount = 32;
        m_lastMainPage = 27;
    }
    return true;
}

// Page n covers model rows n*size to n*size+size-1; for example, page 2 of size 512 is rows 1024
// to 1535. A row without a numeric value becomes 0x00, so a page made only of such rows is not
// blank to pageShouldBeProgrammed().
QByteArray BootloaderBoard::createPage(int page, int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    const int first = page * size;
    for (int address = first; address < first + size; ++address) {
        bool ok = false;
        const uint value = m_model->data(m_model->index(address, 0), Qt::DisplayRole).toUInt(&ok);
        bytes.append(char(ok ? uchar(value) : uchar(0)));
    }
    return bytes;
}

// A page counts as blank only when all its bytes are 0xFF. With skipping off, every page counts as
// worth programming.
bool BootloaderBoard::pageShouldBeProgrammed(QByteArray &page)
{
    if (!m_skipBlankPages)
        return true;
    for (char byte : qAsConst(page)) {
        if (uchar(byte) != 0xFF)
            return true;
    }
    return false;
}

// Sends the write command with the page number in one byte, then the 8 blocks. A one-byte reply is
// read after the command and after each block before the next block goes out. Only a short USB
// write stops the page here.
void BootloaderBoard::flashPageProgram(QByteArray &page, int pageNumber)
{
    QByteArray command;
    command.append(PageWriteCommand);
    command.append(char(quint8(pageNumber)));
    if (!send(command))
        return;
    m_connection->read(1);
    for (int block = 0; block < BlocksPerPage; ++block) {
        if (!send(page.mid(block * BlockSize, BlockSize)))
            return;
        m_connection->read(1);
    }
}

// Block numbers run across the whole flash, so page p holds blocks 8p to 8p+7. The read command
// carries the block number's low byte. On the 32 KB chip a bank command with the high byte comes
// first, because its 512 blocks do not fit one byte. Example: page 40 starts at block 320, which
// is bank 1, block 0x40.
void BootloaderBoard::flashPageVerify(QByteArray &page, int pageNumber)
{
    const int firstBlock = pageNumber * BlocksPerPage;
    for (int block = firstBlock; block < firstBlock + BlocksPerPage && running(); ++block) {
        if (m_variant == QenM5Ctrl::QenU3_32) {
            QByteArray bank;
            bank.append(BlockBankCommand);
            bank.append(char(block >> 8));
            if (!send(bank))
                return;
            m_connection->read(1);
        }
        QByteArray command;
        command.append(BlockReadCommand);
        command.append(char(block & 0xFF));
        if (!send(command))
            return;
        const QByteArray content = m_connection->read(BlockSize);
        // A short read or any differing byte marks Failure and stops this page. The running()
        // checks in the callers then end the whole pass.
        if (content.size() != BlockSize
                || content != page.mid((block - firstBlock) * BlockSize, BlockSize)) {
            m_status = QenM5Ctrl::Failure;
            return;
        }
    }
}

// Progress is page × 100 / m_pageCount and is also reported for skipped blank pages. Because page
// 0 is written after the main pass, the reported value drops back to 0 then, before the final 100.
void BootloaderBoard::flashProgram(int firstPage, int count)
{
    for (int page = firstPage; page < firstPage + count && running(); ++page) {
        QByteArray bytes = createPage(page, PageSize);
        if (pageShouldBeProgrammed(bytes))
            flashPageProgram(bytes, page);
        emit progressUpdated(page * 100 / m_pageCount);
    }
}

void BootloaderBoard::flashVerify(int firstPage, int count)
{
    if (!running())
        return;
    for (int page = firstPage; page < firstPage + count; ++page) {
        QByteArray bytes = createPage(page, PageSize);
        // Blank pages are read back when m_verifyBlankPages is set, or when skipping is off, since
        // pageShouldBeProgrammed() then accepts every page.
        if (m_verifyBlankPages || pageShouldBeProgrammed(bytes))
            flashPageVerify(bytes, page);
        emit progressUpdated(page * 100 / m_pageCount);
        if (!running())
            return;
    }
}

// Does nothing and succeeds unless the chip is the 32 KB variant and protection was asked for. The
// chip's one-byte answer must be 0 for success.
bool BootloaderBoard::programRDISBM()
{
    if (m_variant != QenM5Ctrl::QenU3_32 || !m_readbackProtection)
        return true;
    if (!send(QByteArray(1, ReadbackProtectionCommand)))
        return false;
    const QByteArray answer = m_connection->read(1);
    return answer.size() == 1 && answer.at(0) == 0;
}
