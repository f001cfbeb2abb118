#include "outputpattern.h"
#include "ui_outputpattern.h"

#include "outputpatterndelegate.h"

#include <outputpatternmodel.h>
#include <outputpatternrecord.h>
#include <qenb9data.h>

#include <QDataWidgetMapper>

using R = OutputPatternRecord;

OutputPattern::OutputPattern(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::OutputPattern)
    , m_model(QenB9Data::instance()->outputPatternModel())
    , m_mapper(new QDataWidgetMapper(this))
    , m_delegate(new OutputPatternDelegate(this))
{
    ui->setupUi(this);
    ui->patternType->addOption(tr("Fast Pattern [50ms]"), 1);
    ui->patternType->addOption(tr("Slow Pattern [1 sec]"), 0);

    m_mapper->setItemDelegate(m_delegate);
    m_mapper->setModel(m_model);
    mapFields();
    m_mapper->toFirst();

    // Fields with a value of their own commit on every change; the name and
    // the frequency commit through the delegate when their editing finishes.
    for (SpinBox *spinBox : {ui->t1Spin, ui->t2Spin, ui->trainSpin, ui->pulseRepeat, ui->sleepTime})
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &OutputPattern::valueChanged);
    connect(ui->pulseTrainForever, &QCheckBox::clicked, this, &OutputPattern::valueChanged);
    connect(ui->pulseSeriesForever, &QCheckBox::clicked, this, &OutputPattern::valueChanged);
    connect(ui->patternType, &OptionsSelector::optionChanged, this, &OutputPattern::valueChanged);
    connect(this, &OutputPattern::rowChanged, m_mapper, &QDataWidgetMapper::setCurrentModelIndex);
}

OutputPattern::~OutputPattern()
{
    // Off the model first: a shown editor loses its focus while the widget
    // base tears the fields down, and the delegate would write the focused
    // field back and redraw the half-destroyed plot.
    m_mapper->clearMapping();
    delete ui;
}

void OutputPattern::showPattern(const QModelIndex &index)
{
    const bool isPattern = index.isValid() && index.model() == m_model;
    if (isPattern && !m_mapped) {
        mapFields();
        ui->plot->show();
    }
    emit rowChanged(index);
    if (!isPattern)
        showNoPattern();
}

void OutputPattern::valueChanged()
{
    if (auto *field = qobject_cast<QWidget *>(sender()))
        emit m_delegate->commitData(field);
}

QList<QWidget *> OutputPattern::fields() const
{
    // In column order, the plot standing for the row itself.
    return {ui->plot,      ui->patternName, ui->patternType, ui->t1Spin,      ui->t2Spin,
            ui->trainSpin, ui->pulseTrainForever, ui->sleepTime, ui->pulseRepeat, ui->pulseSeriesForever,
            ui->pwmFrequency};
}

void OutputPattern::mapFields()
{
    const QList<QWidget *> widgets = fields();
    for (int column = 0; column < widgets.size(); ++column)
        m_mapper->addMapping(widgets.at(column), column);
    m_mapped = true;
}

void OutputPattern::showNoPattern()
{
    // Off the model, so that no edit and no change of a row reaches the
    // fields; an index without a model empties and disables each of them.
    m_mapper->clearMapping();
    m_mapped = false;
    for (QWidget *field : fields())
        m_delegate->setEditorData(field, QModelIndex());
    ui->plot->hide();
}
