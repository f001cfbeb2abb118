/*
 * A wizard page whose content comes entirely from its designer form.
 */
#include "startmasterapppage.h"
#include "ui_startmasterapppage.h"

StartMasterAppPage::StartMasterAppPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::StartMasterAppPage)
{
    ui->setupUi(this);
}

StartMasterAppPage::~StartMasterAppPage()
{
    delete ui;
}
