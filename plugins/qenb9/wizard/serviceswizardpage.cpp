/*
 * Shows help on services in a browser that switches between two bundled HTML pages as the user
 * selects in a list. The page starts on the local page, and each paint leaves only Back and Cancel
 * among the wizard's buttons.
 */
#include "serviceswizardpage.h"
#include "ui_serviceswizardpage.h"

#include "wizardbuttons.h"

#include <QUrl>

namespace {

const char localServices[] = "qrc:/masterHelp/doc/masterHelp/localServices.html";
const char remoteServices[] = "qrc:/masterHelp/doc/masterHelp/remoteServices.html";

} // namespace

ServicesWizardPage::ServicesWizardPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::ServicesWizardPage)
{
    ui->setupUi(this);
    connect(ui->helpItems, &QListWidget::itemSelectionChanged, this, &ServicesWizardPage::setHelpItem);
    ui->htmlBrowser->setSource(QUrl(QLatin1String(localServices)));
}

ServicesWizardPage::~ServicesWizardPage()
{
    delete ui;
}

void ServicesWizardPage::setHelpItem()
{
    // Row 0 picks the local page; any other row, including -1 when nothing is current, picks the
    // remote page.
    const bool slaveSide = ui->helpItems->currentIndex().row() == 0;
    ui->htmlBrowser->setSource(QUrl(QLatin1String(slaveSide ? localServices : remoteServices)));
}

void ServicesWizardPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    WizardButtons::apply(wizard(), WizardButtons::Back | WizardButtons::Cancel);
}
