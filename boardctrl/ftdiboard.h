#pragma once

#include "connectable.h"
#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QString>

#include <vector>

class FTDI;
class HexModel;

// The Vireo master board behind an FTDI dual-channel USB cable. Its chip is
// programmed over SPI: the cable's first channel runs in MPSSE mode as SPI
// master and drives the chip's chip select, reset and programming lines.
//
// program() parses a hex file, erases the chip, writes the fixed information
// page block, writes the whole 64 KB flash and reads it back to verify, all
// in the caller's thread. The board's own thread only idles.
//
// A board made from a USB connection only marks the cable's presence; it has
// no serial number and cannot program.
class QENM5CTRL_EXPORT FTDIBoard : public Connectable
{
    Q_OBJECT

public:
    // A board on the FTDI cable with this serial number (without the
    // channel letter), with no USB connection.
    explicit FTDIBoard(const QByteArray &serialNumber, QObject *parent = nullptr);
    // A board that marks an FTDI cable seen on USB.
    explicit FTDIBoard(Connection *connection, QObject *parent = nullptr);
    // Closes the FTDI device if a failed run left it open.
    ~FTDIBoard() override;

    static bool hasConnectionInfo(Connection *connection);
    // Whether a USB device with these ids is such a cable.
    static bool isProduct(int vendorId, int productId);

    // The whole programming run. False at the first failing step, whose
    // name stays in `operation`; "no" after success.
    bool program(const QString &fileName);
    QByteArray getSerialNumber() const;
    void setOperation(const QString &operation);
    QString getBoardName() const override;

    // Name of the step that runs or ran last.
    QString operation;

    // Bound for every wait on the FTDI chip or the flash, in milliseconds.
    static constexpr int WaitTimeoutMs = 3000;
    static constexpr int FlashSize = 0x10000;

protected:
    void run() override;

    bool parse(const QString &fileName);
    bool performProgram();
    bool open(const QByteArray &serialNumber);
    bool close();
    bool regSet(const QByteArray &bytes);
    bool GPIO(char value);
    bool write(bool selectFirst, bool deselectAfter, const QByteArray &data);
    QByteArray *read(bool selectFirst, bool deselectAfter, int count);
    bool prlWrite(const QByteArray &bytes);
    char readStatus();
    char waitUntilFlashReady();
    bool writeEnable();
    bool writeStatus(char status);
    bool enableInfopage();
    bool disableInfopage();
    bool eraseChip();
    bool writeInfopage();
    bool prWrite(char opcode, int pageSize);
    QByteArray *prRead(char opcode, int count);
    QByteArray createPage(int page, int size);
    static QString qbPrint(const QByteArray &bytes);
    static char lByte(int value);
    static char hByte(int value);

private:
    QByteArray m_ftdiSerialNumber;
    HexModel *m_image = nullptr;
    FTDI *m_driver = nullptr;
    QByteArray m_setup;
    bool m_deviceOpen = false;

    unsigned long m_bytesWritten = 0;
    unsigned long m_rxQueue = 0;
    unsigned long m_txQueue = 0;
    unsigned long m_eventStatus = 0;
    unsigned long m_bytesReceived = 0;
    std::vector<char> m_receiveBuffer;
};
