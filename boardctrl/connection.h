#pragma once

#include "qenm5ctrl.h"
#include "qenm5ctrl_global.h"

#include <QByteArray>
#include <QObject>

// A transport: carries the bytes between a board object and its device.
// The base class transfers nothing; USBConnection is the real transport.
// A transport belongs to the board made from it.
class QENM5CTRL_EXPORT Connection : public QObject
{
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    virtual int write(const char *data, int length);
    virtual int write(const QByteArray &data);
    virtual int read(char *buffer, int length);
    // Reads exactly `length` bytes: the bytes when all of them came, an empty
    // array otherwise.
    virtual QByteArray read(int length);
    // Throws away answers that came after their read had timed out, so that
    // none is taken for the answer of a later request. Reports nothing.
    virtual void discardLateInput();
    virtual bool open();
    virtual bool closeConnection();
    virtual QByteArray getSerialNumber();
    virtual int getProductID();
    virtual int getVendorID();
    virtual bool isOpen();
    virtual void close();
    virtual int getDeviceAddress();

    QenM5Ctrl::ConnectionType getConnectionType() const;

protected:
    QenM5Ctrl::ConnectionType m_connectionType = QenM5Ctrl::NoConnection;
    bool m_open = false;
    int m_productID = 0;
    int m_vendorID = 0;
};
