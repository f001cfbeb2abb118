#pragma once

#include "basewidget.h"

#include <QPointer>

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
    // Refills the board list with the connected motherboards; the board
    // that was current stays current while it is listed, else the first.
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
    // Closes a flash access that the program kept open for a verify that
    // will not come.
    void closeKeptAccess();
    bool otpRun() const;

    Ui_FlashDefaultSettings *ui;
    bool programOk = false;
    bool verifyOk = false;
    int target = 255;
    QPointer<QenModule> targetModule;
};
