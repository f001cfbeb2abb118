#pragma once

// The GUI program around a plug-in as its tests need it: the plug-in
// library loaded and registered as the plug-in host does, the main window
// shown with the page it shows, and the window sizes the layout tests lay
// pages out at.

#include "evaluationview.h"
#include "qenm5.h"
#include "studiopluginprototype.h"
#include "widgetfactory.h"
#include "widgetsignalbridge.h"

#include <QPair>
#include <QPluginLoader>
#include <QScrollArea>
#include <QSettings>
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

// Sets a value in the user's settings file as the program keeps it; the
// main window reads them as it starts.
inline void setUserSetting(const QString &key, const QVariant &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillon Devices"),
                       QStringLiteral("Corvo Studio"));
    settings.setValue(key, value);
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

// Presses the item "text" of the feature tree's group (a menu kind, such as
// 4 for "Bluetooth") and gives the page the main window then shows; null
// without such an item.
inline QWidget *pressFeatureItem(QenM5 *window, int group, const QString &text)
{
    auto *features = window->findChild<EvaluationView *>();
    QTreeWidgetItem *root = features ? features->rootItem(group) : nullptr;
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == text) {
            emit features->itemPressed(root->child(i), 0);
            return shownPage(window);
        }
    }
    return nullptr;
}

// The main window's size when the user has chosen none, and a common
// laptop screen's, each with the name of its test rows.
inline QList<QPair<QByteArray, QSize>> layoutWindowSizes()
{
    return {{"default window", QSize(1024, 768)}, {"1366 x 768", QSize(1366, 768)}};
}

// The rows of a layout test's table with the columns "item" (a page's
// name) and "windowSize": every item at every window size, or the window
// sizes alone without items.
inline void addWindowSizeRows(const QStringList &items = {})
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("windowSize");
    for (const auto &size : layoutWindowSizes()) {
        if (items.isEmpty())
            QTest::newRow(size.first.constData()) << QString() << size.second;
        for (const QString &item : items)
            QTest::addRow("%s, %s", qPrintable(item), size.first.constData()) << item << size.second;
    }
}

// The main window at that size, once it has taken it.
inline bool resizeMainWindow(QenM5 *window, const QSize &size)
{
    window->resize(size);
    return QTest::qWaitFor([&] { return window->size() == size; });
}

} // namespace shellwindow
