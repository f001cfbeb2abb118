#pragma once

// Shared by the front-end test plug-in's tests: emulated motherboards whose
// module names an RF test image, a working folder that holds that image in
// "hex/", the SPI frames a board received, and the page's controls.

#include "dialogcatcher.h"
#include "motherboardmodel.h"
#include "qenl3chip.h"

#include "connectable.h"
#include "connectionmanager.h"
#include "motherboard.h"
#include "testwidget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

namespace fetestfixture {

// "QenL3 32pin 5x5mm - SMA", whose RF test image is "qenl3_rf_test.hex".
constexpr uchar RfTestModuleId = 24;
// A QenB7 module: no RF test image.
constexpr uchar PlainModuleId = 1;
const char RfTestImage[] = "qenl3_rf_test.hex";
// The default packet as the page keeps it after a reset.
const char DefaultAddressText[] = "e3b2aae553";
const char DefaultContentText[] = "aa1b2c108101111afeeecd1213a9921314177d12dffdaaaf276541433a2dc155";
constexpr int Timeout = 20000;

const QString BoardNotConnectedText =
    QStringLiteral("The selected board has been disconnected.\r\nPlease reconnect the board and try again.");

// A message box as the page showed it.
struct Box
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
};

// The shared dialog catcher, keeping the message boxes it closes;
// beforeClosing may act on a box first.
struct MessageBoxes
{
    MessageBoxes()
    {
        catcher.onDialog = [this](QDialog *dialog) {
            if (handled.contains(dialog))
                return;
            handled.append(dialog);
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                Box seen{box->icon(), box->windowTitle(), box->text(), {}};
                for (QAbstractButton *button : box->buttons())
                    seen.buttons << button->text();
                boxes.append(seen);
                if (beforeClosing)
                    beforeClosing(box);
            }
            dialog->reject();
        };
    }

    DialogCatcher catcher;
    QList<Box> boxes;
    std::function<void(QMessageBox *)> beforeClosing;

private:
    QList<QPointer<QDialog>> handled;
};

// The log lines of a page, "<level> <text>".
struct PageLog
{
    explicit PageLog(BaseWidget *page)
    {
        QObject::connect(page, &BaseWidget::logmessage, page, [this](CorvoStudio::LogLevel level, const QString &text) {
            lines << QString::number(level) + QLatin1Char(' ') + text;
        });
    }

    QStringList lines;
};

// The modal widget still open, as "class 'title'", for a failure message.
inline QByteArray openModalWidget()
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return QByteArray();
    return QByteArray(modal->metaObject()->className()) + " '" + modal->windowTitle().toUtf8() + "' is open";
}

// The test firmware fixture as the page reads it.
inline QString rfTestImageSource()
{
    return qEnvironmentVariable("CORVO_TEST_DATA") + QStringLiteral("/data/") + QLatin1String(RfTestImage);
}

// Makes a temporary folder the working folder, with the RF test image in
// "hex/" below it. The previous working folder returns at the end.
class WorkingFolder
{
public:
    WorkingFolder()
        : previous(QDir::currentPath())
    {
        QDir(dir.path()).mkdir(QStringLiteral("hex"));
        QFile::copy(rfTestImageSource(), dir.filePath(QStringLiteral("hex/") + QLatin1String(RfTestImage)));
        QDir::setCurrent(dir.path());
    }
    ~WorkingFolder() { QDir::setCurrent(previous); }

    bool isValid() const { return QFile::exists(dir.filePath(QStringLiteral("hex/") + QLatin1String(RfTestImage))); }

private:
    QTemporaryDir dir;
    QString previous;
};

// One emulated motherboard on the bus, as the connection manager knows it.
struct Motherboard
{
    std::shared_ptr<usbemu::MotherboardModel> model = usbemu::MotherboardModel::create();
    std::string serial;
    int boardId = -1;

    // Fresh QenL3 chips on every connector, 3.3 V.
    bool plugIn(const std::string &serialNumber, uchar moduleId = RfTestModuleId, uchar extensionId = 0)
    {
        serial = serialNumber;
        model->setHardwareIds(1, moduleId, extensionId);
        model->setVoltage(33);
        for (int connector = 0; connector < usbemu::MotherboardModel::ConnectorCount; ++connector)
            qenl3chip::makeFactoryFresh(model->chip(connector));
        model->plugIn(serial);
        ConnectionManager::Instance()->update();
        if (!QTest::qWaitFor([this] { return find() != nullptr; }, Timeout))
            return false;
        boardId = find()->getBoardID();
        return true;
    }

    // Until the board library has announced and deleted the board, so that
    // every holder has dropped it.
    bool unplug()
    {
        const QPointer<Connectable> gone = find();
        model->unplug();
        ConnectionManager::Instance()->update();
        return QTest::qWaitFor([&] { return !gone && find() == nullptr; }, Timeout);
    }

    Connectable *find() const
    {
        return ConnectionManager::Instance()->getBoardBySerialNumber(QByteArray::fromStdString(serial));
    }

    // The frames the board's SPI master sent from frame `from` on, as
    // "command argument argument" in decimal (reads as "read n").
    QStringList frames(size_t from = 0) const
    {
        QStringList out;
        const auto logged = model->spiFrames();
        for (size_t i = from; i < logged.size(); ++i) {
            const auto &frame = logged[i];
            if (frame.sent.empty()) {
                out << QStringLiteral("read %1").arg(frame.readLength);
                continue;
            }
            QStringList bytes;
            for (uint8_t byte : frame.sent)
                bytes << QString::number(byte);
            out << bytes.join(QLatin1Char(' '));
        }
        return out;
    }

    size_t frameCount() const { return model->spiFrames().size(); }
};

// A reply to the result request: the write of command 8 takes one scripted
// reply, the read of the result the next.
inline void queueResult(usbemu::MotherboardModel &model, uint8_t status, uint8_t low, uint8_t high)
{
    model.queueSpiReply({});
    model.queueSpiReply({status, low, high});
}

// The control whose label (its buddy) reads `labelText`.
template<typename Control>
Control *control(QWidget *page, const QString &labelText)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text() == labelText)
            return qobject_cast<Control *>(label->buddy());
    }
    return nullptr;
}

inline QPushButton *button(QWidget *page, const QString &text)
{
    for (QPushButton *pushButton : page->findChildren<QPushButton *>()) {
        if (pushButton->text() == text)
            return pushButton;
    }
    return nullptr;
}

inline QStringList itemTexts(const QComboBox *selector)
{
    QStringList texts;
    for (int i = 0; i < selector->count(); ++i)
        texts << selector->itemText(i);
    return texts;
}

// The settings the host would pass: an INI file of its own.
inline std::unique_ptr<QSettings> settingsFile(const QString &fileName)
{
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

// Loads the stored values from an empty settings file: every value at its
// default, the default packet.
inline void loadDefaultSettings()
{
    QTemporaryDir dir;
    auto settings = settingsFile(dir.filePath(QStringLiteral("empty.ini")));
    TestWidget::loadSettings(settings.get());
}

inline void stopManager()
{
    ConnectionManager *manager = ConnectionManager::Instance();
    manager->stop();
    manager->wait(10000);
    delete manager;
}

// The bench of the test-run tests: the emulated bus with one motherboard
// whose module has RF test firmware, and the working folder holding it.
struct RunBench
{
    bool setUp(const std::string &serial)
    {
        if (!usbemu::isEmulator())
            return false;
        usbemu::reset();
        folder.reset(new WorkingFolder);
        return folder->isValid() && board.plugIn(serial);
    }

    void tearDown()
    {
        folder.reset();
        stopManager();
    }

    QScopedPointer<WorkingFolder> folder;
    Motherboard board;
};

} // namespace fetestfixture
