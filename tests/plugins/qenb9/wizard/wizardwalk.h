#pragma once

// The QenB9 wizard walked as a user walks it. The welcome page has no Next:
// its links lead on (the getting-started guide to page 1, the test-mode
// guide to page 7, the configuration guide to page 8). Pages 1 and 4 move
// on by themselves once the board they ask for is there: the user plugs in
// the QenB9 board on the kit's FTDI cable (page 1 waits for its serial
// port) or the QenX1 master dongle on its FTDI cable (page 4 waits for the
// board library to list it). Every other step is a click on Next or Back.
//
// The boards arrive through the emulators: the kit as a USB device whose
// serial port the system lists (tests/emulators/udev), the dongle on the
// stand-in D2XX driver beside the test program; the board library hears of
// them with an update pass, as its device notifier asks for one.

#include "dialogcatcher.h"

#include "ftd2xxemulator.h"
#include "udevemulator.h"
#include "usbemulator.h"

#include <connectable.h>
#include <connectionmanager.h>

#include <QCoreApplication>
#include <QFile>
#include <QWizard>

namespace wizardwalk {

// The kit's cable: FTDI's vendor id with the QenB9 kit's product.
constexpr uint16_t kitProductId = 0x91C1;
// The master dongle's cable.
constexpr int dongleProductId = 0x91C0;
const char kitSerial[] = "QENB9WALK";
const char kitPort[] = "ttyUSB7";
const char dongleSerial[] = "QX1WALK";

inline bool listsBoardOfType(int type)
{
    auto boards = ConnectionManager::Instance()->getBoardIterator();
    while (boards.hasNext()) {
        const Connectable *board = boards.next().value();
        if (board && board->getTypeConnected() == type)
            return true;
    }
    return false;
}

// The stand-in D2XX driver beside the test program; null when there is none.
inline ftd2xxemu::Control *ftdiDriver()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libftd2xx.so");
    if (!QFile::exists(path))
        return nullptr;
    return ftd2xxemu::attach(QFile::encodeName(path).toStdString());
}

// The boards the getting-started pages ask for, plugged in when a page
// asks; whatever was plugged in leaves again with the object.
class Devices
{
public:
    Devices() = default;
    Devices(const Devices &) = delete;
    Devices &operator=(const Devices &) = delete;
    ~Devices() { unplug(); }

    // The QenB9 board on the kit's cable: its USB device, its serial port
    // and its entry on the D2XX driver. Empty when the board library lists
    // it, else what went wrong.
    QString plugInKit()
    {
        if (kitDevice)
            return QString();
        usbemu::DeviceSpec kit;
        kit.vendorId = ftd2xxemu::FtdiVendorId;
        kit.productId = kitProductId;
        kit.serialNumber = kitSerial;
        kitDevice = usbemu::addDevice(kit);
        udevemu::addSerialPort({kitPort, ftd2xxemu::FtdiVendorId, kitProductId, kitSerial});
        if (ftd2xxemu::Control *driver = ftdiDriver())
            driver->addDevice(kitSerial, -1, kitProductId);
        ConnectionManager *manager = ConnectionManager::Instance();
        manager->update();
        if (!QTest::qWaitFor([manager] { return manager->getBoardBySerialNumber(QByteArray(kitSerial)); }))
            return QStringLiteral("the board library does not list the QenB9 board");
        return QString();
    }

    // The QenX1 master dongle on its cable. Empty when the board library
    // lists it, else what went wrong.
    QString plugInDongle()
    {
        if (dongle)
            return QString();
        ftd2xxemu::Control *driver = ftdiDriver();
        if (!driver)
            return QStringLiteral("no stand-in D2XX driver beside the test program for the master dongle");
        driver->addDevice(dongleSerial, -1, dongleProductId);
        dongle = true;
        ConnectionManager::Instance()->update();
        if (!QTest::qWaitFor([] { return listsBoardOfType(Connectable::TypeConnectedFTDIBoard); }))
            return QStringLiteral("the board library does not list the master dongle");
        return QString();
    }

    // Takes both boards away and waits until the board library has let
    // them go.
    void unplug()
    {
        if (!kitDevice && !dongle)
            return;
        if (kitDevice) {
            usbemu::removeDevice(kitDevice);
            udevemu::removeSerialPort(kitPort);
            kitDevice = 0;
        }
        if (ftd2xxemu::Control *driver = ftdiDriver()) {
            driver->removeDevice(kitSerial);
            driver->removeDevice(dongleSerial);
        }
        dongle = false;
        ConnectionManager *manager = ConnectionManager::Instance();
        manager->update();
        (void)QTest::qWaitFor([manager] {
            return !manager->getBoardBySerialNumber(QByteArray(kitSerial))
                   && !listsBoardOfType(Connectable::TypeConnectedFTDIBoard);
        });
    }

private:
    int kitDevice = 0;
    bool dongle = false;
};

inline QString pageWords(const QWizard *wizard)
{
    return QStringLiteral("%1 \"%2\", page %3: ")
        .arg(QString::fromLatin1(wizard->metaObject()->className()), wizard->windowTitle())
        .arg(wizard->currentId());
}

// Waits until the wizard has left page id.
inline bool leavesPage(const QWizard *wizard, int id, int timeoutMs = 3000)
{
    return QTest::qWaitFor([wizard, id] { return wizard->currentId() != id; }, timeoutMs);
}

// One step from the welcome page: the link that leads towards page id.
inline QString followLink(QWizard *wizard, int id)
{
    const char *name = id >= 8 ? "stepByStepGuideButton" : id == 7 ? "startDTM" : "uploadDefaultButton";
    auto *link = wizard->currentPage()->findChild<QAbstractButton *>(QLatin1String(name));
    const QString refused = DialogCatcher::clickOn(link);
    if (!refused.isEmpty())
        return pageWords(wizard) + refused;
    if (wizard->currentId() == 0)
        return pageWords(wizard) + DialogCatcher::buttonName(link) + QStringLiteral(" left the page as it was");
    return QString();
}

// One step from a page that moves on by itself once its board is there:
// the user plugs the board in.
inline QString plugInFor(QWizard *wizard, Devices &devices)
{
    const int page = wizard->currentId();
    const QString fault = page == 1 ? devices.plugInKit() : devices.plugInDongle();
    if (!fault.isEmpty())
        return pageWords(wizard) + fault;
    if (!leavesPage(wizard, page))
        return pageWords(wizard) + QStringLiteral("the page stays with its board plugged in");
    return QString();
}

// Walks the wizard from the page it shows to page id as a user does (see
// above); the fault of the first step that went wrong, else empty. Pages 1
// and 4 are passed with their board plugged in; a walk that ends on one of
// them plugs nothing in. Towards another guide the user goes back to the
// welcome page first, which the test-mode page (no Back) and the
// configuration pages (started on their own) do not allow.
inline QString walkTo(QWizard *wizard, int id, Devices &devices)
{
    for (int steps = 0; wizard->currentId() != id; ++steps) {
        const int current = wizard->currentId();
        if (steps > 2 * 34)
            return pageWords(wizard) + QStringLiteral("no way to page %1").arg(id);
        const bool otherGuide = current > 0 && current < 8 && (id >= 8 || id == 7 || id == 0);
        QString fault;
        if (current == 0)
            fault = followLink(wizard, id);
        else if (otherGuide || id < current)
            fault = DialogCatcher::turnPage(wizard, QWizard::BackButton);
        else if (current == 1 || current == 4)
            fault = plugInFor(wizard, devices);
        else
            fault = DialogCatcher::turnPage(wizard);
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

} // namespace wizardwalk
