#pragma once

#include "connectable.h"

class QString;

// Command bytes of the USB demo board.
enum usb_cmd_t {
    USB_CMD_SET_BOARD_ID = 6,
    USB_CMD_GET_BOARD_ID = 7
};

// The QenU3+ USB demo board: short command messages to the QenU3+ chip on it,
// and the board's one-byte demo board id.
class QENM5CTRL_EXPORT UsbDemoBoard : public Connectable
{
    Q_OBJECT

public:
    explicit UsbDemoBoard(Connection *connection, QObject *parent = nullptr);

    static bool hasConnectionInfo(Connection *connection);

    QString getBoardName() const override;

    // One message: the command byte, then the text's bytes. True when the
    // write sent something.
    bool sendMsgToU3p(const QString &text, usb_cmd_t command);
    // One message of two bytes: the command, then the value.
    bool sendByteToU3p(uchar value, usb_cmd_t command);
    // One read of up to 32 bytes: the first byte, or 255 when nothing came.
    uchar receiveIntFromU3p();
    // One read of up to 32 bytes: the text up to the first zero byte.
    bool receiveMsgFromU3p(QString *text);

    // The demo board id, asked from the board only while none is known
    // (255 when the board does not answer).
    uchar get_current_board_id();
    bool set_new_board_id(uchar id);

protected:
    void run() override;

private:
    uchar m_demoBoardID = 255;
};
