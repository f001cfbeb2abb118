#include "comportselectorcombobox.h"

#include "comboboxrefill.h"
#include "connectionmanager.h"

#include <QSerialPortInfo>
#include <QSignalBlocker>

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
    setEditable(true);
    // A typed name is used as it stands; it never becomes an entry.
    setInsertPolicy(QComboBox::NoInsert);
    refill = new ComboBoxRefill(this, [this] { listPorts(); });
    boardUpdate();
    setMinimumContentsLength(20);
    // A board arriving or leaving may bring or take a serial port.
    connect(ConnectionManager::Instance(), &ConnectionManager::updated,
            this, &ComportSelectorComboBox::boardUpdate);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QString port = itemData(index, PortNameRole).toString();
        if (port.isEmpty())
            return;
        chosenPortName = port;
        emit portChosen(port);
    });
}

QString ComportSelectorComboBox::chosenPort() const
{
    return chosenPortName;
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
    if (hasTypedPort())
        return currentText().trimmed();
    return currentData(PortNameRole).toString();
}

bool ComportSelectorComboBox::hasTypedPort() const
{
    const QString text = currentText();
    if (text.trimmed().isEmpty())
        return false;
    return currentIndex() < 0 || text != itemText(currentIndex());
}

int ComportSelectorComboBox::firstHighlightedIndex() const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, HighlightedRole).toBool())
            return i;
    }
    return -1;
}

void ComportSelectorComboBox::setPortText(const QString &text)
{
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
    // A typed port, or a typed text over the entry that shows the same.
    if (currentText() != text)
        setEditText(text);
}

void ComportSelectorComboBox::setChosenPort(const QString &portName)
{
    if (portName.isEmpty())
        return;
    const bool news = portName != chosenPortName;
    chosenPortName = portName;
    const int index = findData(portName, PortNameRole);
    if (index >= 0 && (index != currentIndex() || hasTypedPort()))
        setCurrentIndex(index);
    // Passed on to the copies linked to this one, once.
    if (news)
        emit portChosen(portName);
}

void ComportSelectorComboBox::boardUpdate()
{
    refill->request();
}

void ComportSelectorComboBox::listPorts()
{
    const QList<SerialPortEntry> entries =
        buildSerialPortList(systemSerialPorts(), filterRuleList, highlightRuleList);
    const int previousIndex = currentIndex();
    const QString previousText = currentText();
    // The name of a chosen port that has gone stands in the box like a typed
    // port, but it gives way to the port's entry once that is listed again;
    // any other text no entry shows is the user's own.
    const bool typed = hasTypedPort() && (chosenPortName.isEmpty() || previousText.trimmed() != chosenPortName);

    {
        // Those who follow the box hear of the port it ends on, not of the
        // entries it passes through while it is filled.
        const QSignalBlocker blocker(this);
        clear();
        int selected = -1;
        if (entries.isEmpty()) {
            addItem(tr("None found"));
        } else {
            for (const SerialPortEntry &entry : entries) {
                addItem(entry.text, entry.portName);
                setItemData(count() - 1, entry.highlighted, HighlightedRole);
            }
            // The port the user chose is selected while it is listed, even
            // beside a highlighted one; only without a choice does the box
            // choose.
            if (chosenPortName.isEmpty())
                selected = serialPortEntryToSelect(entries, previousText);
            else
                selected = findData(chosenPortName, PortNameRole);
        }
        if (selected >= 0) {
            setCurrentIndex(selected);
        } else if (!chosenPortName.isEmpty()) {
            // Gone: no other port takes its place, arrivals included. The
            // box shows its name, so that the page tries that port and says
            // it cannot be opened.
            setCurrentIndex(-1);
            setEditText(chosenPortName);
        }
        // The user's own port name outlives a refresh of the list.
        if (typed)
            setEditText(previousText);
    }
    if (currentIndex() != previousIndex || currentText() != previousText)
        emit currentIndexChanged(currentIndex());
    if (currentText() != previousText)
        emit currentTextChanged(currentText());
    update();
}
