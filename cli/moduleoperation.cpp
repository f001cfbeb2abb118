#include "moduleoperation.h"

#include "connectable.h"
#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

ModuleOperation::ModuleOperation(QObject *parent)
    : CliOperation(parent)
{
}

bool ModuleOperation::findBoard()
{
    m_module = nullptr;
    m_board = board();
    if (!m_board) {
        boardUnreachable();
        return false;
    }
    return true;
}

void ModuleOperation::boardUnreachable()
{
    print(LevelError, tr("Could not connect to board"));
    finish(2);
}

void ModuleOperation::startProgramming(const QString &progressText)
{
    // The module reports from the board's thread.
    connect(m_module, &QenModule::operationDone, this, &ModuleOperation::programmingCheck,
            Qt::QueuedConnection);
    m_result = 0;
    print(LevelProgress, progressText, false);
    // A board that leaves the bus runs no further operation and reports none.
    connect(m_board.data(), &Connectable::disconnected, this, &ModuleOperation::boardDisconnected);
    // The verify that follows continues in the same flash access.
    m_module->keepAccess = true;
    m_pendingOperation = QenModule::OperationProgram;
    m_module->startProgramming();
}

void ModuleOperation::programmingCheck(quint32 what, quint32 status)
{
    if (isFinished())
        return;
    m_pendingOperation = -1;
    m_result = int(status);
    if (what == QenModule::OperationProgram)
        programmingFinished();
    else if (what == QenModule::OperationVerify)
        verifyingFinished();
}

void ModuleOperation::boardDisconnected()
{
    // A result the board sent before it left arrives first; without one the
    // operation under way ends as one that lost contact with the board.
    if (!isFinished() && m_pendingOperation >= 0)
        programmingCheck(quint32(m_pendingOperation), quint32(QenM5Ctrl::CouldNotContactBoard));
    // The board frees its modules as it goes.
    m_module = nullptr;
}

void ModuleOperation::programmingFinished()
{
    if (m_result != 0 || !m_board || !m_module) {
        print(LevelProgress, tr("FAILED"));
        finish(5);
        return;
    }
    print(LevelProgress, tr("DONE"));
    print(LevelProgress, tr("Verifying"), false);
    m_pendingOperation = QenModule::OperationVerify;
    m_module->startVerifying();
}

void ModuleOperation::verifyingFinished()
{
    if (m_result != 0) {
        // A mismatch at address 0 has a code of its own, since 0 means success.
        const qint32 address = m_result == QenM5Ctrl::FailedAtAddressZero ? 0 : qint32(m_result);
        print(LevelProgress, tr("FAILED at address %1").arg(addressText(address)));
        finish(6);
        return;
    }
    print(LevelProgress, tr("DONE"));
    // The board may have left the bus since; then there is nothing to reset.
    if (m_board)
        m_board->resetDevice();
    finish(0);
}
