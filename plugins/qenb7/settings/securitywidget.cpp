/*
 * Signals from the form's controls run slots that write into DeviceSettings. The security and
 * authentication slots then rerun the two rules, which may change other controls and so run those
 * controls' slots in turn. syncGuiToObject fills the controls from a copy of the settings because
 * of these chains, and setWidgetsEnabled switches the revision-D controls on or off. The notice is
 * made last, so on each signal the tab's slot runs before the profile is told.
 */
#include "securitywidget.h"
#include "ui_securitywidget.h"

#include "attributeserver.h"
#include "devicesettings.h"
#include "profilechangenotice.h"

namespace {

QenB7Globals::Device profileDevice()
{
    // Read on every call, so both rules follow the profile's current chip revision.
    return QenB7Globals::Device(AttributeServer::instance()->device());
}

} // namespace

SecurityWidget::SecurityWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_SecurityWidget)
{
    ui->setupUi(this);
    // Not owned here: the destructor does not delete the settings object.
    settings = DeviceSettings::instance();

    connect(ui->deviceSecurity, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SecurityWidget::setDeviceSecurity);
    connect(ui->minimumEncryptionKey, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &SecurityWidget::setKeySizes);
    connect(ui->maximumEncryptionKey, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &SecurityWidget::setKeySizes);
    connect(ui->authenticationReqComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SecurityWidget::setAuthenticationRequirements);
    connect(ui->ioCapabilitiesComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &SecurityWidget::setIoCapabilities);
    connect(ui->bondTimeoutSpinBox, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &SecurityWidget::setBondTimeOut);
    connect(ui->securityRequestDelay, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &SecurityWidget::setSecurityRequestDelay);

    // Replaces the form's placeholder text and visibility.
    updateInconsistentSetupWarning();
    profileNotice = new ProfileChangeNotice(this);
}

SecurityWidget::~SecurityWidget()
{
    // Deleting the child notice here takes it out of this widget's children, so QObject does not
    // delete it a second time.
    delete profileNotice;
    delete ui;
}

void SecurityWidget::syncGuiToObject()
{
    // The security box runs the level-of-security rule and the minimum key
    // size the key-size coupling; both write into the settings, so the
    // values they touch come from a copy taken before. Showing the settings
    // is no change to tell the profile of.
    const ProfileChangeNotice::Hold hold(profileNotice);
    const DeviceSettings snapshot = *settings;

    ui->deviceSecurity->setCurrentIndex(snapshot.securityLevel);
    ui->minimumEncryptionKey->setValue(snapshot.minimumKeySize);
    // Example: settings hold 7 to 10 while the boxes show 16 to 16. Setting the minimum to 7
    // stores 7 and, from the box, 16; the copy then gives the maximum its loaded 10, where the
    // live settings would now give 16.
    ui->maximumEncryptionKey->setValue(snapshot.maximumKeySize);
    ui->authenticationReqComboBox->setCurrentIndex(snapshot.authenticationReq());
    // These three read the live settings. The chains set off above write only the security level,
    // the key sizes and the authentication requirement, so these values are still the loaded ones.
    ui->ioCapabilitiesComboBox->setCurrentIndex(settings->ioCapabilities());
    ui->bondTimeoutSpinBox->setValue(settings->bondTimeout());
    ui->securityRequestDelay->setValue(settings->securityRequestDelay());
}

void SecurityWidget::setKeySizes()
{
    int minimum = ui->minimumEncryptionKey->value();
    int maximum = ui->maximumEncryptionKey->value();
    // Example: the minimum is raised to 12 while the maximum is 10. The maximum box is set to 12,
    // the nested call stores 12 and 12, and this call then stores the same pair.
    if (minimum > maximum) {
        // Runs this slot once more, nested, with equal sizes.
        ui->maximumEncryptionKey->setValue(minimum);
        maximum = minimum;
    }
    // The maximum never goes below the minimum.
    ui->maximumEncryptionKey->setMinimum(minimum);
    // Both sizes are stored on every call, whichever box changed.
    settings->minimumKeySize = minimum;
    settings->maximumKeySize = maximum;
}

void SecurityWidget::setDeviceSecurity(int index)
{
    // Any other index, such as -1 from an emptied box, leaves the stored level as it was, but the
    // rule still runs.
    if (index == 0 || index == 1)
        settings->securityLevel = index;
    setStateOfAuthenticationReq();
}

void SecurityWidget::setAuthenticationRequirements(int index)
{
    // Indexes outside 0 to 2, such as -1 from an emptied box, store 0.
    settings->setAuthenticationReq(index >= 0 && index <= 2 ? index : 0);
    updateInconsistentSetupWarning();
}

void SecurityWidget::setIoCapabilities(int index)
{
    // Indexes outside 0 to 4 store 0.
    settings->setIoCapabilities(index >= 0 && index <= 4 ? index : 0);
    updateInconsistentSetupWarning();
}

void SecurityWidget::setBondTimeOut(int seconds)
{
    settings->setBondTimeout(quint16(seconds));
}

void SecurityWidget::setWidgetsEnabled(QenB7Globals::Device device)
{
    // The configuration page tells the profile once the tabs follow the
    // revision.
    const ProfileChangeNotice::Hold hold(profileNotice);
    // Every device other than revision D disables the four controls and gets the revision-D-only
    // tool tip.
    const bool revisionD = device == QenB7Globals::QenB7_Dx;
    const QString toolTip = revisionD ? QenB7Globals::pressF1Text : QenB7Globals::revisionDOnlyText;
    // Disabled controls keep their values, on screen and in the settings.
    for (QWidget *control : {static_cast<QWidget *>(ui->authenticationReqComboBox),
                             static_cast<QWidget *>(ui->ioCapabilitiesComboBox),
                             static_cast<QWidget *>(ui->bondTimeoutSpinBox),
                             static_cast<QWidget *>(ui->securityRequestDelay)}) {
        control->setEnabled(revisionD);
        control->setToolTip(toolTip);
    }
    // Runs after the loop has enabled the authentication box on revision D, so with security off
    // the rule disables it again.
    setStateOfAuthenticationReq();
    updateInconsistentSetupWarning();
}

void SecurityWidget::setSecurityRequestDelay()
{
    settings->setSecurityRequestDelay(quint8(ui->securityRequestDelay->value()));
}

void SecurityWidget::setStateOfAuthenticationReq()
{
    const QenB7Globals::Device device = profileDevice();
    // On revisions B and C the rule changes neither the box nor the stored requirement.
    if (device == QenB7Globals::QenB7_Bx || device == QenB7Globals::QenB7_Cx)
        return;

    // The tool tip is reset first, so the security-off text does not stay after security is turned
    // on.
    ui->authenticationReqComboBox->setToolTip(QenB7Globals::pressF1Text);
    if (settings->securityLevel == 0) {
        ui->authenticationReqComboBox->setToolTip(
            tr("You can not require level of security when you do not require security"));
        ui->authenticationReqComboBox->setEnabled(false);
        // Stores "Unauthenticated" through setAuthenticationRequirements.
        ui->authenticationReqComboBox->setCurrentIndex(0);
    } else if (settings->securityLevel == 1) {
        ui->authenticationReqComboBox->setEnabled(true);
    }
}

void SecurityWidget::updateInconsistentSetupWarning()
{
    const int authentication = settings->authenticationReq();
    const QenB7Globals::Device device = profileDevice();
    // Only revision D enables the I/O box here; switching it off on other revisions is left to
    // setWidgetsEnabled.
    if (device == QenB7Globals::QenB7_Dx)
        ui->ioCapabilitiesComboBox->setEnabled(true);

    QString message;
    // Example: authentication index 1 with I/O index 0 produces the message; every other pair
    // leaves it empty.
    if (authentication == 1 && settings->ioCapabilities() == 0)
        message = tr("You can not require pass key authentication and not have any io capabilities");

    // Off revision D the warning is always hidden, even when the pair conflicts.
    if (!message.isEmpty() && device == QenB7Globals::QenB7_Dx) {
        ui->inconsitentSettupWarning->setText(message);
        ui->inconsitentSettupWarning->show();
    } else {
        ui->inconsitentSettupWarning->setText(QString());
        ui->inconsitentSettupWarning->hide();
    }
}
