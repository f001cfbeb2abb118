// The security tab's rules as the user meets them: the key-size coupling,
// no level of security without security, the pass-key warning, the
// revision-D controls, and filling the controls from loaded settings.
#include "securitywidget.h"
#include "settingstestsupport.h"

#include "devicesettings.h"

#include <QLabel>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace settingstest;

namespace {

// The page with the GAP settings it writes into.
struct SecurityPage
{
    // As in HardwarePage, declaration order builds the page before the settings singleton is read
    // and the controls are fetched.
    SecurityPage()
        : page(new SecurityWidget)
        , settings(DeviceSettings::instance())
        , security(control<QComboBox>(page.get(), "deviceSecurity"))
        , minimumKey(control<QSpinBox>(page.get(), "minimumEncryptionKey"))
        , maximumKey(control<QSpinBox>(page.get(), "maximumEncryptionKey"))
        , authentication(control<QComboBox>(page.get(), "authenticationReqComboBox"))
        , io(control<QComboBox>(page.get(), "ioCapabilitiesComboBox"))
        , bondTimeout(control<QSpinBox>(page.get(), "bondTimeoutSpinBox"))
        , requestDelay(control<QSpinBox>(page.get(), "securityRequestDelay"))
        , warning(control<QLabel>(page.get(), "inconsitentSettupWarning"))
    {
    }

    // The revision as the configuration page sets it: in the profile, then
    // on the page.
    void chooseRevision(QenB7Globals::Device device)
    {
        setProfileDevice(device);
        page->setWidgetsEnabled(device);
    }

    // Owns the page only; the settings outlive it, as pageOwnsNoSettings checks.
    std::unique_ptr<SecurityWidget> page;
    // Not owned by the page; cleanup deletes it.
    DeviceSettings *settings;
    QComboBox *security;
    QSpinBox *minimumKey;
    QSpinBox *maximumKey;
    QComboBox *authentication;
    QComboBox *io;
    QSpinBox *bondTimeout;
    QSpinBox *requestDelay;
    QLabel *warning;
};

const QString passKeyWarningText =
    QStringLiteral("You can not require pass key authentication and not have any io capabilities");
const QString noSecurityToolTip =
    QStringLiteral("You can not require level of security when you do not require security");

} // namespace

class TestSecurityWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void warningFromTheStart_data();
    void warningFromTheStart();
    void keySizes_data();
    void keySizes();
    void levelOfSecurity_data();
    void levelOfSecurity();
    void passKeyWarning_data();
    void passKeyWarning();
    void revisionDControls_data();
    void revisionDControls();
    void indexesOutsideTheLists_data();
    void indexesOutsideTheLists();
    void syncRestoresKeySizes_data();
    void syncRestoresKeySizes();
    void pageOwnsNoSettings();
};

void TestSecurityWidget::cleanup()
{
    // The page never deletes the device settings, so this is what gives each row fresh ones.
    delete DeviceSettings::existingInstance();
    delete AttributeServer::existingInstance();
}

void TestSecurityWidget::warningFromTheStart_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("authentication");
    QTest::addColumn<QString>("warning");

    QTest::newRow("defaults") << int(QenB7Globals::QenB7_Bx) << 0 << QString();
    // Only revision D raises the warning: the same pass key without I/O stays quiet on C.
    QTest::newRow("pass key without I/O on C") << int(QenB7Globals::QenB7_Cx) << 1 << QString();
    QTest::newRow("pass key without I/O on D") << int(QenB7Globals::QenB7_Dx) << 1 << passKeyWarningText;
}

void TestSecurityWidget::warningFromTheStart()
{
    QFETCH(int, device);
    QFETCH(int, authentication);
    QFETCH(QString, warning);

    // The form's "Error in setup message:" never shows.
    setProfileDevice(QenB7Globals::Device(device));
    // The revision and the settings are set before the page exists, so the expected text comes
    // from the check the page makes while it is built.
    DeviceSettings::instance()->setAuthenticationReq(authentication);
    SecurityPage p;
    QCOMPARE(p.warning->text(), warning);
    // The label is hidden exactly when it has no text.
    QCOMPARE(p.warning->isHidden(), warning.isEmpty());
}

void TestSecurityWidget::keySizes_data()
{
    // Steps "min N" / "max N" set the boxes as the user does.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("maximumFloor");

    // Trace: max 10, then min 12 lifts the maximum to 12 and its floor to 12.
    QTest::newRow("minimum raised above the maximum lifts it")
        << QStringList{"max 10", "min 12"} << 12 << 12 << 12;
    // The maximum's floor follows the minimum down to 9, while the maximum itself stays at 16.
    QTest::newRow("minimum lowered keeps the maximum")
        << QStringList{"min 12", "min 9"} << 9 << 16 << 9;
    // With the floor at 12, the box clamps the typed 8 up to 12.
    QTest::newRow("maximum refuses values below the minimum")
        << QStringList{"min 12", "max 8"} << 12 << 12 << 12;
    // Trace: min 12 lifts the maximum to 12, min 7 lowers its floor to 7, so max 8 is then
    // accepted.
    QTest::newRow("maximum free again once the minimum is lowered")
        << QStringList{"max 10", "min 12", "min 7", "max 8"} << 7 << 8 << 7;
    QTest::newRow("both at the top") << QStringList{"min 16"} << 16 << 16 << 16;
}

void TestSecurityWidget::keySizes()
{
    QFETCH(QStringList, steps);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    SecurityPage p;
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(' '));
        (parts.at(0) == QLatin1String("min") ? p.minimumKey : p.maximumKey)->setValue(parts.at(1).toInt());
    }

    QCOMPARE(p.minimumKey->value(), minimum);
    QCOMPARE(p.maximumKey->value(), maximum);
    QTEST(p.maximumKey->minimum(), "maximumFloor");
    // The minimum's own range stays 7 to 16 whatever the steps did.
    QCOMPARE(p.minimumKey->minimum(), 7);
    QCOMPARE(p.minimumKey->maximum(), 16);
    QCOMPARE(p.settings->minimumKeySize, minimum);
    QCOMPARE(p.settings->maximumKeySize, maximum);
}

void TestSecurityWidget::levelOfSecurity_data()
{
    // The page starts with security required and "Authenticated (Passkey)";
    // steps: "security N" picks that entry, "revision X" chooses a revision.
    QTest::addColumn<int>("device");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("authentication");
    QTest::addColumn<QString>("toolTip");

    const int b = QenB7Globals::QenB7_Bx, c = QenB7Globals::QenB7_Cx, d = QenB7Globals::QenB7_Dx;
    // Dropping security on D sets the authentication to 0, disables its box and gives it the
    // no-security tooltip.
    QTest::newRow("D: no security") << d << QStringList{"security 0"} << false << 0 << noSecurityToolTip;
    // Requiring security again enables the box with the F1 tooltip but does not restore Passkey.
    QTest::newRow("D: security required again keeps the selection")
        << d << QStringList{"security 0", "security 1"} << true << 0 << QenB7Globals::pressF1Text;
    // On C the box is already disabled with the revision-D-only tooltip, and dropping security
    // leaves Passkey (1) selected and stored.
    QTest::newRow("C: the rule does nothing")
        << c << QStringList{"security 0"} << false << 1 << QenB7Globals::revisionDOnlyText;
    QTest::newRow("B: the rule does nothing")
        << b << QStringList{"security 0", "security 1"} << false << 1 << QenB7Globals::revisionDOnlyText;
    // Trace: dropping security on C changes nothing, but choosing D then runs the rule, clearing
    // authentication to 0 and setting the no-security tooltip.
    QTest::newRow("no security on C, then D chosen")
        << c << QStringList{"security 0", "revision 2"} << false << 0 << noSecurityToolTip;
    // With security still required, going back to C keeps Passkey and only disables the box.
    QTest::newRow("security required on D, then C chosen")
        << d << QStringList{"revision 1"} << false << 1 << QenB7Globals::revisionDOnlyText;
}

void TestSecurityWidget::levelOfSecurity()
{
    QFETCH(int, device);
    QFETCH(QStringList, steps);
    QFETCH(int, authentication);

    SecurityPage p;
    // Setup runs on D, where authentication and I/O are live, and switches to the row's revision
    // only afterwards.
    p.chooseRevision(QenB7Globals::QenB7_Dx);
    p.security->setCurrentIndex(1);
    p.authentication->setCurrentIndex(1);
    p.io->setCurrentIndex(1);
    p.chooseRevision(QenB7Globals::Device(device));

    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts.at(0) == QLatin1String("security"))
            p.security->setCurrentIndex(parts.at(1).toInt());
        else
            p.chooseRevision(QenB7Globals::Device(parts.at(1).toInt()));
    }

    QTEST(p.authentication->isEnabled(), "enabled");
    QCOMPARE(p.authentication->currentIndex(), authentication);
    QCOMPARE(p.settings->authenticationReq(), authentication);
    QTEST(p.authentication->toolTip(), "toolTip");
    // The stored security level is the security box's index.
    QCOMPARE(p.settings->securityLevel, p.security->currentIndex());
}

void TestSecurityWidget::passKeyWarning_data()
{
    // The page starts on the revision with "Authenticated (Passkey)" and
    // I/O "None"; then the user picks the row's entries.
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("authentication");
    QTest::addColumn<int>("io");
    QTest::addColumn<bool>("shown");

    const int b = QenB7Globals::QenB7_Bx, c = QenB7Globals::QenB7_Cx, d = QenB7Globals::QenB7_Dx;
    QTest::newRow("D: pass key, no I/O") << d << 1 << 0 << true;
    QTest::newRow("D: I/O display only") << d << 1 << 1 << false;
    QTest::newRow("D: I/O keyboard and display") << d << 1 << 4 << false;
    QTest::newRow("D: Just Works") << d << 0 << 0 << false;
    QTest::newRow("C: pass key, no I/O") << c << 1 << 0 << false;
    QTest::newRow("B: pass key, no I/O") << b << 1 << 0 << false;
}

void TestSecurityWidget::passKeyWarning()
{
    QFETCH(int, device);
    QFETCH(int, authentication);
    QFETCH(int, io);
    QFETCH(bool, shown);

    SecurityPage p;
    p.chooseRevision(QenB7Globals::Device(device));
    p.security->setCurrentIndex(1);
    // I/O goes to 1 and back to 0, so setting None is a change and the page runs its check on it.
    p.io->setCurrentIndex(1);
    p.authentication->setCurrentIndex(1);
    p.io->setCurrentIndex(0);
    // After setup, only revision D shows the warning.
    QCOMPARE(!p.warning->isHidden(), device == QenB7Globals::QenB7_Dx);

    // Authentication is picked before I/O, so the final state is checked after both slots ran.
    p.authentication->setCurrentIndex(authentication);
    p.io->setCurrentIndex(io);

    QCOMPARE(p.settings->authenticationReq(), authentication);
    QCOMPARE(p.settings->ioCapabilities(), io);
    QCOMPARE(!p.warning->isHidden(), shown);
    // A hidden warning also has empty text.
    QCOMPARE(p.warning->text(), shown ? passKeyWarningText : QString());
}

void TestSecurityWidget::revisionDControls_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("B") << int(QenB7Globals::QenB7_Bx) << false << QenB7Globals::revisionDOnlyText;
    QTest::newRow("C") << int(QenB7Globals::QenB7_Cx) << false << QenB7Globals::revisionDOnlyText;
    QTest::newRow("D") << int(QenB7Globals::QenB7_Dx) << true << QenB7Globals::pressF1Text;
}

void TestSecurityWidget::revisionDControls()
{
    QFETCH(int, device);
    QFETCH(bool, enabled);
    QFETCH(QString, toolTip);

    SecurityPage p;
    // Non-default values are set on D so that the revision switch below can show they are kept.
    p.chooseRevision(QenB7Globals::QenB7_Dx);
    p.security->setCurrentIndex(1);
    p.authentication->setCurrentIndex(1);
    p.io->setCurrentIndex(3);
    p.bondTimeout->setValue(600);
    p.requestDelay->setValue(120);

    p.chooseRevision(QenB7Globals::Device(device));

    // Cast to a common QWidget pointer so the braced list has a single element type.
    for (QWidget *control : {static_cast<QWidget *>(p.authentication), static_cast<QWidget *>(p.io),
                             static_cast<QWidget *>(p.bondTimeout), static_cast<QWidget *>(p.requestDelay)}) {
        // Each of the four is live only on D, with the F1 tooltip there and the revision-D-only
        // tooltip elsewhere.
        QCOMPARE(control->isEnabled(), enabled);
        QCOMPARE(control->toolTip(), toolTip);
    }
    // Security and key sizes are live on every revision.
    QVERIFY(p.security->isEnabled() && p.minimumKey->isEnabled() && p.maximumKey->isEnabled());
    // The values stay, on screen and in the settings.
    QCOMPARE(p.authentication->currentIndex(), 1);
    QCOMPARE(p.io->currentIndex(), 3);
    QCOMPARE(p.bondTimeout->value(), 600);
    QCOMPARE(p.requestDelay->value(), 120);
    QCOMPARE(p.settings->authenticationReq(), 1);
    QCOMPARE(p.settings->ioCapabilities(), 3);
    QCOMPARE(int(p.settings->bondTimeout()), 600);
    QCOMPARE(int(p.settings->securityRequestDelay()), 120);
}

void TestSecurityWidget::indexesOutsideTheLists_data()
{
    // What the slots store for indexes the lists do not offer (an emptied
    // list reports -1).
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");

    QTest::newRow("authentication -1") << QByteArray("setAuthenticationRequirements") << -1 << 0;
    QTest::newRow("authentication 2") << QByteArray("setAuthenticationRequirements") << 2 << 2;
    // Authentication -1 and 3 store 0, while 2 is stored as given.
    QTest::newRow("authentication 3") << QByteArray("setAuthenticationRequirements") << 3 << 0;
    QTest::newRow("I/O -1") << QByteArray("setIoCapabilities") << -1 << 0;
    // I/O indexes outside the list, -1 and 5, both store 0.
    QTest::newRow("I/O 5") << QByteArray("setIoCapabilities") << 5 << 0;
    // For security, indexes outside the list leave the preset level 1 instead of storing anything.
    QTest::newRow("security -1 keeps the level") << QByteArray("setDeviceSecurity") << -1 << 1;
    QTest::newRow("security 2 keeps the level") << QByteArray("setDeviceSecurity") << 2 << 1;
}

void TestSecurityWidget::indexesOutsideTheLists()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, index);

    SecurityPage p;
    // The presets differ from 0, so a stored 0 shows that the slot reset the value rather than
    // leaving it.
    p.security->setCurrentIndex(1);
    p.settings->setAuthenticationReq(1);
    p.settings->setIoCapabilities(3);
    // Calling the slot by name skips the combo box, which could not hold these indexes;
    // invokeMethod returns false, and the check fails, if no such slot takes an int.
    QVERIFY(QMetaObject::invokeMethod(p.page.get(), slot.constData(), Q_ARG(int, index)));

    // Reads back the field that belongs to the invoked slot.
    const int stored = slot == "setAuthenticationRequirements" ? p.settings->authenticationReq()
                       : slot == "setIoCapabilities"           ? p.settings->ioCapabilities()
                                                               : p.settings->securityLevel;
    QTEST(stored, "stored");
}

void TestSecurityWidget::syncRestoresKeySizes_data()
{
    // The boxes show one pair, the loaded settings hold another. Setting the
    // minimum first runs the coupling; the loaded pair still comes back.
    QTest::addColumn<int>("shownMinimum");
    QTest::addColumn<int>("shownMaximum");
    QTest::addColumn<int>("loadedMinimum");
    QTest::addColumn<int>("loadedMaximum");

    // Trace: the minimum 12 is set first and lifts the shown maximum from 10 to 12; the loaded 14
    // is then set.
    QTest::newRow("minimum above the shown maximum") << 7 << 10 << 12 << 14;
    // The loaded 8 and 9 lie below the shown floor of 12, yet both come back, and the floor ends
    // at 8.
    QTest::newRow("both below the shown floor") << 12 << 16 << 8 << 9;
    QTest::newRow("equal at the top") << 7 << 16 << 16 << 16;
    QTest::newRow("equal at the bottom") << 14 << 14 << 7 << 7;
    QTest::newRow("defaults") << 12 << 13 << 7 << 16;
}

void TestSecurityWidget::syncRestoresKeySizes()
{
    QFETCH(int, shownMinimum);
    QFETCH(int, shownMaximum);
    QFETCH(int, loadedMinimum);
    QFETCH(int, loadedMaximum);

    SecurityPage p;
    p.minimumKey->setValue(shownMinimum);
    p.maximumKey->setValue(shownMaximum);
    // Written straight into the settings, as loaded values would be, without going through the
    // boxes.
    p.settings->minimumKeySize = loadedMinimum;
    p.settings->maximumKeySize = loadedMaximum;

    // Pushes the settings into the boxes.
    p.page->syncGuiToObject();

    QCOMPARE(p.minimumKey->value(), loadedMinimum);
    QCOMPARE(p.maximumKey->value(), loadedMaximum);
    // The maximum's floor ends at the loaded minimum.
    QCOMPARE(p.maximumKey->minimum(), loadedMinimum);
    // The coupling that runs during the sync leaves the loaded pair in the settings.
    QCOMPARE(p.settings->minimumKeySize, loadedMinimum);
    QCOMPARE(p.settings->maximumKeySize, loadedMaximum);
}

void TestSecurityWidget::pageOwnsNoSettings()
{
    DeviceSettings *settings = DeviceSettings::instance();
    {
        SecurityPage p;
        p.bondTimeout->setValue(42);
    }
    // The same singleton is still there after the page is gone, and it keeps the value the page
    // wrote.
    QCOMPARE(DeviceSettings::instance(), settings);
    QCOMPARE(int(settings->bondTimeout()), 42);
}

QTEST_MAIN(TestSecurityWidget)
#include "tst_securitywidget.moc"
