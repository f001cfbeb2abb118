/*
 * Settings page for one motherboard: the constructor builds a bootloader row and a VTG row, and
 * setBoard binds the board, sets the spin box's range from the connected module and reads the
 * current VTG. getVTG pulls a reading that lies outside that range back to the nearest bound, and
 * setVTG writes the spin box value. The board API counts voltage in tenths of a volt, so values
 * are divided or multiplied by 10 at each call. Every action first passes checkBoard.
 */
#include "boardwidget.h"

#include "motherboard.h"
#include "qenm5ctrl.h"
#include "qenmodule.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

BoardWidget::BoardWidget(QWidget *parent)
    : BaseWidget(parent)
    , bootloaderLabel(new QLabel(tr("&Jump to bootloader"), this))
    , bootloaderButton(new QPushButton(tr("Jump to AVR bootloader"), this))
    , vtgLabel(new QLabel(tr("Vtarget (VTG)"), this))
    , vtgSpinBox(new QDoubleSpinBox(this))
    , setButton(new QPushButton(tr("Set"), this))
    , getButton(new QPushButton(tr("Get"), this))
{
    // The label's &J mnemonic (Alt+J) leads to the bootloader button.
    bootloaderLabel->setBuddy(bootloaderButton);
    bootloaderLabel->setToolTip(tr("Jump to the bootloader of the AVR on the Corvo Motherboard"));
    // Steps of 0.1 V with one decimal match the tenths the board works in.
    vtgSpinBox->setSingleStep(0.1);
    vtgSpinBox->setSuffix(tr(" V"));
    vtgSpinBox->setDecimals(1);

    auto *bootloaderRow = new QHBoxLayout;
    bootloaderRow->addWidget(bootloaderLabel);
    bootloaderRow->addWidget(bootloaderButton);
    auto *vtgRow = new QHBoxLayout;
    vtgRow->addWidget(vtgLabel);
    vtgRow->addWidget(vtgSpinBox);
    vtgRow->addWidget(setButton);
    vtgRow->addWidget(getButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bootloaderRow);
    layout->addLayout(vtgRow);
    layout->addStretch();

    connect(bootloaderButton, &QPushButton::clicked, this, &BoardWidget::bootloader);
    connect(getButton, &QPushButton::clicked, this, &BoardWidget::getVTG);
    connect(setButton, &QPushButton::clicked, this, &BoardWidget::setVTG);
}

void BoardWidget::setBoard(int boardId)
{
    BaseWidget::setBoard(boardId);
    // Kept so that title() can still name the board when no motherboard is bound.
    requestedBoardId = boardId;
    // The lowest voltage the module at the board's selected target (module
    // socket, extension or ISP connector) tolerates; no bound without a
    // chip there (the library's stand-in for an empty connector has id 0).
    const uchar moduleId = motherboard ? motherboard->getModuleTypeConnected() : uchar(QenM5Ctrl::UnusedBoard);
    // An id of 0 or UnusedBoard means no chip at the target, and the minimum falls to 0.0.
    const bool hasModule = moduleId != 0 && moduleId != QenM5Ctrl::UnusedBoard;
    vtgSpinBox->setMinimum(hasModule ? motherboard->getModuleVTGRangeMin() : 0.0);
    vtgSpinBox->setMaximum(maximumVoltage);
    // A board that has gone already is reported when the user asks for it,
    // not while the page is being opened.
    if (motherboard)
        getVTG();
}

QString BoardWidget::helpPage()
{
    return QStringLiteral("programming/doc/board");
}

QString BoardWidget::title()
{
    // Gives, for example, "Board 3 settings", and uses the requested id once the board is gone.
    const int id = motherboard ? int(motherboard->getBoardID()) : requestedBoardId;
    return tr("Board %1 settings").arg(id);
}

void BoardWidget::boardDisconnected()
{
    BaseWidget::boardDisconnected();
    // After the base handling, the host is asked to show the default page, since this page has no
    // board left.
    emit widgetChange(CorvoStudio::WidgetTypeDefault, 0, 0);
}

bool BoardWidget::checkBoard()
{
    if (motherboard)
        return true;
    QMessageBox::information(this, tr("Board not connected"),
                             tr("The selected board has been disconnected.\r\n"
                                "Please reconnect the board and try again."),
                             QMessageBox::Ok);
    return false;
}

void BoardWidget::bootloader()
{
    if (!checkBoard())
        return;
    motherboard->set7Segment(255, true);
    // The board leaves the board list; boardDisconnected() follows.
    motherboard->jumpToBootloader();
}

void BoardWidget::getVTG()
{
    if (!checkBoard())
        return;
    // The board reports tenths: 33 becomes 3.3 V. setValue clamps to the spin range, so the range
    // checks below compare the raw reading, not the shown value.
    const double volts = motherboard->getVoltage() / 10.0;
    vtgSpinBox->setValue(volts);

    const double minimum = vtgSpinBox->minimum();
    const double maximum = vtgSpinBox->maximum();
    // A reading of 0.5 V with a minimum of 1.8 V sets the board to 18 and warns the user; the spin
    // box already shows 1.8.
    if (minimum > volts) {
        motherboard->setVoltage(int(minimum * 10));
        QMessageBox::warning(this, tr("VTG changed!"),
                             tr("VTG was below the minimum safe voltage.\nVTG is set to %1 V.")
                                 .arg(QString::number(minimum, 'g', QLocale::FloatingPointShortest)),
                             QMessageBox::Close);
    }
    // A reading of 5.0 V shows as 4.2 in the spin box, and the board is set to 42.
    if (volts > maximum) {
        motherboard->setVoltage(int(maximum * 10));
        QMessageBox::warning(this, tr("VTG changed!"),
                             tr("VTG was above the maximum safe voltage.\nVTG is set to %1 V.")
                                 .arg(QString::number(maximum, 'g', QLocale::FloatingPointShortest)),
                             QMessageBox::Close);
    }
}

void BoardWidget::setVTG()
{
    if (!checkBoard())
        return;
    // The spin box keeps its value within the module's range, so only voltages in that range are
    // written.
    motherboard->setVoltage(int(vtgSpinBox->value() * 10));
}
