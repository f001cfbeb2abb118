// The refresh buttons beside the serial-port choosers of the Direct Test
// Mode page and the trace translator: a click lists the system's ports anew
// at once, as the user sees them when the click ends, keeps the port the
// user picked (while it is gone the box shows its name, and it is selected
// again when it is back) and, without a pick, prefers a port of the QenB9
// kit where the page marks them.
#include "dtmwidget.h"
#include "uart_translator_tool.h"

#include "comboboxchoice.h"
#include "dialogcatcher.h"
#include "toolsfixture.h"

#include "comportselectorcombobox.h"
#include "connectionmanager.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using toolsfixture::child;

Q_DECLARE_METATYPE(std::function<QWidget *()>)

namespace {

const udevemu::SerialPort Adapter{"ttyACM0", 0x1915, 0x521F, ""};
const udevemu::SerialPort OtherAdapter{"ttyS4", 0x067B, 0x2303, ""};
const udevemu::SerialPort ArrivingAdapter{"ttyACM1", 0x1915, 0x521F, ""};
// A port of the QenB9 kit's FTDI cable.
const udevemu::SerialPort KitPort{"ttyUSB0", 0x0403, 0x91C1, "QENB9REFRESH"};

QStringList listedPorts(const QComboBox *box)
{
    QStringList ports;
    for (int i = 0; i < box->count(); ++i)
        ports << box->itemData(i).toString();
    return ports;
}

} // namespace

class tst_PortRefresh : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refreshListsAtOnce_data();
    void refreshListsAtOnce();
};

void tst_PortRefresh::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    QVERIFY(udevemu::isEmulator());
    usbemu::reset();
}

void tst_PortRefresh::cleanupTestCase()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait();
    delete manager;
    usbemu::reset();
    udevemu::reset();
}

void tst_PortRefresh::init()
{
    udevemu::reset();
}

void tst_PortRefresh::refreshListsAtOnce_data()
{
    QTest::addColumn<std::function<QWidget *()>>("makePage");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("refresh");
    // Whether the page marks and prefers the QenB9 kit's ports.
    QTest::addColumn<bool>("prefersKit");

    QTest::newRow("Direct Test Mode") << std::function<QWidget *()>([] { return new DTMWidget; })
                                      << "comport" << "refreshComportListButton" << true;
    QTest::newRow("trace translator") << std::function<QWidget *()>([] { return new uart_translator_tool; })
                                      << "comPort" << "refreshComportlistButton" << false;
}

void tst_PortRefresh::refreshListsAtOnce()
{
    QFETCH(std::function<QWidget *()>, makePage);
    QFETCH(QString, chooser);
    QFETCH(QString, refresh);
    QFETCH(bool, prefersKit);

    DialogCatcher catcher;
    udevemu::addSerialPort(Adapter);
    udevemu::addSerialPort(OtherAdapter);
    std::unique_ptr<QWidget> page(makePage());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto *box = child<ComportSelectorComboBox>(page.get(), qPrintable(chooser));
    auto *button = child<QPushButton>(page.get(), qPrintable(refresh));
    QCOMPARE(listedPorts(box), (QStringList{"ttyACM0", "ttyS4"}));
    QCOMPARE(box->portName(), QStringLiteral("ttyACM0"));

    // Without a pick: the kit's port, where the page prefers it.
    udevemu::addSerialPort(KitPort);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(listedPorts(box), (QStringList{"ttyACM0", "ttyS4", "ttyUSB0"}));
    QCOMPARE(box->portName(), prefersKit ? QStringLiteral("ttyUSB0") : QStringLiteral("ttyACM0"));

    // The user's pick stays while ports come, the kit's beside it.
    QVERIFY(comboboxchoice::chooseWithMouse(box, box->findData(QStringLiteral("ttyS4"))));
    udevemu::addSerialPort(ArrivingAdapter);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(listedPorts(box), (QStringList{"ttyACM0", "ttyACM1", "ttyS4", "ttyUSB0"}));
    QCOMPARE(box->portName(), QStringLiteral("ttyS4"));
    QCOMPARE(box->chosenPort(), QStringLiteral("ttyS4"));

    // Also while it is gone, the kit's port beside it notwithstanding.
    udevemu::removeSerialPort(OtherAdapter.name);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(listedPorts(box), (QStringList{"ttyACM0", "ttyACM1", "ttyUSB0"}));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QStringLiteral("ttyS4"));
    QCOMPARE(box->portName(), QStringLiteral("ttyS4"));
    QCOMPARE(box->chosenPort(), QStringLiteral("ttyS4"));

    // Back, it is selected again.
    udevemu::addSerialPort(OtherAdapter);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(listedPorts(box), (QStringList{"ttyACM0", "ttyACM1", "ttyS4", "ttyUSB0"}));
    QCOMPARE(box->portName(), QStringLiteral("ttyS4"));
    QVERIFY(!box->hasTypedPort());
    QCOMPARE(box->chosenPort(), QStringLiteral("ttyS4"));
}

QTEST_MAIN(tst_PortRefresh)
#include "tst_portrefresh.moc"
