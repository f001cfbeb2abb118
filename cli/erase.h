#pragma once

#include "moduleoperation.h"

// --erase / -e: erases the chip at one connector of a QenM5 motherboard by
// programming an empty image (programming erases the chip first), then
// verifies that the chip reads back empty.
class Erase : public ModuleOperation
{
    Q_OBJECT

public:
    explicit Erase(QObject *parent = nullptr);

    static QString name(int form, bool withDashes = true);
    static QString description();
    static void printHelp();

private slots:
    void execute() override;

private:
    bool parseOptions() override;
    QString addressText(qint32 address) const override;

    uchar m_ispModuleType = 0;
    bool m_parametersValid = false;
};
