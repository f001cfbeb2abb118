#pragma once

#include "clioperation.h"

#include <QPointer>

class MotherBoard;
class QenModule;

// The base of the operations that write the chip at one connector of a QenM5
// motherboard and then verify it: program and erase.
//
// The operation finds the board (findBoard()) and the module and fills the
// module's model with the image; startProgramming() runs the rest on the
// module's operationDone signals: programming, the verify that follows in the
// same flash access, the progress texts, the reset of a verified chip and the
// exit code (5: programming failed, 6: verify failed, 0: done). A board that
// leaves the bus ends the step under way as one that lost contact with it.
class ModuleOperation : public CliOperation
{
    Q_OBJECT

public:
    explicit ModuleOperation(QObject *parent = nullptr);

protected:
    // Looks up the board the options name into m_board; without one, ends
    // the run (exit code 2) and returns false.
    bool findBoard();
    // Ends the run for a board or connector that cannot be reached (exit
    // code 2).
    void boardUnreachable();

    // Programs m_module and verifies it; the progress line starts with
    // `progressText`.
    void startProgramming(const QString &progressText);

    // How "FAILED at address" names the address of a failed verify.
    virtual QString addressText(qint32 address) const = 0;

    int m_target = 0;
    QenModule *m_module = nullptr;
    QPointer<MotherBoard> m_board;

private slots:
    void programmingCheck(quint32 what, quint32 status);
    // The board left the bus while a chip operation was under way.
    void boardDisconnected();

private:
    void programmingFinished();
    void verifyingFinished();

    int m_result = 0;
    // The chip operation whose result is awaited, or -1.
    int m_pendingOperation = -1;
};
