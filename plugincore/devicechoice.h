#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class ComboBoxRefill;
class MotherBoard;
class QComboBox;

// The user's choice of one device (a board, a probe) in a combo box that
// lists the connected devices anew whenever devices come and go. Operations
// of the page act on the device of the current entry; a listing never puts
// another device in its place:
// - the chosen device stays current while it is listed, wherever its entry
//   moves;
// - when it leaves, no entry is current, arrivals included, until the user
//   chooses an entry or the device comes back, which makes it current again;
// - while nothing was ever current (at the page's start, or with no device
//   listed since), the first entry becomes current, and so the chosen one.
// An entry that becomes current otherwise than through a listing (the
// user's pick, or the page's own setCurrentIndex) is the choice. While the
// box's list is open a listing waits until it has closed (ComboBoxRefill).
class DeviceChoice : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString text;
        // The entry's item data (Qt::UserRole): what the page binds.
        QVariant data;
        // What names the device in every listing; the data when invalid.
        QVariant key;
    };
    using Lister = std::function<QList<Entry>()>;

    // Takes over the box's entries; a child of the box. Lists once now.
    DeviceChoice(QComboBox *box, Lister lister);

    // The connected QenM5 motherboards that `accept` takes (all without
    // one), in ascending id order: "Board <id>", with the id as data.
    static QList<Entry> motherboardEntries(const std::function<bool(MotherBoard *)> &accept = {});

    // Lists the devices anew, now or once the box's list has closed.
    void refresh();
    // The device chosen last, listed or gone; invalid while none was chosen.
    QVariant chosenKey() const { return chosen; }
    // The current entry's key; invalid with no entry current.
    QVariant currentKey() const;

signals:
    // After each listing, with the new entries in.
    void listed();
    // The current entry names another device than before, or none: after a
    // listing, or through a choice.
    void currentChanged();

private:
    void list();
    void entryBecameCurrent(int index);
    QVariant keyAt(int index) const;

    QComboBox *box;
    Lister lister;
    ComboBoxRefill *refill;
    QVariant chosen;
    bool listing = false;
};
