/*
 * Fills the format combo box from the presentationFormatTypes table and enables the exponent field
 * only for rows whose entry allows an exponent. Choosing a row, whether the user does it or
 * loading does, runs setNewFormat; that slot updates the exponent field and emits
 * presentationFormatHasChanged. Loading copies a record's five values into the controls, and
 * storing copies them back.
 */
#include "presentationformatwidget.h"
#include "ui_presentationformatwidget.h"

#include "presentationformat.h"

PresentationFormatWidget::PresentationFormatWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(new Ui::PresentationFormatWidget)
{
    m_form->setupUi(this);
    // The table ends at the first entry whose code is 0, and that entry is not listed. Rows are
    // added in order from 0, so each combo row equals its table index.
    for (int row = 0; presentationFormatTypes[row].code != 0; ++row) {
        m_form->descriptorFormat->addItem(QString::fromLatin1(presentationFormatTypes[row].name));
        m_form->descriptorFormat->setItemData(row, QString::fromLatin1(presentationFormatTypes[row].description),
                                              Qt::ToolTipRole);
    }
    // Connected after filling: selecting the first row is no format change.
    connect(m_form->descriptorFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PresentationFormatWidget::setNewFormat);
}

PresentationFormatWidget::~PresentationFormatWidget()
{
    delete m_form;
}

int PresentationFormatWidget::currentIndex() const
{
    return m_form->descriptorFormat->currentIndex();
}

void PresentationFormatWidget::setCurrentIndex(int row)
{
    m_form->descriptorFormat->setCurrentIndex(row);
}

void PresentationFormatWidget::setNewFormat(int row)
{
    // A row of -1 (no selection), or one at or past presentationFormatTypeCount, disables the
    // exponent.
    const bool exponentAllowed = row >= 0 && row < presentationFormatTypeCount
                                 && presentationFormatTypes[row].exponentAllowed;
    m_form->descriptorExponent->setEnabled(exponentAllowed);
    emit presentationFormatHasChanged(row);
}

void PresentationFormatWidget::loadPresentationFormat(PresentationFormat *format)
{
    m_form->descriptorFormat->setCurrentIndex(format->format());
    m_form->descriptorExponent->setValue(format->exponent());
    m_form->descriptorUnit->setText(format->unit());
    m_form->descriptorNameSpace->setText(format->nameSpace());
    m_form->descriptor->setText(format->description());
    // Also when the selection stayed: the exponent box and the listeners
    // follow the loaded format.
    setNewFormat(m_form->descriptorFormat->currentIndex());
}

void PresentationFormatWidget::storePresentationFormat(PresentationFormat *format) const
{
    // The stored format is the combo row, so it is a table index, not a format code.
    format->setFormat(m_form->descriptorFormat->currentIndex());
    format->setExponent(m_form->descriptorExponent->value());
    format->setUnit(m_form->descriptorUnit->text());
    format->setNameSpace(m_form->descriptorNameSpace->text());
    format->setDescription(m_form->descriptor->text());
}

void PresentationFormatWidget::hideLocalPart()
{
    m_form->local->hide();
}
