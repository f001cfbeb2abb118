// The serial-port chooser lists the ports anew whenever the board library
// reports a change of connected boards. The port the user chose stays
// chosen while it is listed; while it is gone no other port takes its
// place, and it is selected again when it comes back. Without a choice a
// highlighted port is preferred. A refresh tells those who follow the box
// only of the port it ends on. While
// the box's list is open its rows stay as they are: the row the user points
// at, with the keys or the mouse, is the port chosen; the ports are listed
// anew once the list has closed.
#include "comportselectorcombobox.h"

#include "comboboxchoice.h"
#include "connectionmanager.h"
#include "motherboardmodel.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include <QAbstractItemView>
#include <QLineEdit>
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

// "+port" adds the port to the system's list, "-port" takes it off.
void changePorts(const QString &change)
{
    const QString name = change.mid(1);
    if (change.startsWith(QLatin1Char('+')))
        udevemu::addSerialPort(port(name));
    else
        udevemu::removeSerialPort(name.toStdString());
}

// The port names listed after the change, sorted.
QStringList portsAfter(QStringList ports, const QString &change)
{
    QString name = change.mid(1);
    if (name.endsWith(QLatin1Char('*')))
        name.chop(1);
    if (change.startsWith(QLatin1Char('+')))
        ports << name;
    else
        ports.removeOne(name);
    ports.sort();
    return ports;
}

// A window with a chooser that highlights the ports of QenB9 boards, shown.
struct ChooserWindow
{
    ChooserWindow()
    {
        qenB9Rule.setProperty("vid", QenB9Vendor);
        qenB9Rule.setProperty("pid", QenB9Product);
        qenB9Rule.setProperty("highlight", QStringLiteral("QenB9"));
        box = new ComportSelectorComboBox(&window);
        box->addHighlightRule(&qenB9Rule);
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
    }

    QObject qenB9Rule;
    QWidget window;
    ComportSelectorComboBox *box = nullptr;
};

// Waits until the box lists the expected ports (in any order), then checks
// that it selects the listed port `selected`.
void expectListing(const ComportSelectorComboBox *box, const QStringList &expected, const QString &selected)
{
    QTRY_VERIFY_WITH_TIMEOUT(box->count() == expected.size(), 10000);
    QStringList listed = listedPorts(*box);
    listed.sort();
    QCOMPARE(listed, expected);
    QCOMPARE(box->portName(), selected);
    QVERIFY(!box->hasTypedPort());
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
    void chosenPortGoneAndBack_data();
    void chosenPortGoneAndBack();
    void openListKeepsItsRows_data();
    void openListKeepsItsRows();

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
    // The port the user clicks in the list; "=name" only shows it through
    // setPortText, as a linked chooser shows what the other one shows;
    // "!name" takes it over through setChosenPort, as a linked chooser takes
    // the user's choice in the other one; empty: none is chosen.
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
    QTest::newRow("plain port taken over as a choice, a highlighted port arrives")
        << plain << "!ttyS4" << "+ttyUSB0*" << "ttyS4" << false;
    QTest::newRow("plain port taken over as a choice beside a highlighted one, another port leaves")
        << both << "!ttyS4" << "-ttyUSB1" << "ttyS4" << false;
    QTest::newRow("second highlighted port chosen, the first leaves")
        << both << "ttyUSB1" << "-ttyUSB0" << "ttyUSB1" << false;
    // Without a choice a highlighted port wins.
    QTest::newRow("nothing chosen, the selected port leaves") << both << "" << "-ttyUSB0" << "ttyUSB1" << true;
    QTest::newRow("nothing chosen, a highlighted port arrives") << plain << "" << "+ttyUSB0*" << "ttyUSB0" << true;
    QTest::newRow("nothing chosen, a plain port arrives") << plain << "" << "+ttyACM1" << "ttyACM0" << false;
    // A port only shown is no choice.
    QTest::newRow("plain port shown, a highlighted port arrives") << plain << "=ttyS4" << "+ttyUSB0*" << "ttyUSB0"
                                                                  << true;
    QTest::newRow("plain port shown beside a highlighted one, another port leaves")
        << both << "=ttyS4" << "-ttyUSB1" << "ttyUSB0" << true;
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
    ChooserWindow chooser;
    ComportSelectorComboBox *box = chooser.box;
    QVERIFY(QTest::qWaitForWindowExposed(&chooser.window));

    const QString chosenName = choice.startsWith(QLatin1Char('=')) || choice.startsWith(QLatin1Char('!'))
                                   ? choice.mid(1) : choice;
    if (choice.startsWith(QLatin1Char('=')))
        box->setPortText(chosenName);
    else if (choice.startsWith(QLatin1Char('!')))
        box->setChosenPort(chosenName);
    else if (!choice.isEmpty())
        QVERIFY(comboboxchoice::chooseWithMouse(box, box->findData(choice)));
    if (!chosenName.isEmpty())
        QCOMPARE(box->portName(), chosenName);
    const bool userChoice = !chosenName.isEmpty() && !choice.startsWith(QLatin1Char('='));
    QCOMPARE(box->chosenPort(), userChoice ? chosenName : QString());
    const QString before = box->currentText();

    const QStringList expected = portsAfter(listedPorts(*box), change);
    changePorts(change);
    QSignalSpy texts(box, &QComboBox::currentTextChanged);
    QSignalSpy indexes(box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    boardsChange();
    expectListing(box, expected, selected);
    if (QTest::currentTestFailed())
        return;
    // The choice lasts while its port is listed.
    QCOMPARE(box->chosenPort(), userChoice && selected == chosenName ? chosenName : QString());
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

void tst_ComportSelectorUpdates::chosenPortGoneAndBack_data()
{
    QTest::addColumn<QStringList>("ports");
    // The box lists the ports of QenB9 boards only (a filter rule).
    QTest::addColumn<bool>("knownOnly");
    // "pick port" clicks the port's entry; "take port" takes it over through
    // setChosenPort, as a linked chooser takes the user's choice in the
    // other; "type text" types a device path into the box. "+port: shown"
    // and "-port: shown": the port arrives or leaves, the box lists the
    // ports anew and then gives the port `shown` (portName()).
    QTest::addColumn<QStringList>("steps");

    const QStringList both{"ttyACM0", "ttyS4", "ttyUSB0*", "ttyUSB1*"};
    const QStringList plainAndKnown{"ttyACM0", "ttyUSB0*"};
    // Gone: the box shows the port's name, however many highlighted ports
    // are listed or arrive, and with none listed at all.
    QTest::newRow("plain port picked beside highlighted ones leaves")
        << both << false << QStringList{"pick ttyACM0", "-ttyACM0: ttyACM0"};
    QTest::newRow("highlighted port picked leaves beside another")
        << both << false << QStringList{"pick ttyUSB1", "-ttyUSB1: ttyUSB1"};
    QTest::newRow("plain port taken over as a choice leaves")
        << both << false << QStringList{"take ttyS4", "-ttyS4: ttyS4"};
    QTest::newRow("picked port gone, a highlighted port arrives")
        << both << false << QStringList{"pick ttyS4", "-ttyS4: ttyS4", "+ttyUSB2*: ttyS4"};
    QTest::newRow("picked port gone, nothing listed")
        << plainAndKnown << true << QStringList{"pick ttyUSB0", "-ttyUSB0: ttyUSB0"};
    // Back: its entry is selected again.
    QTest::newRow("plain port picked comes back")
        << both << false << QStringList{"pick ttyACM0", "-ttyACM0: ttyACM0", "+ttyACM0: ttyACM0"};
    QTest::newRow("highlighted port picked comes back")
        << both << false << QStringList{"pick ttyUSB1", "-ttyUSB1: ttyUSB1", "+ttyUSB1*: ttyUSB1"};
    QTest::newRow("port taken over as a choice comes back")
        << both << false << QStringList{"take ttyUSB1", "-ttyUSB1: ttyUSB1", "+ttyUSB1*: ttyUSB1"};
    QTest::newRow("picked port comes back to an empty list")
        << plainAndKnown << true << QStringList{"pick ttyUSB0", "-ttyUSB0: ttyUSB0", "+ttyUSB0*: ttyUSB0"};
    QTest::newRow("picked port comes back while another highlighted port arrived")
        << both << false
        << QStringList{"pick ttyACM0", "-ttyACM0: ttyACM0", "+ttyUSB2*: ttyACM0", "+ttyACM0: ttyACM0"};
    // Unless the user chose another meanwhile, or typed a port.
    QTest::newRow("another port picked meanwhile")
        << both << false << QStringList{"pick ttyACM0", "-ttyACM0: ttyACM0", "pick ttyS4", "+ttyACM0: ttyS4"};
    QTest::newRow("another port taken over meanwhile")
        << both << false << QStringList{"pick ttyUSB1", "-ttyUSB1: ttyUSB1", "take ttyS4", "+ttyUSB1*: ttyS4"};
    QTest::newRow("a port typed meanwhile")
        << both << false
        << QStringList{"pick ttyUSB1", "-ttyUSB1: ttyUSB1", "type /dev/pts/7", "+ttyUSB1*: /dev/pts/7",
                       "-ttyS4: /dev/pts/7"};
}

// After every listing the box gives the port expected. A text the user
// typed stays; else the chosen port, while it is gone, stands in the box as
// its name with no entry current; else the box selects the entry of the
// port it gives. Each listing tells of a change once, or not at all.
void tst_ComportSelectorUpdates::chosenPortGoneAndBack()
{
    QFETCH(QStringList, ports);
    QFETCH(bool, knownOnly);
    QFETCH(QStringList, steps);

    for (const QString &text : qAsConst(ports))
        udevemu::addSerialPort(port(text));
    ChooserWindow chooser;
    ComportSelectorComboBox *box = chooser.box;
    if (knownOnly)
        box->addFilterRule(&chooser.qenB9Rule);
    QVERIFY(QTest::qWaitForWindowExposed(&chooser.window));

    QString chosen;
    QString typed;
    for (const QString &step : qAsConst(steps)) {
        const QString action = step.section(QLatin1Char(':'), 0, 0);
        const QString argument = action.section(QLatin1Char(' '), 1);
        if (action.startsWith(QLatin1String("pick "))) {
            QVERIFY(comboboxchoice::chooseWithMouse(box, box->findData(argument)));
            chosen = argument;
            typed.clear();
        } else if (action.startsWith(QLatin1String("take "))) {
            box->setChosenPort(argument);
            chosen = argument;
            typed.clear();
        } else if (action.startsWith(QLatin1String("type "))) {
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), argument);
            typed = argument;
        }
        if (!action.startsWith(QLatin1Char('+')) && !action.startsWith(QLatin1Char('-'))) {
            QCOMPARE(box->portName(), typed.isEmpty() ? argument : typed);
            continue;
        }

        QStringList listed = listedPorts(*box);
        listed.removeAll(QString());
        const QStringList expected = portsAfter(listed, action);
        const QString textBefore = box->currentText();
        const int indexBefore = box->currentIndex();
        changePorts(action);
        QSignalSpy texts(box, &QComboBox::currentTextChanged);
        QSignalSpy indexes(box, QOverload<int>::of(&QComboBox::currentIndexChanged));
        boardsChange();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QStringList now = listedPorts(*box);
                now.removeAll(QString());
                now.sort();
                return now == expected;
            }(),
            10000);
        if (expected.isEmpty())
            QCOMPARE(box->itemText(0), QStringLiteral("None found"));

        const QString shown = step.section(QLatin1String(": "), 1);
        QCOMPARE(box->portName(), shown);
        QCOMPARE(box->chosenPort(), chosen);
        if (!typed.isEmpty()) {
            QVERIFY(box->hasTypedPort());
            QCOMPARE(box->currentText(), typed);
        } else if (!chosen.isEmpty() && box->findData(chosen) < 0) {
            QCOMPARE(box->currentIndex(), -1);
            QCOMPARE(box->currentText(), chosen);
            QVERIFY(box->hasTypedPort());
        } else {
            QVERIFY(!box->hasTypedPort());
            QCOMPARE(box->currentData().toString(), shown);
        }
        const bool textChanged = box->currentText() != textBefore;
        QCOMPARE(texts.count(), textChanged ? 1 : 0);
        QCOMPARE(indexes.count(), textChanged || box->currentIndex() != indexBefore ? 1 : 0);
    }
}

void tst_ComportSelectorUpdates::openListKeepsItsRows_data()
{
    // "F4" or "Alt+Down" opens the list from the keyboard, Down moves to the
    // second row and Return or Escape closes it; "mouse" opens it with a
    // click and clicks the second row.
    QTest::addColumn<QString>("hand");
    // "+port" arrives, "-port" leaves, while the list is open.
    QTest::addColumn<QString>("change");
    // The port selected once the list has closed and the ports are listed
    // anew, and whether it is the user's choice.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("chosen");

    // The list shows ttyACM1, ttyS4, ttyS5 with ttyACM1 selected; the user
    // points at ttyS4. A port arriving or leaving before it would move it
    // to another row; a highlighted port arriving would be selected.
    const QStringList changes{"+ttyACM0", "-ttyACM1", "+ttyACM0*"};
    for (const char *hand : {"F4 Return", "Alt+Down Return", "mouse"}) {
        for (const QString &change : changes)
            QTest::addRow("%s, %s", hand, qPrintable(change)) << hand << change << "ttyS4" << true;
    }
    // Closed without a pick: the ports are listed anew as on any change.
    QTest::newRow("F4 Escape, +ttyACM0") << "F4 Escape" << "+ttyACM0" << "ttyACM1" << false;
    QTest::newRow("F4 Escape, -ttyACM1") << "F4 Escape" << "-ttyACM1" << "ttyS4" << false;
    QTest::newRow("F4 Escape, +ttyACM0*") << "F4 Escape" << "+ttyACM0*" << "ttyACM0" << false;
}

void tst_ComportSelectorUpdates::openListKeepsItsRows()
{
    QFETCH(QString, hand);
    QFETCH(QString, change);
    QFETCH(QString, selected);
    QFETCH(bool, chosen);

    for (const char *name : {"ttyACM1", "ttyS4", "ttyS5"})
        udevemu::addSerialPort(port(QString::fromLatin1(name)));
    ChooserWindow chooser;
    ComportSelectorComboBox *box = chooser.box;
    // A second chooser, whose list stays closed, shows when the board
    // library's report of the change has reached the choosers.
    auto *witness = new ComportSelectorComboBox(&chooser.window);
    chooser.window.layout()->addWidget(witness);
    QVERIFY(QTest::qWaitForWindowExposed(&chooser.window));
    const QStringList shown = listedPorts(*box);
    QCOMPARE(shown, (QStringList{"ttyACM1", "ttyS4", "ttyS5"}));
    QCOMPARE(box->portName(), QStringLiteral("ttyACM1"));
    QCOMPARE(box->chosenPort(), QString());

    const QStringList expected = portsAfter(shown, change);
    const auto portsChangeWhileOpen = [&] {
        QVERIFY(box->view()->isVisible());
        changePorts(change);
        boardsChange();
        QTRY_VERIFY_WITH_TIMEOUT(witness->count() == expected.size(), 10000);
        QCOMPARE(listedPorts(*box), shown);
        QCOMPARE(box->portName(), QStringLiteral("ttyACM1"));
        QVERIFY(box->view()->isVisible());
    };

    if (hand == QLatin1String("mouse")) {
        QVERIFY(comboboxchoice::chooseWithMouse(box, 1, portsChangeWhileOpen));
    } else {
        box->setFocus();
        if (hand.startsWith(QLatin1String("Alt+Down")))
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::keyClick(box, Qt::Key_F4);
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
        QTest::keyClick(box->view(), Qt::Key_Down);
        QCOMPARE(box->view()->currentIndex().row(), 1);
        portsChangeWhileOpen();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(box->view(), hand.endsWith(QLatin1String("Escape")) ? Qt::Key_Escape : Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), 5000);
    }
    if (QTest::currentTestFailed())
        return;

    // Listed anew once the list has closed.
    expectListing(box, expected, selected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(box->chosenPort(), chosen ? selected : QString());

    // The port picked in the open list stays while boards come and go, also
    // beside a highlighted port.
    if (!chosen)
        return;
    changePorts(QStringLiteral("+ttyUSB3*"));
    boardsChange();
    QTRY_VERIFY_WITH_TIMEOUT(box->findData(QStringLiteral("ttyUSB3")) >= 0, 10000);
    QCOMPARE(box->portName(), selected);
    QCOMPARE(box->chosenPort(), selected);
}

QTEST_MAIN(tst_ComportSelectorUpdates)
#include "tst_comportselectorupdates.moc"
