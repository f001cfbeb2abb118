#include "defaultwidget.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

bool DefaultWidget::updating = false;
unsigned DefaultWidget::s_newestFirmwareId = 0;

DefaultWidget::DefaultWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_latestFirmwareLabel(new QLabel(this))
{
    updating = false;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_latestFirmwareLabel);
    layout->addStretch();
    if (s_newestFirmwareId == 0)
        updateCurrentFirmwareID();
    m_latestFirmwareLabel->setText(tr("Latest motherboard firmware: %1").arg(s_newestFirmwareId));
}

QString DefaultWidget::title()
{
    return tr("Connected boards overview");
}

QString DefaultWidget::helpPage()
{
    return QStringLiteral("general/doc/index");
}

unsigned DefaultWidget::newestFirmwareId()
{
    return s_newestFirmwareId;
}

void DefaultWidget::startBootloader(int boardId)
{
    Q_UNUSED(boardId)
}

void DefaultWidget::updateCurrentFirmwareID()
{
    const QStringList names = QDir(QStringLiteral("./hex/")).entryList({QStringLiteral("*.hex")}, QDir::Files);
    unsigned newest = 0;
    for (QString name : names) {
        name.remove(QStringLiteral("CorvoFirmware_"));
        name.remove(QStringLiteral(".hex"));
        bool ok = false;
        const unsigned number = name.toUInt(&ok, 10);
        if (ok && number > newest)
            newest = number;
    }
    if (newest != s_newestFirmwareId) {
        s_newestFirmwareId = newest;
        m_latestFirmwareLabel->setText(tr("Latest motherboard firmware: %1").arg(newest));
    }
}
