#include "notsupportedmodule.h"

#include "connectionmanager.h"
#include "devicechoice.h"
#include "motherboard.h"
#include "seggerboard.h"
#include "ui_notsupportedmodule.h"

#include <QDebug>
#include <QEvent>
#include <QResizeEvent>

namespace {

const QString seggerSelectedKey = QStringLiteral("SeggerSelected");
const QString applicationFileKey = QStringLiteral("FlashFileApplication");
const QString strataFileKey = QStringLiteral("FlashFileStrata");

bool isListedProbe(const SeggerBoard *probe)
{
    const QenM5Ctrl::SeggerBoardType type = probe->getBoardType();
    return type == QenM5Ctrl::SeggerBoardTypeJLinkLite || type == QenM5Ctrl::SeggerBoardTypeUnknown;
}

} // namespace

NotSupportedModule::NotSupportedModule(int boardId, QWidget *parent)
    : BaseWidget(parent)
    , ui(new Ui::NotSupportedModule)
    , boardId(boardId)
{
    ui->setupUi(this);
    // The two columns of this page need more than the width other pages
    // are held to; the page uses what the window offers and puts the tabs
    // below the device view when that is not enough.
    setMaximumWidth(QWIDGETSIZE_MAX);
    ui->QenC4Viewer->setReader(this);
    ui->programingWidget->setHostPage(this);

    ConnectionManager *manager = ConnectionManager::Instance();
    probe = qobject_cast<SeggerBoard *>(manager->getBoardByID(boardId));
    probeSerial = probe ? probe->getSerialNumber() : 0;
    const QenM5Ctrl::SeggerBoardType probeType =
        probe ? probe->getBoardType() : QenM5Ctrl::SeggerBoardTypeNone;
    fixedProbe = probeType == QenM5Ctrl::SeggerBoardTypeEvaluationBoard
                 || probeType == QenM5Ctrl::SeggerBoardTypeUSBDongle;

    // Listening to the board manager before the probe list is read, so that
    // a change announced meanwhile is not lost.
    connect(manager, &ConnectionManager::updated, this, &NotSupportedModule::updateSeggerSelection);
    if (!fixedProbe) {
        // The probes by serial number: a probe that comes back is the same
        // probe, whatever board id it is listed under.
        probeChoice = new DeviceChoice(ui->selectSeggerComboBox, [] {
            QList<DeviceChoice::Entry> entries;
            QMapIterator<int, Connectable *> it = ConnectionManager::Instance()->getBoardIterator();
            while (it.hasNext()) {
                it.next();
                auto *candidate = qobject_cast<SeggerBoard *>(it.value());
                if (candidate && isListedProbe(candidate)) {
                    const QString serial = QString::number(candidate->getSerialNumber());
                    entries.append({serial, uint(it.key()), serial});
                }
            }
            return entries;
        });
        connect(probeChoice, &DeviceChoice::listed, this, [this] {
            if (ui->selectSeggerComboBox->count() == 0)
                boardDisconnected();
        });
    }
    setBoard(boardId);

    connect(ui->pushButtonRefresh, &QPushButton::clicked, this,
            &NotSupportedModule::updateSeggerSelectionAndThenRefreshInfo);
    connect(ui->QenC4Viewer, &QenC4Model::typeOfDeviecConnected, this,
            &NotSupportedModule::handleTypeOfDeviecConnected);
    connect(ui->QenC4Viewer, &QenC4Model::hwStringChanged, this,
            &NotSupportedModule::updateChipType);
    connect(ui->programingWidget, &QenC4Programming::deviceProgramed, ui->QenC4Viewer,
            &QenC4Model::refreshDevice);
    connect(ui->eraseAll, &QPushButton::clicked, ui->programingWidget,
            &QenC4Programming::eraseAll);
    connect(ui->revocer, &QPushButton::clicked, ui->programingWidget,
            &QenC4Programming::revocer);
    connect(ui->QenC4Viewer, &QenC4Model::typeOfDeviecConnected, ui->programingWidget,
            &QenC4Programming::handleTypeOfDeviecConnected);
    qDebug() << "Boardid: " << boardId;

    connect(ui->programingWidget, qOverload<bool, const QString &>(&QenC4Programming::flashFileChanged),
            this, &NotSupportedModule::storeFlashFile);

    if (probeChoice) {
        // The probe last used with this motherboard is the choice again.
        if (motherboard && motherboard->contains(seggerSelectedKey))
            selectProbeEntry(motherboard->read(seggerSelectedKey).toUInt());
        connect(probeChoice, &DeviceChoice::currentChanged, this,
                &NotSupportedModule::handleNewSeggerSelected);
    }

    handleNewSeggerSelected();
    restoreImageFiles();

    if (fixedProbe) {
        ui->seggerSelectWidget->hide();
        ui->pushButtonRefresh->hide();
        const QString kind = probeType == QenM5Ctrl::SeggerBoardTypeEvaluationBoard
                                 ? tr("Evaluation board - ")
                                 : tr("Master dongle - ");
        ui->headingLabel->setText(kind + QString::number(probeSerial));
        ui->headingLabel->show();
        ui->QenC4Viewer->refreshDevice();
    } else {
        ui->seggerSelectWidget->show();
        ui->pushButtonRefresh->show();
        ui->headingLabel->hide();
    }
}

NotSupportedModule::~NotSupportedModule()
{
    delete ui;
}

QString NotSupportedModule::helpPage()
{
    return QStringLiteral("programming/doc/programmingQenc4");
}

void NotSupportedModule::boardDisconnected()
{
    BaseWidget::boardDisconnected();
    emit widgetChange(CorvoStudio::WidgetTypeDefault, 0, 0);
}

bool NotSupportedModule::readAddresses(QMap<uint, uint> &registers)
{
    return probe && probe->readAddresses(registers);
}

uint NotSupportedModule::serialNumber()
{
    return probe ? probe->getSerialNumber() : 0;
}

bool NotSupportedModule::event(QEvent *event)
{
    // Shown and hidden parts change what the columns need.
    if (event->type() == QEvent::LayoutRequest)
        arrangeColumns();
    return BaseWidget::event(event);
}

void NotSupportedModule::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    arrangeColumns();
}

void NotSupportedModule::arrangeColumns()
{
    // Side by side the columns get what they ask for: their preferred
    // widths, the gap between them and the margins. Below that the tabs go
    // under the device view, where each column needs no more than the page's
    // width. Deciding by the preferred widths (never below the minimum ones)
    // keeps the choice stable: the stacked page never asks for more width
    // than it is given.
    QBoxLayout *columns = ui->horizontalLayout;
    const QMargins margins = columns->contentsMargins();
    const int wanted = margins.left() + margins.right() + ui->verticalLayout_2->sizeHint().width()
                       + ui->horizontalSpacer_3->sizeHint().width() + ui->verticalLayout_3->sizeHint().width()
                       + 2 * qMax(0, columns->spacing());
    const QBoxLayout::Direction direction =
        width() >= wanted ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (columns->direction() != direction)
        columns->setDirection(direction);
}

bool NotSupportedModule::columnsSideBySide() const
{
    return ui->horizontalLayout->direction() == QBoxLayout::LeftToRight;
}

void NotSupportedModule::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!columnsSideBySide())
        return;
    // Keep the programming tabs' top level with the device view's.
    const int top = ui->QenC4Viewer->mapTo(this, QPoint(0, 0)).y();
    const QPoint position = ui->programingWidget->pos();
    if (position.y() != top)
        ui->programingWidget->move(position.x(), top);
}

void NotSupportedModule::chooseProbe(int probeBoardId)
{
    probe = qobject_cast<SeggerBoard *>(ConnectionManager::Instance()->getBoardByID(probeBoardId));
}

bool NotSupportedModule::selectProbeEntry(uint serial)
{
    const int index = ui->selectSeggerComboBox->findText(QString::number(serial));
    if (index < 0)
        return false;
    ui->selectSeggerComboBox->setCurrentIndex(index);
    return true;
}

void NotSupportedModule::updateSeggerSelection()
{
    if (fixedProbe) {
        // A page made for one evaluation board or dongle has no list to
        // follow: it stays while its own probe is connected.
        if (!probe || ConnectionManager::Instance()->getBoardByID(boardId) != probe.data())
            boardDisconnected();
        return;
    }
    // The list is made in the constructor, after this is connected.
    if (probeChoice)
        probeChoice->refresh();
}

void NotSupportedModule::updateSeggerSelectionAndThenRefreshInfo()
{
    updateSeggerSelection();
    ui->QenC4Viewer->refreshDevice();
}

void NotSupportedModule::handleNewSeggerSelected()
{
    if (fixedProbe)
        return;
    // With no entry current, no probe is: nothing is read or run through
    // another probe than the one chosen.
    const QVariant id = ui->selectSeggerComboBox->currentIndex() >= 0
                            ? ui->selectSeggerComboBox->currentData(Qt::UserRole)
                            : QVariant();
    chooseProbe(id.isValid() ? int(id.toUInt()) : -1);
    ui->QenC4Viewer->refreshDevice();
    // The stored choice is a probe's, never "none".
    if (motherboard && probe)
        motherboard->store(seggerSelectedKey, QString::number(serialNumber()));
    restoreImageFiles();
}

void NotSupportedModule::restoreImageFiles()
{
    if (!probe)
        return;
    if (probe->contains(applicationFileKey))
        ui->programingWidget->setApplicationFile(probe->read(applicationFileKey).toString());
    if (probe->contains(strataFileKey))
        ui->programingWidget->setStrataFile(probe->read(strataFileKey).toString());
}

void NotSupportedModule::storeFlashFile(bool application, const QString &fileName)
{
    if (probe)
        probe->store(application ? applicationFileKey : strataFileKey, fileName);
}

void NotSupportedModule::handleTypeOfDeviecConnected(TypeOfDeviceSelected type, bool protectAllSet)
{
    deviceType = type;
    ui->chipVersion->show();
    ui->QenC4Viewer->show();
    ui->programingWidget->show();
    ui->eraseAll->show();
    ui->recoverWidget->hide();
    QFont font = ui->typeOfDeviceConnected->font();
    font.setWeight(QFont::Bold);
    ui->typeOfDeviceConnected->setFont(font);

    switch (type) {
    case TypeOfDeviceSelectedPreprogrammed:
        ui->typeOfDeviceConnected->setText(tr("ANT device with pre-programed Strata"));
        ui->typeOfDeviceConnected->show();
        break;
    case TypeOfDeviceSelectedProgrammable:
        ui->typeOfDeviceConnected->hide();
        break;
    default:
        ui->recoverWidget->show();
        ui->typeOfDeviceConnected->setText(tr("No device detected."));
        ui->typeOfDeviceConnected->show();
        ui->QenC4Viewer->hide();
        ui->programingWidget->hide();
        ui->eraseAll->hide();
        ui->chipVersion->hide();
        break;
    }

    const bool blocked = protectAllSet || type == TypeOfDeviceSelectedNone;
    ui->programingWidget->setEnabled(!blocked);
    ui->programingWidget->setProtectAllWarningVisible(blocked);
}

void NotSupportedModule::updateChipType(const QString &text)
{
    ui->chipVersion->setText(text);
    ui->chipVersion->setVisible(!text.isEmpty());
}
