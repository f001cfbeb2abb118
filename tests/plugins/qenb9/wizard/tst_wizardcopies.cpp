// The wizard's copies of the main page's editors: what each takes over, how
// copy and editor stay in step, and that edits made in the wizard reach the
// configuration, also after the page has loaded another file.
#include "comboboxchoice.h"
#include "lineedittyping.h"
#include "qenb9responder.h"
#include "serialportdevices.h"
#include "wizardfixture.h"

#include <alertnotification.h>
#include <comportselectorcombobox.h>
#include <connectionmanager.h>
#include <inputpatterns.h>
#include <outputwidget.h>
#include <resetvalueswidget.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <tuple>

using namespace wizardtest;
using mainpage::generalData;

namespace {

// The editors inside a compound editor come with it.
bool partOfCompoundEditor(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const InputPatterns *>(up) || qobject_cast<const AlertNotification *>(up))
            return true;
    }
    return false;
}

// One port on the main page and on both copies.
QStringList everywhere(const QString &port)
{
    return {port, port, port};
}

} // namespace

class tst_WizardCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void lineEditsBothWays();
    void endOfEditingShowsWhatIsSaved_data();
    void endOfEditingShowsWhatIsSaved();
    void spinBoxesTakeTheirSource();
    void timeLimitsFollowTheMainPage();
    void comboBoxesTakeItemsAndData();
    void labelsKeepTheirOwnHiddenState_data();
    void labelsKeepTheirOwnHiddenState();
    void uploadButtonStartsTheUpload();
    void memoryTargetInStepEverywhere();
    void portTypedInEitherPlace();
    void typedPortOutlivesAListRefresh();
    void chosenPortStaysWhileBoardsComeAndGo();
    void choosersAgreeInEitherOrderOfRefresh_data();
    void choosersAgreeInEitherOrderOfRefresh();
    void pickInAnOpenListWhileTheKitArrives_data();
    void pickInAnOpenListWhileTheKitArrives();
    void pickedPortGoneBesideTheKit_data();
    void pickedPortGoneBesideTheKit();
    void highDriveWhereThePageOffersIt_data();
    void highDriveWhereThePageOffersIt();
    void enabledStates();
    void editsReachTheFileAfterOpen();

private:
    // The port of the main page's chooser, then of its copies on pages 2 and
    // 32 (the port name the upload and the production tool take).
    QStringList chosenPorts() const;
    // The main page's chooser (0) or its copy on page 2 or 32.
    ComportSelectorComboBox *chooser(int id) const;

    std::unique_ptr<WizardBench> bench;
};

QStringList tst_WizardCopies::chosenPorts() const
{
    QStringList ports{child<ComportSelectorComboBox>(bench->page.get(), "comPortListing")->portName()};
    for (int id : {2, 32}) {
        const auto *copy = copyOn<ComportSelectorComboBox>(bench->wizard, id, "comPortListing");
        ports << (copy ? copy->portName() : QStringLiteral("no copy"));
    }
    return ports;
}

ComportSelectorComboBox *tst_WizardCopies::chooser(int id) const
{
    if (id == 0)
        return child<ComportSelectorComboBox>(bench->page.get(), "comPortListing");
    return copyOn<ComportSelectorComboBox>(bench->wizard, id, "comPortListing");
}

void tst_WizardCopies::init()
{
    bench = std::make_unique<WizardBench>();
}

void tst_WizardCopies::cleanup()
{
    bench.reset();
}

void tst_WizardCopies::cleanupTestCase()
{
    stopConnectionManager();
}

void tst_WizardCopies::lineEditsBothWays()
{
    QVERIFY(bench->open());
    auto *source = child<QLineEdit>(bench->page.get(), "localName");
    auto *copy = copyOn<QLineEdit>(bench->wizard, 8, "localName");
    QVERIFY(copy && copy != source);
    QCOMPARE(copy->text(), source->text());
    QCOMPARE(copy->maxLength(), source->maxLength());
    QCOMPARE(copyOn<QLineEdit>(bench->wizard, 8, "deviceApperance")->validator(),
             child<QLineEdit>(bench->page.get(), "deviceApperance")->validator());

    copy->clear();
    QTest::keyClicks(copy, "Key fob");
    QCOMPARE(source->text(), QStringLiteral("Key fob"));
    // Stored as the main page stores its own edits: when editing ends.
    QTest::keyClick(copy, Qt::Key_Return);
    QCOMPARE(generalData()->property("localName").toString(), QStringLiteral("Key fob"));

    QTest::keyClicks(source, "s");
    QCOMPARE(copy->text(), QStringLiteral("Key fobs"));

    // Texts set from code stay on their side.
    source->setText(QStringLiteral("From code"));
    QCOMPARE(copy->text(), QStringLiteral("Key fobs"));
    copy->setText(QStringLiteral("Copy from code"));
    QCOMPARE(source->text(), QStringLiteral("From code"));
}

void tst_WizardCopies::endOfEditingShowsWhatIsSaved_data()
{
    QTest::addColumn<bool>("inWizard"); // else on the main page
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focusOut"); // else Return
    // What the copy and the main page's field show once editing has ended,
    // what the configuration holds and what Save writes.
    QTest::addColumn<QString>("shown");

    for (bool focusOut : {false, true}) {
        const char *end = focusOut ? "focus out" : "Return";
        QTest::addRow("in the wizard, emptied, %s", end) << true << "" << focusOut << "FFFF";
        QTest::addRow("in the wizard, only letters refused, %s", end) << true << "zz" << focusOut << "FFFF";
        QTest::addRow("in the wizard, letters refused, %s", end) << true << "zz12" << focusOut << "0012";
        QTest::addRow("in the wizard, four digits, %s", end) << true << "12ab" << focusOut << "12ab";
        QTest::addRow("on the page, emptied, %s", end) << false << "" << focusOut << "FFFF";
        QTest::addRow("on the page, one digit, %s", end) << false << "a" << focusOut << "000a";
    }
}

void tst_WizardCopies::endOfEditingShowsWhatIsSaved()
{
    QFETCH(bool, inWizard);
    QFETCH(QString, typed);
    QFETCH(bool, focusOut);
    QFETCH(QString, shown);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("appearance.xml"));
    QenB9Data::instance()->setFileName(file);
    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(8), QString());
    auto *source = child<QLineEdit>(bench->page.get(), "deviceApperance");
    auto *copy = copyOn<QLineEdit>(bench->wizard, 8, "deviceApperance");
    QVERIFY(copy);
    QCOMPARE(copy->text(), QStringLiteral("FFFF"));
    QLineEdit *edit = inWizard ? copy : source;
    QLineEdit *next = inWizard ? copyOn<QLineEdit>(bench->wizard, 8, "deviceManufacturerName")
                               : child<QLineEdit>(bench->page.get(), "deviceManufacturerName");
    QVERIFY(next);
    QVERIFY(focusInItsWindow(edit));

    QVERIFY(retype(edit, typed, focusOut ? next : nullptr));
    QCOMPARE(copy->text(), shown);
    QCOMPARE(source->text(), shown);
    QCOMPARE(generalData()->property("deviceApperance").toString(), shown);
    QVERIFY(bench->page->save());
    QVERIFY(mainpage::readFile(file).contains("<deviceApperance>" + shown.toLatin1() + "</deviceApperance>"));
}

void tst_WizardCopies::spinBoxesTakeTheirSource()
{
    QVERIFY(bench->open());
    for (const char *name : {"battery80Percent", "battery60Percent", "battery40Percent", "battery20Percent"}) {
        auto *source = child<QDoubleSpinBox>(bench->page.get(), name);
        auto *copy = copyOn<QDoubleSpinBox>(bench->wizard, 25, name);
        QVERIFY(copy);
        QCOMPARE(source->decimals(), 3);
        QCOMPARE(copy->decimals(), 3);
        QCOMPARE(copy->value(), source->value());
        QCOMPARE(copy->text(), source->text());
        QCOMPARE(copy->singleStep(), source->singleStep());
        QCOMPARE(copy->suffix(), source->suffix());
    }

    auto *source = child<QDoubleSpinBox>(bench->page.get(), "battery40Percent");
    auto *copy = copyOn<QDoubleSpinBox>(bench->wizard, 25, "battery40Percent");
    copy->setValue(2.345);
    QCOMPARE(source->value(), 2.345);
    source->setValue(2.125);
    QCOMPARE(copy->value(), 2.125);

    auto *latency = copyOn<QSpinBox>(bench->wizard, 9, "connectedSlaveLatency");
    auto *latencySource = child<QSpinBox>(bench->page.get(), "connectedSlaveLatency");
    QCOMPARE(latency->maximum(), latencySource->maximum());
    latency->setValue(7);
    QCOMPARE(latencySource->value(), 7);
}

void tst_WizardCopies::timeLimitsFollowTheMainPage()
{
    QVERIFY(bench->open());
    auto *shortSource = child<QSpinBox>(bench->page.get(), "shortTime");
    auto *mediumSource = child<QSpinBox>(bench->page.get(), "mediumTime");
    auto *shortCopy = copyOn<QSpinBox>(bench->wizard, 15, "shortTime");
    auto *mediumCopy = copyOn<QSpinBox>(bench->wizard, 15, "mediumTime");
    QVERIFY(shortCopy && mediumCopy);
    QCOMPARE(shortCopy->maximum(), shortSource->maximum());
    QCOMPARE(mediumCopy->minimum(), mediumSource->minimum());

    // t1 up to t2: the main page steps t2 up and moves both limits.
    const int medium = mediumSource->value();
    shortCopy->setValue(medium);
    QCOMPARE(shortSource->value(), medium);
    QVERIFY(mediumSource->value() > medium);
    QCOMPARE(mediumCopy->value(), mediumSource->value());
    QCOMPARE(shortCopy->maximum(), shortSource->maximum());
    QCOMPARE(mediumCopy->minimum(), mediumSource->minimum());
    QCOMPARE(mediumCopy->minimum(), medium + mediumSource->singleStep());
}

void tst_WizardCopies::comboBoxesTakeItemsAndData()
{
    QVERIFY(bench->open());
    for (const char *name : {"toMute", "txPower", "immediateAlertHigh"}) {
        auto *source = child<QComboBox>(bench->page.get(), name);
        auto *copy = bench->wizard->findChild<QComboBox *>(name);
        QVERIFY(copy && copy != source);
        QCOMPARE(copy->count(), source->count());
        for (int i = 0; i < source->count(); ++i) {
            QCOMPARE(copy->itemText(i), source->itemText(i));
            QCOMPARE(copy->itemData(i), source->itemData(i));
        }
        QCOMPARE(copy->currentIndex(), source->currentIndex());
    }
    auto *copy = copyOn<QComboBox>(bench->wizard, 22, "toMute");
    copy->setCurrentIndex(3);
    QCOMPARE(child<QComboBox>(bench->page.get(), "toMute")->currentIndex(), 3);
    QCOMPARE(generalData()->property("toMute").toInt(), copy->itemData(3).toInt());
}

void tst_WizardCopies::labelsKeepTheirOwnHiddenState_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");

    // Labels the main page hid stay hidden.
    QTest::newRow("voltage help") << 10 << "voltageLogLow" << false;
    QTest::newRow("high drive warning") << 10 << "highDriveWarningLabel" << false;
    // Labels on tabs that are not on screen, copied while the main page is
    // hidden, show on their wizard page.
    QTest::newRow("timing picture") << 15 << "timingGraph" << true;
    QTest::newRow("t1 caption") << 15 << "shortTime_label" << true;
    QTest::newRow("battery caption") << 25 << "battery80Percent_label" << true;
    QTest::newRow("upload header") << 32 << "uploadPageHeaderLabel" << true;
    QTest::newRow("production header") << 33 << "uploadPageProductionHeaderLabel" << true;
}

void tst_WizardCopies::labelsKeepTheirOwnHiddenState()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(bool, shown);

    QVERIFY(!bench->page->isVisible());
    QVERIFY(bench->open());
    auto *source = child<QLabel>(bench->page.get(), name.toLatin1().constData());
    auto *copy = copyOn<QLabel>(bench->wizard, id, name.toLatin1().constData());
    QVERIFY(copy && copy != source);
    QCOMPARE(copy->text(), source->text());
    QCOMPARE(copy->wordWrap(), source->wordWrap());
    QCOMPARE(copy->pixmap(Qt::ReturnByValue).isNull(), source->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(bench->walkTo(id), QString());
    QCOMPARE(copy->isVisible(), shown);
}

void tst_WizardCopies::uploadButtonStartsTheUpload()
{
    QVERIFY(bench->open());
    auto *source = child<QPushButton>(bench->page.get(), "uploadConfiguration");
    QSignalSpy clicks(source, &QPushButton::clicked);
    QCOMPARE(copyOn<QPushButton>(bench->wizard, 32, "uploadConfiguration")->text(), source->text());

    // To OTP: the upload asks first; the user's Cancel stops it with the
    // page's own message.
    child<OptionsSelector>(bench->page.get(), "memoryType")->setSelectedOption(1);
    const QStringList expected{
        QStringLiteral("Uploading to OTP: You have now chosen to upload the configuration to OTP on the device.\n\n"
                       "This will result in a device that you can not modify afterwards, so you should be "
                       "completly sure that this is what you want to do."),
        QStringLiteral("Uploading canceled: Upload of configuration canceled by user.")};
    {
        DialogCatcher fromMainPage;
        fromMainPage.answer = QMessageBox::Cancel;
        source->click();
        QTRY_COMPARE(mainpage::boxTexts(fromMainPage), expected);
    }

    // The copies on the upload pages of both guides, clicked where the user
    // finds them.
    for (int id : {2, 32}) {
        QCOMPARE(bench->walkTo(id), QString());
        DialogCatcher fromWizard;
        fromWizard.answer = QMessageBox::Cancel;
        QCOMPARE(DialogCatcher::clickOn(copyOn<QPushButton>(bench->wizard, id, "uploadConfiguration")), QString());
        QTRY_COMPARE(mainpage::boxTexts(fromWizard), expected);
    }
    QCOMPARE(clicks.size(), 3);
}

void tst_WizardCopies::memoryTargetInStepEverywhere()
{
    QVERIFY(bench->open());
    auto *source = child<OptionsSelector>(bench->page.get(), "memoryType");
    QList<OptionsSelector *> copies;
    for (int id : {2, 32, 33})
        copies << copyOn<OptionsSelector>(bench->wizard, id, "memoryType");
    QCOMPARE(copies.size(), 3);
    for (OptionsSelector *copy : qAsConst(copies)) {
        QVERIFY(copy && copy != source);
        QCOMPARE(copy->options().keys(), source->options().keys());
        QCOMPARE(copy->options().value(1)->text(), source->options().value(1)->text());
    }

    const auto targets = [&] {
        QList<int> selected{source->selectedOption()};
        for (OptionsSelector *copy : qAsConst(copies))
            selected << copy->selectedOption();
        return selected;
    };
    QCOMPARE(targets(), (QList<int>{0, 0, 0, 0}));
    copies.at(0)->setSelectedOption(1);
    QCOMPARE(targets(), (QList<int>{1, 1, 1, 1}));
    source->setSelectedOption(0);
    QCOMPARE(targets(), (QList<int>{0, 0, 0, 0}));
    copies.at(2)->options().value(1)->click();
    QCOMPARE(targets(), (QList<int>{1, 1, 1, 1}));
    QCOMPARE(generalData()->property("memoryType").toInt(), 1);
}

void tst_WizardCopies::portTypedInEitherPlace()
{
    QVERIFY(bench->open());
    auto *source = child<ComportSelectorComboBox>(bench->page.get(), "comPortListing");
    const QString listed = source->portName();
    QCOMPARE(chosenPorts(), everywhere(listed));

    // Typed in the wizard: the port the page's upload takes.
    QCOMPARE(bench->walkTo(32), QString());
    auto *copy = copyOn<ComportSelectorComboBox>(bench->wizard, 32, "comPortListing");
    copy->lineEdit()->selectAll();
    QTest::keyClicks(copy->lineEdit(), "/dev/pts/41");
    QCOMPARE(chosenPorts(), everywhere(QStringLiteral("/dev/pts/41")));

    // Typed on the page: shown in the wizard.
    source->lineEdit()->selectAll();
    QTest::keyClicks(source->lineEdit(), "/dev/serial/by-id/usb-QenB9");
    QCOMPARE(chosenPorts(), everywhere(QStringLiteral("/dev/serial/by-id/usb-QenB9")));

    // A listed port chosen again everywhere.
    copy->setCurrentIndex(0);
    QCOMPARE(chosenPorts(), everywhere(copy->itemData(0).toString()));
}

void tst_WizardCopies::typedPortOutlivesAListRefresh()
{
    mainpage::choosePort(bench->page.get(), QStringLiteral("/dev/pts/42"));
    QVERIFY(bench->open());
    // The board library reports a change of boards: every chooser lists the
    // ports anew, the main page's first, then the copies.
    emit ConnectionManager::Instance()->updated();
    QCoreApplication::processEvents();
    QCOMPARE(chosenPorts(), everywhere(QStringLiteral("/dev/pts/42")));

    copyOn<ComportSelectorComboBox>(bench->wizard, 2, "comPortListing")->setEditText(QStringLiteral("/dev/pts/43"));
    emit ConnectionManager::Instance()->updated();
    QCoreApplication::processEvents();
    QCOMPARE(chosenPorts(), everywhere(QStringLiteral("/dev/pts/43")));
}

// The user chooses the port of another adapter in the wizard while the
// QenB9 kit's port, which the choosers prefer, is listed too. The kit's
// board then goes and comes back: the choice stays, on the page and in both
// copies. Once its port has gone too they show its name, not the kit's.
void tst_WizardCopies::chosenPortStaysWhileBoardsComeAndGo()
{
    const QString adapter = QStringLiteral("ttyS4");
    udevemu::addSerialPort({adapter.toStdString(), 0x1915, 0x521F, ""});
    auto forgetAdapter = qScopeGuard([&adapter] { udevemu::removeSerialPort(adapter.toStdString()); });
    const QString kit = QString::fromLatin1(wizardwalk::kitPort);
    auto *source = child<ComportSelectorComboBox>(bench->page.get(), "comPortListing");
    const auto everyChooserLists = [&](const QString &port, bool listed) {
        QList<const ComportSelectorComboBox *> choosers{source};
        for (int id : {2, 32})
            choosers << copyOn<ComportSelectorComboBox>(bench->wizard, id, "comPortListing");
        for (const ComportSelectorComboBox *chooser : qAsConst(choosers)) {
            if (!chooser || (chooser->findData(port) >= 0) != listed)
                return false;
        }
        return true;
    };

    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(32), QString());
    QCOMPARE(bench->devices.plugInKit(), QString());
    QTRY_VERIFY(everyChooserLists(kit, true) && everyChooserLists(adapter, true));
    QCOMPARE(chosenPorts(), everywhere(kit));

    auto *copy = copyOn<ComportSelectorComboBox>(bench->wizard, 32, "comPortListing");
    QVERIFY(comboboxchoice::chooseWithMouse(copy, copy->findData(adapter)));
    QCOMPARE(chosenPorts(), everywhere(adapter));

    bench->devices.unplug();
    QTRY_VERIFY(everyChooserLists(kit, false));
    QCOMPARE(chosenPorts(), everywhere(adapter));
    QCOMPARE(bench->devices.plugInKit(), QString());
    QTRY_VERIFY(everyChooserLists(kit, true));
    QCOMPARE(chosenPorts(), everywhere(adapter));

    udevemu::removeSerialPort(adapter.toStdString());
    bench->devices.unplug();
    QCOMPARE(bench->devices.plugInKit(), QString());
    QTRY_VERIFY(everyChooserLists(adapter, false) && everyChooserLists(kit, true));
    QCOMPARE(chosenPorts(), everywhere(adapter));
}

// The QenB9 kit's port arrives beside another adapter's. Every chooser lists
// the ports anew on the board library's report, one after the other, in the
// order they were made; here the test lists them anew in the order of the
// row. Without a choice each takes the kit's port, which they prefer, and
// whichever lists first the others end on it too: a port one of them showed
// by itself, taken over by the others, is no choice of theirs. A port the
// user picked in one of them is the choice of all three and stays.
void tst_WizardCopies::choosersAgreeInEitherOrderOfRefresh_data()
{
    // Where the user picks the adapter's port: "page" on the main page,
    // "page first" there before the wizard opens, "32" in the copy on
    // that wizard page; empty: nowhere.
    QTest::addColumn<QString>("pick");
    // The choosers in the order they list the ports anew: 0 the main
    // page's, 2 and 32 the copies on those wizard pages.
    QTest::addColumn<QList<int>>("order");

    const QList<QList<int>> orders{{0, 2, 32}, {2, 0, 32}, {32, 2, 0}};
    const QList<std::pair<const char *, const char *>> picks{
        {"", "nothing picked"},
        {"32", "picked in the copy on page 32"},
        {"page", "picked on the main page"},
        {"page first", "picked on the main page before the wizard opens"}};
    for (const auto &[pick, picking] : picks) {
        for (const QList<int> &order : orders) {
            QStringList names;
            for (int id : order)
                names << (id == 0 ? QStringLiteral("page") : QString::number(id));
            QTest::addRow("%s, refreshed in the order %s", picking, qPrintable(names.join(QLatin1String(", "))))
                << QString::fromLatin1(pick) << order;
        }
    }
}

void tst_WizardCopies::choosersAgreeInEitherOrderOfRefresh()
{
    QFETCH(QString, pick);
    QFETCH(QList<int>, order);

    const QString adapter = QStringLiteral("ttyS4");
    const QString kit = QString::fromLatin1(wizardwalk::kitPort);
    udevemu::addSerialPort({adapter.toStdString(), 0x1915, 0x521F, ""});
    auto forgetPorts = qScopeGuard([&] {
        udevemu::removeSerialPort(adapter.toStdString());
        udevemu::removeSerialPort(kit.toStdString());
    });
    // The main page's chooser, made before the adapter was there, lists it.
    chooser(0)->boardUpdate();
    if (pick.startsWith(QLatin1String("page"))) {
        child<QTabWidget>(bench->page.get(), "tabWidget")
            ->setCurrentWidget(child<QWidget>(bench->page.get(), "uploadTab"));
        bench->page->show();
        QVERIFY(QTest::qWaitForWindowExposed(bench->page.get()));
    }
    // A pick in one chooser is the choice of all three, also of copies
    // made after it.
    const auto pickAdapter = [&] {
        ComportSelectorComboBox *picked = chooser(pick == QLatin1String("32") ? 32 : 0);
        QVERIFY(comboboxchoice::chooseWithMouse(picked, picked->findData(adapter)));
    };
    if (pick == QLatin1String("page first"))
        pickAdapter();
    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(32), QString());
    QCOMPARE(chosenPorts(), everywhere(adapter));
    if (pick == QLatin1String("page") || pick == QLatin1String("32"))
        pickAdapter();
    const QString choice = pick.isEmpty() ? QString() : adapter;
    for (int id : {0, 2, 32})
        QCOMPARE(chooser(id)->chosenPort(), choice);

    // The kit's port is there; the choosers list it one after the other.
    udevemu::addSerialPort({kit.toStdString(), ftd2xxemu::FtdiVendorId, wizardwalk::kitProductId,
                            wizardwalk::kitSerial});
    const QString expected = pick.isEmpty() ? kit : adapter;
    for (int id : order) {
        chooser(id)->boardUpdate();
        QVERIFY(chooser(id)->findData(kit) >= 0);
        QCOMPARE(chooser(id)->portName(), expected);
    }
    QCOMPARE(chosenPorts(), everywhere(expected));
    for (int id : {0, 2, 32}) {
        QVERIFY(!chooser(id)->hasTypedPort());
        QCOMPARE(chooser(id)->chosenPort(), choice);
    }
}

// The user opens the list of the copy on page 32 and points at the second
// adapter's port; meanwhile the kit arrives, which the page's chooser and
// the other copy list at once (and, with nothing picked, take). The open
// list keeps its rows: the port pointed at is picked, and it is the port
// and the choice of all three, also once the copy has listed the kit too.
void tst_WizardCopies::pickInAnOpenListWhileTheKitArrives_data()
{
    QTest::addColumn<bool>("withKeys"); // else with the mouse

    QTest::newRow("keys") << true;
    QTest::newRow("mouse") << false;
}

void tst_WizardCopies::pickInAnOpenListWhileTheKitArrives()
{
    QFETCH(bool, withKeys);

    // The kit's port, ttyUSB7, comes before both.
    const QString first = QStringLiteral("ttyUSB8");
    const QString second = QStringLiteral("ttyUSB9");
    const QString kit = QString::fromLatin1(wizardwalk::kitPort);
    for (const QString &adapter : {first, second})
        udevemu::addSerialPort({adapter.toStdString(), 0x1915, 0x521F, ""});
    auto forgetAdapters = qScopeGuard([&] {
        for (const QString &adapter : {first, second})
            udevemu::removeSerialPort(adapter.toStdString());
    });
    // The main page's chooser, made before the adapters were there, lists them.
    chooser(0)->boardUpdate();
    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(32), QString());
    QCOMPARE(chosenPorts(), everywhere(first));
    ComportSelectorComboBox *copy = chooser(32);

    const auto kitArrives = [&] {
        QVERIFY(copy->view()->isVisible());
        QCOMPARE(bench->devices.plugInKit(), QString());
        QTRY_VERIFY(chooser(0)->findData(kit) >= 0 && chooser(2)->findData(kit) >= 0);
        QCOMPARE(chooser(0)->portName(), kit);
        QCOMPARE(copy->count(), 2);
        QCOMPARE(copy->itemData(0).toString(), first);
        QCOMPARE(copy->itemData(1).toString(), second);
        QVERIFY(copy->view()->isVisible());
    };
    if (withKeys) {
        copy->setFocus();
        QTest::keyClick(copy, Qt::Key_F4);
        QTRY_VERIFY(copy->view()->isVisible());
        QTest::keyClick(copy->view(), Qt::Key_Down);
        kitArrives();
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(copy->view(), Qt::Key_Return);
    } else {
        QVERIFY(comboboxchoice::chooseWithMouse(copy, 1, kitArrives));
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(chosenPorts(), everywhere(second));

    // The copy lists the kit once its list has closed; the pick stays.
    QTRY_VERIFY(copy->findData(kit) >= 0);
    QCOMPARE(chosenPorts(), everywhere(second));
    for (int id : {0, 2, 32})
        QCOMPARE(chooser(id)->chosenPort(), second);
}

// The user picks a port on the page or in the wizard while a QenB9 kit's
// port, which the choosers otherwise prefer, is listed or arrives. The
// picked port leaving puts no other port in its place in any of the three
// choosers, whatever order they list the ports in: the upload goes to the
// picked port or fails, and no other device hears it or has its reset line
// pulsed. When it comes back it is the port of all three again, unless the
// user picked another meanwhile.
void tst_WizardCopies::pickedPortGoneBesideTheKit_data()
{
    // Where the user picks: 0 on the main page, 32 in the copy on that
    // wizard page; the upload is clicked there too.
    QTest::addColumn<int>("pickAt");
    // The choosers in the order they list the ports anew.
    QTest::addColumn<QList<int>>("order");
    // Whether the kits' ports are listed when the choosers are made.
    QTest::addColumn<bool>("kitFirst");
    // "pick device" clicks the device's port. "-device" and "+device": its
    // port leaves or arrives and the choosers list the ports anew; after
    // ": " the device whose port all three then give. "upload device": the
    // configuration goes to that device; "upload none": the port cannot be
    // opened and the upload fails.
    QTest::addColumn<QStringList>("steps");

    const QList<std::tuple<const char *, int, QList<int>>> places{
        {"picked on the page, the page lists first", 0, {0, 2, 32}},
        {"picked in the wizard, the wizard lists first", 32, {32, 2, 0}},
        {"picked in the wizard, the page lists first", 32, {0, 32, 2}}};
    const QList<std::tuple<const char *, bool, QStringList>> cases{
        {"picked port leaves", true, {"pick cable", "-cable: cable", "upload none"}},
        {"picked port gone, the kit arrives", false, {"pick cable", "-cable: cable", "+kit: cable", "upload none"}},
        {"picked port comes back", true,
         {"pick adapter", "-adapter: adapter", "+adapter: adapter", "upload adapter"}},
        {"picked port of a second kit comes back", true,
         {"pick kit2", "-kit2: kit2", "+kit2: kit2", "upload kit2"}},
        {"another port picked meanwhile", true,
         {"pick adapter", "-adapter: adapter", "pick other", "+adapter: other", "upload other"}},
        {"nothing picked, the kit arrives", false, {"+kit: kit", "upload kit"}}};
    for (const auto &[place, pickAt, order] : places) {
        for (const auto &[name, kitFirst, steps] : cases)
            QTest::addRow("%s, %s", name, place) << pickAt << order << kitFirst << steps;
    }
}

// The devices: "adapter", "kit", "kit2" and "other" are QenB9s on
// pseudo-terminals, the adapter and the kits on FTDI cables, "other" on a
// cable of another maker without a serial number; "cable" is an FTDI
// cable's port (ttyUSB41) whose line the test never has.
void tst_WizardCopies::pickedPortGoneBesideTheKit()
{
    QFETCH(int, pickAt);
    QFETCH(QList<int>, order);
    QFETCH(bool, kitFirst);
    QFETCH(QStringList, steps);

    ftd2xxemu::Control *driver = wizardwalk::ftdiDriver();
    QVERIFY(driver);
    QMap<QString, std::shared_ptr<QenB9Responder>> lines;
    for (const char *name : {"adapter", "kit", "kit2", "other"}) {
        auto line = std::make_shared<QenB9Responder>();
        QVERIFY2(line->isOpen(), qPrintable(line->errorText()));
        lines.insert(QString::fromLatin1(name), line);
    }
    SerialPortDevices devices(driver);
    devices.add(QStringLiteral("adapter"), lines.value(QStringLiteral("adapter"))->portName(),
                ftd2xxemu::FtdiVendorId, 0x6001, "FTB9ADP");
    devices.add(QStringLiteral("kit"), lines.value(QStringLiteral("kit"))->portName(), ftd2xxemu::FtdiVendorId,
                SerialPortDevices::KitProductId, "QENB9KIT");
    devices.add(QStringLiteral("kit2"), lines.value(QStringLiteral("kit2"))->portName(), ftd2xxemu::FtdiVendorId,
                SerialPortDevices::KitProductId, "QENB9KIT2");
    devices.add(QStringLiteral("other"), lines.value(QStringLiteral("other"))->portName(), 0x1915, 0x521F);
    devices.add(QStringLiteral("cable"), QStringLiteral("ttyUSB41"), ftd2xxemu::FtdiVendorId, 0x6001, "FTCABLE1");
    for (const QString &name : devices.names()) {
        if (!name.startsWith(QLatin1String("kit")) || kitFirst)
            devices.plugIn(name);
    }
    driver->clearLogs();
    // The main page's chooser, made before the ports were there, lists them.
    chooser(0)->boardUpdate();
    if (pickAt == 0) {
        child<QTabWidget>(bench->page.get(), "tabWidget")
            ->setCurrentWidget(child<QWidget>(bench->page.get(), "uploadTab"));
        bench->page->show();
        QVERIFY(QTest::qWaitForWindowExposed(bench->page.get()));
    }
    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(32), QString());
    if (kitFirst) {
        // Nothing picked: the first kit's port.
        const QString preferred = chooser(0)->itemData(chooser(0)->firstHighlightedIndex()).toString();
        QVERIFY(preferred == devices.portName(QStringLiteral("kit"))
                || preferred == devices.portName(QStringLiteral("kit2")));
        QCOMPARE(chosenPorts(), everywhere(preferred));
    }
    QPushButton *uploadHere = pickAt == 0 ? child<QPushButton>(bench->page.get(), "uploadConfiguration")
                                          : copyOn<QPushButton>(bench->wizard, 32, "uploadConfiguration");
    QVERIFY(uploadHere);

    QString chosen;
    for (const QString &step : qAsConst(steps)) {
        const QString action = step.section(QStringLiteral(": "), 0, 0);
        QString name = action.section(QLatin1Char(' '), -1);
        if (action.startsWith(QLatin1Char('+')) || action.startsWith(QLatin1Char('-')))
            name = name.mid(1);
        if (action.startsWith(QLatin1String("pick "))) {
            ComportSelectorComboBox *picked = chooser(pickAt);
            QVERIFY(comboboxchoice::chooseWithMouse(picked, picked->findData(devices.portName(name))));
            chosen = devices.portName(name);
            QCOMPARE(chosenPorts(), everywhere(chosen));
        } else if (action.startsWith(QLatin1Char('+')) || action.startsWith(QLatin1Char('-'))) {
            const bool arrives = action.startsWith(QLatin1Char('+'));
            if (arrives)
                devices.plugIn(name);
            else
                devices.unplug(name);
            for (int id : order)
                chooser(id)->boardUpdate();
            // All three give the port: its entry's, or a gone port's name
            // with no entry current; the choice is the same in all three.
            const QString shown = devices.portName(step.section(QStringLiteral(": "), 1));
            QCOMPARE(chosenPorts(), everywhere(shown));
            for (int id : {0, 2, 32}) {
                ComportSelectorComboBox *box = chooser(id);
                QCOMPARE(box->findData(devices.portName(name)) >= 0, arrives);
                QCOMPARE(box->chosenPort(), chosen);
                if (box->findData(shown) >= 0) {
                    QVERIFY(!box->hasTypedPort());
                    QCOMPARE(box->currentData().toString(), shown);
                } else {
                    QCOMPARE(box->currentIndex(), -1);
                    QCOMPARE(box->currentText(), shown);
                }
            }
        } else if (action.startsWith(QLatin1String("upload "))) {
            // The configuration reaches the device, or the upload fails;
            // no other device hears a frame or has its reset line moved.
            const bool opens = name != QLatin1String("none");
            DialogCatcher catcher;
            QCOMPARE(DialogCatcher::clickOn(uploadHere), QString());
            QVERIFY(mainpage::uploadEnds(bench->page.get()));
            for (auto line = lines.cbegin(); line != lines.cend(); ++line)
                QCOMPARE(line.value()->frames().empty(), line.key() != name);
            for (const QString &device : devices.names()) {
                if (devices.serialNumber(device).empty())
                    continue;
                // A pulse (three changes) and the release.
                QCOMPARE(driver->bitModeChanges(devices.serialNumber(device)).size(),
                         std::size_t(device == name ? 4 : 0));
            }
            if (opens) {
                QCOMPARE(mainpage::boxTexts(catcher),
                         QStringList("Upload successfull: Configuration uploaded successfully to the device."));
            } else {
                QVERIFY(catcher.boxes.isEmpty());
                QCOMPARE(catcher.dialogs.size(), 1);
                QCOMPARE(catcher.dialogs.first().title, QStringLiteral("Generation failed"));
                // On the picked port.
                const QString report = catcher.dialogs.first().informative;
                QVERIFY2(report.contains(QLatin1String("Com port: /dev/") + chosen), qPrintable(report));
            }
        }
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_WizardCopies::highDriveWhereThePageOffersIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");

    QTest::newRow("pin 1") << "resetPin1" << true;
    QTest::newRow("pin 3") << "resetPin3" << true;
    // The page hides it on the PWM output, whose value never holds it.
    QTest::newRow("PWM") << "resetPWM" << false;
}

void tst_WizardCopies::highDriveWhereThePageOffersIt()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);

    QVERIFY(bench->open());
    QCOMPARE(bench->walkTo(10), QString());
    auto *source = child<ResetValuesWidget>(bench->page.get(), name.toLatin1().constData());
    auto *copy = copyOn<ResetValuesWidget>(bench->wizard, 10, name.toLatin1().constData());
    QVERIFY(copy);
    auto *highDrive = child<QCheckBox>(copy, "highDrive");
    QCOMPARE(highDrive->isVisible(), offered);
    QCOMPARE(copy->highDriveVisible(), source->highDriveVisible());

    // The level chosen in the wizard, with high drive where it is offered.
    copy->setCurrentIndex(3);
    QCOMPARE(source->currentIndex(), offered ? 3 : 1);
    QCOMPARE(copy->currentIndex(), source->currentIndex());
    QCOMPARE(generalData()->property(name.toLatin1().constData()).toInt(), source->currentIndex());
}

void tst_WizardCopies::enabledStates()
{
    // Reset values and option selectors ignore their source's state.
    child<ResetValuesWidget>(bench->page.get(), "resetPin1")->setEnabled(false);
    child<OptionsSelector>(bench->page.get(), "memoryType")->setEnabled(false);
    child<QLineEdit>(bench->page.get(), "deviceModelNumber")->setEnabled(false);
    QVERIFY(bench->open());
    QVERIFY(copyOn<ResetValuesWidget>(bench->wizard, 10, "resetPin1")->isEnabled());
    QVERIFY(copyOn<OptionsSelector>(bench->wizard, 32, "memoryType")->isEnabled());
    QVERIFY(!copyOn<QLineEdit>(bench->wizard, 8, "deviceModelNumber")->isEnabled());

    auto *reset = copyOn<ResetValuesWidget>(bench->wizard, 10, "resetPin2");
    reset->setCurrentIndex(3);
    QCOMPARE(child<ResetValuesWidget>(bench->page.get(), "resetPin2")->currentIndex(), 3);
}

void tst_WizardCopies::editsReachTheFileAfterOpen()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tag.xml"));
    {
        DialogCatcher catcher;
        catcher.fileName = file;
        QVERIFY(bench->page->saveAs());
    }
    QVERIFY(bench->open());
    {
        DialogCatcher catcher;
        catcher.fileName = file;
        QVERIFY(bench->page->open());
        QVERIFY(catcher.boxes.isEmpty());
    }

    // Every data-bound copy works on its editor's object of the file now.
    int bound = 0;
    for (QWidget *copy : bench->wizard->findChildren<QWidget *>()) {
        QObject *copied = nullptr;
        QObject *sourceObject = nullptr;
        QWidget *source = bench->page->findChild<QWidget *>(copy->objectName());
        if (!source || partOfCompoundEditor(copy))
            continue;
        if (auto *input = qobject_cast<InputPatterns *>(copy)) {
            copied = input->dataObject();
            sourceObject = qobject_cast<InputPatterns *>(source)->dataObject();
        } else if (auto *output = qobject_cast<OutputWidget *>(copy)) {
            copied = output->dataObject();
            sourceObject = qobject_cast<OutputWidget *>(source)->dataObject();
            QCOMPARE(output->propertyPrefix(), qobject_cast<OutputWidget *>(source)->propertyPrefix());
        } else if (auto *alert = qobject_cast<AlertNotification *>(copy)) {
            copied = alert->dataObject();
            sourceObject = qobject_cast<AlertNotification *>(source)->dataObject();
        } else {
            continue;
        }
        QVERIFY2(copied && copied == sourceObject, qPrintable(copy->objectName()));
        ++bound;
    }
    QCOMPARE(bound, 2 + 11 + 4);

    auto *name = copyOn<QLineEdit>(bench->wizard, 8, "localName");
    QCOMPARE(name->text(), QStringLiteral("QenB9"));
    name->clear();
    QTest::keyClicks(name, "Wallet");
    QTest::keyClick(name, Qt::Key_Return);
    auto *polarity = copyOn<InputPatterns>(bench->wizard, 16, "input1")->findChild<QComboBox *>("polarity");
    QVERIFY(polarity);
    polarity->setCurrentIndex(1 - polarity->currentIndex());
    const int wanted = polarity->currentIndex();

    QVERIFY(bench->page->save());
    QenB9Data *data = QenB9Data::instance();
    data->clear();
    data->setFileName(file);
    QVERIFY(data->load());
    QCOMPARE(generalData()->property("localName").toString(), QStringLiteral("Wallet"));
    QCOMPARE(data->dataObject(QenB9Globals::InputPattern, 0)->property("polarity").toInt(), wanted);
}

QTEST_MAIN(tst_WizardCopies)
#include "tst_wizardcopies.moc"
