#include "comportselectorcombobox.h"

#include "connectionmanager.h"

#include <QSerialPortInfo>

namespace {

enum EntryRole {
    PortNameRole = Qt::UserRole,
    HighlightedRole = Qt::UserRole + 1
};

QList<SerialPortRecord> systemSerialPorts()
{
    QList<SerialPortRecord> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortRecord record;
        record.name = info.portName();
        record.vendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        record.productId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        ports.append(record);
    }
    return ports;
}

} // namespace

ComportSelectorComboBox::ComportSelectorComboBox(QWidget *parent)
    : QComboBox(parent)
{
    boardUpdate();
    setMinimumContentsLength(20);
    // A board arriving or leaving may bring or take a serial port.
    connect(ConnectionManager::Instance(), &ConnectionManager::updated,
            this, &ComportSelectorComboBox::boardUpdate);
}

void ComportSelectorComboBox::setHighlightRules(const QList<QObject *> &rules)
{
    highlightRuleList = rules;
    boardUpdate();
}

QList<QObject *> ComportSelectorComboBox::highlightRules() const
{
    return highlightRuleList;
}

void ComportSelectorComboBox::addHighlightRule(QObject *rule)
{
    highlightRuleList.append(rule);
    boardUpdate();
}

void ComportSelectorComboBox::addFilterRule(QObject *rule)
{
    filterRuleList.append(rule);
    boardUpdate();
}

int ComportSelectorComboBox::portNumber() const
{
    return serialPortNumber(portName());
}

QString ComportSelectorComboBox::portName() const
{
    return currentData(PortNameRole).toString();
}

int ComportSelectorComboBox::firstHighlightedIndex() const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, HighlightedRole).toBool())
            return i;
    }
    return -1;
}

void ComportSelectorComboBox::boardUpdate()
{
    const QList<SerialPortEntry> entries =
        buildSerialPortList(systemSerialPorts(), filterRuleList, highlightRuleList);
    const QString previousText = currentText();

    clear();
    if (entries.isEmpty()) {
        addItem(tr("None found"));
    } else {
        for (const SerialPortEntry &entry : entries) {
            addItem(entry.text, entry.portName);
            setItemData(count() - 1, entry.highlighted, HighlightedRole);
        }
        setCurrentIndex(serialPortEntryToSelect(entries, previousText));
    }
    update();
}
