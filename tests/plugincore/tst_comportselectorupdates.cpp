// The serial-port chooser lists the ports anew whenever the board library
// reports a change of connected boards. The port the user chose stays
// chosen while it is listed; otherwise a highlighted port is preferred. A
// refresh tells those who follow the box only of the port it ends on.
#include "comportselectorcombobox.h"

#include "comboboxchoice.h"
#include "connectionmanager.h"
#include "motherboardmodel.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

const uint16_t QenB9Vendor = 0x0403;
const uint16_t QenB9Product = 0x91C1;

// "ttyUSB0*" is a port of a QenB9 board (highlighted), "ttyACM0" one of
// another adapter.
udevemu::SerialPort port(QString text)
{
    const bool qenB9 = text.endsWith(QLatin1Char('*'));
    if (qenB9)
        text.chop(1);
    if (qenB9)
        return {text.toStdString(), QenB9Vendor, QenB9Product, "QENB9-" + text.toStdString()};
    return {text.toStdString(), 0x1915, 0x521F, ""};
}

QStringList listedPorts(const QComboBox &box)
{
    QStringList ports;
    for (int i = 0; i < box.count(); ++i)
        ports << box.itemData(i).toString();
    return ports;
}

} // namespace

class tst_ComportSelectorUpdates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void choiceWhilePortsComeAndGo_data();
    void choiceWhilePortsComeAndGo();

private:
    // A board arrives or leaves, and the board library looks.
    void boardsChange();

    ConnectionManager *manager = nullptr;
    std::shared_ptr<usbemu::MotherboardModel> board;
};

void tst_ComportSelectorUpdates::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    QVERIFY(udevemu::isEmulator());
    usbemu::reset();
    manager = ConnectionManager::Instance();
    board = usbemu::MotherboardModel::create();
}

void tst_ComportSelectorUpdates::cleanupTestCase()
{
    manager->stop();
    manager->wait();
    delete manager;
    usbemu::reset();
}

void tst_ComportSelectorUpdates::init()
{
    udevemu::reset();
}

void tst_ComportSelectorUpdates::boardsChange()
{
    if (board->deviceId() != 0)
        board->unplug();
    else
        board->plugIn("QENM5-PORTS");
    // What the device notifications of the board controller ask for.
    manager->update();
}

void tst_ComportSelectorUpdates::choiceWhilePortsComeAndGo_data()
{
    QTest::addColumn<QStringList>("ports");
    // The port the user clicks in the list; "=name" names it through
    // setPortText, as a linked chooser does; empty: none is chosen.
    QTest::addColumn<QString>("choice");
    // "+port" arrives, "-port" leaves.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("announced");

    const QStringList both{"ttyACM0", "ttyS4", "ttyUSB0*", "ttyUSB1*"};
    const QStringList plain{"ttyACM0", "ttyS4"};
    QTest::newRow("plain port chosen beside a highlighted one, a port arrives")
        << both << "ttyACM0" << "+ttyACM1" << "ttyACM0" << false;
    QTest::newRow("plain port chosen beside a highlighted one, a highlighted port arrives")
        << both << "ttyACM0" << "+ttyUSB2*" << "ttyACM0" << false;
    QTest::newRow("plain port chosen beside a highlighted one, another port leaves")
        << both << "ttyS4" << "-ttyUSB1" << "ttyS4" << false;
    QTest::newRow("plain port chosen, a highlighted port arrives") << plain << "ttyS4" << "+ttyUSB0*" << "ttyS4"
                                                                   << false;
    QTest::newRow("plain port named, a highlighted port arrives") << plain << "=ttyS4" << "+ttyUSB0*" << "ttyS4"
                                                                  << false;
    QTest::newRow("second highlighted port chosen, the first leaves")
        << both << "ttyUSB1" << "-ttyUSB0" << "ttyUSB1" << false;
    // Without the chosen port, or without a choice, a highlighted port wins.
    QTest::newRow("the chosen port leaves") << both << "ttyACM0" << "-ttyACM0" << "ttyUSB0" << true;
    QTest::newRow("nothing chosen, the selected port leaves") << both << "" << "-ttyUSB0" << "ttyUSB1" << true;
    QTest::newRow("nothing chosen, a highlighted port arrives") << plain << "" << "+ttyUSB0*" << "ttyUSB0" << true;
    QTest::newRow("nothing chosen, a plain port arrives") << plain << "" << "+ttyACM1" << "ttyACM0" << false;
}

void tst_ComportSelectorUpdates::choiceWhilePortsComeAndGo()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, choice);
    QFETCH(QString, change);
    QFETCH(QString, selected);
    QFETCH(bool, announced);

    for (const QString &text : qAsConst(ports))
        udevemu::addSerialPort(port(text));
    QWidget window;
    auto *box = new ComportSelectorComboBox(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    QObject qenB9Rule;
    qenB9Rule.setProperty("vid", QenB9Vendor);
    qenB9Rule.setProperty("pid", QenB9Product);
    qenB9Rule.setProperty("highlight", QStringLiteral("QenB9"));
    box->addHighlightRule(&qenB9Rule);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (choice.startsWith(QLatin1Char('=')))
        box->setPortText(choice.mid(1));
    else if (!choice.isEmpty())
        QVERIFY(comboboxchoice::chooseWithMouse(box, box->findData(choice)));
    const QString before = box->currentText();

    QStringList expected = listedPorts(*box);
    const QString name = change.mid(1);
    if (change.startsWith(QLatin1Char('+'))) {
        udevemu::addSerialPort(port(name));
        expected << (name.endsWith(QLatin1Char('*')) ? name.chopped(1) : name);
    } else {
        udevemu::removeSerialPort(name.toStdString());
        expected.removeOne(name);
    }
    expected.sort();
    QSignalSpy texts(box, &QComboBox::currentTextChanged);
    QSignalSpy indexes(box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    boardsChange();
    QTRY_VERIFY_WITH_TIMEOUT(box->count() == expected.size(), 10000);
    QStringList listed = listedPorts(*box);
    listed.sort();
    QCOMPARE(listed, expected);

    QCOMPARE(box->portName(), selected);
    QVERIFY(!box->hasTypedPort());
    // Announced once, with the port it ends on; or not at all.
    if (announced) {
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.first().first().toString(), box->currentText());
        QCOMPARE(indexes.count(), 1);
        QCOMPARE(indexes.first().first().toInt(), box->currentIndex());
    } else {
        QCOMPARE(box->currentText(), before);
        QCOMPARE(texts.count(), 0);
    }
}

QTEST_MAIN(tst_ComportSelectorUpdates)
#include "tst_comportselectorupdates.moc"
