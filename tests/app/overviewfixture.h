#pragma once

// Shared by the overview tests: the board library on the emulated USB bus,
// a private working folder with its "./hex/" firmware folder, and a
// recording dfu-programmer stand-in that a test puts first in PATH.

#include "boardfactory.h"
#include "connectable.h"
#include "connectionmanager.h"
#include "motherboardmodel.h"
#include "qenm5controller.h"
#include "usbids.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace overview {

// The board library on the emulated bus, with hot-plug events, for a whole
// test class, which runs in a private working folder (firmware files, verify
// read-outs): start() in initTestCase, stop() in cleanupTestCase and
// emptyBus() in cleanup.
struct Session
{
    QenM5Controller *controller = nullptr;
    ConnectionManager *manager = nullptr;
    QTemporaryDir workFolder;
    QString startFolder;

    void start()
    {
        qRegisterMetaType<CorvoStudio::LogLevel>("CorvoStudio::LogLevel");
        QVERIFY(usbemu::isEmulator());
        usbemu::reset();
        usbemu::setHotplugSupported(true);
        startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(workFolder.path()));
        controller = new QenM5Controller;
        manager = controller->getConnectionManager();
        manager->update();
        QTRY_VERIFY(manager->isInitialized());
    }

    void stop()
    {
        delete controller;
        QDir::setCurrent(startFolder);
    }

    // Takes every device off the bus and waits until the manager lists none.
    void emptyBus()
    {
        usbemu::reset();
        usbemu::setHotplugSupported(true);
        manager->update();
        QVERIFY(boardsListed(0));
    }

    // Waits until the manager lists exactly `count` boards.
    bool boardsListed(int count) const
    {
        QElapsedTimer timer;
        timer.start();
        while (manager->numberOfConnectedDevices() != count && timer.elapsed() < 10000)
            QTest::qWait(20);
        return manager->numberOfConnectedDevices() == count;
    }
};

// A dfu-programmer stand-in: records its arguments and working folder, sleeps
// a little (so that a test sees the update waiting) and ends as told.
struct Programmer
{
    enum Ending { ExitZero, ExitOne, Killed };

    QTemporaryDir folder;

    QString recordPath() const { return folder.filePath(QStringLiteral("record.txt")); }
    QString programPath() const { return folder.filePath(QStringLiteral("dfu-programmer")); }

    // Makes the stand-in the dfu-programmer that PATH finds first.
    void putFirstInPath(const QByteArray &path) const
    {
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);
    }

    void install(Ending ending, bool executable = true, const QString &where = QString())
    {
        const QString path = where.isEmpty() ? programPath() : where;
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray end = "exit 0\n";
        if (ending == ExitOne)
            end = "exit 1\n";
        else if (ending == Killed)
            end = "kill -9 $$\n";
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$*\" >> '" + recordPath().toLocal8Bit() + "'\n"
                     "pwd >> '" + recordPath().toLocal8Bit() + "'\n"
                     "sleep 0.3\n" + end);
        script.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QVERIFY(script.setPermissions(permissions));
    }

    // Lines of the record: arguments, then working folder, per run.
    QStringList record() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Log lines of a page as "<level> <text>".
inline QStringList logLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &entry : spy)
        lines << QStringLiteral("%1 %2").arg(int(entry.at(0).value<CorvoStudio::LogLevel>())).arg(entry.at(1).toString());
    return lines;
}

inline std::shared_ptr<usbemu::MotherboardModel> plugMotherboard(const std::string &serial,
                                                                 int firmwareId)
{
    auto model = usbemu::MotherboardModel::create();
    model->setHardwareIds(0, 25, 0);
    model->setFirmwareId(firmwareId);
    model->plugIn(serial);
    return model;
}

// A bare AVR DFU bootloader on the bus (a board of another kind).
inline int plugBootloader()
{
    usbemu::DeviceSpec spec;
    spec.vendorId = UsbIds::AtmelVendorID;
    spec.productId = UsbIds::AVRBootloaderProductID;
    return usbemu::addDevice(spec);
}

} // namespace overview
