/*
 * Fills a combo box from a lister and keeps the user's chosen device across relistings. The
 * constructor lists once, and later listings go through ComboBoxRefill. list() refills with
 * signals blocked and the listing flag set, so only index changes from outside a listing reach
 * entryBecameCurrent and set chosen. Each entry stores its key, or its data when the key is
 * invalid, under KeyRole, so findData finds the chosen device wherever its entry moved.
 */
#include "devicechoice.h"

#include "comboboxrefill.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Where an entry keeps the key of its device, beside its data.
constexpr int KeyRole = Qt::UserRole + 1;

} // namespace

DeviceChoice::DeviceChoice(QComboBox *box, Lister lister)
    : QObject(box)
    , box(box)
    , lister(std::move(lister))
    , refill(new ComboBoxRefill(box, [this] { list(); }))
{
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceChoice::entryBecameCurrent);
    list();
}

QList<DeviceChoice::Entry> DeviceChoice::motherboardEntries(const std::function<bool(MotherBoard *)> &accept)
{
    QList<Entry> entries;
    QMapIterator<int, Connectable *> boards = ConnectionManager::Instance()->getBoardIterator();
    while (boards.hasNext()) {
        Connectable *board = boards.next().value();
        // Null and non-motherboard connections are skipped.
        if (!board || board->getTypeConnected() != Connectable::TypeConnectedMotherBoard)
            continue;
        auto *motherboard = qobject_cast<MotherBoard *>(board);
        if (!motherboard || (accept && !accept(motherboard)))
            continue;
        const int id = motherboard->getBoardID();
        entries.append({tr("Board %1").arg(id), id, {}});
    }
    return entries;
}

void DeviceChoice::refresh()
{
    refill->request();
}

QVariant DeviceChoice::currentKey() const
{
    return keyAt(box->currentIndex());
}

QVariant DeviceChoice::keyAt(int index) const
{
    return index >= 0 ? box->itemData(index, KeyRole) : QVariant();
}

void DeviceChoice::entryBecameCurrent(int index)
{
    // Index -1 from an emptied box never clears chosen, so a device that left is still remembered.
    if (listing || index < 0)
        return;
    chosen = keyAt(index);
    emit currentChanged();
}

void DeviceChoice::list()
{
    const QList<Entry> entries = lister();
    // Taken before clear(), so the comparison at the end sees what was current before the listing.
    const QVariant keyBefore = currentKey();
    const QVariant dataBefore = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    {
        // Those who follow the box hear of the device it ends on, not of the
        // entries it passes through while it is filled.
        const QSignalBlocker blocker(box);
        listing = true;
        box->clear();
        for (const Entry &entry : entries) {
            box->addItem(entry.text, entry.data);
            box->setItemData(box->count() - 1, entry.key.isValid() ? entry.key : entry.data, KeyRole);
        }
        int current = -1;
        if (chosen.isValid())
            current = box->findData(chosen, KeyRole);
        else if (box->count() > 0)
            current = 0;
        // A box that gets its first entry makes it current by itself.
        box->setCurrentIndex(current);
        // When the chosen device is not listed, current is -1 and chosen keeps the gone key. With
        // nothing chosen, the first entry's key becomes the choice.
        chosen = current >= 0 ? keyAt(current) : chosen;
        listing = false;
    }
    emit listed();
    const QVariant dataAfter = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    // Both are compared because an entry can keep its key while its data changes.
    if (currentKey() != keyBefore || dataAfter != dataBefore)
        emit currentChanged();
}
