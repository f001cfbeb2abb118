// The wizard's page table and the builders and factories it names.
#include "qenb9wizard.h"

#include "configuploadedwizardpage.h"
#include "detectqenx1page.h"
#include "dtmhelppage.h"
#include "instalmasterapppage.h"
#include "outputpaternswizardpage.h"
#include "serviceswizardpage.h"
#include "startmasterapppage.h"
#include "startpagewizard.h"
#include "uploaddefaultconfigpage.h"

#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One row of the page table, which buildPageTable turns into a WizardPageDescription and stores
// under the row's id.
struct PageRow
{
    // The key in pageDescriptions; the rows below use each id from 0 to 33 once, in ascending
    // order.
    int id;
    // Passed through tr() when translated is true, otherwise taken as Latin-1 text as written; the
    // same rule applies to subTitle.
    const char *title;
    const char *subTitle; // nullptr: none
    // One of WizardPageDescription's kinds; the rows use FactoryPage, FormPage and BuilderPage,
    // referred to through the K alias.
    int kind;
    // Signature text of a QenB9Wizard method. Factory rows name methods with no arguments that
    // return a new page, and builder rows name methods that fill a page they are given. Form rows
    // leave it null.
    const char *method; // builders and factories
    // Entries, then the form's containers whose editors follow them.
    std::initializer_list<const char *> entries;
    // Object names looked up on the main page's form. This happens only when the wizard's parent
    // is a QenB9Widget; otherwise these names add nothing.
    std::initializer_list<const char *> containers;
    // False only for rows 13 and 23, whose texts are not marked with QT_TRANSLATE_NOOP, so
    // buildPageTable shows them untranslated.
    bool translated;
};

using K = WizardPageDescription;

// Shared by the four alert-notification rows, 28 to 31. QT_TRANSLATE_NOOP only marks the text for
// extraction; the translation happens in buildPageTable's tr() call.
const char alertNotificationSubTitle[] = QT_TRANSLATE_NOOP("QenB9Wizard",
                                                           "Set up output when alert notification is received");

// Ids 0 to 7 are the start, getting-started and test-mode pages, and 8 onward the step-by-step
// pages. Rows 16 and 17 name the same builder and differ only by their single entry, "input1" or
// "input2", which that builder copies.
const PageRow pageRows[] = {
    {0, QT_TRANSLATE_NOOP("QenB9Wizard", "Welcome"), QT_TRANSLATE_NOOP("QenB9Wizard", "Welcome to the QenB9 wizard"),
     K::FactoryPage, "createStartPage()", {}, {}, true},
    {1, QT_TRANSLATE_NOOP("QenB9Wizard", "Default configuration"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Detect slave dongle"), K::FactoryPage, "createDefaultConfigPage()", {}, {},
     true},
    {2, QT_TRANSLATE_NOOP("QenB9Wizard", "Ready to use"), nullptr, K::FactoryPage, "createConfigUploadedPage()", {},
     {}, true},
    {3, QT_TRANSLATE_NOOP("QenB9Wizard", "Instal master app"), QT_TRANSLATE_NOOP("QenB9Wizard", "Instal master app"),
     K::FactoryPage, "createInstallMasterApp()", {}, {}, true},
    {4, QT_TRANSLATE_NOOP("QenB9Wizard", "Detect QenX1"), QT_TRANSLATE_NOOP("QenB9Wizard", "Detect master dongle"),
     K::FactoryPage, "createDetectQenX1()", {}, {}, true},
    {5, QT_TRANSLATE_NOOP("QenB9Wizard", "Start master app page"), nullptr, K::FactoryPage,
     "createStartMasterAppPage()", {}, {}, true},
    {6, QT_TRANSLATE_NOOP("QenB9Wizard", "Ready to use"), nullptr, K::FactoryPage, "createMasterServicePagePage()",
     {}, {}, true},
    {7, QT_TRANSLATE_NOOP("QenB9Wizard", "Direct Test Mode (DTM)"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "How to start DTM mode."), K::FactoryPage, "createDTMInfoPage()", {}, {}, true},
    {8, QT_TRANSLATE_NOOP("QenB9Wizard", "General settings"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up the information that identifies the device."), K::FormPage, nullptr,
     {}, {"groupBoxIdentification"}, true},
    {9, QT_TRANSLATE_NOOP("QenB9Wizard", "PPCP"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up prefered periferal connection parameters"), K::FormPage, nullptr, {},
     {"groupBoxPpcp"}, true},
    {10, QT_TRANSLATE_NOOP("QenB9Wizard", "Reset values"),
     QT_TRANSLATE_NOOP("QenB9Wizard",
                       "Set up if the input and output pins are supposed to be active high or low."),
     K::FormPage, nullptr, {}, {"groupBoxResetLevels"}, true},
    {11, QT_TRANSLATE_NOOP("QenB9Wizard", "Misc"), QT_TRANSLATE_NOOP("QenB9Wizard", "Set up misc settings"),
     K::FormPage, nullptr, {}, {"groupBoxMisc"}, true},
    {12, QT_TRANSLATE_NOOP("QenB9Wizard", "Tx power"), QT_TRANSLATE_NOOP("QenB9Wizard", "Set up Tx power"),
     K::FormPage, nullptr, {}, {"groupBoxTxPower"}, true},
    {13, "Output patterns help", "Explanation of output patterns.", K::BuilderPage,
     "createOutputDescriptionPage(QWizardPage *)", {}, {}, false},
    {14, QT_TRANSLATE_NOOP("QenB9Wizard", "Output patterns"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up the outputpatterns"), K::BuilderPage,
     "createOutputPatternPage(QWizardPage *)", {}, {}, true},
    {15, QT_TRANSLATE_NOOP("QenB9Wizard", "Input timings"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up the input timing configuratio?n."), K::FormPage, nullptr,
     {"inputTimings:", "timingGraph:", "shortTime", "mediumTime"}, {}, true},
    {16, QT_TRANSLATE_NOOP("QenB9Wizard", "Input settings pin 1"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up polarity and feedback on pin 1"), K::BuilderPage,
     "createInputSettingsPage(QWizardPage *, const WizardPageDescription)", {"input1"}, {}, true},
    {17, QT_TRANSLATE_NOOP("QenB9Wizard", "Input settings pin 2"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Set up polarity and feedback on pin 2"), K::BuilderPage,
     "createInputSettingsPage(QWizardPage *, const WizardPageDescription)", {"input2"}, {}, true},
    {18, QT_TRANSLATE_NOOP("QenB9Wizard", "Sleep"), QT_TRANSLATE_NOOP("QenB9Wizard", "Set up sleep mode"),
     K::FormPage, nullptr, {"toSleepInput:"}, {}, true},
    {19, QT_TRANSLATE_NOOP("QenB9Wizard", "Bonding"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Bonding set up and correspondin?g output pattern"), K::FormPage, nullptr,
     {"toBondingInput:", "bondingOutputSelection:", "bondingFastAdvertisement:"}, {}, true},
    {20, QT_TRANSLATE_NOOP("QenB9Wizard", "Connecting"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Connecting set up and correspondin?g output pattern"), K::FormPage, nullptr,
     {"toConnectingInput:", "connectingOutputSelection:", "connectingFastAdvertisement:",
      "connectingFastAdvertisementTimeout:", "connectingSlowAdvertisement:"},
     {}, true},
    {21, QT_TRANSLATE_NOOP("QenB9Wizard", "Connected"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Select the output pattern to indicate Connected state for the user."),
     K::FormPage, nullptr, {"connectedOutputSelection:"}, {}, true},
    {22, QT_TRANSLATE_NOOP("QenB9Wizard", "Mute"),
     QT_TRANSLATE_NOOP("QenB9Wizard",
                       "Sets up which input pin enables mute, and which output pins should be muted."),
     K::FormPage, nullptr, {"toMute:", "muteOutputPattern:"}, {}, true},
    {23, "Immediate Alert (slave)", "Set up outputs for Immediate alert.", K::FormPage, nullptr,
     {"immediateAlertLocal", "alertLevelOffLocalGroupBox:", "alertLevelMildLocalGroupBox:",
      "alertLevelHighLocalGroupBox:"},
     {}, false},
    {24, QT_TRANSLATE_NOOP("QenB9Wizard", "Link loss"), QT_TRANSLATE_NOOP("QenB9Wizard", "Set up output for link loss"),
     K::FormPage, nullptr, {"linkLossText", "linkLossMildLocalGroupBox:", "linkLossHighLocalGroupBox:"}, {}, true},
    {25, QT_TRANSLATE_NOOP("QenB9Wizard", "Battery level"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Map voltages to battery percentage"), K::FormPage, nullptr,
     {"batteryVoltageText", "bateryVoltages"}, {"batteryConfig"}, true},
    {26, QT_TRANSLATE_NOOP("QenB9Wizard", "Battery output"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Select output for low battery levels"), K::FormPage, nullptr,
     {"batteryOutputsTexts", "bateryOutputs", "batteryBelow40GroupBox:", "batteryBelow20GroupBox:"}, {}, true},
    {27, QT_TRANSLATE_NOOP("QenB9Wizard", "Immediate alert (master)"),
     QT_TRANSLATE_NOOP("QenB9Wizard", "Select an input to activate Immediate alert on master device"), K::FormPage,
     nullptr,
     {"remoteImmdeiateAlertText", "immediateAlertOff:Alert level off", "immediateAlertMild:Alert level mild",
      "immediateAlertHigh:Alert level high"},
     {}, true},
    {28, QT_TRANSLATE_NOOP("QenB9Wizard", "Alert notification 1"), alertNotificationSubTitle, K::FormPage, nullptr,
     {"alertNotificationText", "alterNotification0:"}, {}, true},
    {29, QT_TRANSLATE_NOOP("QenB9Wizard", "Alert notification 2"), alertNotificationSubTitle, K::FormPage, nullptr,
     {"alertNotificationText", "alterNotification1:"}, {}, true},
    {30, QT_TRANSLATE_NOOP("QenB9Wizard", "Alert notification 3"), alertNotificationSubTitle, K::FormPage, nullptr,
     {"alertNotificationText", "alterNotification2:"}, {}, true},
    {31, QT_TRANSLATE_NOOP("QenB9Wizard", "Alert notification 4"), alertNotificationSubTitle, K::FormPage, nullptr,
     {"alertNotificationText", "alterNotification3:"}, {}, true},
    {32, QT_TRANSLATE_NOOP("QenB9Wizard", "Upload configuration to QenB9"), nullptr, K::BuilderPage,
     "createUploadConfigPage (QWizardPage *)", {}, {}, true},
    {33, QT_TRANSLATE_NOOP("QenB9Wizard", "Production tool"), nullptr, K::BuilderPage,
     "createProductionTool (QWizardPage *)", {}, {}, true},
};

// A form layout of the widgets as rows spanning both columns; a widget that
// could not be copied leaves its row out.
QFormLayout *spanningRows(const QList<QWidget *> &widgets)
{
    // The layout has no parent; the caller installs it on a page, which then owns it.
    auto *layout = new QFormLayout;
    for (QWidget *widget : widgets) {
        // A null entry comes from cloneWidgetByName when the source editor's class has no copy
        // method; an absent source comes back as an empty label instead.
        if (widget)
            layout->addRow(widget);
    }
    return layout;
}

} // namespace

// Builds one description per row in table order. Titles, subtitles, methods and entries come from
// the row, and container names are resolved against the main page's form.
void QenB9Wizard::buildPageTable()
{
    // The containers are read from the main page's form.
    QWidget *form = parentWidget() && parentWidget()->inherits("QenB9Widget") ? parentWidget() : nullptr;
    // Example: row 25 gets "batteryVoltageText" and "bateryVoltages" from its entries, then
    // whatever addWidgetNames finds in "batteryConfig" if the form has it.
    for (const PageRow &row : pageRows) {
        WizardPageDescription description;
        description.setId(row.id);
        description.setKind(row.kind);
        // Example: row 13's "Output patterns help" becomes QString::fromLatin1 of that text, the
        // same in every language.
        description.setTitle(row.translated ? tr(row.title) : QString::fromLatin1(row.title));
        // Rows 2, 5, 6, 32 and 33 have no subtitle, so setSubTitle is never called for them.
        if (row.subTitle)
            description.setSubTitle(row.translated ? tr(row.subTitle) : QString::fromLatin1(row.subTitle));
        // Form rows carry no method, so their descriptions have none set.
        if (row.method)
            description.setMethod(QString::fromLatin1(row.method));
        // Entries keep their table order; row 15, for instance, appends four names in the order
        // listed.
        for (const char *entry : row.entries)
            description.appendWidgetName(QString::fromLatin1(entry));
        // Without a form, rows 8 to 12 get no widget names at all, since their only names come
        // from containers.
        if (form) {
            for (const char *container : row.containers)
                description.addWidgetNames(form->findChild<QObject *>(QString::fromLatin1(container)));
        }
        pageDescriptions.insert(row.id, description);
    }
}

QWizardPage *QenB9Wizard::createStartPage()
{
    // The page reads and writes the main page's choice to open the wizard.
    auto *page = new StartPageWizard(parentWidget());
    // This connection is the only path from the start page's hidden screenshot button to
    // createScreenShotsOfAllPages.
    connect(page, &StartPageWizard::createScreenShotsOfWizard, this, &QenB9Wizard::createScreenShotsOfAllPages);
    return page;
}

// Like the other factories below, this constructs the page with no parent and sets nothing else on
// it.
QWizardPage *QenB9Wizard::createDefaultConfigPage()
{
    return new UploadDefaultConfigPage;
}

QWizardPage *QenB9Wizard::createConfigUploadedPage()
{
    auto *page = new ConfigUploadedWizardPage;
    // cloneWidgetsByName returns one entry per name, in order, so indexes 0 to 4 always exist,
    // though an entry may be null.
    const QList<QWidget *> copies = cloneWidgetsByName(
        {QStringLiteral("uploadPageHeaderLabel"), QStringLiteral("uploadConfiguration"),
         QStringLiteral("comPortListing"), QStringLiteral("pushButton"), QStringLiteral("memoryType")});
    // Entries 1 to 3 are uploadConfiguration, comPortListing and pushButton. Under a Maximum
    // policy they keep their size hint instead of stretching across the spanning row.
    for (int i : {1, 2, 3}) {
        if (copies.at(i))
            copies.at(i)->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    }
    // The display order is the header, the port chooser, the button and the memory type, with
    // uploadConfiguration last.
    page->setContentLayout(spanningRows({copies.at(0), copies.at(2), copies.at(3), copies.at(4), copies.at(1)}));
    return page;
}

QWizardPage *QenB9Wizard::createInstallMasterApp()
{
    return new InstalMasterAppPage;
}

QWizardPage *QenB9Wizard::createDetectQenX1()
{
    return new DetectQenX1Page;
}

QWizardPage *QenB9Wizard::createStartMasterAppPage()
{
    return new StartMasterAppPage;
}

QWizardPage *QenB9Wizard::createMasterServicePagePage()
{
    return new ServicesWizardPage;
}

QWizardPage *QenB9Wizard::createDTMInfoPage()
{
    return new DTMHelpPage;
}

// The layout is installed on the given page directly. Help text loads from the bundled HTML
// resource, with the image resource shown below it.
void QenB9Wizard::createOutputDescriptionPage(QWizardPage *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *browser = new QTextBrowser;
    browser->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // With a Minimum policy and a minimum height of 250, the browser keeps room for its text above
    // the picture.
    browser->setMinimumHeight(250);
    browser->setSource(QUrl(QStringLiteral("qrc:/doc/outputPatternsWizard.html")));
    layout->addWidget(browser);
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/images/outputpattern.png")));
    layout->addWidget(picture);
}

void QenB9Wizard::createOutputPatternPage(QWizardPage *page)
{
    // The output-pattern editor is nested as a widget inside the given page rather than being the
    // page itself.
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new OutputPaternsWizardPage);
}

void QenB9Wizard::createInputSettingsPage(QWizardPage *page, const WizardPageDescription description)
{
    auto *layout = new QFormLayout(page);
    // The description is taken by value and only its first name is used. An empty list leaves an
    // empty form on the page.
    const QStringList names = description.widgetNames();
    if (!names.isEmpty())
        layout->addRow(cloneWidgetByName(names.first()));
}

void QenB9Wizard::createUploadConfigPage(QWizardPage *page)
{
    // The same five names and order as createConfigUploadedPage, but without the size policies.
    // Each call makes new copies, each tied to the same main-page editors.
    const QList<QWidget *> copies = cloneWidgetsByName(
        {QStringLiteral("uploadPageHeaderLabel"), QStringLiteral("uploadConfiguration"),
         QStringLiteral("comPortListing"), QStringLiteral("pushButton"), QStringLiteral("memoryType")});
    page->setLayout(spanningRows({copies.at(0), copies.at(2), copies.at(3), copies.at(4), copies.at(1)}));
}

void QenB9Wizard::createProductionTool(QWizardPage *page)
{
    // A name that no main-page widget has comes back as an empty word-wrapped label, so
    // spaceForAir1 and spaceForAir2 still give rows when they are absent.
    const QList<QWidget *> copies = cloneWidgetsByName(
        {QStringLiteral("memoryType"), QStringLiteral("uploadPageProductionHeaderLabel"),
         QStringLiteral("storeConfiguration"), QStringLiteral("getSourceCodeProductionHeaderLabel"),
         QStringLiteral("copyProductionTool"), QStringLiteral("demonstrateProductionHeaderLabel"),
         QStringLiteral("uploadProdutionTool"), QStringLiteral("spaceForAir1"), QStringLiteral("spaceForAir2")});
    // The two spacing rows sit between the three steps.
    page->setLayout(spanningRows({copies.at(0), copies.at(1), copies.at(2), copies.at(7), copies.at(3),
                                  copies.at(4), copies.at(8), copies.at(5), copies.at(6)}));
}
