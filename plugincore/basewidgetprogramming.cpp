// The page base's binding to a board and its hex programming flow: compare
// the chip with a hex file, program and verify it when they differ, reset
// the chip when it holds the image.
#include "basewidget.h"

#include "abstracthexfileparser.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "motherboard.h"
#include "qenmodule.h"

#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

enum FlowStep {
    StepCompare = 1,
    StepProgram = 2,
    StepVerify = 3,
    StepFinished = 4
};

} // namespace

void BaseWidget::setBoard(int boardId)
{
    // A page is bound to at most one board. The earlier binding ends here,
    // also when the same board is bound again, so that each of the board's
    // signals reaches the page once.
    releaseBoard();

    board = ConnectionManager::Instance()->getBoardByID(boardId);
    if (!board)
        return;

    connect(board, &Connectable::disconnected, this, &BaseWidget::boardDisconnected);
    connect(board, &Connectable::progressUpdated, this, &BaseWidget::progressUpdated);
    if (board->getTypeConnected() == Connectable::TypeConnectedMotherBoard)
        motherboard = qobject_cast<MotherBoard *>(board);
}

void BaseWidget::releaseBoard()
{
    if (board) {
        disconnect(board, &Connectable::disconnected, this, &BaseWidget::boardDisconnected);
        disconnect(board, &Connectable::progressUpdated, this, &BaseWidget::progressUpdated);
    }
    board = nullptr;
    motherboard = nullptr;
}

void BaseWidget::showBoardNotConnected()
{
    // The box waits in an event loop of its own, in which whoever owns the
    // page may delete it. The box goes with the page then: it lives on the
    // heap, not on this stack.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Information, tr("Board not connected"),
                                                tr("The selected board has been disconnected.\r\n"
                                                   "Please reconnect the board and try again."),
                                                QMessageBox::Ok, this);
    box->exec();
    delete box;
}

bool BaseWidget::programHexOntoChip(const QString &fileName, const QString &folder,
                                    const QString &progressText, const QString &successText,
                                    const QString &failureText, int boardId, int moduleIndex)
{
    // A flow's operation goes on after a cancel until it reports back, and
    // the flow ends only then: a module runs one operation at a time, and
    // no new flow starts before that.
    if (running)
        return false;
    this->moduleIndex = moduleIndex;
    this->progressText = progressText;
    this->successText = successText;
    this->failureText = failureText;
    running = true;

    setBoard(boardId);
    if (!motherboard) {
        running = false;
        showBoardNotConnected();
        return false;
    }

    module = motherboard->getModule(moduleIndex);
    if (!module) {
        running = false;
        emit logmessage(CorvoStudio::LogError,
                        tr("The board has no module on connector %1").arg(moduleIndex));
        return false;
    }

    // The flow follows the board it begins on, not the page's binding: a
    // page may bind another board while the flow runs (its list refilled as
    // boards came and went), and the flow's steps must not reach that one.
    if (flowBoard)
        disconnect(flowBoard, &Connectable::disconnected, this, &BaseWidget::forgetFlowBoard);
    flowBoard = motherboard;
    connect(flowBoard, &Connectable::disconnected, this, &BaseWidget::forgetFlowBoard);

    // The module reports to this page exactly once however often flows are
    // started. Its reports are always queued: a module that cannot reach a
    // board answers at once, and the flow must not re-enter itself.
    disconnect(module, &QenModule::operationDone, this, &BaseWidget::programmingCheck);
    disconnect(module, &QenModule::progressUpdate, this, &BaseWidget::progressUpdated);
    connect(module, &QenModule::operationDone, this, &BaseWidget::programmingCheck,
            Qt::QueuedConnection);
    connect(module, &QenModule::progressUpdate, this, &BaseWidget::progressUpdated);
    connect(this, &BaseWidget::programmingDone, this, &BaseWidget::progDone,
            Qt::UniqueConnection);

    emit logmessage(CorvoStudio::LogStatus, tr("Checking HEX file"));

    if (fileName.isEmpty()) {
        running = false;
        emit logmessage(CorvoStudio::LogError, tr("No filename was supplied"));
        return false;
    }

    QFile file(QStringLiteral("./%1/%2").arg(folder, fileName));
    const std::unique_ptr<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    HexModel *image = module->getModel();
    image->empty();
    bool parsed = false;
    if (parser) {
        parser->setModel(image);
        parsed = parser->read(file, 1);
    }
    if (!parsed) {
        running = false;
        emit logmessage(CorvoStudio::LogError,
                        tr("Could not parse the HEX file. Please confirm that the file '%1' "
                           "is in the '%2' folder.")
                            .arg(fileName, folder));
        return false;
    }

    startCompareStep();
    return true;
}

void BaseWidget::programmingCheck(quint32 operation, quint32 result)
{
    closeProgressDialog();

    if (operation == QenModule::OperationProgram) {
        finished = true;
    } else if (operation == QenModule::OperationVerify) {
        finished = true;
        contentEqual = result == 0;
    }

    // A step starts the next operation only while the board is there: the
    // module's board object goes with the board.
    switch (step) {
    case StepCompare:
        if (contentEqual || !flowBoardPresent())
            finishProgramming();
        else
            startProgramStep();
        break;
    case StepProgram:
        if (flowBoardPresent())
            startVerifyStep();
        else
            finishProgramming();
        break;
    case StepVerify:
        finishProgramming();
        break;
    default:
        break;
    }
}

void BaseWidget::startCompareStep()
{
    step = StepCompare;
    finished = false;
    contentEqual = false;
    module = flowBoard->getModule(moduleIndex);
    prepareModule(module);
    showProgressDialog(module, tr("Checking hexfile"), tr("Comparing hexfile with content on device"));
    module->startVerifying();
}

void BaseWidget::startProgramStep()
{
    step = StepProgram;
    emit logmessage(CorvoStudio::LogStatus, progressText);
    showProgressDialog(module, tr("Programming hexfile"), progressText);
    // The flash access stays open for the verify that follows.
    module->keepAccess = true;
    module->startProgramming();
}

void BaseWidget::startVerifyStep()
{
    step = StepVerify;
    showProgressDialog(module, tr("Verifying hexfile"), progressText);
    module->startVerifying();
}

void BaseWidget::finishProgramming()
{
    step = StepFinished;
    if (cancelled) {
        if (module)
            module->abort();
        emit logmessage(CorvoStudio::LogStatus, tr("User canceled the operation"));
        emit programmingDone(false);
    } else if (contentEqual) {
        emit logmessage(CorvoStudio::LogStatus, successText);
        // The chip starts the new image: the flow's chip, while its board
        // is there.
        if (flowBoardPresent())
            flowBoard->resetDevice();
        emit programmingDone(true);
    } else {
        emit logmessage(CorvoStudio::LogError, failureText);
        QMessageBox::warning(parentWidget(), tr("Programming failed"), failureText, QMessageBox::Ok);
        emit programmingDone(false);
    }
}

void BaseWidget::forgetFlowBoard()
{
    // The board library deletes the board after this signal, its modules
    // with it. An operation started on the board reports back all the same
    // (one that the leaving board can no longer run is answered at once),
    // and the flow ends at that report: with no module of the gone board,
    // also while the page binds another board.
    flowBoard = nullptr;
    module = nullptr;
}

bool BaseWidget::flowBoardPresent() const
{
    return !flowBoard.isNull();
}
