#pragma once

#include "moduleoperation.h"

// --program / -p: writes a hex file into the chip at one connector of a
// QenM5 motherboard and verifies it, or programs the board on an FTDI cable
// in one blocking call.
class Program : public ModuleOperation
{
    Q_OBJECT

public:
    explicit Program(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);
    static QString description();
    static void printHelp();

private slots:
    void execute() override;

private:
    bool parseOptions() override;
    void programFtdi();
    void programModule();
    // Refuses (after an error message) an image that does not fit the chip,
    // or a chip the motherboard cannot program.
    bool checkImage();
    // Applies -memtype and -readbackdisable to the module; false (after an
    // error message) when the chip cannot honour them.
    bool applyMemoryOptions();
    QString addressText(qint32 address) const override;

    QString m_fileName;
    QString m_ftdiSerialNumber;
    uchar m_clockSource = 0;
    ushort m_clockAccuracy = 0;
    int m_ispModuleType = 0;
    bool m_parametersValid = false;
    bool m_memoryTypeOtp = false;
    bool m_readbackDisable = false;
};
