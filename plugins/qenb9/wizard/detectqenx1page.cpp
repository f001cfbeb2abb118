/*
 * Moves the wizard on when the connection manager lists a board connected over FTDI. It checks on
 * each manager update and on each repaint, so a board that was already plugged in is found as the
 * page shows. It acts only while page 4 is the wizard's current page.
 */
#include "detectqenx1page.h"
#include "ui_detectqenx1page.h"

#include "wizardbuttons.h"

#include <connectable.h>
#include <connectionmanager.h>

#include <QWizard>

namespace {

constexpr int pageId = 4;

} // namespace

DetectQenX1Page::DetectQenX1Page(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::DetectQenX1Page)
{
    ui->setupUi(this);
    setTitle(tr("Default configuration"));
    setSubTitle(tr("This page will upload the defaultconfiguration to QenB9"));
    connect(ConnectionManager::Instance(), SIGNAL(updated()), this, SLOT(boardUpdate()));
}

DetectQenX1Page::~DetectQenX1Page()
{
    delete ui;
}

void DetectQenX1Page::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    WizardButtons::apply(wizard(), WizardButtons::Next | WizardButtons::Back | WizardButtons::Cancel);
    boardUpdate();
}

void DetectQenX1Page::boardUpdate()
{
    // Updates arrive while other pages are showing too. Without this check, next() would move the
    // wizard on from whichever page is current.
    if (!wizard() || wizard()->currentId() != pageId)
        return;
    auto boards = ConnectionManager::Instance()->getBoardIterator();
    while (boards.hasNext()) {
        const Connectable *board = boards.next().value();
        if (board && board->getTypeConnected() == Connectable::TypeConnectedFTDIBoard) {
            // Stops at the first matching board, so next() runs at most once per check.
            wizard()->next();
            return;
        }
    }
}
