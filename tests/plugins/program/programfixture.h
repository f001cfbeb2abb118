#pragma once

// Shared by the programming plug-in's tests: an emulated QenM5 motherboard
// registered with the connection manager, and a watcher that answers the
// modal dialogs a page opens (message boxes, file dialogs) and records them.

#include "dialogcatcher.h"
#include "logrecorder.h"
#include "motherboardmodel.h"
#include "qenl3chip.h"

#include "abstracthexfileparser.h"
#include "connectable.h"
#include "corvostudio.h"
#include "connectionmanager.h"
#include "hexmodel.h"
#include "hexparserfactory.h"
#include "motherboard.h"
#include "qenmodule.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace programfixture {

using Chip = usbemu::EmulatedChip;

// "QenL3 32pin 5x5mm - SMA": 16 KiB flash, NV data at 0x4400, 1024 bytes.
constexpr uchar QenL3Id = 24;

using qenl3chip::factoryInfopage;

// The bytes of a hex file other than 0xFF, by address; empty when the file
// cannot be read.
inline QMap<uint, uchar> readHexFile(const QString &fileName)
{
    HexModel model;
    QMap<uint, uchar> bytes;
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    if (!parser)
        return bytes;
    parser->setModel(&model);
    QFile file(fileName);
    if (!parser->read(file, -1))
        return bytes;
    for (uint address = 0; address <= model.getHighestAddress(); ++address) {
        const uchar value = uchar(model.data(model.index(int(address), 0)).toUInt());
        if (value != 0xFF)
            bytes.insert(address, value);
    }
    return bytes;
}

// Writes runs of bytes (start address → bytes) as one hex file of the kind
// its suffix names; false when it cannot be written.
inline bool writeHexFile(const QString &fileName, const QMap<uint, QByteArray> &runs)
{
    HexModel model;
    for (auto run = runs.cbegin(); run != runs.cend(); ++run) {
        for (int i = 0; i < run.value().size(); ++i)
            model.setData(model.index(int(run.key()) + i, 1), QVariant::fromValue(uchar(run.value().at(i))),
                          Qt::EditRole);
    }
    model.clean();
    QScopedPointer<AbstractHexFileParser> parser(HexParserFactory::getParser(fileName));
    if (!parser)
        return false;
    parser->setModel(&model);
    QFile file(fileName);
    return parser->write(file);
}

// The shared dialog catcher, answering message boxes with OK (or Yes).
class ModalWatcher : public DialogCatcher
{
public:
    ModalWatcher() { answer = QMessageBox::Ok; }
};
using Box = DialogCatcher::Seen;

using logrecorder::LogRecorder;

// The connection manager with one emulated motherboard registered.
struct BoardBench
{
    std::shared_ptr<usbemu::MotherboardModel> model = usbemu::MotherboardModel::create();
    ConnectionManager *manager = ConnectionManager::Instance();
    int boardId = -1;

    Chip &chip(int connector = 0) { return model->chip(connector); }

    // A QenL3 in the module socket with its factory information page, 3.3 V.
    bool plugIn(uchar moduleId = QenL3Id, uchar extensionId = 0, const std::string &serial = "QENM5-PROG")
    {
        model->setHardwareIds(1, moduleId, extensionId);
        model->setVoltage(33);
        for (int connector = 0; connector < 3; ++connector)
            qenl3chip::makeFactoryFresh(model->chip(connector));
        model->plugIn(serial);
        QSignalSpy updated(manager, &ConnectionManager::updated);
        manager->update();
        if (!QTest::qWaitFor([&] { return findBoard() >= 0; }, 10000))
            return false;
        boardId = findBoard();
        return true;
    }

    void unplug()
    {
        model->unplug();
        manager->update();
        QVERIFY(QTest::qWaitFor([&] { return findBoard() < 0; }, 10000));
    }

    MotherBoard *board() const { return qobject_cast<MotherBoard *>(manager->getBoardByID(boardId)); }

    int findBoard() const
    {
        QMapIterator<int, Connectable *> it = manager->getBoardIterator();
        while (it.hasNext()) {
            it.next();
            if (qobject_cast<MotherBoard *>(it.value()))
                return it.key();
        }
        return -1;
    }
};

inline void stopManager()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait(10000);
    delete manager;
}

} // namespace programfixture
