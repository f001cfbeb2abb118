#pragma once

#include <QObject>

class QWidget;

// Tells the profile about every change a settings tab makes: the settings
// tabs write into DeviceSettings and HardwareSettings, which the profile
// reads but does not watch. After each change of one of the tab's controls
// the profile emits dataChanged(), so the profile tree numbers its pipes
// anew (the device name's pipe) and the configuration page estimates the
// setup memory again, at once.
//
// Made by the tab at the end of its constructor, after the tab's own
// connections: the tab's slot has stored the value when the profile hears
// of it. While a Hold lives the tab is filling its controls from the
// settings (after a load, for a chip revision); those changes are not
// told, the code that loads or switches tells the profile itself.
class ProfileChangeNotice : public QObject
{
public:
    // Watches the combo boxes, check boxes, spin boxes, line edits and
    // service lists below the tab; a child of the tab.
    explicit ProfileChangeNotice(QWidget *tab);

    class Hold
    {
    public:
        explicit Hold(ProfileChangeNotice *notice);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ProfileChangeNotice *m_notice;
    };

private:
    void watch(QWidget *control);
    void changed();

    int m_held = 0;
};
