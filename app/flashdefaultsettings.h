#pragma once

#include "basewidget.h"

#include <QPointer>

class DeviceChoice;
class MotherBoard;
class QenModule;
class Ui_FlashDefaultSettings;

// The one page of the default-settings mode (widget type 6). On a connected
// QenM5 motherboard it writes the information page with its default values
// onto the chip behind a chosen connector (module socket, ISP connector with
// a chosen chip kind, or extension board), in flash or, on the extension
// board, in OTP memory, and verifies the result (not for OTP).
class FlashDefaultSettings : public BaseWidget
{
    Q_OBJECT

public:
    explicit FlashDefaultSettings(QWidget *parent = nullptr);
    ~FlashDefaultSettings() override;

    // Binds the motherboard with that id (null when there is none).
    void setBoard(int boardId) override;

public slots:
    // Lists the connected motherboards anew. The chosen board stays current
    // while it is listed; once it has gone no board is current until the
    // user chooses one or it comes back (DeviceChoice).
    void boardUpdate() override;
    // Result of the module's operation (0 program, 1 verify).
    void flashCheck(quint32 operation, quint32 result);
    void startFlash();
    void chipTypeUpdate();
    void targetChanged();

private:
    // Binds the board of the list's current entry; false without a listed
    // motherboard (the page then holds no board).
    bool bindListedBoard();
    void afterProgram();
    void afterVerify();
    void reportCancel();
    void reportFailure();
    // Starts an operation of the run's module; its end comes to flashCheck.
    void startOperation(bool verify);
    // Closes a flash access that the program kept open for a verify that
    // will not come.
    void closeKeptAccess();
    bool otpRun() const;

    Ui_FlashDefaultSettings *ui;
    DeviceChoice *boardChoice = nullptr;
    bool programOk = false;
    bool verifyOk = false;
    int target = 255;
    // The board and module a run began on: the steps after its operations
    // act on these alone, whatever the list binds meanwhile, and on none
    // once the board has gone.
    QPointer<MotherBoard> runBoard;
    QPointer<QenModule> targetModule;
    // An operation of the run has been started and has not reported back,
    // also after the user cancelled the run.
    bool awaitingOperation = false;
};
