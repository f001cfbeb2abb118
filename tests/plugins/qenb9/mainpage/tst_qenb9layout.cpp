// The qenb9 plug-in's configuration page lays out whole in the main window:
// every tab, as the window opens on the screen (which it fits), at the
// window's default size and at 1366 x 768, shows every control at least at
// its minimum size and every text whole, the memory target of the upload
// among them; so does every page of its wizard.
#include "dialogcatcher.h"
#include "layoutcheck.h"
#include "shellwindow.h"

#include "usbemulator.h"

#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <QWizard>

class tst_QenB9Layout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageAsItOpensFitsTheScreen();
    void everyTabLaysOutWhole_data();
    void everyTabLaysOutWhole();
    void memoryTargetIsShown();
    void wizardPagesLayOutWhole();

private:
    QWidget *showPage();

    QenM5 *window = nullptr;
};

void tst_QenB9Layout::initTestCase()
{
    QVERIFY(usbemu::isEmulator());
    usbemu::reset();
    const QString loadFailure = shellwindow::loadPlugin(QStringLiteral(QENB9_PLUGIN_PATH));
    QVERIFY2(loadFailure.isEmpty(), qPrintable(loadFailure));
    shellwindow::setUserSetting(QStringLiteral("QenB9/showWizard"), false);
    window = shellwindow::showMainWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(1024, 768));
}

void tst_QenB9Layout::cleanupTestCase()
{
    // The window ends the board library with it.
    delete window;
}

// The configuration page, shown through its feature-tree item.
QWidget *tst_QenB9Layout::showPage()
{
    QWidget *page = shellwindow::pressFeatureItem(window, 4, QStringLiteral("QenB9"));
    return page && page->inherits("QenB9Widget") ? page : nullptr;
}

void tst_QenB9Layout::pageAsItOpensFitsTheScreen()
{
    // The page in the main window as the program opens it, on the screen it
    // opens on: every tab whole, and the window on the screen.
    DialogCatcher catcher;
    QWidget *page = showPage();
    QVERIFY(page);
    QStringList faults = layoutFaultsOfEveryTab(page);
    if (layoutcheck::onUsersScreen())
        faults << screenFitFaults(window);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(catcher.dialogs.isEmpty());
}

void tst_QenB9Layout::everyTabLaysOutWhole_data()
{
    shellwindow::addWindowSizeRows();
}

void tst_QenB9Layout::everyTabLaysOutWhole()
{
    QFETCH(QSize, windowSize);
    DialogCatcher catcher;
    QVERIFY(shellwindow::resizeMainWindow(window, windowSize));
    QWidget *page = showPage();
    QVERIFY(page);
    const QStringList faults = layoutFaultsOfEveryTab(page);
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(catcher.dialogs.isEmpty());
}

void tst_QenB9Layout::memoryTargetIsShown()
{
    // The memory target is chosen where the configuration is uploaded:
    // both choices can be seen and set.
    QWidget *page = showPage();
    QVERIFY(page);
    auto *tabs = page->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    tabs->setCurrentWidget(page->findChild<QWidget *>(QStringLiteral("uploadTab")));
    layoutcheck::settle();
    auto *memoryType = page->findChild<QWidget *>(QStringLiteral("memoryType"));
    QVERIFY(memoryType);
    const QList<QRadioButton *> choices = memoryType->findChildren<QRadioButton *>();
    QCOMPARE(choices.size(), 2);
    for (QRadioButton *choice : choices) {
        QVERIFY(choice->isVisible());
        QVERIFY2(choice->height() >= choice->sizeHint().height(), qPrintable(choice->text()));
        QVERIFY2(choice->width() >= choice->sizeHint().width(), qPrintable(choice->text()));
        const QRect inPage(choice->mapTo(page, QPoint()), choice->size());
        QVERIFY(page->rect().contains(inPage));
    }
    // A click on the button's indicator.
    const auto click = [](QRadioButton *choice) {
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(5, choice->height() / 2));
    };
    click(choices.at(1));
    QVERIFY(choices.at(1)->isChecked());
    QVERIFY(!choices.at(0)->isChecked());
    click(choices.at(0));
    QVERIFY(choices.at(0)->isChecked());
}

void tst_QenB9Layout::wizardPagesLayOutWhole()
{
    // The wizard as the page opens it, each of its pages shown in turn.
    QWidget *page = showPage();
    QVERIFY(page);
    DialogCatcher catcher;
    QVERIFY(QMetaObject::invokeMethod(page, "startWizard"));
    auto *wizard = page->findChild<QWizard *>();
    QVERIFY(wizard);
    QTRY_VERIFY(wizard->isVisible());
    QStringList faults;
    for (int id : wizard->pageIds()) {
        wizard->setStartId(id);
        wizard->restart();
        layoutcheck::settle();
        QCOMPARE(wizard->currentId(), id);
        // The window is never made smaller than 780 x 800, unless its
        // screen is.
        const QSize available = wizard->screen()->availableGeometry().size();
        const QSize shown = wizard->frameGeometry().size();
        QVERIFY(shown.width() >= qMin(780, available.width()) && shown.height() >= qMin(800, available.height()));
        for (const QString &fault : layoutFaults(wizard))
            faults << QStringLiteral("page %1 \"%2\": %3").arg(id).arg(wizard->currentPage()->title(), fault);
    }
    wizard->close();
    QVERIFY2(faults.isEmpty(), faultReport(faults));
    QVERIFY(catcher.boxes.isEmpty());
}

QTEST_MAIN(tst_QenB9Layout)
#include "tst_qenb9layout.moc"
