/*
 * Puts the upload-controls layout passed to setContentLayout into the form's placeholder, and sets
 * Next, Back and Cancel on every repaint.
 */
#include "configuploadedwizardpage.h"
#include "ui_configuploadedwizardpage.h"

#include "wizardbuttons.h"

ConfigUploadedWizardPage::ConfigUploadedWizardPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::ConfigUploadedWizardPage)
{
    ui->setupUi(this);
}

ConfigUploadedWizardPage::~ConfigUploadedWizardPage()
{
    delete ui;
}

void ConfigUploadedWizardPage::setContentLayout(QLayout *layout)
{
    // Qt will not replace a layout, so the placeholder must not already have one.
    ui->configUploaded->setLayout(layout);
}

void ConfigUploadedWizardPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    WizardButtons::apply(wizard(), WizardButtons::Next | WizardButtons::Back | WizardButtons::Cancel);
}
