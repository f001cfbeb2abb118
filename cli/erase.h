#pragma once

#include "clioperation.h"

#include <QPointer>

class MotherBoard;
class QenModule;

// --erase / -e: erases the chip at one connector of a QenM5 motherboard by
// programming an empty image (programming erases the chip first), then
// verifies that the chip reads back empty.
class Erase : public CliOperation
{
    Q_OBJECT

public:
    explicit Erase(QObject *parent = nullptr);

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
    void erasingFinished();
    void verifyingFinished();

    int m_target = 0;
    uchar m_ispModuleType = 0;
    int m_result = 0;
    // The chip operation whose result is awaited, or -1.
    int m_pendingOperation = -1;
    QenModule *m_module = nullptr;
    QPointer<MotherBoard> m_board;
    bool m_parametersValid = false;
};
