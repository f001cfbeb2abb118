#pragma once

#include "clioperation.h"

// --reset / -r: pulses the reset line of the chip on a QenM5 motherboard.
class Reset : public CliOperation
{
    Q_OBJECT

public:
    explicit Reset(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);
    static QString description();
    static void printHelp();

private slots:
    void execute() override;

private:
    bool parseOptions() override;

    bool m_parametersValid = false;
};
