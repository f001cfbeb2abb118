// The about box: its labels, the plug-in list in id order, the copy key's
// clipboard text and how the box closes.

#include "aboutbox.h"
#include "helptestplugin.h"
#include "labelgrid.h"
#include "widgetfactory.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Each test opens the real modal box through runBox and inspects it from inside the modal loop.
// Slots run in declaration order, and the plug-in registry is process-wide, so registrations carry
// over into later tests.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void withoutPlugins();
    void pluginsInIdOrder();
    void boxLayoutAndLabels();
    void copyKeyCopiesTextAndPlugins();
    void otherKeysDoNothing();
    void okButtonClosesAndDeletes();
    void closeButtonClosesAndDeletes();
    void labelHelpers_data();
    void labelHelpers();

private:
    // Runs the box modally; `inside` sees it while it is open, then the box
    // is closed unless `inside` closed it. Returns whether it was deleted.
    bool runBox(const std::function<void(AboutStudio *)> &inside);
    static QStringList gridRows(AboutStudio *box);

    // Every box gets this widget as its parent, and its 32 by 32 red icon is the one the box's
    // icon label must show.
    QWidget parent;
};

void TestAboutBox::initTestCase()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    parent.setWindowIcon(QIcon(picture));
}

bool TestAboutBox::runBox(const std::function<void(AboutStudio *)> &inside)
{
    QPointer<AboutStudio> seen;
    bool found = false;
    // showAboutBox returns only after the box closes, so the zero timer fires inside its modal
    // loop. There it finds the box among the top-level widgets and hands it to inside.
    QTimer::singleShot(0, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<AboutStudio *>(widget))
                seen = box;
        }
        // With no box open, found stays false and runBox returns false, which fails the caller's
        // QVERIFY.
        if (!seen)
            return;
        found = true;
        inside(seen);
        // inside may already have closed the box, or the box may already be gone, so the QPointer
        // and visibility are checked before closing.
        if (seen && seen->isVisible())
            seen->close();
    });
    AboutStudio::showAboutBox(&parent, QStringLiteral("Corvo Studio"), QStringLiteral("1.0.3"));
    if (!found)
        return false;
    // Deferred deletes are delivered by hand, so a box that deletes itself on close is gone, and
    // seen is null, by the return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen.isNull();
}

QStringList TestAboutBox::gridRows(AboutStudio *box)
{
    // Starts from a direct-child grid, then takes the last descendant grid that is not the box's
    // own layout. With no grid at all, it gives an empty list.
    auto *grid = box->findChild<QGridLayout *>(QString(), Qt::FindDirectChildrenOnly);
    // The plug-in grid is the one inside the text column.
    for (QGridLayout *candidate : box->findChildren<QGridLayout *>()) {
        if (candidate != box->layout())
            grid = candidate;
    }
    return grid ? labelGridRows(grid) : QStringList();
}

// This must run before pluginsInIdOrder, because plug-ins registered there stay in the registry
// for every later test.
void TestAboutBox::withoutPlugins()
{
    QStringList rows;
    QString copied;
    QVERIFY(runBox([&](AboutStudio *box) {
        rows = gridRows(box);
        QTest::keySequence(box, QKeySequence::Copy);
        copied = QApplication::clipboard()->text();
    }));
    QCOMPARE(rows, QStringList({"Plugin Name|Version"}));
    QVERIFY(copied.endsWith(QStringLiteral(
        "Licenced under <a href=\"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html\">LGPL 2.1</a>\n")));
}

void TestAboutBox::pluginsInIdOrder()
{
    // Registered out of order; the box lists them by ascending id.
    static HelpTestPlugin qenb9(40, QStringLiteral("QenB9"), 1, 4);
    static HelpTestPlugin vireo(10, QStringLiteral("Vireo"), 1, 2);
    static HelpTestPlugin frontEnd(30, QStringLiteral("2.4 GHz Front-end Tests"), 1, 0);
    static HelpTestPlugin programming(20, QStringLiteral("Programming"), 1, 4);
    WidgetFactory::registerPlugin(&qenb9);
    WidgetFactory::registerPlugin(&vireo);
    WidgetFactory::registerPlugin(&frontEnd);
    WidgetFactory::registerPlugin(&programming);

    QStringList rows;
    QVERIFY(runBox([&](AboutStudio *box) { rows = gridRows(box); }));
    // Rows come out by id (10, 20, 30, 40), each followed by a version formed as major.minor.
    QCOMPARE(rows, QStringList({"Plugin Name|Version", "Vireo|1.2", "Programming|1.4",
                                "2.4 GHz Front-end Tests|1.0", "QenB9|1.4"}));
}

void TestAboutBox::boxLayoutAndLabels()
{
    QVERIFY(runBox([&](AboutStudio *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("About Corvo Studio"));
        QVERIFY(box->isModal());
        QCOMPARE(box->parentWidget(), &parent);
        const Qt::WindowFlags flags = box->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QCOMPARE(box->contentsMargins(), QMargins(24, 15, 24, 20));

        // The icon label shows the inherited window icon at its own size.
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        QVERIFY(grid);
        auto *icon = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
        QVERIFY(icon);
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
        auto *buttons = qobject_cast<QDialogButtonBox *>(grid->itemAtPosition(3, 0)->widget());
        QVERIFY(buttons);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);
        QVERIFY(buttons->centerButtons());

        QLabel *product = nullptr;
        QStringList links;
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("Corvo Studio"))
                product = label;
            if (label->openExternalLinks())
                links << label->text();
        }
        QVERIFY(product);
        // 75 is the value of QFont::Bold.
        QCOMPARE(product->font().weight(), 75);
        QCOMPARE(links.size(), 4);
    }));
}

void TestAboutBox::copyKeyCopiesTextAndPlugins()
{
    // Cleared first so that leftover clipboard text from an earlier test can't match.
    QApplication::clipboard()->clear();
    QString copied;
    QVERIFY(runBox([&](AboutStudio *box) {
        QTest::keySequence(box, QKeySequence::Copy);
        copied = QApplication::clipboard()->text(QClipboard::Clipboard);
    }));

    const QString dashes(27, QLatin1Char('-'));
    // The title sits between two rows of 27 dashes. The four plug-ins registered earlier come
    // after the licences, one per line, with a tab before the version.
    const QString expected = dashes + "\n"
        "About Corvo Studio\n" + dashes + "\n"
        "Corvo Studio\n"
        "Version: 1.0.3\n"
        "Copyright (C) 2012 Quillon Semiconductor. All rights reserved.\n"
        "\n"
        "Loaded plugins:\n"
        "\n"
        "Projects used\n"
        "Qt\n"
        "Licenced under <a href=\"https://www.gnu.org/licenses/lgpl-3.0.html\">LGPL 3</a>\n"
        "Qwt\n"
        "Licenced under <a href=\"https://qwt.sourceforge.io/qwtlicense.html\">Qwt Licence Version 1.0</a>\n"
        "Qt SerialPort\n"
        "Licenced under <a href=\"https://www.gnu.org/licenses/lgpl-3.0.html\">LGPL 3</a>\n"
        "libusb\n"
        "Licenced under <a href=\"https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html\">LGPL 2.1</a>\n"
        "Vireo\t1.2\n"
        "Programming\t1.4\n"
        "2.4 GHz Front-end Tests\t1.0\n"
        "QenB9\t1.4\n";
    QCOMPARE(copied, expected);
}

void TestAboutBox::otherKeysDoNothing()
{
    // A known clipboard value shows that neither Escape nor a bare C copied anything, and Escape
    // must also leave the box open.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    bool stillOpen = false;
    QVERIFY(runBox([&](AboutStudio *box) {
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_C);
        // The second Escape goes to the focused child when there is one, so the key is tried both
        // on the box and through focus.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        stillOpen = box->isVisible();
    }));
    QVERIFY(stillOpen);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestAboutBox::okButtonClosesAndDeletes()
{
    bool closedByOk = false;
    // runBox returns true only when the box was deleted, so this also checks that Ok deletes the
    // box.
    QVERIFY(runBox([&](AboutStudio *box) {
        auto *buttons = box->findChild<QDialogButtonBox *>();
        buttons->button(QDialogButtonBox::Ok)->click();
        closedByOk = !box->isVisible();
    }));
    QVERIFY(closedByOk);
}

void TestAboutBox::closeButtonClosesAndDeletes()
{
    bool closed = false;
    // close() must report success and hide the box; runBox's result then shows that closing
    // deleted it.
    QVERIFY(runBox([&](AboutStudio *box) { closed = box->close() && !box->isVisible(); }));
    QVERIFY(closed);
}

void TestAboutBox::labelHelpers_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("130") << 130;
    QTest::newRow("110") << 110;
    QTest::newRow("100") << 100;
}

void TestAboutBox::labelHelpers()
{
    QFETCH(int, percent);
    QScopedPointer<QLabel> plain(new QLabel);
    QScopedPointer<QLabel> bold(createBoldLabel(QStringLiteral("Name"), percent));
    QVERIFY(!bold->parent());
    QCOMPARE(bold->text(), QStringLiteral("Name"));
    // The expected size uses integer division, which truncates: a 9 point default at 130 percent
    // gives 1170 / 100 = 11.
    QCOMPARE(bold->font().pointSize(), plain->font().pointSize() * percent / 100);
    QCOMPARE(bold->font().weight(), 75);

    QScopedPointer<QLabel> link(createLinkLabel(QStringLiteral("see <a href=\"https://x.org\">x</a>")));
    // Both helpers return labels without a parent, so the scoped pointers own them and delete
    // them.
    QVERIFY(!link->parent());
    QVERIFY(link->openExternalLinks());
    QCOMPARE(link->text(), QStringLiteral("see <a href=\"https://x.org\">x</a>"));
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
