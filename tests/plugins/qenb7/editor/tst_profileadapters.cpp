// The rows of the profile tree: texts per column and role, icons on the
// service's side, the descriptor rows, drops, context menus and deletions.
#include "profiletreetestsupport.h"

#include "dialogcatcher.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QPointer>
#include <QtTest>

using namespace profiletree;
using profiletest::uuid;

namespace {

// U+2028 joins the lines of a multi-line cell text, one pipe per line.
const QChar lineSeparator(QChar::LineSeparator);

// Builds an expected multi-line cell text by joining the lines with the line separator.
QString lines(const QStringList &texts)
{
    return texts.join(lineSeparator);
}

// A characteristic with a presentation format (uint8), a user description
// and two profile descriptors, in a local or a remote service.
struct DescribedCharacteristic
{
    // The flag makes the service local or remote; Notify and Indicate give the characteristic two
    // pipes, and format 3 is the uint8 row. numberPipes runs last, after both descriptors exist,
    // so Range's pipes are expected at 3 and 4.
    explicit DescribedCharacteristic(bool local)
    {
        service = addService("Sensor", "1810", local);
        instance = profiletest::addCharacteristic(service, "Temperature", uuid("2a1c"), G::Notify | G::Indicate);
        Characteristic *characteristic = instance->characteristic();
        characteristic->setUsePresentationFormat(true);
        characteristic->presentationFormat->setFormat(3);
        characteristic->setUserDescription("Room");
        first = profiletest::addDescriptor(instance, "Range", uuid("2906"), G::Read | G::Write);
        second = profiletest::addDescriptor(instance, "Trigger", uuid("290d"), G::NoProperties);
        AttributeServer::instance()->numberPipes();
    }

    // Kept so the tests can reach the service, characteristic and descriptors again and compare
    // adapter rows against them.
    ServiceInstance *service;
    CharacteristicInstance *instance;
    ProfileDescriptor *first;
    ProfileDescriptor *second;
};

// dynamic_cast yields null for a child that is not a descriptor row, so a row of the wrong kind
// shows up as a null entry.
QList<DescriptorAdapter *> descriptorRows(CharacteristicAdapter *adapter)
{
    QList<DescriptorAdapter *> rows;
    for (int row = 0; row < adapter->childCount(); ++row)
        rows << dynamic_cast<DescriptorAdapter *>(adapter->child(row));
    return rows;
}

// Loads an icon resource as an image so icons compare by pixels; a missing resource gives a null
// image, which sideColumns checks.
QImage imageOf(const QString &resource)
{
    return QPixmap(resource).toImage();
}

} // namespace

class tst_ProfileAdapters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void treeShape();
    void characteristicTexts_data();
    void characteristicTexts();
    void pipeNumberNeverElided();
    void descriptorRows();
    void descriptorTexts_data();
    void descriptorTexts();
    void sideColumns_data();
    void sideColumns();
    void canDropMimeData_data();
    void canDropMimeData();
    void contextMenus_data();
    void contextMenus();
    void removingRows();
    void includedServiceCannotBeDeleted();

private:
    // Made in init and dropped in cleanup, so each slot and each data row runs inside its own
    // scope.
    std::unique_ptr<FactoryScope> m_scope;
};

void tst_ProfileAdapters::init()
{
    m_scope = std::make_unique<FactoryScope>();
}

void tst_ProfileAdapters::cleanup()
{
    m_scope.reset();
}

// Includes come before the characteristics; every row finds its way back
// to its parent.
void tst_ProfileAdapters::treeShape()
{
    ServiceInstance *included = addService("Battery", "180f", true);
    ServiceInstance *includer = addService("Sensor", "1810", true);
    CharacteristicInstance *first = profiletest::addCharacteristic(includer, "A", uuid("2a01"), G::Notify);
    CharacteristicInstance *second = profiletest::addCharacteristic(includer, "B", uuid("2a02"), G::Notify);
    // setIncludedServices reports success; the include row is only checked once it succeeds.
    QVERIFY(includer->setIncludedServices({included}));

    AttributeServerAdapter *root = rootAdapter();
    QVERIFY(root);
    QVERIFY(!root->parentAdapter());
    // Two children, one row per service, the included service among them.
    QCOMPARE(root->childCount(), 2);
    ServiceAdapter *service = adapterOf(includer);
    QCOMPARE(root->child(root->indexOf(service)), service);
    QCOMPARE(service->parentAdapter(), root);
    // Three rows: the include first, then the two characteristics in the order they were added.
    QCOMPARE(service->childCount(), 3);
    auto *include = dynamic_cast<IncludedServiceAdapter *>(service->child(0));
    QVERIFY(include);
    QCOMPARE(include->includingService(), includer);
    QCOMPARE(include->parentAdapter(), service);
    QCOMPARE(service->child(1), adapterOf(first));
    QCOMPARE(service->child(2), adapterOf(second));
    // indexOf is the inverse of child for every row.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(service->indexOf(service->child(row)), row);
    QCOMPARE(adapterOf(first)->parentAdapter(), service);
    QCOMPARE(adapterOf(first)->characteristicInstance(), first);
    QVERIFY(service->isLocal());
    QVERIFY(include->isLocal());
}

void tst_ProfileAdapters::characteristicTexts_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");

    // Column 0 lists pipe types, column 1 the local name, column 2 the over-the-air direction,
    // column 3 the remote name.
    const int display = Qt::DisplayRole;
    const int toolTip = Qt::ToolTipRole;
    const int numbers = ItemAdapter::PipeNumbersRole;
    // Arrows pointing right and left show the direction of each pipe.
    const QString right = QString(QChar(0x2192));
    const QString left = QString(QChar(0x2190));
    QTest::newRow("local name") << true << 1 << display << "Temperature";
    QTest::newRow("local name as tool tip") << true << 1 << toolTip << "Temperature";
    QTest::newRow("local other side") << true << 3 << display << QString();
    QTest::newRow("local types") << true << 0 << display << lines({"(3) Transmit", "(4) Transmit Ack"});
    QTest::newRow("local types as tool tip") << true << 0 << toolTip << lines({"(3) Transmit", "(4) Transmit Ack"});
    // With the first pipe number 3 and two properties, the pipes are numbered 3 and 4; the numbers
    // role gives only these prefixes.
    QTest::newRow("local numbers") << true << 0 << numbers << lines({"(3) ", "(4) "});
    QTest::newRow("local air") << true << 2 << display << lines({"Notify " + right, "Indicate " + right});
    QTest::newRow("remote name") << false << 3 << display << "Temperature";
    QTest::newRow("remote other side") << false << 1 << display << QString();
    QTest::newRow("remote types") << false << 0 << display << lines({"(3) Receive", "(4) Recive Ack Auto"});
    // A remote row mirrors the local one: the arrow points left and comes before the property
    // name.
    QTest::newRow("remote air") << false << 2 << display << lines({left + " Notify", left + " Indicate"});
}

void tst_ProfileAdapters::characteristicTexts()
{
    QFETCH(bool, local);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, text);

    ServiceInstance *service = addService("Sensor", "1810", local);
    CharacteristicInstance *instance =
        profiletest::addCharacteristic(service, "Temperature", uuid("2a1c"), G::Notify | G::Indicate);
    instance->setFirstPipeNumber(3);
    // A width of -1 asks for the full text, without eliding.
    QCOMPARE(adapterOf(instance)->text(column, role, -1), text);

    // Without pipes the pipe columns are empty.
    instance->setProperties(G::NoProperties);
    if (column == 0 || column == 2)
        QCOMPARE(adapterOf(instance)->text(column, role, -1), QString());
}

// A long type name is cut to the width before the number goes in front.
void tst_ProfileAdapters::pipeNumberNeverElided()
{
    ServiceInstance *service = addService("Sensor", "1810", true);
    CharacteristicInstance *instance = profiletest::addCharacteristic(service, "T", uuid("2a1c"), G::Indicate);
    instance->setFirstPipeNumber(17);
    const QFontMetrics metrics(QGuiApplication::font());
    // One pixel narrower than "Transmit", so "Transmit Ack" cannot fit; the next check confirms
    // the font really elides it.
    const int width = metrics.horizontalAdvance("Transmit") - 1;
    const QString elided = metrics.elidedText("Transmit Ack", Qt::ElideRight, width);
    QVERIFY(elided != "Transmit Ack");
    // The number is put in front after eliding, so "(17) " comes back whole at this width, as the
    // numbers role shows too.
    QCOMPARE(adapterOf(instance)->text(0, Qt::DisplayRole, width), "(17) " + elided);
    QCOMPARE(adapterOf(instance)->text(0, ItemAdapter::PipeNumbersRole, width), "(17) ");
}

// Presentation format, user description, then the profile descriptors in
// their order, also after the pipes are rebuilt; a rebuild that changes
// nothing keeps the very same rows.
void tst_ProfileAdapters::descriptorRows()
{
    DescribedCharacteristic described(true);
    CharacteristicAdapter *adapter = adapterOf(described.instance);
    const QList<DescriptorAdapter *> rows = ::descriptorRows(adapter);
    QCOMPARE(rows.size(), 4);
    // Reading the kinds in row order pins down the order format, description, then the
    // descriptors.
    const QList<int> kinds{rows[0]->kind(), rows[1]->kind(), rows[2]->kind(), rows[3]->kind()};
    QCOMPARE(kinds, (QList<int>{DescriptorAdapter::PresentationFormatKind, DescriptorAdapter::UserDescriptionKind,
                                DescriptorAdapter::ProfileDescriptorKind, DescriptorAdapter::ProfileDescriptorKind}));
    QCOMPARE(rows[2]->profileDescriptor(), described.first);
    QCOMPARE(rows[3]->profileDescriptor(), described.second);
    QVERIFY(!rows[0]->profileDescriptor() && !rows[1]->profileDescriptor());
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(adapter->indexOf(rows[row]), row);
        QCOMPARE(rows[row]->parentAdapter(), adapter);
        QCOMPARE(rows[row]->childCount(), 0);
    }
    // A row past the end gives null, and a row that is not a child has index -1.
    QVERIFY(!adapter->child(4));
    QCOMPARE(adapter->indexOf(adapter), -1);

    // Toggling the properties 50 times, ending on Notify, must leave the same four adapter objects
    // and no extra children.
    for (int i = 0; i < 50; ++i)
        described.instance->setProperties(i % 2 ? G::Notify : G::Indicate);
    QCOMPARE(::descriptorRows(adapter), rows);
    QCOMPARE(adapter->children().size(), 4);

    // A new descriptor, a renamed one and no user description any more.
    described.first->setName("Span");
    described.instance->characteristic()->setUserDescription(QString());
    ProfileDescriptor *third = profiletest::addDescriptor(described.instance, "Extra", uuid("2907"), G::Read);
    // The rebuild drops the description row, so the renamed Range moves to row 1 and Extra is
    // added at the end, still four rows.
    described.instance->updatePipes();
    const QList<DescriptorAdapter *> rebuilt = ::descriptorRows(adapter);
    QCOMPARE(rebuilt.size(), 4);
    // Rows whose item survived stay the same adapter objects even when they move: the format stays
    // at row 0 and Trigger moves from row 3 to row 2.
    QCOMPARE(rebuilt[0], rows[0]);
    QCOMPARE(rebuilt[1]->profileDescriptor(), described.first);
    QCOMPARE(rebuilt[1]->text(1, Qt::DisplayRole, -1), "Span");
    QCOMPARE(rebuilt[2], rows[3]);
    QCOMPARE(rebuilt[3]->profileDescriptor(), third);
}

void tst_ProfileAdapters::descriptorTexts_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");

    const int display = Qt::DisplayRole;
    const int toolTip = Qt::ToolTipRole;
    const QString left = QString(QChar(0x2190));
    const QString right = QString(QChar(0x2192));
    // Rows index the characteristic's children: 0 format, 1 user description, 2 Range, 3 Trigger.
    QTest::newRow("format") << true << 0 << 1 << display << "Presentation Format";
    QTest::newRow("format tool tip") << true << 0 << 1 << toolTip << "unsigned 8-bit integer";
    QTest::newRow("format pipe column") << true << 0 << 0 << display << QString();
    QTest::newRow("format other side") << true << 0 << 3 << display << QString();
    QTest::newRow("description") << true << 1 << 1 << display << "User Description";
    QTest::newRow("description remote") << false << 1 << 3 << toolTip << "User Description";
    QTest::newRow("descriptor name") << true << 2 << 1 << display << "Range";
    QTest::newRow("descriptor other side") << true << 2 << 3 << display << QString();
    // A local descriptor's Read is its set pipe (none here); a remote one
    // reads and writes through pipes of its own.
    QTest::newRow("local descriptor pipes") << true << 2 << 0 << display << "(3) Recive Ack Auto";
    // A remote descriptor with Read and Write gets two pipes, 3 for the read and 4 for the write,
    // after the characteristic's two.
    QTest::newRow("remote descriptor pipes") << false << 2 << 0 << display << lines({"(3) Receive Req", "(4) Transmit Ack"});
    QTest::newRow("remote descriptor numbers")
        << false << 2 << 0 << int(ItemAdapter::PipeNumbersRole) << lines({"(3) ", "(4) "});
    QTest::newRow("remote descriptor air") << false << 2 << 2 << display << lines({left + " Read", "Write " + right});
    // Trigger has no properties and so no pipes.
    QTest::newRow("descriptor without pipes") << true << 3 << 0 << display << QString();
}

void tst_ProfileAdapters::descriptorTexts()
{
    QFETCH(bool, local);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, text);

    DescribedCharacteristic described(local);
    // The characteristic's two pipes come first.
    QCOMPARE(described.instance->pipes().size(), 2);
    QCOMPARE(adapterOf(described.instance)->child(row)->text(column, role, -1), text);
}

void tst_ProfileAdapters::sideColumns_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("local") << true;
    QTest::newRow("remote") << false;
}

// Names and icons only in the column of the service's side.
void tst_ProfileAdapters::sideColumns()
{
    QFETCH(bool, local);
    DescribedCharacteristic described(local);
    ServiceInstance *included = addService("Battery", "180f", local);
    QVERIFY(described.service->setIncludedServices({included}));
    ServiceAdapter *service = adapterOf(described.service);
    ItemAdapter *include = service->child(0);
    ItemAdapter *characteristic = service->child(1);
    ItemAdapter *descriptor = characteristic->child(2);

    // The side column is 1 for a local service and 3 for a remote one; 4 - side gives the other
    // column, 3 or 1.
    const int side = local ? 1 : 3;
    // Each kind of row has its own icon resource; the include row uses the indented service icon.
    const QList<QPair<ItemAdapter *, QString>> rows{{service, ":icons/service.png"},
                                                   {include, ":icons/service_with_indent.png"},
                                                   {characteristic, ":icons/characteristic.png"},
                                                   {descriptor, ":icons/descriptor.png"}};
    for (const auto &row : rows) {
        const QImage expected = imageOf(row.second);
        QVERIFY(!expected.isNull());
        // Across all four columns an icon is expected only in the side column.
        for (int column = 0; column < 4; ++column) {
            const QPixmap icon = row.first->icon(column);
            if (column == side)
                QCOMPARE(icon.toImage(), expected);
            else
                QVERIFY2(icon.isNull(), qPrintable(row.second));
        }
    }
    // Even at a width of 1 the service name is expected whole.
    QCOMPARE(service->text(side, Qt::DisplayRole, 1), "Sensor");
    QCOMPARE(include->text(side, Qt::DisplayRole, -1), "Battery");
    for (ItemAdapter *adapter : {static_cast<ItemAdapter *>(service), include, characteristic, descriptor})
        QCOMPARE(adapter->text(4 - side, Qt::DisplayRole, -1), QString());
    QCOMPARE(service->text(0, Qt::DisplayRole, -1), QString());
    QCOMPARE(include->text(0, ItemAdapter::PipeNumbersRole, -1), QString());
    // The root row has no icon and no text.
    QVERIFY(rootAdapter()->icon(side).isNull());
    QCOMPARE(rootAdapter()->text(side, Qt::DisplayRole, -1), QString());
}

void tst_ProfileAdapters::canDropMimeData_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accepted");

    // Columns run from -1 to 4 so invalid columns are tried too; only 1 and 3 take a service, and
    // characteristic data is refused everywhere.
    for (int column = -1; column < 5; ++column) {
        const bool side = column == 1 || column == 3;
        QTest::addRow("service in column %d", column) << "X-KV/X-Service" << column << side;
        QTest::addRow("characteristic in column %d", column) << "X-KV/X-Characteristics" << column << false;
    }
    QTest::newRow("text") << "text/plain" << 1 << false;
    // Only a template of the service library now.
    QTest::newRow("forged service") << "forged" << 1 << false;
    QTest::newRow("service removed from its library") << "removed" << 1 << false;
}

void tst_ProfileAdapters::canDropMimeData()
{
    QFETCH(QString, format);
    QFETCH(int, column);
    QFETCH(bool, accepted);
    QMimeData data;
    if (format == "forged") {
        // Bytes under the service format that are no payload of the library.
        data.setData("X-KV/X-Service", "deadbeef");
    } else if (format == "removed") {
        // The payload is made first, then the library's last service is removed before the drop is
        // tried.
        data.setData("X-KV/X-Service", liveServicePayload());
        Services::instance()->removeService(Services::instance()->services().constLast());
    } else {
        data.setData(format, liveServicePayload());
    }
    QCOMPARE(rootAdapter()->canDropMimeData(&data, column), accepted);
    // A null mime data pointer is refused in every column.
    QVERIFY(!rootAdapter()->canDropMimeData(nullptr, column));
    // A drop places a service only where one is taken (a template without
    // characteristics on revision B needs no wizard page).
    rootAdapter()->dropMimeData(&data, column);
    // The drop is tried even when refused; the service count shows that only an accepted drop adds
    // a service.
    QCOMPARE(AttributeServer::instance()->serviceCount(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(AttributeServer::instance()->serviceAt(0)->isLocal(), column == 1);
}

void tst_ProfileAdapters::contextMenus_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("entry");
    // enabled holds the states of Edit and Delete in menu order; result is what showContextMenu
    // should return: 1 for Edit, 2 for Delete, 0 otherwise.
    QTest::addColumn<QList<bool>>("enabled");
    QTest::addColumn<int>("result");
    // An empty title means no confirmation box is expected.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");

    const QList<bool> both{true, true};
    const QList<bool> deleteOnly{false, true};
    const QList<bool> none{false, false};
    QTest::newRow("service edit") << "service" << "Edit" << both << 1 << QString() << QString();
    QTest::newRow("service delete") << "service" << "Delete" << both << 2 << "Really delete Service"
                                    << "Really delete service named Sensor ";
    QTest::newRow("service nothing") << "service" << QString() << both << 0 << QString() << QString();
    QTest::newRow("include") << "include" << "Delete" << deleteOnly << 2 << "Really delete Service"
                             << "Really delete service named Battery ";
    QTest::newRow("include edit") << "include" << "Edit" << deleteOnly << 0 << QString() << QString();
    QTest::newRow("characteristic") << "characteristic" << "Delete" << both << 2 << "Really delete Characteristic"
                                    << "Really delete characteristic named Temperature ";
    QTest::newRow("descriptor") << "descriptor" << "Delete" << both << 2 << "Really delete Descriptor"
                                << "Really delete descriptor named Range ";
    QTest::newRow("format") << "format" << "Delete" << none << 0 << QString() << QString();
    QTest::newRow("format edit") << "format" << "Edit" << none << 0 << QString() << QString();
    QTest::newRow("description") << "description" << "Delete" << none << 0 << QString() << QString();
    QTest::newRow("root") << "root" << "Edit" << none << 0 << QString() << QString();
}

void tst_ProfileAdapters::contextMenus()
{
    QFETCH(QString, row);
    QFETCH(QString, entry);
    QFETCH(QList<bool>, enabled);
    QFETCH(int, result);
    QFETCH(QString, title);
    QFETCH(QString, question);

    DescribedCharacteristic described(true);
    ServiceInstance *included = addService("Battery", "180f", true);
    QVERIFY(described.service->setIncludedServices({included}));
    ServiceAdapter *service = adapterOf(described.service);
    CharacteristicAdapter *characteristic = adapterOf(described.instance);
    // Maps each row name to its adapter: the include sits at row 0 of the service, and the
    // characteristic's rows are format, description, then Range.
    const QMap<QString, ItemAdapter *> rows{{"service", service},
                                           {"include", service->child(0)},
                                           {"characteristic", characteristic},
                                           {"format", characteristic->child(0)},
                                           {"description", characteristic->child(1)},
                                           {"descriptor", characteristic->child(2)},
                                           {"root", rootAdapter()}};

    DialogCatcher catcher;
    // The catcher picks the named menu entry and answers Yes to a question box.
    catcher.menuEntry = entry;
    catcher.answer = QMessageBox::Yes;
    QCOMPARE(rows.value(row)->showContextMenu(QPoint(20, 20)), result);
    QCOMPARE(catcher.menus.size(), 1);
    // Every row shows the same two entries; only their enabled states differ.
    QCOMPARE(catcher.menus.first().entries, (QStringList{"Edit", "Delete"}));
    QCOMPARE(catcher.menus.first().enabled, enabled);
    if (title.isEmpty()) {
        QVERIFY(catcher.boxes.isEmpty());
    } else {
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.first().title, title);
        QCOMPARE(catcher.boxes.first().text, question);
    }
    // Nothing is removed by the menu itself.
    QCOMPARE(described.instance->characteristic()->profileDescriptors().size(), 2);
    // Both services remain: Sensor and Battery.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 2);
}

// A characteristic row takes its instance and rows with it, a descriptor
// row its descriptor, an include row only the include.
void tst_ProfileAdapters::removingRows()
{
    DescribedCharacteristic described(true);
    ServiceInstance *included = addService("Battery", "180f", true);
    QVERIFY(described.service->setIncludedServices({included}));
    CharacteristicInstance *other = profiletest::addCharacteristic(described.service, "Other", uuid("2a02"), G::Notify);
    ServiceAdapter *service = adapterOf(described.service);
    CharacteristicAdapter *characteristic = adapterOf(described.instance);
    // Counts the server's dataChanged emissions over all the removals below.
    QSignalSpy changes(AttributeServer::instance(), &AttributeServer::dataChanged);

    QPointer<DescriptorAdapter> descriptorRow = dynamic_cast<DescriptorAdapter *>(characteristic->child(2));
    // Removing the row deletes the adapter and the Range descriptor, leaving only Trigger.
    characteristic->removeChild(descriptorRow);
    QVERIFY(!descriptorRow);
    QCOMPARE(described.instance->characteristic()->profileDescriptors(),
             QList<ProfileDescriptor *>{described.second});
    QCOMPARE(characteristic->childCount(), 3);
    // Trigger moves up to row 2, after format and description.
    QCOMPARE(characteristic->child(2)->text(1, Qt::DisplayRole, -1), "Trigger");

    QPointer<ItemAdapter> include = service->child(0);
    service->removeChild(include);
    QVERIFY(!include);
    QVERIFY(described.service->includedServices().isEmpty());
    // Removing the include leaves the Battery service itself on the server.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 2);

    QPointer<CharacteristicAdapter> removed = characteristic;
    service->removeChild(characteristic);
    QVERIFY(!removed);
    // The characteristic's instance goes with its row; only Other remains, now the service's only
    // child.
    QCOMPARE(described.service->characteristicInstances(), QList<CharacteristicInstance *>{other});
    QCOMPARE(service->childCount(), 1);
    QCOMPARE(service->child(0), adapterOf(other));
    QVERIFY(changes.count() >= 1);

    // The root removes a service that nothing includes.
    QPointer<ServiceAdapter> serviceRow = service;
    // Sensor is included by no other service, so the root removes it and only Battery stays.
    rootAdapter()->removeChild(service);
    QVERIFY(!serviceRow);
    QCOMPARE(AttributeServer::instance()->serviceCount(), 1);
}

void tst_ProfileAdapters::includedServiceCannotBeDeleted()
{
    ServiceInstance *included = addService("Battery", "180f", true);
    ServiceInstance *includer = addService("Sensor", "1810", true);
    QVERIFY(includer->setIncludedServices({included}));

    DialogCatcher catcher;
    // Battery is still included by Sensor, so the removal is refused with a critical box that has
    // only an OK button.
    rootAdapter()->removeChild(adapterOf(included));
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().title, "Could not delete Service.");
    QCOMPARE(catcher.boxes.first().text, "It is included by another service");
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(catcher.boxes.first().buttons, QStringList{"OK"});
    // Nothing changes: both services and the include stay.
    QCOMPARE(AttributeServer::instance()->serviceCount(), 2);
    QCOMPARE(includer->includedServices(), QList<ServiceInstance *>{included});
}

QTEST_MAIN(tst_ProfileAdapters)
#include "tst_profileadapters.moc"
