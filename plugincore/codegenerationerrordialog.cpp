#include "codegenerationerrordialog.h"

#include "ui_codegenerationerrordialog.h"

CodeGenerationErrorDialog::CodeGenerationErrorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CodeGenerationErrorDialog)
{
    ui->setupUi(this);
}

CodeGenerationErrorDialog::~CodeGenerationErrorDialog()
{
    delete ui;
}

void CodeGenerationErrorDialog::setText(const QString &text)
{
    ui->text->setText(text);
}

void CodeGenerationErrorDialog::setInformativeText(const QString &text)
{
    ui->informative->setText(text);
}

void CodeGenerationErrorDialog::setDetailedText(const QString &text)
{
    ui->log->setPlainText(text);
}
