#include "hardwaresettingswidget.h"
#include "ui_hardwaresettingswidget.h"

#include "hardwaresettings.h"
#include "profilechangenotice.h"

#include <QEvent>

#include <cmath>

HardwareSettingsWidget::HardwareSettingsWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_HardwareSettingsWidget)
    , activeSignalTimeStep(0.3125f)
{
    settings = HardwareSettings::instance();
    ui->setupUi(this);

    connect(ui->sleepClockSource, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setClockSource);
    connect(ui->sleepClocAccuracy, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setClockAccuracy);
    connect(ui->initTxPower, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setInitalTxPower);
    connect(ui->highFreqClockSource, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setHfClockSource);
    connect(ui->dcDCConverterCheckBox, &QCheckBox::toggled,
            this, &HardwareSettingsWidget::setDcDcConverterEnabled);
    connect(ui->activeSignalComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setActiveSignalIndex);
    connect(ui->activeTimeDoubleSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
            this, &HardwareSettingsWidget::setActiveSignalTime);
    connect(ui->activeTimeDoubleSpinBox, &QDoubleSpinBox::editingFinished,
            this, &HardwareSettingsWidget::roundActiveSignalTime);
    connect(ui->dynamicWindowLimitingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &HardwareSettingsWidget::setDynamicWindowLimiting);

    syncGuiToObject();
    setDynamicWindowLimiting();
    profileNotice = new ProfileChangeNotice(this);
}

HardwareSettingsWidget::~HardwareSettingsWidget()
{
    // The controls go only after this destructor; a time box that loses the
    // focus then finishes its editing and would still reach the slots.
    ui->activeTimeDoubleSpinBox->disconnect(this);
    delete profileNotice;
    delete ui;
    // Clears the process-wide pointer: the next instance() starts afresh.
    delete settings;
}

void HardwareSettingsWidget::syncGuiToObject()
{
    // Every control writes back through its slot, so the values come from a
    // copy taken before the first one is set. Showing the settings is no
    // change to tell the profile of.
    const ProfileChangeNotice::Hold hold(profileNotice);
    const HardwareSettings snapshot = *settings;

    ui->initTxPower->setCurrentIndex(snapshot.initialTxPower);
    ui->highFreqClockSource->setCurrentIndex(snapshot.hfClkSource);
    // The clock source before its accuracy: a changed source runs the RC
    // oscillator's rule, and the accuracy set after it keeps a loaded
    // profile's own value.
    const int source = snapshot.clockSource;
    ui->sleepClockSource->setCurrentIndex(source >= 1 && source <= 3 ? source : 0);
    ui->sleepClocAccuracy->setCurrentIndex(snapshot.clockAccuracy);
    const int mode = snapshot.activeSignalModeIndex;
    if (mode >= 0 && mode <= 2)
        ui->activeSignalComboBox->setCurrentIndex(mode);
    // The time box's enabling follows the mode even when the box kept it.
    setActiveSignalIndex(ui->activeSignalComboBox->currentIndex());
    ui->activeTimeDoubleSpinBox->setValue(activeSignalTimeStep * snapshot.activeSignalToTickDistance);
    // After the clock source: the crystal's rule may have unchecked it.
    ui->dcDCConverterCheckBox->setChecked(snapshot.dcDcConverter == 1);
    ui->dynamicWindowLimitingComboBox->setCurrentIndex(snapshot.dynamicWindowLimitingEnabled ? 1 : 0);
}

void HardwareSettingsWidget::setWidgetsEnabled(QenB7Globals::Device device)
{
    // The configuration page tells the profile once the tabs follow the
    // revision.
    const ProfileChangeNotice::Hold hold(profileNotice);
    if (device == QenB7Globals::QenB7_Dx) {
        ui->dynamicWindowLimitingComboBox->setEnabled(true);
        ui->dynamicWindowLimitingComboBox->setToolTip(QString());
    } else {
        ui->dynamicWindowLimitingComboBox->setEnabled(false);
        ui->dynamicWindowLimitingComboBox->setCurrentIndex(0);
        ui->dynamicWindowLimitingComboBox->setToolTip(QenB7Globals::revisionDOnlyText);
    }
    setStateOfEnableDcDc();
}

void HardwareSettingsWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The form renames the list items in place: selections stay and no
    // slot runs, so the settings are left as they are.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

void HardwareSettingsWidget::setClockSource(int index)
{
    if (index >= 0 && index <= 3)
        settings->clockSource = index;
    if (index == 1) {
        // The internal RC oscillator: 150 to 250 ppm and nothing else.
        ui->sleepClocAccuracy->setCurrentIndex(1);
        ui->sleepClocAccuracy->setEnabled(false);
    } else {
        ui->sleepClocAccuracy->setEnabled(true);
    }
    setStateOfEnableDcDc();
}

void HardwareSettingsWidget::setClockAccuracy(int index)
{
    settings->setClockAccuracy(index);
}

void HardwareSettingsWidget::setInitalTxPower(int index)
{
    settings->initialTxPower = index;
}

void HardwareSettingsWidget::setHfClockSource(int index)
{
    settings->hfClkSource = index;
}

void HardwareSettingsWidget::setDcDcConverterEnabled(bool enabled)
{
    settings->dcDcConverter = enabled ? 1 : 0;
}

void HardwareSettingsWidget::setActiveSignalIndex(int index)
{
    if (index >= 0 && index <= 2)
        settings->activeSignalModeIndex = index;
    ui->activeTimeDoubleSpinBox->setEnabled(index != 0);
}

void HardwareSettingsWidget::setActiveSignalTime(double milliseconds)
{
    settings->activeSignalToTickDistance = quint8(int(milliseconds / activeSignalTimeStep));
}

void HardwareSettingsWidget::roundActiveSignalTime()
{
    const double value = ui->activeTimeDoubleSpinBox->value();
    ui->activeTimeDoubleSpinBox->setValue(activeSignalTimeStep * std::trunc(value / activeSignalTimeStep));
}

void HardwareSettingsWidget::setDynamicWindowLimiting()
{
    const int index = ui->dynamicWindowLimitingComboBox->currentIndex();
    if (index == 0)
        settings->dynamicWindowLimitingEnabled = false;
    else if (index == 1)
        settings->dynamicWindowLimitingEnabled = true;
}

void HardwareSettingsWidget::setStateOfEnableDcDc()
{
    if (settings->clockSource == 0) {
        // Unchecking stores 0 through setDcDcConverterEnabled.
        ui->dcDCConverterCheckBox->setChecked(false);
        ui->dcDCConverterCheckBox->setEnabled(false);
        ui->dcDCConverterCheckBox->setToolTip(
            tr("Dcdc converter can not be enabled when using external crystal oscilator."));
    } else {
        ui->dcDCConverterCheckBox->setEnabled(true);
        ui->dcDCConverterCheckBox->setToolTip(QString());
    }
}
