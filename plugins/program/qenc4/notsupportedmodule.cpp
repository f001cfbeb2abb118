#include "notsupportedmodule.h"

#include "connectionmanager.h"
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

    // Listening to the board manager before the probe list is read, so that
    // a change announced meanwhile is not lost.
    ConnectionManager *manager = ConnectionManager::Instance();
    connect(manager, &ConnectionManager::updated, this, &NotSupportedModule::updateSeggerSelection);
    updateSeggerSelection();
    setBoard(boardId);

    connect(ui->pushButtonRefresh, &QPushButton::clicked, this,
            &NotSupportedModule::updateSeggerSelectionAndThenRefreshInfo);
    connect(ui->selectSeggerComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &NotSupportedModule::handleNewSeggerSelected);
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

    probe = qobject_cast<SeggerBoard *>(manager->getBoardByID(boardId));
    probeSerial = probe ? probe->getSerialNumber() : 0;
    const QenM5Ctrl::SeggerBoardType probeType =
        probe ? probe->getBoardType() : QenM5Ctrl::SeggerBoardTypeNone;
    fixedProbe = probeType == QenM5Ctrl::SeggerBoardTypeEvaluationBoard
                 || probeType == QenM5Ctrl::SeggerBoardTypeUSBDongle;

    connect(ui->programingWidget, qOverload<bool, const QString &>(&QenC4Programming::flashFileChanged),
            this, &NotSupportedModule::storeFlashFile);

    if (motherboard && motherboard->contains(seggerSelectedKey))
        selectProbeEntry(motherboard->read(seggerSelectedKey).toUInt());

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
    if (!probe)
        return false;
    probe->readAddresses(registers);
    return true;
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
    probeSerial = probe ? probe->getSerialNumber() : 0;
}

bool NotSupportedModule::selectProbeEntry(uint serial)
{
    ConnectionManager *manager = ConnectionManager::Instance();
    for (int i = 0; i < ui->selectSeggerComboBox->count(); ++i) {
        const int id = int(ui->selectSeggerComboBox->itemData(i, Qt::UserRole).toUInt());
        auto *candidate = qobject_cast<SeggerBoard *>(manager->getBoardByID(id));
        if (candidate && candidate->getSerialNumber() == serial) {
            ui->selectSeggerComboBox->setCurrentIndex(i);
            return true;
        }
    }
    return false;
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
    updatingList = true;
    ui->selectSeggerComboBox->clear();
    QMapIterator<int, Connectable *> it = ConnectionManager::Instance()->getBoardIterator();
    while (it.hasNext()) {
        it.next();
        auto *candidate = qobject_cast<SeggerBoard *>(it.value());
        if (candidate && isListedProbe(candidate))
            ui->selectSeggerComboBox->addItem(QString::number(candidate->getSerialNumber()),
                                              uint(it.key()));
    }
    const bool found = selectProbeEntry(probeSerial);
    updatingList = false;

    if (!found && ui->selectSeggerComboBox->count() > 0) {
        ui->selectSeggerComboBox->setCurrentIndex(0);
        handleNewSeggerSelected();
    }
    if (ui->selectSeggerComboBox->count() == 0)
        boardDisconnected();
}

void NotSupportedModule::updateSeggerSelectionAndThenRefreshInfo()
{
    updateSeggerSelection();
    ui->QenC4Viewer->refreshDevice();
}

void NotSupportedModule::handleNewSeggerSelected()
{
    if (updatingList || fixedProbe)
        return;
    const QVariant id = ui->selectSeggerComboBox->currentData(Qt::UserRole);
    chooseProbe(id.isValid() ? int(id.toUInt()) : 0);
    ui->QenC4Viewer->refreshDevice();
    if (motherboard)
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
