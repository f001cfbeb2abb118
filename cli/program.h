#pragma once

#include "clioperation.h"

#include <QPointer>

class MotherBoard;
class QenModule;

// --program / -p: writes a hex file into the chip at one connector of a
// QenM5 motherboard and verifies it, or programs the board on an FTDI cable
// in one blocking call.
class Program : public CliOperation
{
    Q_OBJECT

public:
    explicit Program(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);
    static QString description();
    static void printHelp();

private slots:
    void execute() override;
    void programmingCheck(quint32 what, quint32 status);
    // The board left the bus while a chip operation was under way.
    void boardDisconnected();

private:
    bool parseOptions() override;
    void programFtdi();
    void programModule();
    // Applies -memtype and -readbackdisable to the module; false (after an
    // error message) when the chip cannot honour them.
    bool applyMemoryOptions();
    void programmingFinished();
    void verifyingFinished();

    QString m_fileName;
    QString m_ftdiSerialNumber;
    int m_target = 0;
    uchar m_clockSource = 0;
    ushort m_clockAccuracy = 0;
    int m_ispModuleType = 0;
    int m_result = 0;
    // The chip operation whose result is awaited, or -1.
    int m_pendingOperation = -1;
    bool m_parametersValid = false;
    QenModule *m_module = nullptr;
    QPointer<MotherBoard> m_board;
    bool m_memoryTypeOtp = false;
    bool m_readbackDisable = false;
};
