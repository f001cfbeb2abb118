#pragma once

#include "basewidget.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The settings page of one QenM5 motherboard: sends the board into its AVR
// USB bootloader, and reads and sets the target supply voltage (VTG) that
// the board feeds to its connectors. Every command goes straight to the
// board on the GUI thread.
class BoardWidget : public BaseWidget
{
    Q_OBJECT

public:
    // Highest VTG the page offers, in volts.
    static constexpr double maximumVoltage = 4.2;

    explicit BoardWidget(QWidget *parent = nullptr);

    void setBoard(int boardId) override;
    QString helpPage() override;
    QString title() override;

public slots:
    void boardDisconnected() override;

private slots:
    void bootloader();
    void getVTG();
    void setVTG();

private:
    // False, after telling the user, when the board has gone.
    bool checkBoard();

    QLabel *bootloaderLabel;
    QPushButton *bootloaderButton;
    QLabel *vtgLabel;
    QDoubleSpinBox *vtgSpinBox;
    QPushButton *setButton;
    QPushButton *getButton;
    int requestedBoardId = -1;
};
