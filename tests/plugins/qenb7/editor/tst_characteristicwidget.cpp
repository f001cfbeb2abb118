// The characteristic editor and its template dialog: what each mode shows
// and frees on each revision, the rules kept while the user edits (read,
// acknowledgement, lengths, presentation formats, broadcast), load and
// store, profile descriptors changed at once, and the template dialog's Ok
// button and accept loop; the dialogs around the editor give its tool box
// the room its pages need.

#include "dialogcatcher.h"
#include "editordialogsupport.h"

#include "characteristicinstancedialog.h"
#include "characteristicsdialog.h"
#include "characteristicwidget.h"
#include "defaultvaluelineedit.h"
#include "presentationformatwidget.h"
#include "profiledescriptordialog.h"
#include "uuidlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

using namespace editortest;
using profiletest::uuid;
using G = QenB7Globals;

namespace {

// Tooltip expected on the broadcast and forceOpen boxes of a local page below revision D, where
// both stay off and disabled.
const QString revisionD = QStringLiteral("This feature is only available on QenB7 D");
// Tooltip expected on forceOpen on a local revision D page when the security level is 1, the only
// case where the box is enabled.
const QString overrides = QStringLiteral("This setting will override the security setting set in the Security tab, "
                                         "and make this characteristic and all its descriptors readable before "
                                         "bonding");
// Tooltip expected on forceOpen on a local revision D page at security levels 0 and 2, where the
// box is disabled.
const QString alreadyOpen = QStringLiteral("Database is already open.");
// Tooltip expected on autoAckIndicate on remote pages below revision D; expected states are
// compared as whole strings, so this text must match the editor's character for character.
const QString remoteAck = QStringLiteral("On Bx and Cx, auto ack is never enabled on remote characterstics");

// Builds the expected state of a widget that carries a tooltip: the flags, then " | ", then the
// tip. For example, tipped("off | disabled", alreadyOpen) yields "off | disabled | Database is
// already open.".
QString tipped(const QString &state, const QString &tip)
{
    return state + " | " + tip;
}

// Returns the tool box item titles in their order, so a comparison checks which pages exist and
// also their sequence.
QStringList pages(CharacteristicWidget &editor)
{
    auto *toolBox = child<QToolBox>(&editor, "toolBox");
    QStringList texts;
    for (int i = 0; i < toolBox->count(); ++i)
        texts << toolBox->itemText(i);
    return texts;
}

// Linear search of presentationFormatTypes by name; the row found is used as the format widget's
// current index. An unknown name stops the whole run through qFatal rather than returning a row,
// so a mistyped name in the test data cannot pass unnoticed.
int formatRow(const char *name)
{
    for (int row = 0; row < presentationFormatTypeCount; ++row) {
        if (qstrcmp(presentationFormatTypes[row].name, name) == 0)
            return row;
    }
    qFatal("no format %s", name);
}

// The inner line edit of a value or UUID entry, where the user types.
QLineEdit *entryOf(QWidget *entry)
{
    return entry->findChild<QLineEdit *>();
}

// Sets the text directly instead of typing it. readIsDerivedOnLocalPages types with keyClicks to
// enter a value, and uses this helper only to clear it.
void setValue(CharacteristicWidget &editor, const QString &text)
{
    entryOf(child<DefaultValueLineEdit>(&editor, "value"))->setText(text);
}

} // namespace

// Tests for CharacteristicWidget alone and inside CharacteristicsDialog and
// CharacteristicInstanceDialog. The data-driven slots pair a _data function that names columns and
// rows with a body that fetches them.
class tst_CharacteristicWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modes_data();
    void modes();
    void acknowledgement_data();
    void acknowledgement();
    void readIsDerivedOnLocalPages();
    void maximumLength();
    void formatFixesTheLength_data();
    void formatFixesTheLength();
    void broadcastRefused_data();
    void broadcastRefused();
    void loadAndStore();
    void descriptorsChangeAtOnce();
    void okFollowsTheEntries_data();
    void okFollowsTheEntries();
    void emptyUuidAsksAgain();
    void readOnly();
    void dialogsMakeRoomForTheToolBox_data();
    void dialogsMakeRoomForTheToolBox();

private:
    // One profiletree::FactoryScope for each test run: init creates it and cleanup destroys it, so
    // what it holds never outlives one test.
    std::unique_ptr<profiletree::FactoryScope> m_scope;
};

void tst_CharacteristicWidget::init()
{
    // QtTest calls init before every test function, and before every data row of a data-driven
    // one, so each row starts with a new scope.
    m_scope = std::make_unique<profiletree::FactoryScope>();
}

void tst_CharacteristicWidget::cleanup()
{
    // Called after every row, even one that failed, so a failing row leaves nothing behind for the
    // next.
    m_scope.reset();
}

// What the user finds on each page, by mode, revision and security level.
void tst_CharacteristicWidget::modes_data()
{
    // forInstance and local become the editor's constructor arguments; device and security go to
    // setRevision.
    QTest::addColumn<bool>("forInstance");
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("security");
    QTest::addColumn<QStringList>("toolBox");
    // read, setPipe, write, autoAckWrite, indicate, autoAckIndicate,
    // broadcast, forceOpen, valueWidget.
    QTest::addColumn<QStringList>("states");

    // The template editor lacks the Properties page that an instance editor shows second.
    const QStringList templatePages{"Main", "Profile Specific Characteristic Descriptors:", "Advanced"};
    const QStringList instancePages{"Main", "Properties", "Profile Specific Characteristic Descriptors:",
                                    "Advanced"};
    // Local pages below D: read and write are disabled, autoAckIndicate is hidden, and broadcast
    // and forceOpen are locked with the revision tip. The value widget has no flags, so its state
    // is the empty string.
    const QStringList localBelowD{"off | disabled",
                                  "off",
                                  "off | disabled",
                                  "off | disabled",
                                  "off",
                                  "off | hidden | disabled",
                                  tipped("off | disabled", revisionD),
                                  tipped("off | disabled", revisionD),
                                  ""};
    // On revision D a local page frees write (index 2) and broadcast (index 6), and enables
    // forceOpen (index 7) with the override warning; this is the security level 1 case.
    QStringList localD = localBelowD;
    localD[2] = "off";
    localD[6] = "off";
    localD[7] = tipped("off", overrides);
    // Identical to localD except for forceOpen, which is locked again with the alreadyOpen tip;
    // rows with security 0 and 2 both expect this list.
    QStringList localOpen = localD;
    localOpen[7] = tipped("off | disabled", alreadyOpen);
    // Remote pages hide what only a local database uses (setPipe, autoAckWrite, broadcast,
    // forceOpen and the value widget), leave read, write and indicate free, and lock
    // autoAckIndicate with the remoteAck tip.
    const QStringList remoteBelowD{"off",
                                   "off | hidden",
                                   "off",
                                   "off | hidden | disabled",
                                   "off",
                                   tipped("off | disabled", remoteAck),
                                   "off | hidden | disabled",
                                   "off | hidden",
                                   "hidden"};
    // The only change on revision D: autoAckIndicate stays disabled but no longer carries the
    // remoteAck tip.
    QStringList remoteD = remoteBelowD;
    remoteD[5] = "off | disabled";

    // The Properties page is not part of a template editor at all.
    QStringList templateStates;
    // Nine entries, one for each name in the legend above; with no Properties page, every box
    // starts hidden.
    for (int i = 0; i < 9; ++i)
        templateStates << "off | hidden";
    templateStates[3] = "off | hidden | disabled";
    templateStates[5] = "off | hidden | disabled";
    templateStates[6] = "off | hidden | disabled";
    // The value widget is the one entry a template shows with no flags, like on local pages.
    templateStates[8] = "";

    // A template row needs no revision-specific expectations, so one row on revision D with
    // security 1 covers it.
    QTest::newRow("template") << false << false << int(G::QenB7_Dx) << 1 << templatePages << templateStates;
    QTest::newRow("local B") << true << true << int(G::QenB7_Bx) << 1 << instancePages << localBelowD;
    QTest::newRow("local C") << true << true << int(G::QenB7_Cx) << 1 << instancePages << localBelowD;
    QTest::newRow("local D, security required") << true << true << int(G::QenB7_Dx) << 1 << instancePages << localD;
    // Security 0 and 2 produce the same page, so both rows share localOpen.
    QTest::newRow("local D, no security") << true << true << int(G::QenB7_Dx) << 0 << instancePages << localOpen;
    QTest::newRow("local D, bonding") << true << true << int(G::QenB7_Dx) << 2 << instancePages << localOpen;
    QTest::newRow("remote B") << true << false << int(G::QenB7_Bx) << 1 << instancePages << remoteBelowD;
    QTest::newRow("remote C") << true << false << int(G::QenB7_Cx) << 1 << instancePages << remoteBelowD;
    QTest::newRow("remote D") << true << false << int(G::QenB7_Dx) << 1 << instancePages << remoteD;
}

void tst_CharacteristicWidget::modes()
{
    QFETCH(bool, forInstance);
    QFETCH(bool, local);
    QFETCH(int, device);
    QFETCH(int, security);
    QFETCH(QStringList, toolBox);
    QFETCH(QStringList, states);
    // Revision and security are set before the editor is built and loaded, so everything it shows
    // is decided under this row's values.
    setRevision(device, security);

    CharacteristicWidget editor(nullptr, forInstance, local);
    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19")));
    // The editor is loaded before any check, so the states below are those after load and not
    // those of a freshly built widget.
    editor.loadCharacteristic(characteristic.get());
    QCOMPARE(pages(editor), toolBox);
    // After load the tool box opens on its first page, Main.
    QCOMPARE(child<QToolBox>(&editor, "toolBox")->currentIndex(), 0);
    QStringList found;
    // The names are read in the order of the legend in modes_data, so found lines up with states
    // index by index.
    for (const char *name : {"read", "setPipe", "write", "autoAckWrite", "indicate", "autoAckIndicate", "broadcast",
                             "forceOpen", "valueWidget"})
        found << state(&editor, name);
    QCOMPARE(found, states);

    // The Main page keeps name, UUID and the format's name space and
    // description on every side; format, exponent and unit are local.
    for (const char *name : {"name", "uuid", "usePresentationFormat", "presentationFormat", "userDescriptor"})
        QVERIFY2(shown(child<QWidget>(&editor, name), &editor), name);
    // The local part of the format widget is shown for templates and local instances and hidden
    // only on remote instances: with forInstance true and local false, the expected value is
    // false.
    auto *format = child<PresentationFormatWidget>(&editor, "presentationFormat");
    QCOMPARE(shown(child<QWidget>(format, "local"), &editor), !forInstance || local);
}

// Write frees the automatic write response on a local page of revision D
// only; indicate checks the automatic confirmation on a remote one.
void tst_CharacteristicWidget::acknowledgement_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("whenOn");
    QTest::addColumn<QString>("userChecks");
    QTest::addColumn<QString>("whenOff");

    // Local D: checking write leaves autoAckWrite unchecked but enabled, the user can check it,
    // and unchecking write clears it and disables it again.
    QTest::newRow("local D") << true << int(G::QenB7_Dx) << "off" << "on" << "off | disabled";
    // Below D the write acknowledgement stays locked off, whatever write does.
    QTest::newRow("local B") << true << int(G::QenB7_Bx) << "off | disabled" << "off | disabled"
                             << "off | disabled";
    // Remote D: checking indicate turns the confirmation on by itself, and unchecking indicate
    // clears and locks it.
    QTest::newRow("remote D") << false << int(G::QenB7_Dx) << "on" << "on" << "off | disabled";
    // Below D on a remote page the confirmation stays off and disabled, with its tip, in all three
    // steps.
    QTest::newRow("remote C") << false << int(G::QenB7_Cx) << tipped("off | disabled", remoteAck)
                              << tipped("off | disabled", remoteAck) << tipped("off | disabled", remoteAck);
}

void tst_CharacteristicWidget::acknowledgement()
{
    QFETCH(bool, local);
    QFETCH(int, device);
    QFETCH(QString, whenOn);
    QFETCH(QString, userChecks);
    QFETCH(QString, whenOff);
    setRevision(device);

    CharacteristicWidget editor(nullptr, true, local);
    // A local page is tested through write and its response, a remote page through indicate and
    // its confirmation.
    const char *property = local ? "write" : "indicate";
    const char *acknowledgement = local ? "autoAckWrite" : "autoAckIndicate";
    auto *propertyBox = child<QCheckBox>(&editor, property);
    auto *ackBox = child<QCheckBox>(&editor, acknowledgement);

    // setChecked changes the box in code rather than by a click; the editor must still react to
    // it.
    propertyBox->setChecked(true);
    QCOMPARE(state(&editor, acknowledgement), whenOn);
    // Two guarded clicks leave an enabled box checked whatever state it started in. Remote D
    // starts on: the first click turns it off and the second turns it on again. Local D starts
    // off: one click turns it on and the second is skipped. A disabled box gets no clicks.
    if (ackBox->isEnabled())
        ackBox->click();
    if (ackBox->isEnabled() && !ackBox->isChecked())
        ackBox->click();
    QCOMPARE(state(&editor, acknowledgement), userChecks);
    // Unchecking the property must both clear and lock the acknowledgement, even though the user
    // had checked it.
    propertyBox->setChecked(false);
    QCOMPARE(state(&editor, acknowledgement), whenOff);
}

// On a local page read is on exactly while there is an initial value or a
// set pipe, and the user cannot toggle it.
void tst_CharacteristicWidget::readIsDerivedOnLocalPages()
{
    setRevision(G::QenB7_Dx);
    CharacteristicWidget editor(nullptr, true, true);
    auto *read = child<QCheckBox>(&editor, "read");
    auto *setPipe = child<QCheckBox>(&editor, "setPipe");
    // A fresh local editor has neither a value nor a set pipe, so read starts off, and it is
    // disabled because it is only ever derived.
    QVERIFY(!read->isEnabled());
    QVERIFY(!read->isChecked());

    // Typing "01" into the inner line edit, as a user would, is enough to turn read on.
    QTest::keyClicks(entryOf(child<DefaultValueLineEdit>(&editor, "value")), "01");
    QVERIFY(read->isChecked());
    // With the set pipe checked, clearing the value keeps read on; read turns off only when both
    // reasons are gone.
    setPipe->setChecked(true);
    setValue(editor, QString());
    QVERIFY(read->isChecked());
    setPipe->setChecked(false);
    QVERIFY(!read->isChecked());

    // A remote page leaves read to the user.
    CharacteristicWidget remote(nullptr, true, false);
    auto *remoteRead = child<QCheckBox>(&remote, "read");
    QVERIFY(remoteRead->isEnabled());
    remoteRead->click();
    QVERIFY(remoteRead->isChecked());
}

void tst_CharacteristicWidget::maximumLength()
{
    // A template editor, built with forInstance and local both false.
    CharacteristicWidget editor(nullptr, false, false);
    auto *fixed = child<QCheckBox>(&editor, "useFixedLength");
    auto *length = child<QSpinBox>(&editor, "maxDataLength");
    // Defaults before any load: at least 1 byte, 4 bytes shown, and no step buttons.
    QCOMPARE(length->minimum(), 1);
    QCOMPARE(length->value(), 4);
    QCOMPARE(length->suffix(), " bytes");
    QCOMPARE(length->buttonSymbols(), QAbstractSpinBox::NoButtons);

    // A fixed length caps the box at 510; a value of 600 is clamped to 510 by QSpinBox.
    fixed->setChecked(true);
    QCOMPARE(length->maximum(), 510);
    length->setValue(600);
    QCOMPARE(length->value(), 510);
    // A variable length raises the cap to 512, so 600 is clamped to 512 this time.
    fixed->setChecked(false);
    QCOMPARE(length->maximum(), 512);
    length->setValue(600);
    QCOMPARE(length->value(), 512);
}

// A fixed-size format fixes and locks the length; variable formats leave
// both free; switching the format off frees both with their values.
void tst_CharacteristicWidget::formatFixesTheLength_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("length");

    QTest::newRow("uint16") << "uint16" << true << 2;
    QTest::newRow("boolean") << "boolean" << true << 1;
    QTest::newRow("nibble") << "nibble" << true << 1;
    QTest::newRow("uint128") << "uint128" << true << 16;
    QTest::newRow("utf8s") << "utf8s" << false << 20;
    QTest::newRow("struct") << "struct" << false << 20;
}

void tst_CharacteristicWidget::formatFixesTheLength()
{
    QFETCH(QString, format);
    QFETCH(bool, locked);
    QFETCH(int, length);

    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19")));
    // The stored length starts at 20 with length type 2, which is the value stored back below for
    // formats that do not lock the length; 1 is stored for those that do.
    characteristic->storedMaxDataLength = 20;
    characteristic->setAttributeLenType(2);
    CharacteristicWidget editor(nullptr, false, false);
    editor.loadCharacteristic(characteristic.get());
    auto *fixed = child<QCheckBox>(&editor, "useFixedLength");
    auto *maxLength = child<QSpinBox>(&editor, "maxDataLength");
    // Type 2 loads as an unchecked fixed-length box, the starting point every row changes from.
    QVERIFY(!fixed->isChecked());

    // The format chosen while it is not in use changes nothing yet.
    child<PresentationFormatWidget>(&editor, "presentationFormat")->setCurrentIndex(formatRow(qPrintable(format)));
    QCOMPARE(maxLength->value(), 20);
    QVERIFY(maxLength->isEnabled());
    child<QCheckBox>(&editor, "usePresentationFormat")->setChecked(true);
    // Fixed formats impose their size (uint16 gives 2, uint128 gives 16, and boolean and nibble
    // give 1); utf8s and struct keep the loaded 20.
    QCOMPARE(maxLength->value(), length);
    QCOMPARE(maxLength->isEnabled(), !locked);
    QCOMPARE(fixed->isEnabled(), !locked);
    QCOMPARE(fixed->isChecked(), locked);

    // Storing writes the derived length to both storedMaxDataLength and maxDataLength, and the
    // locked state to the length type.
    editor.storeCharacteristic(characteristic.get());
    QCOMPARE(characteristic->storedMaxDataLength, length);
    QCOMPARE(characteristic->maxDataLength(), length);
    QCOMPARE(characteristic->attributeLenType(), locked ? 1 : 2);
    QVERIFY(characteristic->usePresentationFormat());

    // Without the format both are free again and keep what they show.
    child<QCheckBox>(&editor, "usePresentationFormat")->setChecked(false);
    QVERIFY(maxLength->isEnabled());
    QVERIFY(fixed->isEnabled());
    QCOMPARE(maxLength->value(), length);
    QCOMPARE(fixed->isChecked(), locked);
}

// A local characteristic of a secondary service, or of a service on a
// vendor base, cannot broadcast.
void tst_CharacteristicWidget::broadcastRefused_data()
{
    // primary and vendor shape the service the broadcasting characteristic belongs to.
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<QString>("broadcast");

    const QString secondary =
        tipped("off | disabled", "It is not allowed to have a broadcastpipe on a secondary service.");
    const QString vendor =
        tipped("off | disabled", "It is not allowed to have a broadcastpipe service with 128 bit uuid.");
    QTest::newRow("primary") << true << false << "on";
    QTest::newRow("secondary") << false << false << secondary;
    QTest::newRow("vendor UUID") << true << true << vendor;
    // A service that is both secondary and on a vendor base shows the secondary-service reason, so
    // that check takes precedence.
    QTest::newRow("secondary vendor") << false << true << secondary;
}

void tst_CharacteristicWidget::broadcastRefused()
{
    QFETCH(bool, primary);
    QFETCH(bool, vendor);
    QFETCH(QString, broadcast);
    setRevision(G::QenB7_Dx);

    // A vendor base is created only for vendor rows; a null base leaves the service UUID as it is.
    BaseUUID *base = vendor ? profiletest::addVendorBase() : nullptr;
    ServiceInstance *service = profiletree::addService("Beacon", "1a00", true);
    // The UUID is copied, its base replaced, and then written back through setUuid so the service
    // takes the vendor base.
    UUIDVireo serviceUuid = service->service()->uuid();
    if (base)
        serviceUuid.base = base;
    service->service()->setUuid(serviceUuid);
    service->setPrimary(primary);
    // The characteristic is added with the Broadcast property, so in the primary row the loaded
    // box ends up on.
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, "Pulse", uuid("2a37"), G::Broadcast);

    CharacteristicWidget editor(nullptr, true, true);
    // The box is checked before load so that the load alone decides the final state: refused rows
    // must end off and disabled even though the box was on.
    child<QCheckBox>(&editor, "broadcast")->setChecked(true);
    editor.loadCharacteristic(instance->characteristic());
    QCOMPARE(state(&editor, "broadcast"), broadcast);
}

// What is loaded comes back when stored, field by field.
void tst_CharacteristicWidget::loadAndStore()
{
    // Vendor bases are offered from revision C on.
    setRevision(G::QenB7_Dx);
    // A vendor base is used so the test checks that load and store keep the base as well as the
    // short UUID.
    BaseUUID *vendor = profiletest::addVendorBase();
    std::unique_ptr<Characteristic> source(profiletest::newCharacteristic("Sensor Location", uuid("2a5d", vendor)));
    source->setValue("0102");
    source->setUserDescription("Where it sits");
    source->storedMaxDataLength = 7;
    source->setAttributeLenType(2);
    // Name space and description are set while the format is not in use; they must survive a round
    // trip even so.
    source->presentationFormat->setNameSpace("02");
    source->presentationFormat->setDescription("0104");
    // Attached to source, then registered with addProfileDescriptor so it appears in the editor's
    // list.
    auto *descriptor = new ProfileDescriptor(source.get(), "Range", uuid("2906"), "01", 2, 1);
    source->addProfileDescriptor(descriptor);

    CharacteristicWidget editor(nullptr, false, false);
    editor.loadCharacteristic(source.get());
    QCOMPARE(child<QLineEdit>(&editor, "name")->text(), "Sensor Location");
    // The UUID entry shows only the short part, while the base is carried separately by baseUUID.
    QCOMPARE(child<UUIDLineEdit>(&editor, "uuid")->text(), "2a5d");
    QCOMPARE(child<UUIDLineEdit>(&editor, "uuid")->baseUUID(), vendor);
    QCOMPARE(child<QSpinBox>(&editor, "maxDataLength")->value(), 7);
    QVERIFY(!child<QCheckBox>(&editor, "useFixedLength")->isChecked());
    // With usePresentationFormat off, the format widget loads disabled.
    QVERIFY(!child<QWidget>(&editor, "presentationFormat")->isEnabled());
    auto *descriptors = child<QListWidget>(&editor, "profileDescriptors");
    QCOMPARE(descriptors->count(), 1);
    QCOMPARE(descriptors->item(0)->text(), "Range");

    // An empty target built with false, so every field compared below must come from the editor.
    Characteristic target(false);
    editor.storeCharacteristic(&target);
    QCOMPARE(target.name(), source->name());
    QCOMPARE(target.uuid(), source->uuid());
    QCOMPARE(target.value(), "0102");
    QCOMPARE(target.userDescription(), "Where it sits");
    QCOMPARE(target.storedMaxDataLength, 7);
    QCOMPARE(target.attributeLenType(), 2);
    // The format stays unused after the round trip, yet its name space and description are stored.
    QVERIFY(!target.usePresentationFormat());
    QCOMPARE(target.presentationFormat->nameSpace(), "02");
    QCOMPARE(target.presentationFormat->description(), "0104");
}

// Adding, renaming and deleting descriptors reaches the characteristic at
// once, and a cancelled template dialog does not undo it.
void tst_CharacteristicWidget::descriptorsChangeAtOnce()
{
    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19")));
    auto *kept = new ProfileDescriptor(characteristic.get(), "Range", uuid("2906"), "01", 2, 1);
    // The second descriptor, the one the context menu deletes.
    auto *doomed = new ProfileDescriptor(characteristic.get(), "Trigger", uuid("290d"), "02", 2, 1);
    characteristic->addProfileDescriptor(kept);
    characteristic->addProfileDescriptor(doomed);

    // menuEntry chooses "Delete" when the descriptor context menu opens; onDialog handles every
    // dialog that appears.
    DialogCatcher catcher;
    catcher.menuEntry = "Delete";
    QStringList descriptorDialogs;
    QList<bool> beingEdited;
    QStringList clicks;
    // The handler branches on the type of dialog: the confirmation box, a descriptor dialog, or
    // the characteristic dialog itself.
    catcher.onDialog = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            // Answers Yes to the deletion question so that Trigger is removed.
            box->button(QMessageBox::Yes)->click();
        } else if (qobject_cast<ProfileDescriptorDialog *>(dialog)) {
            auto *name = child<QLineEdit>(dialog, "name");
            descriptorDialogs << name->text();
            beingEdited << kept->beingEdited;
            name->setText(name->text().isEmpty() ? "Added" : "Renamed");
            child<UUIDLineEdit>(dialog, "uuid")->setText("2907");
            clicks << DialogCatcher::clickButton(dialog, QDialogButtonBox::Ok);
        } else if (auto *editor = qobject_cast<CharacteristicsDialog *>(dialog)) {
            // runInside runs these steps inside the dialog, which is then open.
            runInside(editor, [editor, &clicks] {
                auto *list = child<QListWidget>(editor, "profileDescriptors");
                // The three steps are adding a descriptor, double-clicking Range at row 0, and
                // opening the menu on row 1. Row 1 still holds Trigger, since the added descriptor
                // comes after it, so Delete removes Trigger.
                child<QToolButton>(editor, "addProfileDescriptor")->click();
                emit list->itemDoubleClicked(list->item(0));
                requestDescriptorMenu(editor, 1);
                // The dialog is cancelled after all three changes; the checks below prove the
                // changes remain.
                clicks << DialogCatcher::clickButton(editor, QDialogButtonBox::Cancel);
            });
        }
    };
    CharacteristicsDialog dialog(nullptr);
    QCOMPARE(dialog.editCharacteristic(characteristic.get()), int(QDialog::Rejected));
    // One entry for each clickButton call: the two descriptor Oks and the final Cancel.
    QCOMPARE(clicks, (QStringList{QString(), QString(), QString()}));

    QCOMPARE(descriptorDialogs, (QStringList{"", "Range"}));
    // false while the new descriptor is open, and true while Range is being renamed.
    QCOMPARE(beingEdited, (QList<bool>{false, true}));
    // The flag is cleared once the descriptor dialog closes.
    QVERIFY(!kept->beingEdited);
    const QList<ProfileDescriptor *> descriptors = characteristic->profileDescriptors();
    QCOMPARE(descriptors.size(), 2);
    // kept stays first; the added descriptor follows it once Trigger is gone.
    QCOMPARE(descriptors.at(0), kept);
    QCOMPARE(kept->name(), "Renamed");
    QCOMPARE(descriptors.at(1)->name(), "Added");
    QCOMPARE(descriptors.at(1)->uuid(), uuid("2907"));
    QCOMPARE(descriptors.at(1)->characteristic(), characteristic.get());
    QCOMPARE(catcher.menus.size(), 1);
    QCOMPARE(catcher.boxes.size(), 1);
    // The text is compared verbatim, trailing space included.
    QCOMPARE(catcher.boxes.first().text, "Really delete profile descriptor named Trigger ");
}

void tst_CharacteristicWidget::okFollowsTheEntries_data()
{
    QTest::addColumn<QString>("uuidText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("both acceptable") << "2a19" << "64" << true;
    // An empty value is acceptable, but a three-digit UUID, an empty UUID or a value with a
    // non-hexadecimal digit is not.
    QTest::newRow("no value") << "2a19" << "" << true;
    QTest::newRow("short UUID") << "2a1" << "64" << false;
    QTest::newRow("empty UUID") << "" << "64" << false;
    QTest::newRow("not hexadecimal") << "2a19" << "6g" << false;
}

void tst_CharacteristicWidget::okFollowsTheEntries()
{
    QFETCH(QString, uuidText);
    QFETCH(QString, value);
    QFETCH(bool, ok);

    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a00")));
    characteristic->storedMaxDataLength = 4;
    DialogCatcher catcher;
    // Starts as the opposite of the expected result, so the comparison fails if the handler never
    // runs.
    bool okEnabled = !ok;
    catcher.onDialog = [&](QDialog *dialog) {
        entryOf(child<UUIDLineEdit>(dialog, "uuid"))->setText(uuidText);
        entryOf(child<DefaultValueLineEdit>(dialog, "value"))->setText(value);
        // Ok is read only after both entries are set, so it reflects their combination.
        okEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
        // Rejecting closes the dialog without storing, which keeps the rows independent.
        dialog->reject();
    };
    CharacteristicsDialog dialog(nullptr);
    // Before a characteristic is loaded, Ok starts disabled.
    QVERIFY(!dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.editCharacteristic(characteristic.get());
    QCOMPARE(okEnabled, ok);
}

// An accepted empty UUID shows the warning, then the dialog again as the
// user left it; only an accepted UUID stores.
void tst_CharacteristicWidget::emptyUuidAsksAgain()
{
    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19")));
    DialogCatcher catcher;
    QStringList namesShown;
    // The dialog is shown twice: first as loaded, then as the helper left it after accepting with
    // an empty UUID.
    catcher.onDialog = emptyUuidFirst(&namesShown, "Battery Level", "2a1a");
    CharacteristicsDialog dialog(nullptr);
    // The second acceptance makes editCharacteristic return 1, QDialog::Accepted.
    QCOMPARE(dialog.editCharacteristic(characteristic.get()), 1);

    QCOMPARE(namesShown, (QStringList{"Level", "Battery Level"}));
    QCOMPARE(catcher.boxes.size(), 1);
    // One warning box titled with the application's name, with a single OK button.
    QCOMPARE(catcher.boxes.first().title, "Quillon Semiconductors");
    QCOMPARE(catcher.boxes.first().text, "Please, enter the uuid.");
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(catcher.boxes.first().buttons, QStringList{"OK"});
    // Only the second, accepted pass is stored: the name and the UUID typed then.
    QCOMPARE(characteristic->name(), "Battery Level");
    QCOMPARE(characteristic->uuid(), uuid("2a1a"));
}

// A predefined template is shown, not edited: not even its descriptors.
void tst_CharacteristicWidget::readOnly()
{
    // The third argument marks the characteristic as predefined, the case the comment above
    // describes.
    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19"), true));
    auto *descriptor = new ProfileDescriptor(characteristic.get(), "Range", uuid("2906"), "01", 2, 1);
    characteristic->addProfileDescriptor(descriptor);
    CharacteristicsDialog dialog(nullptr);
    // The editor is the CharacteristicWidget inside the dialog, loaded directly without
    // editCharacteristic.
    auto *editor = dialog.findChild<CharacteristicWidget *>();
    editor->loadCharacteristic(characteristic.get());
    // Read-only mode disables the whole editor, its list of descriptors included.
    dialog.setReadOnly(true);
    QVERIFY(!editor->isEnabled());
    // The catcher is created after loading, so any dialog it records would come from the
    // double-click below; none may appear.
    DialogCatcher catcher;
    auto *list = child<QListWidget>(editor, "profileDescriptors");
    emit list->itemDoubleClicked(list->item(0));
    QVERIFY(catcher.dialogs.isEmpty());

    // Read-only mode can be switched off again, which re-enables the editor.
    dialog.setReadOnly(false);
    QVERIFY(editor->isEnabled());
}

void tst_CharacteristicWidget::dialogsMakeRoomForTheToolBox_data()
{
    QTest::addColumn<bool>("instance");
    QTest::newRow("template dialog") << false;
    QTest::newRow("instance dialog") << true;
}

// The editor's form has a minimum size of its own, smaller than its tool
// box needs with the pages loaded: the dialog as it opens still gives the
// tool box all of its width, inside the editor.
void tst_CharacteristicWidget::dialogsMakeRoomForTheToolBox()
{
    QFETCH(bool, instance);
    setRevision(G::QenB7_Dx);
    std::unique_ptr<Characteristic> characteristic(profiletest::newCharacteristic("Level", uuid("2a19")));
    // A placed characteristic instance inside a new primary service, for the instance dialog row.
    CharacteristicInstance *placed
        = profiletree::addLocalCharacteristic(profiletree::addService("Battery", "180f", true), "Level", 3);
    DialogCatcher catcher;
    bool roomy = false;
    QString sizes;
    catcher.onDialog = [&](QDialog *dialog) {
        auto *editor = dialog->findChild<CharacteristicWidget *>();
        auto *toolBox = child<QToolBox>(editor, "toolBox");
        // Layout settles only after the dialog is shown, so qWaitFor processes events and polls
        // until the tool box is at least its minimum width and lies within the editor, or until
        // its timeout.
        roomy = QTest::qWaitFor([&] {
            return toolBox->width() >= toolBox->minimumWidth() && editor->rect().contains(toolBox->geometry());
        });
        // Sizes captured for the failure message, so a failing row reports the actual widths.
        sizes = QStringLiteral("tool box %1 wide (at least %2) in an editor %3 wide")
                    .arg(toolBox->width())
                    .arg(toolBox->minimumWidth())
                    .arg(editor->width());
        // Rejecting ends the dialog's event loop so the edit call returns.
        dialog->reject();
    };
    // Temporary dialogs: each runs modally through its edit call and is destroyed afterwards.
    if (instance)
        CharacteristicInstanceDialog(nullptr).editCharacteristicInstance(placed);
    else
        CharacteristicsDialog(nullptr).editCharacteristic(characteristic.get());
    // Exactly one dialog must have opened, so roomy comes from the handler and not from its
    // initial false.
    QCOMPARE(catcher.dialogs.size(), 1);
    QVERIFY2(roomy, qPrintable(sizes));
}

// Creates the application object and runs every private slot of the class, init and cleanup around
// each.
QTEST_MAIN(tst_CharacteristicWidget)
#include "tst_characteristicwidget.moc"
