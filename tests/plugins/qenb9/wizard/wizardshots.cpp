// Takes the pictures of the QenB9 wizard: the program's own windows with its
// QenB9 and QenB7 plug-ins loaded (the View menu with "Open tutorial", the
// Direct Test Mode page, the output-pattern editor), drawn offscreen, and
// labelled drawings of the hardware and the download page. Run through
// scripts/help-screenshots.
//
//     qenb9_wizardshots OUTPUT_FOLDER
//
// Writes openTutorial.png, dtm_widget_qenb9.png, outputpattern.png,
// masterDongle.png, QenW6Wusb.png and webPageDownloadMasterApp.png into
// OUTPUT_FOLDER; exits 1 when a picture cannot be made.
#include "wizarddrawings.h"

#include "dialogcatcher.h"
#include "picturetaker.h"

#include "evaluationview.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include "usbemulator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPluginLoader>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QWizard>

#include <memory>

namespace {

// The widest picture a wizard page shows beside its page tree.
constexpr int PictureWidth = 640;

using picturetaker::err;
using picturetaker::save;

// Loads a plug-in library and hands its root to the shell's plug-in host, as
// the host does for every library of the program's folder.
bool loadPlugin(const QString &path)
{
    QPluginLoader loader(path);
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    if (!root) {
        err() << "Cannot load the plug-in " << path << ": " << loader.errorString() << '\n';
        return false;
    }
    root->setSignalBridge(WidgetSignalBridge::instance());
    WidgetFactory::registerPlugin(root);
    return true;
}

QTreeWidgetItem *featureItem(QenM5 &window, const QString &text)
{
    auto *features = window.findChild<EvaluationView *>();
    QTreeWidgetItem *bluetooth = features ? features->rootItem(4) : nullptr;
    for (int i = 0; bluetooth && i < bluetooth->childCount(); ++i) {
        if (bluetooth->child(i)->text(0) == text)
            return bluetooth->child(i);
    }
    return nullptr;
}

// Shows the page of a feature-tree entry as a click on it does; the page,
// or null.
QWidget *showFeature(QenM5 &window, const QString &text)
{
    QTreeWidgetItem *item = featureItem(window, text);
    if (!item) {
        err() << "The feature tree has no entry " << text << '\n';
        return nullptr;
    }
    auto *area = qobject_cast<QScrollArea *>(window.centralWidget());
    const QWidget *before = area ? area->widget() : nullptr;
    emit window.findChild<EvaluationView *>()->itemPressed(item, 0);
    if (!QTest::qWaitFor([&] { return area && area->widget() && area->widget() != before; }, 5000)) {
        err() << "The page of " << text << " was not shown.\n";
        return nullptr;
    }
    QCoreApplication::processEvents();
    return area->widget();
}

QAction *menuEntry(const QWidget *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The main window's top left with the View menu open on "Open tutorial",
// its submenu beside it.
QImage tutorialMenu(QenM5 &window)
{
    QMenuBar *bar = window.menuBar();
    QAction *view = menuEntry(bar, QStringLiteral("&View"));
    QMenu *viewMenu = view ? view->menu() : nullptr;
    QAction *tutorial = viewMenu ? menuEntry(viewMenu, QStringLiteral("&Open tutorial ...")) : nullptr;
    QMenu *tutorialMenu = tutorial ? tutorial->menu() : nullptr;
    if (!tutorialMenu) {
        err() << "The View menu has no tutorial submenu.\n";
        return QImage();
    }
    bar->setActiveAction(view);
    if (!QTest::qWaitFor([&] { return viewMenu->isVisible(); }, 2000)) {
        err() << "The View menu did not open.\n";
        return QImage();
    }
    viewMenu->setActiveAction(tutorial);
    tutorialMenu->popup(viewMenu->mapToGlobal(viewMenu->actionGeometry(tutorial).topRight()));
    if (!QTest::qWaitFor([&] { return tutorialMenu->isVisible(); }, 2000)) {
        err() << "The tutorial menu did not open.\n";
        return QImage();
    }
    tutorialMenu->setActiveAction(tutorialMenu->actions().value(0));
    QCoreApplication::processEvents();

    // The window and the two menus where they stand on the screen.
    const QRect windowArea(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect menuArea = viewMenu->geometry().united(tutorialMenu->geometry());
    const QRect picture(windowArea.topLeft(),
                        QPoint(menuArea.right() + 24, menuArea.bottom() + 16));
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(window.palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, window.grab());
    for (QMenu *menu : {viewMenu, tutorialMenu})
        painter.drawPixmap(menu->geometry().topLeft() - picture.topLeft(), menu->grab());
    painter.end();
    tutorialMenu->close();
    viewMenu->close();
    return image;
}

// The output-pattern editor as the wizard's "Edit selected pattern" shows
// it, on the pattern of three short beeps played twice.
QImage patternEditor(QenM5 &window)
{
    QAction *tutorial = nullptr;
    if (QAction *view = menuEntry(window.menuBar(), QStringLiteral("&View"))) {
        if (QAction *submenu = menuEntry(view->menu(), QStringLiteral("&Open tutorial ...")))
            tutorial = menuEntry(submenu->menu(), QStringLiteral("&QenB9"));
    }
    if (!tutorial) {
        err() << "The View menu has no QenB9 tutorial.\n";
        return QImage();
    }
    tutorial->trigger();
    auto *wizard = window.findChild<QWizard *>();
    QWizardPage *page = wizard ? wizard->page(14) : nullptr;
    auto *list = page ? page->findChild<QAbstractItemView *>(QStringLiteral("outputPatternList")) : nullptr;
    auto *edit = page ? page->findChild<QAbstractButton *>(QStringLiteral("editOutputPattern")) : nullptr;
    if (!list || !edit) {
        err() << "The wizard has no output-pattern list.\n";
        return QImage();
    }
    list->setCurrentIndex(list->model()->index(5, 1));

    QImage picture;
    DialogCatcher catcher;
    catcher.onDialog = [&picture](QDialog *dialog) {
        dialog->resize(dialog->sizeHint());
        // Laid out at that size: its scroll bars gone.
        QCoreApplication::processEvents();
        picture = dialog->grab().toImage();
        dialog->reject();
    };
    edit->click();
    wizard->close();
    // The editor sets its fields side by side: the whole window, made small
    // enough for the wizard's page.
    if (picture.width() > PictureWidth)
        picture = picture.scaledToWidth(PictureWidth, Qt::SmoothTransformation);
    return picture;
}

int takePictures(const QDir &output)
{
    if (!usbemu::isEmulator()) {
        err() << "The emulated USB bus is not loaded.\n";
        return 1;
    }
    // The configuration page starts without its wizard, as for a user who
    // switched it off.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
              QStringLiteral("Corvo Studio"))
        .setValue(QStringLiteral("QenB9/showWizard"), false);
    if (!loadPlugin(QStringLiteral(QENB7_PLUGIN_PATH)) || !loadPlugin(QStringLiteral(QENB9_PLUGIN_PATH)))
        return 1;

    bool written = true;
    auto window = std::make_unique<QenM5>(false);
    window->resize(1024, 768);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    written &= save(tutorialMenu(*window), output, QStringLiteral("openTutorial.png"));

    {
        DialogCatcher catcher;
        // The page area as wide as the page needs.
        window->resize(880, 720);
        QWidget *dtm = showFeature(*window, QStringLiteral("Direct Test Mode"));
        // The QenB9 board's serial port, as typed into the port chooser (a
        // class of the plug-in's own copy of the shared widgets: found by
        // name).
        if (auto *port = dtm ? dtm->findChild<QComboBox *>(QStringLiteral("comport")) : nullptr)
            port->setEditText(QStringLiteral("/dev/ttyUSB0"));
        written &= dtm && save(dtm->grab().toImage(), output, QStringLiteral("dtm_widget_qenb9.png"));
    }
    written &= save(patternEditor(*window), output, QStringLiteral("outputpattern.png"));
    written &= save(wizarddrawings::masterDongle(), output, QStringLiteral("masterDongle.png"));
    written &= save(wizarddrawings::boardOnUsb(), output, QStringLiteral("QenW6Wusb.png"));
    written &= save(wizarddrawings::downloadPage(), output, QStringLiteral("webPageDownloadMasterApp.png"));

    // The window ends the board library with it.
    window.reset();
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return picturetaker::run(argc, argv, takePictures);
}
