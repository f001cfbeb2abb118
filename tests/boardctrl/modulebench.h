#pragma once

// Shared by the chip module tests: an emulated motherboard with a QenL3
// module in its socket, its board thread running, and helpers to run one
// operation end to end and look at what reached the chip.

#include "hexmodel.h"
#include "motherboardfixture.h"
#include "qenl3chip.h"
#include "qenmodule.h"
#include "qenmodulefactory.h"

#include <QtTest>

#include <memory>

namespace modulebench {

using Chip = usbemu::EmulatedChip;

// A QenL3 module id: "QenL3 32pin 5x5mm - SMA", canonical id 25.
constexpr uchar QenL3Id = 24;
constexpr int SocketConnector = 0;

using qenl3chip::factoryInfopage;
using qenl3chip::toBytes;
using qenl3chip::toQByteArray;

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Stores `data` at `address` in column 1 of the image and rebuilds column 0.
inline void put(HexModel *image, uint address, const QByteArray &data)
{
    for (int i = 0; i < data.size(); ++i)
        image->setData(image->index(int(address) + i, 1), QVariant::fromValue(uchar(data.at(i))), Qt::EditRole);
    image->clean();
}

// The image bytes (column 0) of `length` addresses from `start`.
inline QByteArray contentOf(const HexModel *image, uint start, int length)
{
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out.append(char(image->data(image->index(int(start) + i, 0)).toUInt()));
    return out;
}

// The records written to the chip's main flash (not the information page).
inline std::vector<Chip::WrittenRecord> mainRecords(const Chip &chip)
{
    std::vector<Chip::WrittenRecord> out;
    for (const Chip::WrittenRecord &record : chip.writtenRecords()) {
        if (!record.infopage)
            out.push_back(record);
    }
    return out;
}

inline std::vector<Chip::WrittenRecord> infopageRecords(const Chip &chip)
{
    std::vector<Chip::WrittenRecord> out;
    for (const Chip::WrittenRecord &record : chip.writtenRecords()) {
        if (record.infopage)
            out.push_back(record);
    }
    return out;
}

inline bool isClosingRecord(const Chip::WrittenRecord &record)
{
    return record.data == usbemu::Bytes(16, 0xFF);
}

// The emulated bus, fresh for one bench and open while it lives.
struct BusSession
{
    BusSession()
    {
        usbemu::reset();
        libusb_init(nullptr);
    }
    ~BusSession() { libusb_exit(nullptr); }
};

struct Bench
{
    BusSession bus;
    fixture::Bench bench;
    QenModule *module = nullptr;
    // What reached the test thread, queued as it reaches a page.
    QObject receiver;
    QList<QPair<quint32, quint32>> done;
    QList<int> progress;

    Chip &chip() { return bench.model->chip(SocketConnector); }
    usbemu::MotherboardModel &board() { return *bench.model; }

    // A QenL3 in the module socket with its factory information page; the
    // board thread runs.
    void start(uchar moduleId = QenL3Id)
    {
        bench.model->setHardwareIds(1, moduleId, 0);
        qenl3chip::makeFactoryFresh(bench.model->chip(SocketConnector));
        bench.start();
        bench.board->start();
        module = bench.board->getModule(QenM5Ctrl::FlashTargetModule);
        QVERIFY(module);
        listen(module);
    }

    void listen(QenModule *source)
    {
        QObject::connect(source, &QenModule::operationDone, &receiver,
                         [this](quint32 operation, quint32 result) { done.append({operation, result}); },
                         Qt::QueuedConnection);
        QObject::connect(source, &QenModule::progressUpdate, &receiver,
                         [this](int percent) { progress.append(percent); }, Qt::QueuedConnection);
    }

    ~Bench()
    {
        if (bench.board) {
            bench.board->stop();
            bench.board->wait();
        }
        // The board frees its modules.
    }

    // Starts one operation and waits for its operationDone; the result, or
    // a sentinel when none arrived.
    quint32 run(void (QenModule::*startCall)())
    {
        done.clear();
        progress.clear();
        (module->*startCall)();
        if (!QTest::qWaitFor([this] { return !done.isEmpty(); }, 20000))
            return 0xDEADBEEF;
        // Progress signals were queued before operationDone: all are here.
        return done.first().second;
    }

    quint32 program() { return run(&QenModule::startProgramming); }
    quint32 verify() { return run(&QenModule::startVerifying); }
};

inline quint32 code(QenM5Ctrl::ProgrammingOperationsErrorMessages error)
{
    return quint32(qint32(error));
}

} // namespace modulebench
