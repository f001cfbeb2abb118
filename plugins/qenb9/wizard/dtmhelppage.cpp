/*
 * Shows the Direct Test Mode help page from the Qt resources. On every repaint it leaves only
 * Cancel, which the wizard labels Close.
 */
#include "dtmhelppage.h"
#include "ui_dtmhelppage.h"

#include "wizardbuttons.h"

#include <QUrl>

DTMHelpPage::DTMHelpPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::DTMHelpPage)
{
    ui->setupUi(this);
    setTitle(tr("Direct Test Mode (DTM)"));
    setSubTitle(tr("How to initiate DTM."));
    // This is a qrc path, so the resource must be registered before the page loads.
    ui->textBrowser->setSource(QUrl(QStringLiteral("qrc:/doc/direct_test_mode_qenb9.html")));
}

DTMHelpPage::~DTMHelpPage()
{
    delete ui;
}

void DTMHelpPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    WizardButtons::apply(wizard(), WizardButtons::Cancel);
}
