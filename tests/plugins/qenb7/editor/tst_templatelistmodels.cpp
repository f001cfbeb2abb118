// The template list models: which templates they list, their drags, their
// check marks, and the drop list of a service template with its view. Every
// model runs under QAbstractItemModelTester.

#include "checkablecharacteristics.h"
#include "checkableservices.h"
#include "dropablecharacteristicmodel.h"
#include "modelnotifierrecorder.h"
#include "servicedropablelistview.h"
#include "templatedrag.h"
#include "templatetestsupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace templatetest;

namespace {

// The MIME format the service models announce in mimeTypes and put on their drags. A payload is
// read back only under its own format: a live service's address sent under the characteristic
// format names nothing (see payloadReader_data).
const QString serviceType = QStringLiteral("X-KV/X-Service");
const QString characteristicType = QStringLiteral("X-KV/X-Characteristics");

// Writes the address as hexadecimal digits with no prefix and no zero padding; QByteArray::number
// writes lower-case letters. For example, an object at 0x7f00a0 gives "7f00a0". This is the form
// the drag payload checks below compare against.
QByteArray addressText(const void *object)
{
    return QByteArray::number(qulonglong(reinterpret_cast<quintptr>(object)), 16);
}

// Reads the DisplayRole text of column 0 for each row, in row order, so a model's contents can be
// compared with a plain list of template names.
QStringList displayed(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

// The four library models, by name.
std::unique_ptr<DragableListModel> libraryModel(const QString &kind, int listKind)
{
    // Each model is built over the shared library singleton with the given listKind. Any kind name
    // not matched above falls through to CheckableCharacteristics.
    if (kind == "ServicesModel")
        return std::make_unique<ServicesModel>(Services::instance(), listKind);
    if (kind == "CheckableServices")
        return std::make_unique<CheckableServices>(Services::instance(), listKind);
    if (kind == "CharacteristicsModel")
        return std::make_unique<CharacteristicsModel>(Characteristics::instance(), listKind);
    return std::make_unique<CheckableCharacteristics>(Characteristics::instance(), listKind);
}

bool listsServices(const QString &kind)
{
    // True for "ServicesModel" and "CheckableServices" and false for both characteristic kinds,
    // because only the service kind names contain "Services".
    return kind.contains("Services");
}

// A drag event as the view gets it from Qt's drag code, at a position;
// whether the view accepted it.
bool sendDrag(QWidget *viewport, QEvent::Type type, const QMimeData *data, const QPoint &at)
{
    // The three event types share the QDropEvent base, so one pointer holds whichever is built.
    // Any type other than enter or move becomes a plain drop.
    std::unique_ptr<QDropEvent> event;
    if (type == QEvent::DragEnter)
        event = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    else if (type == QEvent::DragMove)
        event = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    else
        event = std::make_unique<QDropEvent>(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // A freshly built QEvent starts out accepted. Ignoring it first means a view that does not
    // handle the event reads as having refused it.
    event->ignore();
    // sendEvent delivers the event synchronously to the viewport, which is where an item view
    // receives drag events, so the accept flag is final once the call returns.
    QApplication::sendEvent(viewport, event.get());
    return event->isAccepted();
}

} // namespace

class tst_TemplateListModels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listKinds_data();
    void listKinds();
    void libraryChangesResetTheList_data();
    void libraryChangesResetTheList();
    void rowsPastTheEnd();
    void dragCarriesTheFirstTemplate_data();
    void dragCarriesTheFirstTemplate();
    void sameUuidTemplatesAreColoured_data();
    void sameUuidTemplatesAreColoured();
    void sameUuidServicesShareOneMark();
    void characteristicMarksWithoutBoxes();
    void dropListAppendsAndRemoves();
    void payloadReader_data();
    void payloadReader();
    void viewTakesOnlyLiveTemplates_data();
    void viewTakesOnlyLiveTemplates();

private:
    // init sets these fields before every test function. heart, battery, rate and level are
    // predefined; custom and own are user templates. The rows the tests expect follow from the
    // order init adds them in.
    Service *heart = nullptr;
    Service *battery = nullptr;
    Service *custom = nullptr;
    Characteristic *rate = nullptr;
    Characteristic *level = nullptr;
    Characteristic *own = nullptr;
};

// Every row number used below depends on this order. For example, row 2 of an "all" list is Custom
// or Own, and row 0 is Heart Rate or Heart Rate Measurement.
void tst_TemplateListModels::init()
{
    // As the libraries load them: the predefined ones first.
    heart = libraryService("Heart Rate", "180d", true);
    battery = libraryService("Battery", "180f", true);
    custom = libraryService("Custom", "fff0");
    rate = libraryCharacteristic("Heart Rate Measurement", "2a37", true);
    level = libraryCharacteristic("Battery Level", "2a19", true);
    own = libraryCharacteristic("Own", "fff1");
}

void tst_TemplateListModels::cleanup()
{
    // Empties the libraries again, so the next test function starts with only the three services
    // and three characteristics that init adds.
    profiletest::resetModel();
}

void tst_TemplateListModels::listKinds_data()
{
    // listKind 0 lists every template, 1 only predefined ones and 2 only user ones. Any other
    // value, whether 3 or -1, gives an empty list without failing.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("listKind");
    QTest::addColumn<QStringList>("names");

    for (const char *kind : {"ServicesModel", "CheckableServices"}) {
        QTest::addRow("%s all", kind) << kind << 0 << QStringList{"Heart Rate", "Battery", "Custom"};
        QTest::addRow("%s predefined", kind) << kind << 1 << QStringList{"Heart Rate", "Battery"};
        QTest::addRow("%s user", kind) << kind << 2 << QStringList{"Custom"};
        QTest::addRow("%s unknown", kind) << kind << 3 << QStringList();
    }
    for (const char *kind : {"CharacteristicsModel", "CheckableCharacteristics"}) {
        QTest::addRow("%s all", kind) << kind << 0
                                      << QStringList{"Heart Rate Measurement", "Battery Level", "Own"};
        QTest::addRow("%s predefined", kind) << kind << 1 << QStringList{"Heart Rate Measurement", "Battery Level"};
        QTest::addRow("%s user", kind) << kind << 2 << QStringList{"Own"};
        QTest::addRow("%s negative", kind) << kind << -1 << QStringList();
    }
}

void tst_TemplateListModels::listKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, listKind);
    QFETCH(QStringList, names);

    // The tester returned here watches the model for as long as `check` lives, so it must stay in
    // scope while the model is used.
    auto model = libraryModel(kind, listKind);
    auto check = tester(model.get());
    QCOMPARE(displayed(*model), names);
    // Each model announces exactly one format, matching the kind of template it lists.
    QCOMPARE(model->mimeTypes(), QStringList{listsServices(kind) ? serviceType : characteristicType});
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QVERIFY(model->flags(index) & Qt::ItemIsDragEnabled);
        // TemplatePointerRole gives the template as a QVariant holding a void pointer. The checks
        // below require it to be the same object that serviceAt or characteristicAt returns for
        // that index.
        const QVariant pointer = index.data(TemplatePointerRole);
        QCOMPARE(pointer.userType(), int(QMetaType::VoidStar));
        void *object = pointer.value<void *>();
        if (listsServices(kind)) {
            QCOMPARE(object, static_cast<void *>(static_cast<ServicesModel *>(model.get())->serviceAt(index)));
            QCOMPARE(static_cast<Service *>(object)->name(), names.at(row));
        } else {
            QCOMPARE(object,
                     static_cast<void *>(static_cast<CharacteristicsModel *>(model.get())->characteristicAt(index)));
            QCOMPARE(static_cast<Characteristic *>(object)->name(), names.at(row));
        }
    }
}

void tst_TemplateListModels::libraryChangesResetTheList_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"ServicesModel", "CheckableServices", "CharacteristicsModel", "CheckableCharacteristics"})
        QTest::newRow(kind) << kind;
}

void tst_TemplateListModels::libraryChangesResetTheList()
{
    QFETCH(QString, kind);

    // Uses the user-only list (kind 2), so the new template shows up right after the single
    // existing user template.
    auto model = libraryModel(kind, 2);
    auto check = tester(model.get());
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    if (listsServices(kind))
        libraryService("Second", "fff2");
    else
        libraryCharacteristic("Second", "fff3");
    // Adding one template to the library resets the list exactly once, rather than inserting a
    // row.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(displayed(*model), (QStringList{listsServices(kind) ? "Custom" : "Own", "Second"}));

    // The library goes: the list empties instead of pointing into it.
    if (listsServices(kind))
        delete Services::instance();
    else
        delete Characteristics::instance();
    // Deleting the library singleton resets the list a second time and leaves no rows.
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model->rowCount(), 0);
}

void tst_TemplateListModels::rowsPastTheEnd()
{
    ServicesModel services(Services::instance(), 0);
    CharacteristicsModel characteristics(Characteristics::instance(), 0);
    // Asks for row 3 of a three-row list, one past the last service.
    const QModelIndex past = services.index(0, 0).sibling(3, 0);
    QVERIFY(!services.data(services.index(3, 0), Qt::DisplayRole).isValid());
    QVERIFY(!services.serviceAt(past));
    // An index of another model names nothing here.
    QVERIFY(!services.serviceAt(characteristics.index(0, 0)));
    QVERIFY(!characteristics.characteristicAt(services.index(0, 0)));
    // A service row has no tooltip.
    QVERIFY(!services.data(services.index(0, 0), Qt::ToolTipRole).isValid());
    // An empty selection produces no drag data at all.
    QVERIFY(!services.mimeData({}));
}

void tst_TemplateListModels::dragCarriesTheFirstTemplate_data()
{
    libraryChangesResetTheList_data();
}

void tst_TemplateListModels::dragCarriesTheFirstTemplate()
{
    QFETCH(QString, kind);

    auto model = libraryModel(kind, 0);
    // Two rows selected, the second one first: the drag carries the first
    // index given, alone.
    const QModelIndexList rows{model->index(2, 0), model->index(0, 0)};
    std::unique_ptr<QMimeData> data(model->mimeData(rows));
    QVERIFY(data);
    const QString type = listsServices(kind) ? serviceType : characteristicType;
    QCOMPARE(data->formats(), QStringList{type});
    const void *first = listsServices(kind) ? static_cast<void *>(custom) : static_cast<void *>(own);
    const QByteArray payload = data->data(type);
    QCOMPARE(payload, addressText(first));
    // Comparing the payload with its own lower-case form, and checking for a leading '0' below,
    // pins the format to lower-case hex with no "0x" prefix and no zero padding.
    QCOMPARE(payload, payload.toLower());
    QVERIFY(!payload.startsWith('0'));
    // TemplateDrag turns the payload back into the same live template pointer that the drag was
    // made from.
    if (listsServices(kind))
        QCOMPARE(TemplateDrag::service(data.get()), custom);
    else
        QCOMPARE(TemplateDrag::characteristic(data.get()), own);
}

void tst_TemplateListModels::sameUuidTemplatesAreColoured_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("twinUuid");
    QTest::addColumn<QList<bool>>("coloured");

    // Services, then characteristics, as the models list them (all kinds).
    for (const char *kind : {"ServicesModel", "CheckableServices"}) {
        // Init's templates fill rows 0 to 2 and the twin becomes row 3. UUIDs match regardless of
        // letter case, so "FFF0" colours both Custom (row 2) and the twin.
        QTest::addRow("%s twin, other letter case", kind) << kind << "FFF0" << QList<bool>{false, false, true, true};
        QTest::addRow("%s twin of a predefined one", kind) << kind << "180d" << QList<bool>{true, false, false, true};
        // A characteristic's UUID is taken by no service.
        QTest::addRow("%s a characteristic's UUID", kind) << kind << "fff1" << QList<bool>{false, false, false, true};
        QTest::addRow("%s unique", kind) << kind << "fff9" << QList<bool>{false, false, false, false};
    }
    for (const char *kind : {"CharacteristicsModel", "CheckableCharacteristics"}) {
        // "2A19" matches Battery Level, row 1, regardless of letter case.
        QTest::addRow("%s twin", kind) << kind << "2A19" << QList<bool>{false, true, false, true};
        QTest::addRow("%s unique", kind) << kind << "fff9" << QList<bool>{false, false, false, false};
    }
}

void tst_TemplateListModels::sameUuidTemplatesAreColoured()
{
    QFETCH(QString, kind);
    QFETCH(QString, twinUuid);
    QFETCH(QList<bool>, coloured);

    if (listsServices(kind))
        libraryService("Twin", twinUuid);
    else
        libraryCharacteristic("Twin", twinUuid);
    auto model = libraryModel(kind, 0);
    auto check = tester(model.get());
    // One expected flag per row.
    QCOMPARE(model->rowCount(), coloured.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QVariant background = model->index(row, 0).data(Qt::BackgroundRole);
        QCOMPARE(background.isValid(), coloured.at(row));
        if (coloured.at(row))
            QCOMPARE(background.value<QColor>(), QColor(255, 137, 127));
    }
}

void tst_TemplateListModels::sameUuidServicesShareOneMark()
{
    // "FFF0" matches Custom's "fff0" regardless of letter case, so the model treats the two as the
    // same UUID.
    Service *twin = libraryService("Custom twin", "FFF0");
    CheckableServices model(Services::instance(), 0);
    auto check = tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(displayed(model), (QStringList{"Heart Rate", "Battery", "Custom", "Custom twin"}));
    QVERIFY(model.index(2, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(model.index(3, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Marking the twin at row 3 also marks Custom at row 2, because a check mark belongs to a UUID
    // and not to a row.
    QVERIFY(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Both rows map to one UUID, so the set holds a single entry.
    QCOMPARE(model.checkedServices(), QSet<UUIDVireo>{twin->uuid()});
    // Views repaint both rows.
    QSet<int> repainted;
    // Collects the top-left row of each dataChanged emission, so the check passes only if both
    // rows sharing the UUID are reported.
    for (const QList<QVariant> &signal : qAsConst(changed))
        repainted << signal.at(0).toModelIndex().row();
    QCOMPARE(repainted, (QSet<int>{2, 3}));

    // Clearing either row of the pair clears the shared mark for both.
    QVERIFY(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model.checkedServices().isEmpty());
    QCOMPARE(model.index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // setCheckedServices replaces the marks with the given UUIDs; Heart Rate sits at row 0.
    model.setCheckedServices({heart->uuid()});
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // An invalid index is refused and setData returns false.
    QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
}

void tst_TemplateListModels::characteristicMarksWithoutBoxes()
{
    CheckableCharacteristics model(Characteristics::instance(), 0);
    auto check = tester(&model);
    // checkable is off by default, so no check box is offered.
    QVERIFY(!model.checkable);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Even without check boxes, a CheckStateRole write is recorded and reported back, so marks can
    // still be set from code.
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.checkedCharacteristics(), QSet<Characteristic *>{level});

    model.checkable = true;
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    // setCheckedCharacteristics replaces the whole set, which is why Battery Level at row 1 ends
    // up unmarked.
    model.setCheckedCharacteristics({rate, own});
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // uncheck drops one template from the set and leaves the others marked.
    model.uncheck(rate);
    QCOMPARE(model.checkedCharacteristics(), QSet<Characteristic *>{own});
    QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void tst_TemplateListModels::dropListAppendsAndRemoves()
{
    DropableCharacteristicModel model;
    auto check = tester(&model);
    // setCharacteristics replaces the list, and duplicates are kept.
    model.setCharacteristics({rate, level});
    // No flags of its own: no dragging out, no editing.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    QCOMPARE(displayed(model), (QStringList{"Heart Rate Measurement", "Battery Level"}));

    // dragData builds mime data of the given type holding the payload; here the payload is own's
    // live address.
    const auto ownDrag = dragData(characteristicType, addressText(own));
    QVERIFY(model.canDropCharacteristic(ownDrag.get()));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Each drop appends a row, even when the template is already listed, so the same drag dropped
    // twice adds two rows.
    QVERIFY(model.dropCharacteristic(ownDrag.get()));
    QVERIFY(model.dropCharacteristic(ownDrag.get()));
    QCOMPARE(inserted.count(), 2);
    // rowsInserted carries (parent, first, last). The second drop's first row is 3, the end of the
    // list, which at that point holds rate, level and own.
    QCOMPARE(inserted.last().at(1).toInt(), 3);
    QCOMPARE(model.characteristics(), (QList<Characteristic *>{rate, level, own, own}));
    QCOMPARE(model.characteristicAt(model.index(3, 0)), own);
    // Row 4 is past the last of the four rows.
    QVERIFY(!model.characteristicAt(model.index(0, 0).sibling(4, 0)));
    QVERIFY(!model.index(2, 0).data(Qt::ToolTipRole).isValid());

    // Both rows of the template go, next to each other or not.
    model.setCharacteristics({own, rate, own, own, level});
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The template occupies rows 0, 2 and 3. Three rowsRemoved signals show that each row goes in
    // its own removal, even where two of them are adjacent.
    model.removeCharacteristic(own);
    QCOMPARE(removed.count(), 3);
    QCOMPARE(model.characteristics(), (QList<Characteristic *>{rate, level}));

    // Rows out of range, whether 5 with two rows or -1, are ignored.
    model.removeAt(5);
    model.removeAt(-1);
    QCOMPARE(model.rowCount(), 2);
    model.removeAt(0);
    QCOMPARE(model.characteristics(), QList<Characteristic *>{level});
}

void tst_TemplateListModels::payloadReader_data()
{
    // `names` says whether the payload should read back as the live template of that type.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("names");

    QTest::newRow("characteristic") << characteristicType << QByteArray("own") << true;
    // The reader accepts upper-case hex digits as well as lower-case ones.
    QTest::newRow("characteristic, upper-case digits") << characteristicType << QByteArray("OWN") << true;
    QTest::newRow("forged") << characteristicType << QByteArray("deadbeef") << false;
    // Anything trailing the digits makes the payload unreadable.
    QTest::newRow("not a number") << characteristicType << QByteArray("own:1") << false;
    QTest::newRow("empty") << characteristicType << QByteArray() << false;
    QTest::newRow("null") << characteristicType << QByteArray("0") << false;
    // A live service's address sent under the characteristic format is refused. The reader
    // therefore checks the named object against the library of that kind instead of only parsing
    // the number.
    QTest::newRow("a service under the characteristic type") << characteristicType << QByteArray("custom") << false;
    QTest::newRow("a characteristic under the service type") << serviceType << QByteArray("own") << false;
    QTest::newRow("service") << serviceType << QByteArray("custom") << true;
    // Payloads under any format other than the two template formats are ignored.
    QTest::newRow("plain text") << QStringLiteral("text/plain") << QByteArray("own") << false;
}

void tst_TemplateListModels::payloadReader()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(bool, names);

    // Stand-ins for the live templates' addresses.
    if (payload.toLower() == "own")
        payload = payload == "OWN" ? addressText(own).toUpper() : addressText(own);
    else if (payload == "custom")
        payload = addressText(custom);
    else if (payload == "own:1")
        payload = addressText(own) + ":1";

    const auto data = dragData(type, payload);
    // Compares against the template expected for this format.
    const bool named = type == serviceType ? TemplateDrag::service(data.get()) == custom
                                           : TemplateDrag::characteristic(data.get()) == own;
    QCOMPARE(named, names);
    // When a payload is refused, both readers return null, so neither kind accepts it under the
    // wrong format.
    if (!names) {
        QVERIFY(!TemplateDrag::service(data.get()));
        QVERIFY(!TemplateDrag::characteristic(data.get()));
    }
    DropableCharacteristicModel model;
    // The drop list accepts only a characteristic-format payload that names a live characteristic,
    // and gains exactly one row when it does.
    QCOMPARE(model.canDropCharacteristic(data.get()), names && type == characteristicType);
    QCOMPARE(model.dropCharacteristic(data.get()), names && type == characteristicType);
    QCOMPARE(model.rowCount(), names && type == characteristicType ? 1 : 0);
}

void tst_TemplateListModels::viewTakesOnlyLiveTemplates_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("taken");

    QTest::newRow("live template") << "live" << true;
    QTest::newRow("forged") << "deadbeef" << false;
    QTest::newRow("removed from its library") << "removed" << false;
}

void tst_TemplateListModels::viewTakesOnlyLiveTemplates()
{
    QFETCH(QString, payload);
    QFETCH(bool, taken);

    DropableCharacteristicModel model;
    auto check = tester(&model);
    // The list starts as rate, level, rate, so where the drop lands can be told apart from where
    // the new row ends up.
    model.setCharacteristics({rate, level, rate});
    ServiceDropableListView view;
    view.setModel(&model);
    view.setAcceptDrops(true);
    view.resize(200, 200);
    view.show();
    // The view must be exposed before visualRect gives a usable row rectangle and before its
    // viewport handles drag events.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QByteArray bytes = payload.toLatin1();
    ModelNotifierRecorder notifier;
    if (payload == "live") {
        bytes = addressText(own);
    } else if (payload == "removed") {
        bytes = addressText(own);
        // own leaves the library but the object is still allocated. Its address still points at a
        // Characteristic, yet the view must refuse it because the library no longer lists it.
        QVERIFY(Characteristics::instance()->removeCharacteristic(own, nullptr));
    }
    const auto data = dragData(characteristicType, bytes);

    // Dropped onto the middle row.
    const QPoint middle = view.visualRect(model.index(1, 0)).center();
    // Enter, move and drop are each accepted exactly when the template is live.
    QCOMPARE(sendDrag(view.viewport(), QEvent::DragEnter, data.get(), middle), taken);
    QCOMPARE(sendDrag(view.viewport(), QEvent::DragMove, data.get(), middle), taken);
    QCOMPARE(sendDrag(view.viewport(), QEvent::Drop, data.get(), middle), taken);

    // Appended at the end, wherever it was dropped.
    const QList<Characteristic *> before{rate, level, rate};
    // The drop landed on row 1, yet own is added after the last row.
    QCOMPARE(model.characteristics(), taken ? before + QList<Characteristic *>{own} : before);
    if (payload == "removed") {
        // Once out of the library, own is deleted here and the field cleared, so no later step
        // touches the freed object.
        delete own;
        own = nullptr;
    }
}

QTEST_MAIN(tst_TemplateListModels)
#include "tst_templatelistmodels.moc"
