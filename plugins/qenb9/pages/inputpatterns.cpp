/*
 * Shows and edits one input-pattern object. The polarity combo box writes "polarity" directly. The
 * two output editors get the same object with the prefixes "medium" and "long", and their own
 * dataChanged() is relayed. reloadData() fills every control under m_reloading, so the index
 * changes it causes do not write back through updateData(). Until setDataObject() is called,
 * reload and update return at once and polarity() answers ActiveVss.
 */
#include "inputpatterns.h"
#include "ui_inputpatterns.h"

#include <basewidget.h>
#include <qenb9wizard.h>

InputPatterns::InputPatterns(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InputPatterns)
{
    ui->setupUi(this);
    BaseWidget::setHeaderFont(ui->headerLabel);
    BaseWidget::setHeaderFont(ui->pinNumber);
    BaseWidget::setHeaderFont(ui->outputSettingsLabel);

    // The combo index is the Polarity value.
    for (int value : {QenB9Globals::ActiveVss, QenB9Globals::ActiveVcc})
        ui->polarity->addItem(QenB9Globals::enumDisplayText(QStringLiteral("Polarity"), value, QString(), QString()));

    // Only a change of polarity here runs updateData(), which also writes both output sets.
    connect(ui->polarity, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &InputPatterns::updateData);
    connect(ui->mediumOutput, &OutputWidget::dataChanged, this, &InputPatterns::dataChanged);
    connect(ui->longOutput, &OutputWidget::dataChanged, this, &InputPatterns::dataChanged);
    ui->polarityHelpText->hide();
    ui->feedBackHelpText->hide();
}

InputPatterns::~InputPatterns()
{
    delete ui;
}

void InputPatterns::setDataObject(QObject *dataObject)
{
    m_dataObject = dataObject;
    ui->mediumOutput->setDataObject(dataObject, QStringLiteral("medium"));
    ui->longOutput->setDataObject(dataObject, QStringLiteral("long"));
    reloadData();
}

QObject *InputPatterns::dataObject() const
{
    return m_dataObject;
}

QenB9Globals::Polarity InputPatterns::polarity() const
{
    if (!m_dataObject)
        return QenB9Globals::ActiveVss;
    return QenB9Globals::Polarity(m_dataObject->property("polarity").toInt());
}

void InputPatterns::setPolarity(QenB9Globals::Polarity polarity)
{
    if (m_dataObject)
        m_dataObject->setProperty("polarity", int(polarity));
}

void InputPatterns::showHelpTexts()
{
    for (QLabel *label : {ui->polarityHelpText, ui->feedBackHelpText}) {
        const QString text = QenB9Wizard::helpSnippet(label->objectName());
        if (text.isEmpty())
            continue;
        label->setText(text);
        label->show();
    }
}

void InputPatterns::reloadData()
{
    if (!m_dataObject)
        return;
    m_reloading = true;
    // The stored pin number counts from zero and is shown from one, so 0 shows "1".
    ui->pinNumber->setText(QString::number(m_dataObject->property("pinNumber").toInt() + 1));
    ui->polarity->setCurrentIndex(m_dataObject->property("polarity").toInt());
    ui->mediumOutput->reloadData();
    ui->longOutput->reloadData();
    m_reloading = false;
}

void InputPatterns::updateData()
{
    // Skipped during reloadData(), whose setCurrentIndex() emits currentIndexChanged and would
    // otherwise write back the value just read.
    if (m_reloading || !m_dataObject)
        return;
    m_dataObject->setProperty("polarity", ui->polarity->currentIndex());
    ui->mediumOutput->updateData();
    ui->longOutput->updateData();
    emit dataChanged();
}
