/*
 * Builds the configuration page around the process-wide AttributeServer. The constructor sets up
 * the form, the template list and the profile tree, wires the revision combo box to the profile
 * and to the tabs, and then loads the built-in default profile. Edits in the top row reach the
 * profile through storeSetupId and storeSetupFormat. The showingLoadedProfile flag stops
 * syncSetupControls from writing a loaded profile's values back. The revision reaches the tabs
 * through chipRevisionSelected, and limit errors from the profile model become a coloured label
 * through showErrorMessage.
 */
#include "profilewidget.h"
#include "ui_profilewidget.h"

#include "attributeserveradapter.h"
#include "attributeservermodel.h"
#include "baseuuiddialog.h"
#include "intvalidator.h"
#include "contentsizekeeper.h"
#include "servicesmodel.h"
#include "templatetransfer.h"

#include "attributeserver.h"
#include "baseuuids.h"
#include "characteristics.h"
#include "devicesettings.h"
#include "hardwaresettings.h"
#include "services.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>

namespace {

// Used only in the error texts of showErrorMessage; the flags themselves arrive through the
// profile model's errorMessage signal.
constexpr int maximumAttributes = 62;
constexpr int maximumRemoteServices = 10;

} // namespace

ProfileWidget::ProfileWidget(QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui_ProfileWidget)
    , serviceLibrary(Services::instance())
    , profile(AttributeServer::instance())
{
    // The form must exist before setupViews sets models on its views and before the connections
    // below name its widgets.
    setupForm();
    // Between 800 and 1200 pixels wide, unless the tabs need more: then the
    // main window scrolls.
    new ContentSizeKeeper(this, QSize(800, 0), 1200);
    setupViews();

    connect(ui->settingsPages, &QTabWidget::currentChanged, ui->gapSetup, &DeviceSetupWidget::buildAdPacket);
    connect(ui->settingsPages, &QTabWidget::currentChanged, ui->currentApplicationWidget,
            &CurrentApplication::expandTreeView);
    connect(ui->settingsPages, &QTabWidget::currentChanged, this,
            &ProfileWidget::refreshCurrentConsumptionNumbers);
    // By signature: the tabs' slots take the revision as a registered enum.
    connect(this, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), ui->securityWidget,
            SLOT(setWidgetsEnabled(QenB7Globals::Device)));
    connect(this, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), ui->hardwareSetup,
            SLOT(setWidgetsEnabled(QenB7Globals::Device)));
    connect(this, SIGNAL(chipRevisionSelected(QenB7Globals::Device)), ui->gapSetup,
            SLOT(setWidgetsEnabled(QenB7Globals::Device)));

    // Called once by hand, before the change signal is connected, so the tabs match the combo
    // box's starting index.
    updateChipRevision(ui->deviceComboBox->currentIndex());
    // After storeSetupFormat: a change reaches the profile first, then the
    // tabs. The profile tells its views once the tabs have followed the
    // revision (they may have taken the device name's pipe away).
    connect(ui->deviceComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProfileWidget::updateChipRevision);
    // Skipped while syncSetupControls changes the index, because that change only shows a loaded
    // profile.
    connect(ui->deviceComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        if (!showingLoadedProfile)
            profile->notifyDataChanged();
    });

    connect(profileModel, &QAbstractItemModel::modelReset, ui->profile, &ProfileView::modelReset);
    connect(profileModel, &AttributeServerModel::errorMessage, this, &ProfileWidget::showErrorMessage);
    connect(profile, &AttributeServer::dataChanged, this, &ProfileWidget::refreshSizeProgressBar);
    ui->errorLabel->hide();

    // Source 1 is the built-in default profile, so the page never starts empty; the file name is
    // not used for it.
    loadProfile(1, QString());
}

ProfileWidget::~ProfileWidget()
{
    delete ui;
    delete profileModel;
    delete templateModel;
    // The profile goes after profileModel, whose root row came from the profile's adapter.
    delete profile;
    delete Services::existingInstance();
    delete Characteristics::existingInstance();
    delete BaseUUIDs::instance();
    // The tabs go with the widget tree: the GAP and hardware tabs take their
    // settings objects with them, the current-consumption tab its input.
}

void ProfileWidget::setupForm()
{
    ui->setupUi(this);
    ui->currentApplicationWidget->setDeviceSetupWidget(ui->gapSetup);

    ui->services->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->addService, &QToolButton::clicked, this, &ProfileWidget::newService);
    connect(ui->services, &QAbstractItemView::doubleClicked, this, &ProfileWidget::editService);
    connect(ui->services, &QWidget::customContextMenuRequested, this, &ProfileWidget::showServiceContextMenu);

    // Parented to the line edit, which owns it; the unsigned range admits the full 32-bit setup
    // id.
    auto *validator = new IntValidator(ui->setupId);
    validator->isUnsigned = true;
    validator->unsignedMax = 4294967295u;
    ui->setupId->setValidator(validator);
    connect(ui->setupId, &QLineEdit::textChanged, this, &ProfileWidget::storeSetupId);
    connect(ui->deviceComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ProfileWidget::storeSetupFormat);
    connect(ui->profile, &QAbstractItemView::doubleClicked, this, &ProfileWidget::editInstance);
    connect(ui->profile, &QWidget::customContextMenuRequested, this, &ProfileWidget::showProfileViewContextMenu);
    ui->profile->setContextMenuPolicy(Qt::CustomContextMenu);
}

void ProfileWidget::setupViews()
{
    // All templates, predefined first; a template whose UUID another one
    // carries shows the warning colour.
    templateModel = new ServicesModel(serviceLibrary, 0);
    ui->services->setModel(templateModel);
    ui->services->setDragEnabled(true);

    templateTransfer = new TemplateTransfer(this, &fileImportExport);
    connect(templateTransfer, &TemplateTransfer::showStatusMessage, this, &ProfileWidget::showStatusMessage);

    // The settings objects belong to their tabs; the profile reads and
    // writes through the same objects.
    deviceSettings = DeviceSettings::instance();
    hardwareSettings = HardwareSettings::instance();
    ui->gapSetup->setHardwareSettingsObject(hardwareSettings);
    profile->deviceSettings = deviceSettings;
    profile->hardwareSettings = hardwareSettings;

    // Without the plug-in's row factory (the page alone, headless) the
    // profile has no root row and the tree stays empty.
    profileModel = new AttributeServerModel(dynamic_cast<AttributeServerAdapter *>(profile->adapter()), false);
    ui->profile->setModel(profileModel);
    // The GAP tab drops the services that left the profile from its choices.
    ui->gapSetup->connectModel(profileModel);

    ui->profile->setAcceptDrops(true);
    ui->profile->viewport()->setAcceptDrops(true);
    ui->profile->setDropIndicatorShown(true);
    // Every section resize goes through headerResized, both a user's drag and ProfileView's
    // automatic layout.
    connect(ui->profile->header(), &QHeaderView::sectionResized, this, &ProfileWidget::headerResized);
}

void ProfileWidget::editInstance(const QModelIndex &index)
{
    profileModel->edit(index, this);
}

void ProfileWidget::showProfileViewContextMenu(const QPoint &pos)
{
    // The position is the viewport's, as for every scroll area.
    profileModel->showContextMenu(ui->profile->indexAt(pos), ui->profile->viewport()->mapToGlobal(pos));
}

void ProfileWidget::headerResized(int section, int oldSize, int newSize)
{
    Q_UNUSED(oldSize)
    // Row 0's size hint; none (no rows, or a name column) sets no floor.
    const int smallest = profileModel->index(0, section).data(Qt::SizeHintRole).toSize().width();
    int width = newSize;
    if (width < smallest) {
        width = smallest;
        ui->profile->header()->resizeSection(section, width);
    }
    profileModel->setColumnWidth(section, width);
}

void ProfileWidget::importFiles()
{
    templateTransfer->importFiles();
}

void ProfileWidget::exportFiles()
{
    templateTransfer->exportFiles();
}

void ProfileWidget::edit128BitBaseUUIDs()
{
    // The editor runs and saves the list in its constructor.
    BaseUUIDDialog editor(this);
}

bool ProfileWidget::deleteWhenLeft()
{
    return false;
}

void ProfileWidget::widgetLeft()
{
    emit closeMenu();
}

bool ProfileWidget::canSave()
{
    return true;
}

bool ProfileWidget::hidesLogView()
{
    return true;
}

QString ProfileWidget::helpPage()
{
    // Walks up the parents from the widget under the mouse, so a child of a top-row control also
    // matches. The walk stops at this page, so widgets outside it never match, and the open tab
    // decides instead.
    for (QWidget *widget = QApplication::widgetAt(QCursor::pos()); widget; widget = widget->parentWidget()) {
        if (widget == ui->setupId || widget == ui->deviceComboBox || widget == ui->setupIdLabel)
            return QStringLiteral("bluetooth/doc/setup_params");
        if (widget == this)
            break;
    }
    // The indexes follow the tab order of the form; any other index gets the general index page.
    switch (ui->settingsPages->currentIndex()) {
    case 0:
        return QStringLiteral("bluetooth/doc/setup_gatt_services");
    case 1:
        return QStringLiteral("bluetooth/doc/gap_setup");
    case 2:
        return QStringLiteral("bluetooth/doc/security");
    case 3:
        return QStringLiteral("bluetooth/doc/hardware_setup");
    case 4:
        return QStringLiteral("bluetooth/doc/current_consumption");
    default:
        return QStringLiteral("general/doc/index");
    }
}

void ProfileWidget::showErrorMessage(QenB7Globals::ErrorsInAttributeServerModel errors)
{
    // With no flag the label is emptied and hidden, so it takes no room above the tree.
    if (errors == QenB7Globals::NoErrors) {
        ui->errorLabel->setText(QString());
        ui->errorLabel->hide();
        return;
    }
    ui->errorLabel->show();
    QPalette warning = ui->errorLabel->palette();
    warning.setBrush(QPalette::All, ui->errorLabel->backgroundRole(), QenB7Globals::warningColor);
    ui->errorLabel->setPalette(warning);
    // A label paints its background role only with auto-fill on; without it the warning colour
    // would not show.
    ui->errorLabel->setAutoFillBackground(true);

    QStringList shortTexts;
    QStringList longTexts;
    // The flags combine: with TooManyAttributes and TooManyPipes both set, the label shows two
    // short lines and the tooltip shows both longer texts.
    if (errors & QenB7Globals::TooManyAttributes) {
        shortTexts << tr("Too many attributes");
        longTexts << tr("There are too many attributes, maximum allowed is: %1.").arg(maximumAttributes);
    }
    if (errors & QenB7Globals::TooManyRemoteServices) {
        shortTexts << tr("Too many remote services");
        longTexts << tr("There are to many remote services. The maximum alowed is: %1.").arg(maximumRemoteServices);
    }
    if (errors & QenB7Globals::TooManyPipes) {
        const QString text = tr("Too many pipes. Maximum number of pipes supported is 62.");
        shortTexts << text;
        longTexts << text;
    }
    ui->errorLabel->setText(shortTexts.join(QStringLiteral("\r\n")));
    ui->errorLabel->setToolTip(longTexts.join(QStringLiteral("\r\n")));
}

void ProfileWidget::storeSetupId(const QString &text)
{
    // An empty field stores 0, and toUInt also returns 0 for text it cannot read.
    profile->setSetupId(text.isEmpty() ? 0u : text.toUInt());
}

void ProfileWidget::storeSetupFormat(int index)
{
    // Only indexes 0 and 1 map to a revision, so -1 from an emptied combo box changes nothing;
    // while a loaded profile is being shown, the profile keeps its own revision.
    if (showingLoadedProfile || (index != 0 && index != 1))
        return;
    profile->setDevice(index == 0 ? QenB7Globals::QenB7_Cx : QenB7Globals::QenB7_Dx);
}

void ProfileWidget::updateChipRevision(int index)
{
    // Any index but 1, including -1, counts as revision C here, so the tabs always get a revision
    // even where storeSetupFormat stored none.
    const QenB7Globals::Device revision = index == 1 ? QenB7Globals::QenB7_Dx : QenB7Globals::QenB7_Cx;
    ui->currentApplicationWidget->onSetChipRevision(revision);
    emit chipRevisionSelected(revision);
}

void ProfileWidget::syncSetupControls()
{
    // The flag brackets both setters because their change signals would otherwise write the shown
    // values back into the profile. Only chipRevision() 3 shows as index 1; every other value
    // shows as index 0.
    showingLoadedProfile = true;
    ui->setupId->setText(QString::number(profile->setupId()));
    ui->deviceComboBox->setCurrentIndex(profile->chipRevision() == 3 ? 1 : 0);
    showingLoadedProfile = false;
}

void ProfileWidget::refreshCurrentConsumptionNumbers(int tabIndex)
{
    // indexOf finds the consumption tab wherever it sits among the tabs.
    const bool shown = tabIndex == ui->settingsPages->indexOf(ui->currentConsumptionTab);
    // The consumption widget is marked inactive on every other tab and reloads its numbers only
    // when its own tab becomes current.
    ui->currentApplicationWidget->active = shown;
    if (shown)
        ui->currentApplicationWidget->load();
}
