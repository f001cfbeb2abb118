/*
 * Speaks to the USB demo board through its Connection in short messages, each a command byte
 * followed by a payload, and reads answers of at most 32 bytes. The board's id is fetched once by
 * the get command and kept in m_demoBoardID. set_new_board_id overwrites the kept value and sends
 * the set command.
 */
#include "usbdemoboard.h"

#include "connection.h"
#include "usbids.h"

#include <cstring>

namespace {
constexpr int AnswerSize = 32;
}

UsbDemoBoard::UsbDemoBoard(Connection *connection, QObject *parent)
    : Connectable(connection, parent)
{
    m_type = TypeConnectedUsbDemoBoard;
    // Takes the current value of the shared counter nextFreeBoardID and advances it for the next
    // board.
    m_boardID = uchar(nextFreeBoardID++);
}

bool UsbDemoBoard::hasConnectionInfo(Connection *connection)
{
    // A board is recognised only by the maker's vendor id together with the demo board product id;
    // a null connection gives false.
    return connection && connection->getVendorID() == UsbIds::MakerVendorID
            && connection->getProductID() == UsbIds::UsbDemoBoardProductID;
}

QString UsbDemoBoard::getBoardName() const
{
    return tr("USB Demoboard");
}

bool UsbDemoBoard::sendMsgToU3p(const QString &text, usb_cmd_t command)
{
    if (!m_connection)
        return false;
    QByteArray message(1, char(command));
    message.append(text.toLatin1());
    return m_connection->write(message) > 0;
}

bool UsbDemoBoard::sendByteToU3p(uchar value, usb_cmd_t command)
{
    if (!m_connection)
        return false;
    QByteArray message;
    message.append(char(command));
    message.append(char(value));
    return m_connection->write(message) > 0;
}

uchar UsbDemoBoard::receiveIntFromU3p()
{
    if (!m_connection)
        return 255;
    char buffer[AnswerSize];
    // A read of zero bytes and a failed read both give 255, the same value the caller sees when
    // there is no connection.
    if (m_connection->read(buffer, AnswerSize) <= 0)
        return 255;
    return uchar(buffer[0]);
}

bool UsbDemoBoard::receiveMsgFromU3p(QString *text)
{
    if (!m_connection || !text)
        return false;
    char buffer[AnswerSize];
    const int received = m_connection->read(buffer, AnswerSize);
    if (received <= 0)
        return false;
    const void *zero = std::memchr(buffer, 0, size_t(received));
    const int length = zero ? int(static_cast<const char *>(zero) - buffer) : received;
    *text = QString::fromLatin1(buffer, length);
    return true;
}

uchar UsbDemoBoard::get_current_board_id()
{
    // 255 means no id is known yet, so a board that answers 255 is asked again on the next call.
    if (m_demoBoardID != 255)
        return m_demoBoardID;
    if (!sendMsgToU3p(QString(), USB_CMD_GET_BOARD_ID))
        return 255;
    m_demoBoardID = receiveIntFromU3p();
    return m_demoBoardID;
}

bool UsbDemoBoard::set_new_board_id(uchar id)
{
    m_demoBoardID = id;
    return sendByteToU3p(id, USB_CMD_SET_BOARD_ID);
}

void UsbDemoBoard::run()
{
}
