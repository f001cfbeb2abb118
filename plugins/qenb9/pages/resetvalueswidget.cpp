/*
 * Combines a Vss/Vcc level box and a high-drive check box into one value from 0 to 3: the level's
 * item data, plus 2 for high drive. m_value holds the last value reported, so currentIndexChanged
 * fires only when the combined value really changes, whichever control moved.
 */
#include "resetvalueswidget.h"
#include "ui_resetvalueswidget.h"

ResetValuesWidget::ResetValuesWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ResetValuesWidget)
{
    ui->setupUi(this);
    ui->resetLevel->addItem(tr("Vss"), 0);
    ui->resetLevel->addItem(tr("Vcc"), 1);
    connect(ui->resetLevel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ResetValuesWidget::valueChanged);
    connect(ui->highDrive, &QCheckBox::stateChanged, this, &ResetValuesWidget::valueChanged);
}

ResetValuesWidget::~ResetValuesWidget()
{
    delete ui;
}

int ResetValuesWidget::currentIndex() const
{
    int value = ui->resetLevel->currentData().toInt();
    if (m_highDriveVisible && ui->highDrive->isChecked())
        value += 2;
    return value;
}

void ResetValuesWidget::setHighDriveVisible(bool visible)
{
    m_highDriveVisible = visible;
    ui->highDrive->setVisible(visible);
}

bool ResetValuesWidget::highDriveVisible() const
{
    return m_highDriveVisible;
}

void ResetValuesWidget::setCurrentIndex(int value)
{
    if (value == m_value)
        return;
    // Value 3 selects row 1 (Vcc) and checks high drive, while 0 or 1 selects that row and clears
    // high drive. This works because each row's index equals its item data.
    ui->resetLevel->setCurrentIndex(value > 1 ? value - 2 : value);
    ui->highDrive->setChecked(value > 1);
    valueChanged();
}

void ResetValuesWidget::valueChanged()
{
    const int value = currentIndex();
    if (value == m_value)
        return;
    m_value = value;
    emit currentIndexChanged(value);
}
