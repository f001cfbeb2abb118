/*
 * Waits for the QenB9 board's serial port to be listed and then moves the wizard on by itself. On
 * its first paint the page makes a hidden port selector with one highlight rule that matches the
 * board's vendor and product ids. A port counts as the board once the selector marks one of its
 * ports. Each paint, and each timeout of the single-shot timer, checks for that port again.
 */
#include "uploaddefaultconfigpage.h"
#include "ui_uploaddefaultconfigpage.h"

#include "wizardbuttons.h"

#include <comportselectorcombobox.h>

#include <QTimer>
#include <QWizard>

namespace {

constexpr int checkIntervalMs = 500;
// The QenB9 kit's FTDI cable.
constexpr int boardVendorId = 0x0403;
constexpr int boardProductId = 0x91C1;
constexpr int boardPageId = 1;

} // namespace

UploadDefaultConfigPage::UploadDefaultConfigPage(QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::UploadDefaultConfigPage)
    , checkTimer(new QTimer(this))
{
    ui->setupUi(this);
    setTitle(tr("Default configuration"));
    setSubTitle(tr("This page will upload the defaultconfiguration to QenB9"));
    checkTimer->setSingleShot(true);
    checkTimer->setInterval(checkIntervalMs);
    connect(checkTimer, &QTimer::timeout, this, &UploadDefaultConfigPage::checkForConnected);
}

UploadDefaultConfigPage::~UploadDefaultConfigPage()
{
    delete ports;
    delete boardRule;
    delete ui;
}

void UploadDefaultConfigPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Applied on every paint because the wizard resets its buttons at each change of page; Next
    // stays hidden since the page advances by itself.
    WizardButtons::apply(wizard(), WizardButtons::Back | WizardButtons::Cancel);

    // Made lazily on the first paint rather than in the constructor. The rule has no parent and is
    // deleted by the destructor.
    if (!ports) {
        ports = new ComportSelectorComboBox(this);
        boardRule = new QObject;
        boardRule->setProperty("vid", boardVendorId);
        boardRule->setProperty("pid", boardProductId);
        boardRule->setProperty("highlight", QStringLiteral("QenB9"));
        ports->addHighlightRule(boardRule);
        ports->hide();
    }

    // Checked again at every paint, so a board that is already plugged in skips the page without
    // waiting for the timer.
    if (!boardListed()) {
        // One pending check at a time, however often the page paints.
        if (!checkTimer->isActive())
            checkTimer->start();
    } else if (wizard()) {
        wizard()->next();
    }
}

bool UploadDefaultConfigPage::boardListed() const
{
    return ports && ports->firstHighlightedIndex() >= 0;
}

void UploadDefaultConfigPage::checkForConnected()
{
    // While nothing is listed the check re-arms itself, every 500 ms, until a board appears.
    if (!boardListed()) {
        checkTimer->start();
        return;
    }
    // A timeout that comes after the wizard has left page 1 must not advance whatever page is now
    // showing.
    if (wizard() && wizard()->currentId() == boardPageId)
        wizard()->next();
}
