// The UUID entry: the uniqueness rule over the template libraries, the
// field's check with its colours and tool tips, the validator, the preview
// of the whole UUID, revision B's lock and the pop-up list of bases.
#include "profiletreetestsupport.h"

#include "uuidlineedit.h"
#include "uuiduniqueness.h"
#include "uuidvalidator.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace profiletree;
using profiletest::uuid;

namespace {

const QColor warning(255, 137, 127);
const QString enterHint = "Enter a 16 bit UUID as a hexadecimal value, without 0x first";
const char vendorBase[] = "6E400000B5A3F393E0A9E50E24DCCA9E";

// The libraries the checks run against: characteristics Heart (2a37, with
// the descriptor Range 2906) and Twin (2a38, with the descriptor Early
// 2a39), then Later (2a39); services Battery (180f) and Clash (2a38).
struct Libraries
{
    // Registration order matters to the checks: Twin comes before Later, so Twin's descriptor
    // Early (2a39) is found before the characteristic Later (2a39), and Twin (2a38) shares its
    // value with the service Clash.
    Libraries()
    {
        heart = profiletest::newCharacteristic("Heart", uuid("2a37"));
        range = new ProfileDescriptor(heart, "Range", uuid("2906"), {}, 2, 1);
        heart->addProfileDescriptor(range);
        Characteristic *twin = profiletest::newCharacteristic("Twin", uuid("2a38"));
        twin->addProfileDescriptor(new ProfileDescriptor(twin, "Early", uuid("2a39"), {}, 2, 1));
        for (Characteristic *characteristic : {heart, twin, profiletest::newCharacteristic("Later", uuid("2a39"))})
            Characteristics::instance()->addCharacteristic(characteristic, true);
        battery = profiletest::newService("Battery", uuid("180f"));
        Services::instance()->addService(battery, true);
        Services::instance()->addService(profiletest::newService("Clash", uuid("2a38")), true);
    }

    // Kept so tests can pass these objects as the edited object or flag the descriptor as being
    // edited.
    Characteristic *heart;
    ProfileDescriptor *range;
    Service *battery;
};

// Looks a child widget up by object name and aborts the test run with that name if it is absent,
// rather than handing back a null pointer.
template<class T>
T *part(QWidget *entry, const char *name)
{
    T *found = entry->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the entry has no %s", name);
    return found;
}

// The entry shows validity through the inner field's active Base colour: white when valid, the
// warning colour otherwise.
QColor fieldColour(UUIDLineEdit *entry)
{
    return part<QLineEdit>(entry, "uuidLineEdit")->palette().color(QPalette::Active, QPalette::Base);
}

// Only direct children of the window are searched, so a list view nested in another widget is not
// taken for the pop-up. The QPointer clears when the pop-up is deleted, which the close tests wait
// for.
QPointer<QListView> popupOf(QWidget *window)
{
    return window->findChild<QListView *>(QString(), Qt::FindDirectChildrenOnly);
}

// Bases 1 to count - 1 after the Bluetooth base.
void makeBases(int count)
{
    // Deleting the singleton makes the list start again from the Bluetooth base alone, so with
    // count 3 it holds Bluetooth, Vendor 1 and Vendor 2, and its size equals count.
    delete BaseUUIDs::instance();
    for (int i = 1; i < count; ++i) {
        // Pads the index to two digits, so Vendor 1 gets 01400000B5A3F393E0A9E50E24DCCA9E, whose
        // first four digits, 0140, appear in the preview tests.
        profiletest::addVendorBase(QStringLiteral("Vendor %1").arg(i),
                                   QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) + "400000B5A3F393E0A9E50E24DCCA9E");
    }
}

} // namespace

// Each *_data slot feeds rows to the test of the same name; init and cleanup run around every test
// function, so each starts with fresh libraries and bases.
class tst_UUIDLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void uniqueness_data();
    void uniqueness();
    void form();
    void validator_data();
    void validator();
    void check_data();
    void check();
    void uniquenessSwitchedOff();
    void editedObject();
    void preview_data();
    void preview();
    void revisionBLock();
    void popupGeometry_data();
    void popupGeometry();
    void clickClosesAndRechecks();
    void popupCloses_data();
    void popupCloses();

private:
    // Created anew in init for each test and released in cleanup before the base list is deleted.
    std::unique_ptr<FactoryScope> m_scope;
};

void tst_UUIDLineEdit::init()
{
    m_scope = std::make_unique<FactoryScope>();
    // Gives the Bluetooth base at index 0 and Vendor 1 at index 1, which the preview and pop-up
    // tests select.
    makeBases(2);
}

void tst_UUIDLineEdit::cleanup()
{
    m_scope.reset();
    delete BaseUUIDs::instance();
}

// The edited column is a key into the objects map, and an empty key yields no edited object.
// withCharacteristics false passes no characteristic library. An empty error means the UUID is
// unique.
void tst_UUIDLineEdit::uniqueness_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("rangeInEdit");
    QTest::addColumn<bool>("withCharacteristics");
    QTest::addColumn<QString>("error");

    const QString heart = "Error, Characteristic: Heart already has uuid 2a37";
    QTest::newRow("unique") << "1234" << false << "" << false << true << "";
    QTest::newRow("characteristic") << "2a37" << false << "" << false << true << heart;
    // The match ignores letter case, but the message prints the stored lower-case value.
    QTest::newRow("other letter case") << "2A37" << false << "" << false << true << heart;
    // The same 16-bit value on another base is no clash.
    QTest::newRow("other base") << "2a37" << true << "" << false << true << "";
    QTest::newRow("the edited characteristic") << "2A37" << false << "heart" << false << true << "";
    // Editing the service excuses only that service, not a characteristic holding the value.
    QTest::newRow("edited service, characteristic clash") << "2a37" << false << "battery" << false << true << heart;
    QTest::newRow("descriptor") << "2906" << false << "" << false << true
                                << "Error, Profile descriptor: Range in Characteristic Heart already has uuid 2906";
    // Editing a characteristic does not excuse its own descriptors.
    QTest::newRow("descriptor of the edited characteristic")
        << "2906" << false << "heart" << false << true
        << "Error, Profile descriptor: Range in Characteristic Heart already has uuid 2906";
    // A descriptor flagged as being edited is left out of the search.
    QTest::newRow("descriptor under edit") << "2906" << false << "" << true << true << "";
    // Twin's descriptors are searched before the next characteristic, Later, so Early is the one
    // reported.
    QTest::newRow("descriptor before a later characteristic")
        << "2a39" << false << "" << false << true
        << "Error, Profile descriptor: Early in Characteristic Twin already has uuid 2a39";
    QTest::newRow("service") << "180F" << false << "" << false << true
                             << "Error, Service : Battery already has uuid 180f";
    QTest::newRow("the edited service") << "180f" << false << "battery" << false << true << "";
    // 2a38 is held by Twin and by Clash; characteristics are searched first, so Twin is named.
    QTest::newRow("characteristics before services") << "2a38" << false << "" << false << true
                                                     << "Error, Characteristic: Twin already has uuid 2a38";
    // Without a characteristic library only services are searched: 2a38 now names Clash, and 2a37
    // is free.
    QTest::newRow("services only") << "2a38" << false << "" << false << false
                                   << "Error, Service : Clash already has uuid 2a38";
    QTest::newRow("services only, characteristic") << "2a37" << false << "" << false << false << "";
}

void tst_UUIDLineEdit::uniqueness()
{
    QFETCH(QString, value);
    QFETCH(bool, vendor);
    QFETCH(QString, edited);
    QFETCH(bool, rangeInEdit);
    QFETCH(bool, withCharacteristics);
    QFETCH(QString, error);

    Libraries libraries;
    libraries.range->beingEdited = rangeInEdit;
    const QMap<QString, SerializableObject *> objects{{"heart", libraries.heart}, {"battery", libraries.battery}};
    // Vendor rows build the UUID on Vendor 1 from init; the others pass no base.
    const UUIDVireo tested = uuid(value, vendor ? BaseUUIDs::instance()->list().at(1) : nullptr);
    QCOMPARE(checkUuidUniqueness(objects.value(edited), tested,
                                 withCharacteristics ? Characteristics::instance() : nullptr, Services::instance()),
             error);
}

void tst_UUIDLineEdit::form()
{
    UUIDLineEdit entry;
    QCOMPARE(entry.size(), QSize(469, 23));
    auto *field = part<QLineEdit>(&entry, "uuidLineEdit");
    // Four characters cap the field at one 16-bit value.
    QCOMPARE(field->maxLength(), 4);
    QCOMPARE(field->maximumWidth(), 45);
    QCOMPARE(field->placeholderText(), "1337");
    QVERIFY(dynamic_cast<const UUIDValidator *>(field->validator()));
    auto *button = part<QPushButton>(&entry, "basepushButton");
    QCOMPARE(button->text(), "Base");
    QVERIFY(button->isCheckable() && !button->isChecked());
    // As wide as its text needs: 35 pixels cut it.
    QCOMPARE(button->maximumWidth(), QWIDGETSIZE_MAX);
    QCOMPARE(entry.layout()->spacing(), 4);
    QCOMPARE(entry.layout()->contentsMargins(), QMargins());
    // An empty entry starts out invalid.
    QVERIFY(!entry.isValid());
}

void tst_UUIDLineEdit::validator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // Empty and partial input are Intermediate so typing can go on; more than four digits, a
    // non-hex letter or an 0x prefix is Invalid.
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    QTest::newRow("two digits") << "1a" << int(QValidator::Intermediate);
    QTest::newRow("four digits") << "1aF9" << int(QValidator::Acceptable);
    QTest::newRow("five digits") << "1aF90" << int(QValidator::Invalid);
    QTest::newRow("letter g") << "1g" << int(QValidator::Invalid);
    QTest::newRow("0x") << "0x12" << int(QValidator::Invalid);
}

void tst_UUIDLineEdit::validator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    UUIDValidator validator(nullptr);
    // The cursor starts at the end, and validate must leave it there.
    int position = input.size();
    QCOMPARE(int(validator.validate(input, position)), state);
    QCOMPARE(position, input.size());
}

void tst_UUIDLineEdit::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("toolTip");
    // Anything but four hex digits gets the entry hint as tool tip; a taken value gets the
    // uniqueness message instead.
    QTest::newRow("empty") << "" << false << enterHint;
    QTest::newRow("three digits") << "180" << false << enterHint;
    QTest::newRow("not hexadecimal") << "18g0" << false << enterHint;
    QTest::newRow("unique") << "180D" << true << "";
    QTest::newRow("taken") << "2A37" << false << "Error, Characteristic: Heart already has uuid 2a37";
}

// Nothing is refused: the text stays, the field tells what is wrong.
void tst_UUIDLineEdit::check()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, toolTip);

    Libraries libraries;
    UUIDLineEdit entry;
    QSignalSpy validity(&entry, &UUIDLineEdit::validUUID);
    QSignalSpy texts(&entry, &UUIDLineEdit::textChanged);
    // Setting ffff first makes every row's setText a real change, so textChanged and validUUID
    // have fired and last() is not taken from an empty spy.
    entry.setText("ffff");
    entry.setText(text);
    QCOMPARE(entry.text(), text);
    QCOMPARE(entry.isValid(), valid);
    QCOMPARE(validity.last().first().toBool(), valid);
    QCOMPARE(texts.last().first().toString(), text);
    // The colour follows validity alone, whatever the reason for failing.
    QCOMPARE(fieldColour(&entry), valid ? QColor(Qt::white) : warning);
    QCOMPARE(part<QLineEdit>(&entry, "uuidLineEdit")->toolTip(), toolTip);
}

void tst_UUIDLineEdit::uniquenessSwitchedOff()
{
    Libraries libraries;
    UUIDLineEdit entry;
    entry.setText("2a37");
    // 2a37 belongs to Heart, so the entry starts invalid.
    QVERIFY(!entry.isValid());
    QSignalSpy texts(&entry, &UUIDLineEdit::textChanged);
    // Switching the check off rechecks at once, with no new text.
    entry.setCheckUniqueness(false);
    QVERIFY(entry.isValid());
    QCOMPARE(entry.text(), "2a37");
    // The spy was set up after setText, so both signals come from switching the check off, and the
    // text stays the same.
    QCOMPARE(texts.count(), 2);
    QCOMPARE(fieldColour(&entry), QColor(Qt::white));
    // The format check still applies with uniqueness off.
    entry.setText("12");
    QVERIFY(!entry.isValid());
    entry.setText("2a37");
    // Switching the check back on rechecks the unchanged text and finds the clash again.
    entry.setCheckUniqueness(true);
    QVERIFY(!entry.isValid());
}

void tst_UUIDLineEdit::editedObject()
{
    Libraries libraries;
    UUIDLineEdit entry;
    entry.setText("180F");
    QVERIFY(!entry.isValid());
    QSignalSpy validity(&entry, &UUIDLineEdit::validUUID);
    // Setting the edited object rechecks and emits validUUID exactly once; the battery owns 180f,
    // so the text is valid.
    entry.setEditedObject(libraries.battery);
    QCOMPARE(validity.count(), 1);
    QVERIFY(entry.isValid());
    // A new edited object replaces the old one, so the battery no longer excuses 180f.
    entry.setEditedObject(libraries.heart);
    QVERIFY(!entry.isValid());
}

void tst_UUIDLineEdit::preview_data()
{
    // base is an index into the base list; -1 stands for a BaseUUID that is not in the list.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("name");
    QTest::newRow("Bluetooth") << 0 << "0000" << "-0000-1000-8000-00805F9B34FB" << "Bluetooth Base UUID";
    // From 01400000B5A3…, the first four digits go before the field, the field takes the place of
    // digits five to eight, and the rest follows in dashed groups.
    QTest::newRow("vendor") << 1 << "0140" << "-B5A3-F393-E0A9-E50E24DCCA9E" << "Vendor 1";
    // A base outside the list falls back to the first entry, the Bluetooth base.
    QTest::newRow("not in the list") << -1 << "0000" << "-0000-1000-8000-00805F9B34FB" << "Bluetooth Base UUID";
}

// The row reads as the whole UUID: the base's first four digits, the
// field, then the rest of the base; each part names the base.
void tst_UUIDLineEdit::preview()
{
    QFETCH(int, base);
    QFETCH(QString, start);
    QFETCH(QString, rest);
    QFETCH(QString, name);

    // The Cx device supports vendor bases, so the Base button is enabled.
    AttributeServer::instance()->setDevice(G::QenB7_Cx);
    UUIDLineEdit entry;
    // Before setBaseUUID the labels hold their initial text.
    QCOMPARE(part<QLabel>(&entry, "previewLabel_2")->text(), "0000 ");
    QCOMPARE(part<QLabel>(&entry, "previewLabel")->text(), " 0000-1337-1234 FFFF ");
    QVERIFY(part<QPushButton>(&entry, "basepushButton")->isEnabled());

    BaseUUID outside;
    entry.setBaseUUID(base < 0 ? &outside : BaseUUIDs::instance()->list().at(base));
    // qMax maps -1 to index 0, the expected fallback.
    QCOMPARE(entry.baseUUID(), BaseUUIDs::instance()->list().at(qMax(base, 0)));
    QCOMPARE(part<QLabel>(&entry, "previewLabel_2")->text(), start);
    QCOMPARE(part<QLabel>(&entry, "previewLabel")->text(), rest);
    for (const char *widget : {"previewLabel_2", "previewLabel", "basepushButton"})
        QCOMPARE(part<QWidget>(&entry, widget)->toolTip(), name);
}

// Revision B knows only the Bluetooth base.
void tst_UUIDLineEdit::revisionBLock()
{
    // No device is set here, and the test expects chip revision 1, which locks the entry to the
    // Bluetooth base.
    QCOMPARE(AttributeServer::instance()->chipRevision(), 1);
    UUIDLineEdit entry;
    auto *button = part<QPushButton>(&entry, "basepushButton");
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), "In order to specify a vendor specific base, you have to select a device that "
                                "supports it. QenB7_Cx and above.");
    QCOMPARE(part<QLabel>(&entry, "previewLabel")->text(), "-0000-1000-8000-00805F9B34FB");
    // Asking for a vendor base is ignored; the Bluetooth base stays.
    entry.setBaseUUID(BaseUUIDs::instance()->list().at(1));
    QCOMPARE(entry.baseUUID(), BaseUUIDs::instance()->list().first());
    QCOMPARE(part<QLabel>(&entry, "previewLabel_2")->text(), "0000");
    // The disabled button takes no click, so it never gets checked.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
}

void tst_UUIDLineEdit::popupGeometry_data()
{
    QTest::addColumn<int>("bases");
    // Rows below, at and above the five-row limit.
    QTest::newRow("3 bases") << 3;
    QTest::newRow("5 bases") << 5;
    QTest::newRow("7 bases") << 7;
}

// Right below the button, right edges aligned; at most five rows high,
// with room for the scroll bar when there are more.
void tst_UUIDLineEdit::popupGeometry()
{
    QFETCH(int, bases);
    makeBases(bases);
    AttributeServer::instance()->setDevice(G::QenB7_Dx);
    QWidget window;
    window.resize(600, 300);
    auto *entry = new UUIDLineEdit(&window);
    entry->move(20, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Selecting Vendor 1 lets the pop-up show row 1 as preselected.
    entry->setBaseUUID(BaseUUIDs::instance()->list().at(1));

    auto *button = part<QPushButton>(entry, "basepushButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QPointer<QListView> popup = popupOf(&window);
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), bases);
    // Five pixels over the widest row, plus 25 for the scroll bar once there are more than five
    // rows.
    const int width = popup->sizeHintForColumn(0) + 5 + (bases > 5 ? 25 : 0);
    // Three bases give three rows plus 10 pixels; seven give five rows plus 10, and the rest
    // scroll.
    const int height = qMin(bases, 5) * popup->sizeHintForRow(0) + 10;
    QCOMPARE(popup->size(), QSize(width, height));
    // Minimum and maximum sizes are equal, so the pop-up keeps its size.
    QCOMPARE(popup->minimumSize(), popup->maximumSize());
    const QRect buttonRect(button->mapTo(&window, QPoint(0, 0)), button->size());
    QCOMPARE(popup->geometry().right(), buttonRect.right());
    // The pop-up starts on the pixel row just below the button.
    QCOMPARE(popup->geometry().top(), buttonRect.bottom() + 1);
    QCOMPARE(popup->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(popup->selectionModel()->selectedRows(), QModelIndexList{popup->model()->index(1, 0)});
    // Row 0 is always the Bluetooth base, since makeBases starts the list afresh.
    QCOMPARE(popup->model()->index(0, 0).data().toString(), "Bluetooth Base UUID");
}

// A click on a base: the list closes, the button pops out, and the text is
// checked again on the new base.
void tst_UUIDLineEdit::clickClosesAndRechecks()
{
    Libraries libraries;
    AttributeServer::instance()->setDevice(G::QenB7_Cx);
    QWidget window;
    window.resize(600, 300);
    auto *entry = new UUIDLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    entry->setBaseUUID(BaseUUIDs::instance()->list().first());
    // On the Bluetooth base 2a37 clashes with Heart.
    entry->setText("2a37");
    QVERIFY(!entry->isValid());
    QSignalSpy validity(entry, &UUIDLineEdit::validUUID);

    auto *button = part<QPushButton>(entry, "basepushButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<QListView> popup = popupOf(&window);
    QVERIFY(popup);
    // Clicks the centre of row 1, Vendor 1.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                      popup->visualRect(popup->model()->index(1, 0)).center());
    QVERIFY(!button->isChecked());
    // The pop-up may be deleted later from the event loop, so QTRY waits until the pointer clears.
    QTRY_VERIFY(!popup);
    QCOMPARE(entry->baseUUID(), BaseUUIDs::instance()->list().at(1));
    QCOMPARE(part<QLabel>(entry, "previewLabel_2")->text(), "0140");
    QCOMPARE(part<QLabel>(entry, "previewLabel")->toolTip(), "Vendor 1");
    // On Vendor 1, 2a37 no longer clashes, and the recheck reports the entry as valid.
    QVERIFY(entry->isValid());
    QCOMPARE(validity.last().first().toBool(), true);
    QCOMPARE(fieldColour(entry), QColor(Qt::white));
}

void tst_UUIDLineEdit::popupCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button pressed again") << "button";
    QTest::newRow("focus elsewhere") << "focus";
}

void tst_UUIDLineEdit::popupCloses()
{
    QFETCH(QString, how);
    AttributeServer::instance()->setDevice(G::QenB7_Cx);
    QWidget window;
    window.resize(600, 300);
    auto *entry = new UUIDLineEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window must be active for focus changes to deliver focus events to the entry.
    QApplication::setActiveWindow(&window);
    auto *button = part<QPushButton>(entry, "basepushButton");
    // Focus starts on the button, so moving it to the other field is a real change of focus.
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<QListView> popup = popupOf(&window);
    QVERIFY(popup);

    if (how == "button")
        QTest::mouseClick(button, Qt::LeftButton);
    else
        other->setFocus();
    QVERIFY(!button->isChecked());
    QTRY_VERIFY(!popup);
    // Focus within the entry leaves a new list open.
    QTest::mouseClick(button, Qt::LeftButton);
    popup = popupOf(&window);
    QVERIFY(popup);
    // Giving focus to the new list itself does not count as leaving, so the button stays checked.
    popupOf(&window)->setFocus();
    QVERIFY(button->isChecked());
}

// QTEST_MAIN creates the application and runs every slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_UUIDLineEdit)
#include "tst_uuidlineedit.moc"
