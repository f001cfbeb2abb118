/*
 * Edits the enabled, inverted and pattern properties of four outputs on a bound data object. Each
 * property name is the prefix followed by a fixed suffix. The constructor pairs each output's
 * three controls with their suffixes in m_outputs and routes every control change to updateData.
 * reloadData copies the properties into the controls, and updateData copies all the controls back
 * and emits dataChanged. m_reloading stops the controls' own change signals from writing back
 * while a reload is still filling them in.
 */
#include "outputwidget.h"
#include "ui_outputwidget.h"

#include <outputpatternmodel.h>
#include <outputpatternrecord.h>
#include <qenb9data.h>

OutputWidget::OutputWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OutputWidget)
{
    m_reloading = true;
    ui->setupUi(this);
    m_outputs = {
        {ui->pin1Enabled, ui->invertedPin1, ui->outputPatternPin1, "pin1enabled", "outputpolarity1",
         "outputpatternPin1"},
        {ui->pin2Enabled, ui->invertedPin2, ui->outputPatternPin2, "pin2enabled", "outputpolarity2",
         "outputpatternPin2"},
        {ui->pin3Enabled, ui->invertedPin3, ui->outputPatternPin3, "pin3enabled", "outputpolarity3",
         "outputpatternPin3"},
        {ui->pwmEnabled, ui->invertedPWM, ui->outputPatternPWM, "pwmenabled", "outputpolaritypwm",
         "outputpatternPWM"},
    };
    // A pattern box lists the pattern names; its index is the pattern row.
    OutputPatternModel *patterns = QenB9Data::instance()->outputPatternModel();
    for (const Output &output : qAsConst(m_outputs)) {
        output.pattern->setModel(patterns);
        output.pattern->setModelColumn(OutputPatternRecord::PatternName);
        connect(output.enabled, &QCheckBox::stateChanged, this, &OutputWidget::updateData);
        connect(output.inverted, &QCheckBox::stateChanged, this, &OutputWidget::updateData);
        connect(output.pattern, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &OutputWidget::updateData);
    }
    m_reloading = false;
}

OutputWidget::~OutputWidget()
{
    delete ui;
}

void OutputWidget::setDataObject(QObject *dataObject, const QString &prefix)
{
    m_dataObject = dataObject;
    m_prefix = prefix;
    reloadData();
}

QObject *OutputWidget::dataObject() const
{
    return m_dataObject;
}

QString OutputWidget::propertyPrefix() const
{
    return m_prefix;
}

bool OutputWidget::showOnlyEnable() const
{
    return m_showOnlyEnable;
}

void OutputWidget::setShowOnlyEnable(bool onlyEnable)
{
    m_showOnlyEnable = onlyEnable;
    ui->invertedLabel->setHidden(onlyEnable);
    ui->outputPatternLabel->setHidden(onlyEnable);
    for (const Output &output : qAsConst(m_outputs)) {
        output.inverted->setHidden(onlyEnable);
        output.pattern->setHidden(onlyEnable);
    }
}

// A data object that is gone or was never bound leaves the controls as they are, because
// m_dataObject is a QPointer that reads null after its object is destroyed.
void OutputWidget::reloadData()
{
    if (!m_dataObject)
        return;
    // Each setChecked or setCurrentIndex below fires updateData; without this flag the first one
    // would write all twelve properties from controls not yet loaded.
    m_reloading = true;
    for (const Output &output : qAsConst(m_outputs)) {
        output.enabled->setChecked(stored(output.enabledName).toBool());
        // Only a stored 1 counts as inverted; any other number, or a missing property, shows
        // unchecked.
        output.inverted->setChecked(stored(output.invertedName).toInt() == 1);
        output.pattern->setCurrentIndex(stored(output.patternName).toInt());
    }
    m_reloading = false;
    // Nothing is written back here, so a reload never emits dataChanged.
    updateEnabledState();
}

void OutputWidget::updateData()
{
    if (m_reloading || !m_dataObject)
        return;
    // All twelve properties are rewritten on any single change, so every property always matches
    // its control, hidden ones included.
    for (const Output &output : qAsConst(m_outputs))
        store(output.enabledName, output.enabled->isChecked());
    for (const Output &output : qAsConst(m_outputs))
        store(output.invertedName, output.inverted->isChecked() ? 1 : 0);
    for (const Output &output : qAsConst(m_outputs)) {
        // No current pattern (a stored index the model has no row for, or
        // the rows going away while a configuration is replaced): the stored
        // index stays rather than becoming -1.
        if (output.pattern->currentIndex() >= 0)
            store(output.patternName, output.pattern->currentIndex());
    }
    updateEnabledState();
    emit dataChanged();
}

// The property name is the Latin-1 prefix followed by the suffix: prefix "medium" and
// "pin1enabled" give "mediumpin1enabled". Callers check m_dataObject first. A missing property
// gives an invalid QVariant, which reads as false or 0.
QVariant OutputWidget::stored(const char *name) const
{
    return m_dataObject->property((m_prefix.toLatin1() + name).constData());
}

void OutputWidget::store(const char *name, const QVariant &value)
{
    // A name the object does not declare becomes a dynamic property, so any prefix can add a new
    // set.
    m_dataObject->setProperty((m_prefix.toLatin1() + name).constData(), value);
}

void OutputWidget::updateEnabledState()
{
    for (const Output &output : qAsConst(m_outputs)) {
        // The enable box alone decides. A disabled output's inverted and pattern controls are
        // greyed out but keep their values.
        const bool enabled = output.enabled->isChecked();
        output.inverted->setEnabled(enabled);
        output.pattern->setEnabled(enabled);
    }
}
