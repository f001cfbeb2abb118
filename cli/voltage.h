#pragma once

#include "clioperation.h"

// --voltage / -vo: sets and reads the target supply voltage (VTG) of a
// motherboard (-b, number 0 by default), in tenths of a volt.
class Voltage : public CliOperation
{
    Q_OBJECT

public:
    enum VoltageOperation {
        VoltageNoOperation = 0,
        VoltageSet = 1,
        VoltageGet = 2
    };

    explicit Voltage(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);
    static QString description();
    static void printHelp();

    // The legal range of a requested voltage, in decivolts.
    static constexpr int MinimumVoltage = 19;
    static constexpr int MaximumVoltage = 36;

private slots:
    void execute() override;

private:
    bool parseOptions() override;
    bool setVoltage();
    bool printVoltage();

    int m_voltage = 0;
    int m_requestedOperation = VoltageNoOperation;
    bool m_parametersValid = false;
};
