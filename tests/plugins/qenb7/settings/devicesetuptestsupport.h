#pragma once

// The GAP page as its tests drive it: the page on a profile of a given chip
// revision, its controls by field and packet, the value entries' own line
// edits, and service choices made as the service lists report them.

#include "devicesetupwidget.h"
#include "profiletestsupport.h"
#include "servicelistview.h"
#include "settingstestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <memory>

namespace settingstest {

// Mode words of the object names, by mode.
const char *const modeWords[] = {"General", "Bonded", "Brodcast"};

inline QString adControlName(const QString &field, int mode, int part)
{
    return QStringLiteral("adv%1%2%3").arg(field, modeWords[mode], part == 1 ? "Scan" : "");
}

struct GapPage
{
    // The profile gets the revision first; the configuration page then
    // tells the page, unless told not to.
    explicit GapPage(QenB7Globals::Device device = QenB7Globals::QenB7_Dx, bool tellRevision = true)
    {
        setProfileDevice(device);
        page = std::make_unique<DeviceSetupWidget>();
        settings = DeviceSettings::instance();
        if (tellRevision)
            page->setWidgetsEnabled(device);
    }

    ~GapPage()
    {
        // The page destroys the settings.
        page.reset();
        delete AttributeServer::existingInstance();
    }

    template<class T>
    T *find(const QString &name) const
    {
        return control<T>(page.get(), qPrintable(name));
    }

    QCheckBox *box(const QString &field, int mode, int part) const
    {
        return find<QCheckBox>(adControlName(field, mode, part));
    }

    QComboBox *localName(int mode, int part) const
    {
        return find<QComboBox>(adControlName(QStringLiteral("LocalName"), mode, part));
    }

    // The line edit inside a value entry.
    QLineEdit *entry(const char *name) const
    {
        auto *edit = find<QWidget>(QLatin1String(name))->findChild<QLineEdit *>();
        if (!edit)
            qFatal("%s holds no line edit", name);
        return edit;
    }

    // Ticks exactly these services in the list, as a user's clicks leave it.
    void choose(const char *list, const QList<ServiceInstance *> &services) const
    {
        auto *view = find<ServiceListView>(QLatin1String(list));
        view->setSelectedServices(services);
        QMetaObject::invokeMethod(view, "selectionChanged");
    }

    std::unique_ptr<DeviceSetupWidget> page;
    DeviceSettings *settings = nullptr;
};

} // namespace settingstest
