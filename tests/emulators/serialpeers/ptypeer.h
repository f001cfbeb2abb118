#pragma once

// The far end of a serial line for tests: a pseudo-terminal pair made with
// openpty(). Code under test opens slavePath() as its serial port (Qt
// SerialPort takes the path as a port name); the test reads what it sent and
// writes what a device would answer on the master side.
//
// The peer keeps its own descriptor of the slave open, so the line stays up
// while the code under test closes and reopens its port, and sets the line
// raw, so no byte is echoed or changed before the port is configured.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PtyPeer : public QObject
{
    Q_OBJECT

public:
    explicit PtyPeer(QObject *parent = nullptr);
    ~PtyPeer() override;

    bool isValid() const { return master >= 0; }
    // "/dev/pts/N"
    QString slavePath() const { return path; }

    // How the code under test set the line up (the settings of the
    // pseudo-terminal, which both ends share).
    struct LineSettings
    {
        int baudRate = 0;
        int dataBits = 0;
        bool parity = false;
        int stopBits = 0;
        bool hardwareFlowControl = false;
        bool softwareFlowControl = false;
    };
    LineSettings lineSettings() const;

    // Sends bytes to the code under test; false when the line refused them.
    bool send(const QByteArray &bytes);
    // Everything the code under test sent so far, and forgetting it.
    QByteArray received() const { return input; }
    void clearReceived() { input.clear(); }
    // Waits (processing events) until at least count bytes arrived.
    bool waitForReceived(int count, int timeoutMs = 5000);

signals:
    void bytesReceived(const QByteArray &bytes);

protected:
    // Called for every chunk that arrives, after it was appended to received().
    virtual void handleBytes(const QByteArray &bytes);

private:
    void readMaster();

    int master = -1;
    int slave = -1;
    QString path;
    QByteArray input;
    QSocketNotifier *notifier = nullptr;
};
