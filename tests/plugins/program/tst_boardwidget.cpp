// The board settings page on an emulated motherboard: reading, correcting
// and setting the target voltage, the jump to the bootloader, the title and
// a board that has gone.
#include "programfixture.h"

#include "boardwidget.h"

#include <QDoubleSpinBox>

using programfixture::BoardBench;
using programfixture::ModalWatcher;

namespace {

// Returns the first push button whose text matches exactly, or nullptr. Callers click the result
// without a check, so the label must match.
QPushButton *button(BoardWidget &page, const QString &text)
{
    for (QPushButton *candidate : page.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestBoardWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void readVoltage_data();
    void readVoltage();
    void setVoltage();
    void titleAndHelp();
    void boardGone();
    void jumpToBootloader();

private:
    BoardBench bench;
};

void TestBoardWidget::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
}

void TestBoardWidget::cleanupTestCase()
{
    programfixture::stopManager();
}

// Unplugs only when the board is still listed, because boardGone never plugs one in and
// jumpToBootloader makes it leave.
void TestBoardWidget::cleanup()
{
    if (bench.findBoard() >= 0)
        bench.unplug();
}

void TestBoardWidget::readVoltage_data()
{
    QTest::addColumn<int>("moduleId");
    QTest::addColumn<int>("target");      // the board's selected flash target
    QTest::addColumn<int>("ispDevice");   // chip on the ISP connector, 0: none
    QTest::addColumn<int>("reading");
    QTest::addColumn<double>("minimum");
    // Voltages are counted in tenths of a volt, so 19 means 1.9 V.
    QTest::addColumn<int>("written");     // tenths written to the board, -1: none
    QTest::addColumn<QString>("warning");
    const int socket = QenM5Ctrl::FlashTargetModule;
    const int isp = QenM5Ctrl::FlashTargetISP;
    const int qenL3 = programfixture::QenL3Id;
    QTest::newRow("within range") << qenL3 << socket << 0 << 33 << 1.9 << -1 << QString();
    // A reading of 15 tenths, 1.5 V, is under the QenL3 minimum of 1.9 V, so the page writes 19
    // back and warns.
    QTest::newRow("below the module's minimum") << qenL3 << socket << 0 << 15 << 1.9 << 19
                                                << "VTG was below the minimum safe voltage.\nVTG is set to 1.9 V.";
    // A reading of 50 tenths, 5.0 V, is over the 4.2 V ceiling, so 42 is written.
    QTest::newRow("above 4.2 V") << qenL3 << socket << 0 << 50 << 1.9 << 42
                                 << "VTG was above the maximum safe voltage.\nVTG is set to 4.2 V.";
    QTest::newRow("no module: no minimum") << 0 << socket << 0 << 5 << 0.0 << -1 << QString();
    // The minimum is the one of the chip at the selected target, not the
    // socket's.
    QTest::newRow("ISP selected, no chip there") << qenL3 << isp << 0 << 5 << 0.0 << -1 << QString();
    // The socket is empty but the ISP connector holds a QenL3 and ISP is selected, so the 1.9 V
    // minimum comes from that chip.
    QTest::newRow("ISP selected, empty socket") << 0 << isp << qenL3 << 15 << 1.9 << 19
                                                << "VTG was below the minimum safe voltage.\nVTG is set to 1.9 V.";
}

void TestBoardWidget::readVoltage()
{
    QFETCH(int, moduleId);
    QFETCH(int, target);
    QFETCH(int, ispDevice);
    QFETCH(int, reading);
    QFETCH(double, minimum);
    QFETCH(int, written);
    QFETCH(QString, warning);

    QVERIFY(bench.plugIn(uchar(moduleId)));
    bench.model->setVoltage(reading);
    // Commands are cleared after the bench is set up, so the counts below cover only what the page
    // sends from setBoard on.
    bench.model->clearCommands();
    if (ispDevice)
        bench.board()->flashSetISPDeviceType(ispDevice);
    bench.board()->flashSelectTarget(target);

    // Created before the page so that any box raised while setBoard runs is recorded.
    ModalWatcher watcher;
    BoardWidget page;
    page.setBoard(bench.boardId);
    auto *spin = page.findChild<QDoubleSpinBox *>();
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), 4.2);
    QCOMPARE(spin->decimals(), 1);
    QCOMPARE(spin->suffix(), QStringLiteral(" V"));

    if (written < 0) {
        QCOMPARE(bench.model->commandCount(0x08), 0);
        QVERIFY(watcher.boxes.isEmpty());
        // Without a write the spin box shows the reading clamped to its range: 33 tenths shows as
        // 3.3.
        QCOMPARE(spin->value(), qBound(minimum, reading / 10.0, 4.2));
    } else {
        QCOMPARE(bench.model->commandCount(0x08), 1);
        QCOMPARE(bench.model->voltage(), written);
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(watcher.boxes.first().title, QStringLiteral("VTG changed!"));
        QCOMPARE(watcher.boxes.first().text, warning);
        QCOMPARE(watcher.boxes.first().buttons, QStringList(QStringLiteral("Close")));
    }
}

void TestBoardWidget::setVoltage()
{
    QVERIFY(bench.plugIn());
    ModalWatcher watcher;
    BoardWidget page;
    page.setBoard(bench.boardId);
    auto *spin = page.findChild<QDoubleSpinBox *>();
    // 2.3 V set through the page reaches the model as 23 tenths.
    spin->setValue(2.3);
    button(page, QStringLiteral("Set"))->click();
    QCOMPARE(bench.model->voltage(), 23);

    // The board-side value changes behind the page, and Get must read 29 back as 2.9 without a
    // box.
    bench.model->setVoltage(29);
    button(page, QStringLiteral("Get"))->click();
    QCOMPARE(spin->value(), 2.9);
    QVERIFY(watcher.boxes.isEmpty());
}

void TestBoardWidget::titleAndHelp()
{
    QVERIFY(bench.plugIn());
    BoardWidget page;
    page.setBoard(bench.boardId);
    QCOMPARE(page.title(), QStringLiteral("Board %1 settings").arg(bench.boardId));
    QCOMPARE(page.helpPage(), QStringLiteral("programming/doc/board"));
    QVERIFY(page.deleteWhenLeft());
}

void TestBoardWidget::boardGone()
{
    ModalWatcher watcher;
    BoardWidget page;
    page.setBoard(9);   // no such board: the page opens without complaint
    QVERIFY(watcher.boxes.isEmpty());
    QCOMPARE(page.title(), QStringLiteral("Board 9 settings"));
    for (const QString &text : {QStringLiteral("Get"), QStringLiteral("Set"), QStringLiteral("Jump to AVR bootloader")})
        button(page, text)->click();
    // Each of the three buttons checks for the board before acting, so each click yields one box.
    QCOMPARE(watcher.boxes.size(), 3);
    for (const programfixture::Box &box : qAsConst(watcher.boxes)) {
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Board not connected"));
        QCOMPARE(box.text, QStringLiteral("The selected board has been disconnected.\r\n"
                                          "Please reconnect the board and try again."));
    }
}

void TestBoardWidget::jumpToBootloader()
{
    QVERIFY(bench.plugIn());
    BoardWidget page;
    page.setBoard(bench.boardId);
    // The signal comes from BaseWidget and arrives only after the board has left the list, hence
    // the polling compare below.
    QSignalSpy change(&page, &BaseWidget::widgetChange);
    button(page, QStringLiteral("Jump to AVR bootloader"))->click();
    QCOMPARE(bench.model->sevenSegmentValue(), 255);
    QCOMPARE(bench.model->commandCount(0x00), 1);
    // The board leaves the list; the page asks for the overview.
    QTRY_COMPARE(change.count(), 1);
    QCOMPARE(change.first(), QVariantList({5, 0, 0}));
}

QTEST_MAIN(TestBoardWidget)
#include "tst_boardwidget.moc"
