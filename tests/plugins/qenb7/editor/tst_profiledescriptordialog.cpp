// The profile descriptor dialog: which boxes it shows and frees for each
// kind of descriptor, revision and security level, what it saves, and its
// run from a descriptor row of the profile tree.

#include "dialogcatcher.h"
#include "profiletreetestsupport.h"

#include "defaultvaluelineedit.h"
#include "profiledescriptordialog.h"
#include "uuidlineedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace profiletree;
using profiletest::uuid;

namespace {

// These tool tips are compared verbatim with the tip that boxState appends, so any change to the
// dialog's wording must be repeated here.
const QString revisionD = QStringLiteral("This feature is only available on QenB7 D");
const QString alreadyOpen = QStringLiteral("Db is already open.");
const QString inherited = QStringLiteral("Parrent characteristic is forced open. That is inherited by this.");
const QString overrides = QStringLiteral("This setting will override the security setting set in the Security tab, "
                                         "and make this descriptor readable before bonding");

// Looks up a child widget by object name and type. A missing or differently typed control stops
// the whole run through qFatal instead of returning null, so callers can dereference the result
// without checking.
template<class T>
T *control(QDialog &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// A box as the user meets it: "on" or "off", then "hidden" and "disabled"
// where they apply, then its tool tip.
QString boxState(QDialog &dialog, const char *name)
{
    auto *box = control<QCheckBox>(dialog, name);
    // The "on" or "off" part always comes first, so rows compare whole strings. Visibility is
    // taken relative to the dialog, so the dialog never has to be shown on screen for "hidden" to
    // be correct.
    QStringList parts{box->isChecked() ? "on" : "off"};
    if (!box->isVisibleTo(&dialog))
        parts << "hidden";
    if (!box->isEnabled())
        parts << "disabled";
    if (!box->toolTip().isEmpty())
        parts << box->toolTip();
    return parts.join(" | ");
}

// The order here is the order of the boxes column in rules_data: Read, Write, set pipe, automatic
// response, forced open.
QStringList boxStates(QDialog &dialog)
{
    QStringList states;
    for (const char *name : {"readPermission", "writePermission", "setPipe", "autoAckWrite", "forceOpen"})
        states << boxState(dialog, name);
    return states;
}

// Joins with the same " | " separator as boxState. For example, tipped("off | disabled",
// revisionD) gives "off | disabled | This feature is only available on QenB7 D".
QString tipped(const QString &state, const QString &tip)
{
    return state + " | " + tip;
}

// Sets the global revision and security level that the dialog reads when it builds its boxes. The
// rules rows pass 0, 1 and 2 for their B, C and D rows, and a security level of 0 for the rows
// named "no security". Because these settings are global, each test calls this before it builds a
// dialog.
void setRevision(int device, int securityLevel = 1)
{
    AttributeServer::instance()->setDevice(device);
    DeviceSettings::instance()->securityLevel = securityLevel;
}

// A descriptor of a template characteristic, not in the profile.
struct TemplateDescriptor
{
    // The owning characteristic is made on its own and never added to a service, which is what
    // makes this a template descriptor. Other tests expect the values given here to come back:
    // templateBelowDSavesNoPermissions reads "01" as the default value, and save and
    // lengthChangeReappliesTheValueFormat read 2 as the maximum length.
    TemplateDescriptor()
        : owner(profiletest::newCharacteristic("Temperature", uuid("2a1c")))
        , descriptor(new ProfileDescriptor(owner.get(), "Range", uuid("2906"), "01", 2, 1))
    {
        owner->addProfileDescriptor(descriptor);
    }

    // Keeps the characteristic alive for as long as the helper is in scope. Each test keeps its
    // TemplateDescriptor alive for the whole time it uses the dialog and the descriptor pointer.
    std::unique_ptr<Characteristic> owner;
    ProfileDescriptor *descriptor;
};

} // namespace

class tst_ProfileDescriptorDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rules_data();
    void rules();
    void localReadFollowsTheValue();
    void localWriteFreesTheResponse();
    void save_data();
    void save();
    void templateBelowDSavesNoPermissions_data();
    void templateBelowDSavesNoPermissions();
    void lengthChangeReappliesTheValueFormat();
    void newDescriptorDefaults();
    void editFromTheTree_data();
    void editFromTheTree();

private:
    // init creates this and cleanup drops it, and QtTest calls both around every test function and
    // every data row, so each run starts with a new scope.
    std::unique_ptr<FactoryScope> scope;
};

void tst_ProfileDescriptorDialog::init()
{
    scope = std::make_unique<FactoryScope>();
}

void tst_ProfileDescriptorDialog::cleanup()
{
    scope.reset();
}

void tst_ProfileDescriptorDialog::rules_data()
{
    QTest::addColumn<bool>("inProfile");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("parentForcedOpen");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("securityLevel");
    // Read, Write, Set pipe, automatic response, "Allow unencrypted reads".
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("uniquenessChecked");

    // Below revision D, the boxes carry the revisionD tip. The hidden variant is for boxes that
    // this kind of descriptor does not show at all.
    const QString offD = tipped("off | disabled", revisionD);
    const QString offHiddenD = tipped("off | hidden | disabled", revisionD);

    // The shown descriptor: Read and Write, a set pipe, the write response
    // not automatic, not forced open, an empty default value.
    QTest::newRow("template, D") << false << false << false << 2 << 1
                                 << QStringList{"on | hidden", "on | hidden", "on | hidden", "off | hidden | disabled",
                                                "off | hidden"}
                                 << true;
    // For templates below D, Read, Write and set pipe appear "off" even though the shown
    // descriptor has them on. The revision clears these boxes rather than only locking them.
    QTest::newRow("template, B") << false << false << false << 0 << 1
                                 << QStringList{offHiddenD, offHiddenD, offHiddenD, offHiddenD, "off | hidden"} << true;
    QTest::newRow("template, C") << false << false << false << 1 << 1
                                 << QStringList{offHiddenD, offHiddenD, offHiddenD, offHiddenD, "off | hidden"} << true;
    // Read follows the value and the set pipe, which the revision clears.
    QTest::newRow("local, B") << true << true << false << 0 << 1
                              << QStringList{"off | disabled", offD, offD, offD, offD} << false;
    // A forced-open parent makes no difference below D: the last box still shows only the revision
    // tip.
    QTest::newRow("local, C, forced open parent") << true << true << true << 1 << 1
                                                  << QStringList{"off | disabled", offD, offD, offD, offD} << false;
    // With security level 0, the forced-open box is unchecked and locked with the alreadyOpen tip.
    // The next row shows that a forced-open parent does not change this.
    QTest::newRow("local, D, no security")
        << true << true << false << 2 << 0
        << QStringList{"on | disabled", "on", "on", "off", tipped("off | disabled", alreadyOpen)} << false;
    QTest::newRow("local, D, forced open parent, no security")
        << true << true << true << 2 << 0
        << QStringList{"on | disabled", "on", "on", "off", tipped("off | disabled", alreadyOpen)} << false;
    // With security on and a forced-open parent, the box is checked and locked with the inherited
    // tip, even though the descriptor itself is not forced open.
    QTest::newRow("local, D, forced open parent")
        << true << true << true << 2 << 1
        << QStringList{"on | disabled", "on", "on", "off", tipped("on | disabled", inherited)} << false;
    // This is the only row where the local forced-open box is free. Its tip warns that it
    // overrides the Security tab.
    QTest::newRow("local, D") << true << true << false << 2 << 1
                              << QStringList{"on | disabled", "on", "on", "off", tipped("off", overrides)} << false;
    // Remote descriptors hide set pipe and the automatic response and leave forced open free with
    // no tip. Below D, remote Read and Write are locked with the revision tip.
    QTest::newRow("remote, D") << true << false << false << 2 << 1
                               << QStringList{"on", "on", "on | hidden", "off | hidden | disabled", "off"} << false;
    QTest::newRow("remote, B") << true << false << false << 0 << 1
                               << QStringList{offD, offD, offHiddenD, offHiddenD, "off"} << false;
}

void tst_ProfileDescriptorDialog::rules()
{
    QFETCH(bool, inProfile);
    QFETCH(bool, local);
    QFETCH(bool, parentForcedOpen);
    QFETCH(int, device);
    QFETCH(int, securityLevel);
    QFETCH(QStringList, boxes);
    QFETCH(bool, uniquenessChecked);

    setRevision(device, securityLevel);
    // A service template that already uses the descriptor's UUID.
    Services::instance()->addService(profiletest::newService("Clash", uuid("2906")), true);
    TemplateDescriptor shown;
    shown.descriptor->setProperties(G::Read | G::Write);
    shown.descriptor->setHasSetPipe(true);
    shown.descriptor->setAckIsAuto(false);
    shown.descriptor->setDefaultValue(QString());

    // The constructor arguments follow the columns: parent, inProfile, local, parentForcedOpen.
    // The box states are checked only after setProfileDescriptor, which fills in the descriptor.
    ProfileDescriptorDialog dialog(nullptr, inProfile, local, parentForcedOpen);
    dialog.setProfileDescriptor(shown.descriptor);
    QCOMPARE(boxStates(dialog), boxes);
    QCOMPARE(control<QGroupBox>(dialog, "permissionGroupBox")->isVisibleTo(&dialog), inProfile);
    // Only template descriptors must keep their UUID to themselves.
    QCOMPARE(control<UUIDLineEdit>(dialog, "uuid")->isValid(), !uniquenessChecked);
    // The title is the same in every row, even though an existing descriptor is being shown.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Profile Specific Characteristic Descriptor"));
}

// A local Read box is locked and is checked exactly when the default value is non-empty or set
// pipe is on. Typing "0a" checks it and clearing the value unchecks it. With set pipe on, clearing
// the value leaves it checked, and turning set pipe off with an empty value unchecks it.
void tst_ProfileDescriptorDialog::localReadFollowsTheValue()
{
    setRevision(G::QenB7_Dx);
    TemplateDescriptor shown;
    shown.descriptor->setDefaultValue(QString());
    ProfileDescriptorDialog dialog(nullptr, true, true, false);
    dialog.setProfileDescriptor(shown.descriptor);
    auto *read = control<QCheckBox>(dialog, "readPermission");
    auto *setPipe = control<QCheckBox>(dialog, "setPipe");
    // The DefaultValueLineEdit is a wrapper, so keystrokes go to its inner QLineEdit, and that is
    // where the text changes that drive the Read box happen.
    auto *value = control<DefaultValueLineEdit>(dialog, "defaultValue")->findChild<QLineEdit *>();
    QVERIFY(!read->isEnabled());
    QVERIFY(!read->isChecked());

    QTest::keyClicks(value, "0a");
    QVERIFY(read->isChecked());
    value->clear();
    QVERIFY(!read->isChecked());
    setPipe->click();
    QVERIFY(read->isChecked());
    QTest::keyClicks(value, "0a");
    value->clear();
    QVERIFY(read->isChecked());
    setPipe->click();
    QVERIFY(!read->isChecked());
}

// The descriptor starts with Write on and the response not automatic, so the response box starts
// "off" and free. Unchecking Write forces the response on and locks it. Checking Write again frees
// the box but leaves it on, so the earlier "off" is not restored.
void tst_ProfileDescriptorDialog::localWriteFreesTheResponse()
{
    setRevision(G::QenB7_Dx);
    TemplateDescriptor shown;
    shown.descriptor->setProperties(G::Write);
    shown.descriptor->setAckIsAuto(false);
    ProfileDescriptorDialog dialog(nullptr, true, true, false);
    dialog.setProfileDescriptor(shown.descriptor);
    QCOMPARE(boxState(dialog, "autoAckWrite"), QStringLiteral("off"));

    control<QCheckBox>(dialog, "writePermission")->click();
    QCOMPARE(boxState(dialog, "autoAckWrite"), QStringLiteral("on | disabled"));
    control<QCheckBox>(dialog, "writePermission")->click();
    QCOMPARE(boxState(dialog, "autoAckWrite"), QStringLiteral("on"));
}

// The properties column holds the bit values these rows expect: Read alone gives 1, Write gives 4
// and both give 5. For lengthType, fixed length is 1 and variable length is 2.
void tst_ProfileDescriptorDialog::save_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<int>("properties");
    QTest::addColumn<bool>("setPipe");
    QTest::addColumn<bool>("ackIsAuto");
    QTest::addColumn<bool>("forceOpen");
    QTest::addColumn<int>("lengthType");

    // Revision D, security required; the descriptor starts without
    // permissions, set pipe or forced opening, automatic response, fixed
    // length and an empty value.
    QTest::newRow("nothing") << false << QStringList() << 0 << false << true << false << 1;
    QTest::newRow("remote, Read") << false << QStringList{"readPermission"} << 1 << false << true << false << 1;
    QTest::newRow("remote, Write") << false << QStringList{"writePermission"} << 4 << false << true << false << 1;
    QTest::newRow("remote, Read and Write, variable length")
        << false << QStringList{"readPermission", "writePermission", "lengthType"} << 5 << false << true << false << 2;
    QTest::newRow("remote, forced open") << false << QStringList{"forceOpen"} << 0 << false << true << true << 1;
    // Read is not clicked in this row, yet the properties come out as 1 because a local Read
    // follows set pipe.
    QTest::newRow("local, set pipe reads") << true << QStringList{"setPipe"} << 1 << true << true << false << 1;
    // Checking Write frees the response box, which starts on, and the second click turns it off,
    // so ackIsAuto is saved as false.
    QTest::newRow("local, Write with its own response")
        << true << QStringList{"writePermission", "autoAckWrite"} << 4 << false << false << false << 1;
    QTest::newRow("local, forced open") << true << QStringList{"forceOpen"} << 0 << false << true << true << 1;
    // Two clicks on the length checkbox toggle it back, so the fixed length type 1 is saved.
    QTest::newRow("local, variable then fixed length")
        << true << QStringList{"lengthType", "lengthType"} << 0 << false << true << false << 1;
}

// Each row clicks its boxes by object name, renames the descriptor and gives it a vendor UUID. It
// then saves into a separate descriptor whose name, UUID, length, length type and properties all
// differ from what the dialog shows, so every compared field proves the dialog wrote it.
void tst_ProfileDescriptorDialog::save()
{
    QFETCH(bool, local);
    QFETCH(QStringList, clicked);
    QFETCH(int, properties);
    QFETCH(bool, setPipe);
    QFETCH(bool, ackIsAuto);
    QFETCH(bool, forceOpen);
    QFETCH(int, lengthType);

    setRevision(G::QenB7_Dx);
    BaseUUID *vendor = profiletest::addVendorBase();
    TemplateDescriptor shown;
    shown.descriptor->setDefaultValue(QString());
    ProfileDescriptorDialog dialog(nullptr, true, local, false);
    dialog.setProfileDescriptor(shown.descriptor);
    for (const QString &name : qAsConst(clicked))
        control<QCheckBox>(dialog, name.toLatin1().constData())->click();
    auto *name = control<QLineEdit>(dialog, "name");
    name->clear();
    QTest::keyClicks(name, "Trigger");
    auto *uuidEntry = control<UUIDLineEdit>(dialog, "uuid");
    uuidEntry->setText("ABCD");
    // The text is set before the base, and the saved value comes back as lower-case "abcd".
    uuidEntry->setBaseUUID(vendor);

    ProfileDescriptor saved(shown.owner.get(), QString(), UUIDVireo(), QString(), 9, 0);
    saved.setProperties(G::Notify);
    dialog.saveProfileDescriptor(&saved);
    QCOMPARE(saved.name(), QStringLiteral("Trigger"));
    QCOMPARE(saved.uuid().value(), QStringLiteral("abcd"));
    QCOMPARE(saved.uuid().base, vendor);
    QCOMPARE(saved.maxDataLength(), 2);
    QCOMPARE(int(saved.properties()), properties);
    QCOMPARE(saved.hasSetPipe(), setPipe);
    QCOMPARE(saved.ackIsAuto(), ackIsAuto);
    QCOMPARE(saved.isForceOpen(), forceOpen);
    QCOMPARE(saved.attributeLenType(), lengthType);
}

void tst_ProfileDescriptorDialog::templateBelowDSavesNoPermissions_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("B") << int(G::QenB7_Bx);
    QTest::newRow("C") << int(G::QenB7_Cx);
}

// The template starts with Read, Write, set pipe and automatic response, all on. Saving it into
// itself under B or C clears all four, while the default value "01" survives. This matches the
// cleared boxes in the template rows of rules_data.
void tst_ProfileDescriptorDialog::templateBelowDSavesNoPermissions()
{
    QFETCH(int, device);

    setRevision(device);
    TemplateDescriptor shown;
    shown.descriptor->setProperties(G::Read | G::Write);
    shown.descriptor->setHasSetPipe(true);
    shown.descriptor->setAckIsAuto(true);
    ProfileDescriptorDialog dialog(nullptr, false, false, false);
    dialog.setProfileDescriptor(shown.descriptor);
    dialog.saveProfileDescriptor(shown.descriptor);
    QCOMPARE(int(shown.descriptor->properties()), 0);
    QVERIFY(!shown.descriptor->hasSetPipe());
    QVERIFY(!shown.descriptor->ackIsAuto());
    QCOMPARE(shown.descriptor->defaultValue(), QStringLiteral("01"));
}

// The entry allows two hex digits per byte: 2 bytes give a maximum length of 4 and 3 bytes give 6.
// Shrinking to one byte cuts "0102" to "01". Growing to three bytes does not bring back "02". Of
// the six digits typed at the end, only four fit, which gives "01a0b0".
void tst_ProfileDescriptorDialog::lengthChangeReappliesTheValueFormat()
{
    setRevision(G::QenB7_Dx);
    TemplateDescriptor shown;
    shown.descriptor->setDefaultValue("0102");
    ProfileDescriptorDialog dialog(nullptr, true, false, false);
    dialog.setProfileDescriptor(shown.descriptor);
    auto *entry = control<DefaultValueLineEdit>(dialog, "defaultValue")->findChild<QLineEdit *>();
    auto *length = control<QSpinBox>(dialog, "maxDataLength");
    QCOMPARE(entry->toolTip(), QStringLiteral("Enter a hexadecimal value. Without 0x first. Maximum 2 bytes"));
    QCOMPARE(entry->maxLength(), 4);

    // One byte: the value is cut to it, and that is what is saved.
    length->setValue(1);
    QCOMPARE(entry->toolTip(), QStringLiteral("Enter a hexadecimal value. Without 0x first. Maximum 1 byte"));
    QCOMPARE(entry->text(), QStringLiteral("01"));
    ProfileDescriptor saved(shown.owner.get(), QString(), UUIDVireo(), QString(), 9, 0);
    dialog.saveProfileDescriptor(&saved);
    QCOMPARE(saved.maxDataLength(), 1);
    QCOMPARE(saved.defaultValue(), QStringLiteral("01"));

    length->setValue(3);
    QCOMPARE(entry->maxLength(), 6);
    // This moves the cursor to the end without selecting, so the typed digits are appended rather
    // than replacing the text.
    entry->end(false);
    QTest::keyClicks(entry, "a0b0c0");
    QCOMPARE(entry->text(), QStringLiteral("01a0b0"));
    dialog.saveProfileDescriptor(&saved);
    QCOMPARE(saved.maxDataLength(), 3);
    QCOMPARE(saved.defaultValue(), QStringLiteral("01a0b0"));
}

// Without setProfileDescriptor, the dialog shows UUID "0000" and length 1, with a maximum of 99.
// Saving then writes these defaults over every field of the target: empty name and value, no
// permissions or set pipe, automatic response on and not forced open. This holds even though the
// target started with other values.
void tst_ProfileDescriptorDialog::newDescriptorDefaults()
{
    setRevision(G::QenB7_Dx);
    ProfileDescriptorDialog dialog(nullptr, true, true, false);
    QCOMPARE(control<UUIDLineEdit>(dialog, "uuid")->text(), QStringLiteral("0000"));
    QCOMPARE(control<QSpinBox>(dialog, "maxDataLength")->value(), 1);
    QCOMPARE(control<QSpinBox>(dialog, "maxDataLength")->maximum(), 99);

    TemplateDescriptor shown;
    ProfileDescriptor made(shown.owner.get(), "x", uuid("1234"), "ff", 7, 2);
    made.setProperties(G::Read | G::Write);
    made.setHasSetPipe(true);
    dialog.saveProfileDescriptor(&made);
    QCOMPARE(made.name(), QString());
    QCOMPARE(made.uuid(), uuid("0000"));
    QCOMPARE(made.defaultValue(), QString());
    QCOMPARE(made.maxDataLength(), 1);
    QCOMPARE(made.attributeLenType(), 1);
    QCOMPARE(int(made.properties()), 0);
    QVERIFY(!made.hasSetPipe());
    QVERIFY(made.ackIsAuto());
    QVERIFY(!made.isForceOpen());
}

void tst_ProfileDescriptorDialog::editFromTheTree_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

// Calling edit on the row opens the dialog, and onDialog runs while it is open. beingEdited is
// true only during that time. The forced-open box inherits from the parent characteristic. The
// dialog's name is saved only when the dialog is accepted, while isForceOpen reads true whether it
// is accepted or cancelled.
void tst_ProfileDescriptorDialog::editFromTheTree()
{
    QFETCH(bool, accept);

    setRevision(G::QenB7_Dx);
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, "Temperature", uuid("2a1c"), G::Read);
    instance->setForceOpen(true);
    instance->characteristic()->setUserDescription("Room");
    ProfileDescriptor *descriptor = profiletest::addDescriptor(instance, "Range", uuid("2906"), G::NoProperties);
    // The renumbering builds the descriptor rows.
    AttributeServer::instance()->numberPipes();
    DescriptorAdapter *row = nullptr;
    DescriptorAdapter *formatRow = nullptr;
    CharacteristicAdapter *parentRow = adapterOf(instance);
    // Scans the parent's rows for two things: the row that holds this descriptor, and a descriptor
    // row that has no profile descriptor. The second is kept as formatRow for the last check.
    for (int i = 0; i < parentRow->childCount(); ++i) {
        auto *child = dynamic_cast<DescriptorAdapter *>(parentRow->child(i));
        if (child && child->profileDescriptor() == descriptor)
            row = child;
        else if (child && !child->profileDescriptor())
            formatRow = child;
    }
    QVERIFY(row);
    QVERIFY(!descriptor->beingEdited);

    DialogCatcher catcher;
    QList<bool> marked;
    QStringList forceOpen;
    QStringList clicks;
    catcher.onDialog = [&](QDialog *dialog) {
        marked << descriptor->beingEdited;
        // A local descriptor under a forced-open characteristic.
        forceOpen << boxState(*dialog, "forceOpen");
        control<QLineEdit>(*dialog, "name")->setText("Renamed");
        clicks << DialogCatcher::clickButton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    };
    QWidget parent;
    row->edit(&parent);
    QCOMPARE(marked, QList<bool>{true});
    QCOMPARE(forceOpen, QStringList{tipped("on | disabled", inherited)});
    QVERIFY(!descriptor->beingEdited);
    QCOMPARE(descriptor->name(), accept ? QStringLiteral("Renamed") : QStringLiteral("Range"));
    QCOMPARE(descriptor->isForceOpen(), true);
    // Exactly one dialog was caught, and the button click reported an empty string.
    QCOMPARE(clicks, QStringList{QString()});

    // A row without a profile descriptor opens nothing.
    QVERIFY(formatRow);
    formatRow->edit(&parent);
    // marked still has one entry, so onDialog did not run again and no second dialog opened.
    QCOMPARE(marked.size(), 1);
}

QTEST_MAIN(tst_ProfileDescriptorDialog)
#include "tst_profiledescriptordialog.moc"
