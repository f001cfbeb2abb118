#pragma once

// The GUI program around a plug-in as its tests need it: the plug-in
// library loaded and registered as the plug-in host does, and the main
// window shown with the page it shows.

#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QPluginLoader>
#include <QScrollArea>
#include <QTest>

namespace shellwindow {

// Loads the plug-in library and registers its root with the plug-in host
// and the signal bridge; empty on success, else why not.
inline QString loadPlugin(const QString &path)
{
    QPluginLoader loader(path);
    if (!loader.load())
        return loader.errorString();
    auto *root = qobject_cast<StudioPluginPrototype *>(loader.instance());
    if (!root)
        return path + QStringLiteral(": no plug-in root");
    root->setSignalBridge(WidgetSignalBridge::instance());
    WidgetFactory::registerPlugin(root);
    return QString();
}

// The main window, shown at the size it takes when the user has chosen
// none; null when it could not be shown. The caller deletes it (which ends
// the board library).
inline QenM5 *showMainWindow()
{
    auto *window = new QenM5(false);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        delete window;
        return nullptr;
    }
    return window;
}

// The page the main window shows.
inline QWidget *shownPage(const QenM5 *window)
{
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    return area ? area->widget() : nullptr;
}

} // namespace shellwindow
