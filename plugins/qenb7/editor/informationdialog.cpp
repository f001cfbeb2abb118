/*
 * Sets up the generated form and wires its button box to accept and reject; each setter fills one
 * part of the form. Because WA_DeleteOnClose is set, the object is gone once the dialog closes,
 * and callers should not use the pointer after that.
 */
#include "informationdialog.h"

#include "ui_informationdialog.h"

InformationDialog::InformationDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(new Ui::InformationDialog)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_form->setupUi(this);
    connect(m_form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    raise();
}

InformationDialog::~InformationDialog()
{
    delete m_form;
}

void InformationDialog::setHeader(const QString &text)
{
    m_form->headerLabel->setText(text);
}

void InformationDialog::setDescription(const QString &text)
{
    m_form->descriptionText->setText(text);
}

void InformationDialog::setLongText(const QString &text)
{
    m_form->longText->setPlainText(text);
}
