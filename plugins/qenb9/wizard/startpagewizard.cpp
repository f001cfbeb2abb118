/*
 * Builds the wizard's first page: four link-styled choices, a do-not-show-again box tied to a
 * property of the main page, and a hidden screenshot button. Choices that need the wizard are
 * wired on the first paint. The step-by-step and test-mode choices drive the wizard directly.
 */
#include "startpagewizard.h"
#include "ui_startpagewizard.h"

#include "wizardbuttons.h"

#include <QWizard>

namespace {

// The four choices look like links.
void styleAsLink(QPushButton *button)
{
    button->setFlat(true);
    QFont font = button->font();
    font.setPointSize(12);
    font.setUnderline(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    const QColor blue(0, 0, 255);
    const QColor grey(106, 104, 100);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, blue);
        palette.setColor(QPalette::Inactive, role, blue);
        palette.setColor(QPalette::Disabled, role, grey);
    }
    button->setPalette(palette);
}

} // namespace

StartPageWizard::StartPageWizard(QObject *mainPage, QWidget *parent)
    : QWizardPage(parent)
    , ui(new Ui::StartPageWizard)
    , mainPage(mainPage)
{
    ui->setupUi(this);
    for (QPushButton *choice : {ui->uploadDefaultButton, ui->stepByStepGuideButton, ui->startDTM,
                                ui->startUsingStudioButton})
        styleAsLink(choice);

    // Without a main page, or when the property is unset, the box stays unchecked; only a stored
    // false checks it.
    const QVariant showOnLoad = mainPage ? mainPage->property("showWizardOnLoad") : QVariant();
    ui->doNotShowAgain->setChecked(showOnLoad.isValid() && !showOnLoad.toBool());

    connect(ui->screenShot, &QPushButton::clicked, this, &StartPageWizard::createScreenShotsOfWizard);
    connect(ui->stepByStepGuideButton, &QPushButton::clicked, this, &StartPageWizard::startStepByStep);
    connect(ui->startDTM, &QPushButton::clicked, this, &StartPageWizard::startDTM);
    ui->screenShot->hide();
    connect(ui->doNotShowAgain, &QCheckBox::toggled, this, &StartPageWizard::hideWizardNextTime);
}

StartPageWizard::~StartPageWizard()
{
    delete ui;
}

void StartPageWizard::paintEvent(QPaintEvent *event)
{
    // The page belongs to its wizard only once the wizard has added it.
    if (!wizardConnected && wizard()) {
        connect(ui->startUsingStudioButton, &QPushButton::clicked, wizard(), &QWizard::close);
        connect(ui->uploadDefaultButton, &QPushButton::clicked, wizard(), &QWizard::next);
        // The flag keeps later paints from adding duplicate connections.
        wizardConnected = true;
    }
    QWidget::paintEvent(event);
    // Runs on every paint, so the buttons are reapplied whenever the page redraws.
    WizardButtons::apply(wizard(), 0, true);
}

void StartPageWizard::startDTM()
{
    QWizard *owner = wizard();
    if (!owner)
        return;
    // Through the getting-started pages to the test-mode page.
    for (int step = 0; step < 7; ++step)
        owner->next();
    // The side widget is hidden for the test-mode page and shown again by startStepByStep.
    if (owner->sideWidget())
        owner->sideWidget()->hide();
}

void StartPageWizard::startStepByStep()
{
    QWizard *owner = wizard();
    if (!owner)
        return;
    if (owner->sideWidget())
        owner->sideWidget()->show();
    // Id 8 is the first form page, so the restart skips the start page and the getting-started
    // pages.
    owner->setStartId(8);
    owner->restart();
}

void StartPageWizard::hideWizardNextTime(bool hide)
{
    // A checked box stores false, so the main page is told not to show the wizard on its next
    // load.
    if (mainPage)
        mainPage->setProperty("showWizardOnLoad", !hide);
}
