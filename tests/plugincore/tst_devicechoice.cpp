// A device list that is listed anew whenever devices come and go keeps the
// device the user chose, and puts no other device in its place when it
// leaves. While the box's drop-down list is open its rows stay as they are:
// the row the user points at is the one they get.
#include "devicechoice.h"

#include "comboboxchoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The devices "on the bus": each lists as "Device <name>" with the name as
// its data, or, for a name "a=B", with the data a and the key B (a device
// listed under another number than before).
QList<DeviceChoice::Entry> entriesOf(const QStringList &devices)
{
    QList<DeviceChoice::Entry> entries;
    for (const QString &device : devices) {
        const QStringList parts = device.split(QLatin1Char('='));
        const QString key = parts.last();
        entries.append({QStringLiteral("Device %1").arg(key), parts.first(),
                        parts.size() > 1 ? QVariant(key) : QVariant()});
    }
    return entries;
}

QStringList rowsOf(const QComboBox &box)
{
    QStringList rows;
    for (int i = 0; i < box.count(); ++i)
        rows << box.itemText(i);
    return rows;
}

// The name of the current entry's device, "-" for none.
QString currentOf(const QComboBox &box)
{
    return box.currentIndex() < 0 ? QStringLiteral("-") : box.currentText().section(QLatin1Char(' '), 1);
}

} // namespace

class tst_DeviceChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void devicesComeAndGo_data();
    void devicesComeAndGo();
    void listingsSignalOnlyAChange();
    void listingWaitsForTheOpenList_data();
    void listingWaitsForTheOpenList();
    void requestsWhileOpenListOnce();

private:
    // The box's list opens as the user opens it, with the keys (F4) or the
    // mouse; true once it shows.
    bool openList(const QString &how = QStringLiteral("keys"));
    void pickRow(int row, const QString &how);

    QStringList devices;
    QScopedPointer<QWidget> window;
    QComboBox *box = nullptr;
    DeviceChoice *choice = nullptr;
    int listings = 0;
};

void tst_DeviceChoice::init()
{
    devices.clear();
    listings = 0;
    window.reset(new QWidget);
    auto *layout = new QVBoxLayout(window.data());
    box = new QComboBox;
    layout->addWidget(box);
}

void tst_DeviceChoice::cleanup()
{
    window.reset();
    box = nullptr;
    choice = nullptr;
}

bool tst_DeviceChoice::openList(const QString &how)
{
    if (how == QLatin1String("mouse"))
        return comboboxchoice::openWithMouse(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    return QTest::qWaitFor([this] { return box->view()->isVisible(); }, 5000);
}

void tst_DeviceChoice::pickRow(int row, const QString &how)
{
    QAbstractItemView *list = box->view();
    if (how == QLatin1String("keys")) {
        // The highlight starts on the current entry, or on none.
        while (list->currentIndex().row() < row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        return;
    }
    QVERIFY(comboboxchoice::clickOpenListRow(box, row));
}

void tst_DeviceChoice::devicesComeAndGo_data()
{
    // Each step is a listing of the devices then on the bus ("list A B"),
    // or the user's choice of an entry ("choose B"); after each, the
    // device of the current entry, "-" for none.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("currents");

    QTest::newRow("the first entry at the start")
        << QStringList{"list A B"} << QStringList{"A"};
    QTest::newRow("nothing listed at the start: the first arrival")
        << QStringList{"list", "list B", "list A B"} << QStringList{"-", "B", "B"};
    QTest::newRow("the chosen device stays wherever its entry moves")
        << QStringList{"list A B C", "choose B", "list 0 A B C", "list B C", "list C B"}
        << QStringList{"A", "B", "B", "B", "B"};
    QTest::newRow("the chosen device leaves: none, arrivals included, until it comes back")
        << QStringList{"list A B", "choose B", "list A", "list A C", "list A B C"}
        << QStringList{"A", "B", "-", "-", "B"};
    QTest::newRow("the first entry, current by itself, leaves")
        << QStringList{"list A B", "list B", "list B C"} << QStringList{"A", "-", "-"};
    QTest::newRow("the last device leaves and another arrives")
        << QStringList{"list A", "list", "list B"} << QStringList{"A", "-", "-"};
    QTest::newRow("the user chose another meanwhile")
        << QStringList{"list A B C", "choose B", "list A C", "choose C", "list A B C"}
        << QStringList{"A", "B", "-", "C", "C"};
    QTest::newRow("a device back under another number is the same device")
        << QStringList{"list 1=A 2=B", "choose B", "list 1=A", "list 1=A 3=B"}
        << QStringList{"A", "B", "-", "B"};
}

void tst_DeviceChoice::devicesComeAndGo()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, currents);
    QCOMPARE(steps.size(), currents.size());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    for (int i = 0; i < steps.size(); ++i) {
        QStringList words = steps.at(i).split(QLatin1Char(' '));
        const QString verb = words.takeFirst();
        if (verb == QLatin1String("list")) {
            devices = words;
            if (!choice)
                choice = new DeviceChoice(box, [this] { return entriesOf(devices); });
            else
                choice->refresh();
            QCOMPARE(box->count(), devices.size());
        } else {
            QVERIFY(openList(QStringLiteral("mouse")));
            pickRow(box->findText(QStringLiteral("Device %1").arg(words.first())), QStringLiteral("mouse"));
            QTRY_VERIFY(!box->view()->isVisible());
        }
        QVERIFY2(currentOf(*box) == currents.at(i),
                 qPrintable(QStringLiteral("after \"%1\": %2").arg(steps.at(i), currentOf(*box))));
        // The current entry's data is what the page binds.
        if (box->currentIndex() >= 0)
            QCOMPARE(choice->currentKey().toString(), currents.at(i));
    }
}

void tst_DeviceChoice::listingsSignalOnlyAChange()
{
    devices = QStringList{"A", "B"};
    choice = new DeviceChoice(box, [this] { return entriesOf(devices); });
    QSignalSpy listed(choice, &DeviceChoice::listed);
    QSignalSpy changed(choice, &DeviceChoice::currentChanged);
    QSignalSpy boxIndex(box, QOverload<int>::of(&QComboBox::currentIndexChanged));

    // The current device stays: a listing changes nothing the page binds,
    // and the box passes through no transient entries.
    devices = QStringList{"0", "A", "B"};
    choice->refresh();
    QCOMPARE(listed.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(boxIndex.count(), 0);

    // The current device leaves: one change, to none.
    devices = QStringList{"0", "B"};
    choice->refresh();
    QCOMPARE(listed.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(boxIndex.count(), 0);

    // It comes back: one change, to it.
    devices = QStringList{"A", "B"};
    choice->refresh();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(currentOf(*box), QStringLiteral("A"));

    // A choice of the page's own is a choice too.
    box->setCurrentIndex(1);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(choice->chosenKey().toString(), QStringLiteral("B"));
}

void tst_DeviceChoice::listingWaitsForTheOpenList_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("change");
    for (const char *how : {"keys", "mouse"}) {
        QTest::addRow("%s, a device arrives before the pointed row", how) << how << "0 A B C";
        QTest::addRow("%s, the current device leaves", how) << how << "B C";
        QTest::addRow("%s, the pointed device leaves", how) << how << "A C";
    }
}

// The user opens the list and points at "Device B"; devices come and go
// before the click or Return. The rows do not move under the pointer, the
// row pointed at is chosen, and the listing that waited runs after the
// choice: the choice stays while its device is listed, and leaves no
// entry current when it has gone.
void tst_DeviceChoice::listingWaitsForTheOpenList()
{
    QFETCH(QString, how);
    QFETCH(QString, change);
    devices = QStringList{"A", "B", "C"};
    choice = new DeviceChoice(box, [this] { return entriesOf(devices); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    const QStringList shown = rowsOf(*box);
    QSignalSpy listed(choice, &DeviceChoice::listed);

    QVERIFY(openList(how));
    devices = change.split(QLatin1Char(' '));
    choice->refresh();
    choice->refresh();
    QCoreApplication::processEvents();
    QCOMPARE(rowsOf(*box), shown);
    QCOMPARE(listed.count(), 0);

    pickRow(1, how);
    QTRY_VERIFY(!box->view()->isVisible());
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(box->count(), devices.size());
    QCOMPARE(choice->chosenKey().toString(), QStringLiteral("B"));
    QCOMPARE(currentOf(*box), devices.contains(QStringLiteral("B")) ? QStringLiteral("B") : QStringLiteral("-"));
}

void tst_DeviceChoice::requestsWhileOpenListOnce()
{
    devices = QStringList{"A"};
    choice = new DeviceChoice(box, [this] { return entriesOf(devices); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QSignalSpy listed(choice, &DeviceChoice::listed);

    // Closed without a pick (Escape): the listing runs all the same, once
    // for any number of requests.
    QVERIFY(openList());
    devices = QStringList{"A", "B"};
    for (int i = 0; i < 3; ++i)
        choice->refresh();
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(rowsOf(*box), QStringList({"Device A", "Device B"}));
    QCOMPARE(currentOf(*box), QStringLiteral("A"));
    QTest::qWait(50);
    QCOMPARE(listed.count(), 1);

    // With the list closed a listing runs at once.
    devices = QStringList{"B"};
    choice->refresh();
    QCOMPARE(listed.count(), 2);
    QCOMPARE(currentOf(*box), QStringLiteral("-"));
}

QTEST_MAIN(tst_DeviceChoice)
#include "tst_devicechoice.moc"
