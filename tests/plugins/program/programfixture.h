#pragma once

// Shared by the programming plug-in's tests: an emulated QenM5 motherboard
// registered with the connection manager, and a watcher that answers the
// modal dialogs a page opens (message boxes, file dialogs) and records them.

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

// One message box as the page showed it.
struct Box
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString detailedText;
    QStringList buttons;
};

// Answers every modal dialog while it lives: message boxes are recorded and
// closed with `answer` (or their escape/first button), file dialogs get
// `fileName` (cancelled when it is empty). `onBox` may take over a box: it
// returns true when it closed the box itself.
class ModalWatcher : public QObject
{
public:
    ModalWatcher()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalWatcher::poll);
        timer.start();
    }

    QList<Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString fileName;
    int fileDialogs = 0;
    std::function<bool(QMessageBox *)> onBox;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || handled.contains(modal))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            handled.append(box);
            Box record;
            record.icon = box->icon();
            record.title = box->windowTitle();
            record.text = box->text();
            record.detailedText = box->detailedText();
            for (QAbstractButton *button : box->buttons())
                record.buttons << button->text();
            boxes.append(record);
            if (onBox && onBox(box))
                return;
            QAbstractButton *button = box->button(answer);
            if (!button)
                button = box->button(QMessageBox::Yes);
            if (!button)
                button = box->escapeButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button)
                button->click();
            else
                box->reject();
            return;
        }
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            handled.append(dialog);
            ++fileDialogs;
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(fileName);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    }

    QTimer timer;
    QList<QPointer<QWidget>> handled;
};

// Log lines of a page: "<level> <text>".
class LogRecorder : public QObject
{
public:
    template<typename Page>
    explicit LogRecorder(Page *page)
    {
        connect(page, &Page::logmessage, this, [this](CorvoStudio::LogLevel level, const QString &text) {
            lines << QStringLiteral("%1 %2").arg(int(level)).arg(text);
        });
    }

    // Lines of level LogStatus and above, the ones the user sees.
    QStringList shown() const
    {
        QStringList out;
        for (const QString &line : lines) {
            if (!line.startsWith(QLatin1String("0 ")))
                out << line;
        }
        return out;
    }

    QStringList lines;
};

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
