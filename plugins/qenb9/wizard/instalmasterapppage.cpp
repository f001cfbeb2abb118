/*
 * Only builds the designer form, and sets no buttons on repaint.
 */
#include "instalmasterapppage.h"
#include "ui_instalmasterapppage.h"

InstalMasterAppPage::InstalMasterAppPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::InstalMasterAppPage)
{
    ui->setupUi(this);
}

InstalMasterAppPage::~InstalMasterAppPage()
{
    delete ui;
}
