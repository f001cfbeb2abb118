// The serial-port chooser lists the ports anew whenever the board library
// reports a change of connected boards.
#include "comportselectorcombobox.h"

#include "connectionmanager.h"
#include "usbemulator.h"

#include <QSignalSpy>
#include <QTest>

class tst_ComportSelectorUpdates : public QObject
{
    Q_OBJECT

private slots:
    void listsAgainOnManagerUpdates();
};

void tst_ComportSelectorUpdates::listsAgainOnManagerUpdates()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    ComportSelectorComboBox box;
    ConnectionManager *manager = ConnectionManager::Instance();
    QSignalSpy updates(manager, &ConnectionManager::updated);
    // Listing anew clears the box and fills it again.
    QSignalSpy relisted(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));

    // The manager's first pass always reports an update.
    manager->update();
    QTRY_VERIFY_WITH_TIMEOUT(updates.count() > 0, 10000);
    QTRY_VERIFY(relisted.count() >= 2);
    QCOMPARE(relisted.first().first().toInt(), -1);
    QCOMPARE(box.currentIndex(), 0);

    manager->stop();
    manager->wait();
    delete manager;
}

QTEST_MAIN(tst_ComportSelectorUpdates)
#include "tst_comportselectorupdates.moc"
