/*
 * Shows the first-connection instructions. The Close button records whether the user unchecked
 * "Show this next time" and then closes the dialog. Callers read doNotShowAgain once the dialog
 * has ended; closing it any other way leaves the value false.
 */
#include "qenb9initialinstructionsdialog.h"
#include "ui_qenb9initialinstructionsdialog.h"

#include <basewidget.h>

QenB9InitialInstructionsDialog::QenB9InitialInstructionsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::QenB9InitialInstructionsDialog)
{
    ui->setupUi(this);
    BaseWidget::setHeaderFont(ui->headerLabel);
    connect(ui->closeButton, &QPushButton::clicked, this, &QenB9InitialInstructionsDialog::initClose);
}

QenB9InitialInstructionsDialog::~QenB9InitialInstructionsDialog()
{
    delete ui;
}

bool QenB9InitialInstructionsDialog::doNotShowAgain() const
{
    return m_doNotShowAgain;
}

void QenB9InitialInstructionsDialog::initClose()
{
    m_doNotShowAgain = !ui->showNextTime->isChecked();
    close();
}
