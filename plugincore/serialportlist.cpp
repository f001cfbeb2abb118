/*
 * Turns the ports the system reports into chooser entries, and maps port names to numbers and
 * device paths. buildSerialPortList checks each record against the filter and highlight rules
 * through serialPortRuleMatches and keeps one entry per name in a map. It then orders the entries
 * by PortSortKey, so that trailing numbers compare as numbers. serialPortEntryToSelect later picks
 * one of those entries after a refresh.
 */
#include "serialportlist.h"

#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <tuple>

bool serialPortRuleMatches(const QObject *rule, const SerialPortRecord &port)
{
    if (!rule)
        return false;
    const QVariant vid = rule->property("vid");
    const QVariant pid = rule->property("pid");
    if (!vid.isValid() || !pid.isValid())
        return false;
    // A port without USB ids has 0 and 0, so only a rule whose vid and pid are both 0 matches it.
    return vid.toInt() == port.vendorId && pid.toInt() == port.productId;
}

namespace {

// A port name split into the text before its trailing digits and their value.
struct PortSortKey
{
    QString prefix;
    qint64 number;
    QString name;

    explicit PortSortKey(const QString &portName)
        : name(portName)
    {
        // Steps back over trailing digits: "ttyUSB10" gives prefix "ttyUSB" and number 10.
        int digitsStart = portName.size();
        while (digitsStart > 0 && portName.at(digitsStart - 1).isDigit())
            --digitsStart;
        prefix = portName.left(digitsStart);
        bool ok = false;
        number = portName.mid(digitsStart).toLongLong(&ok);
        // No trailing digits, or too many for qint64: -1, which sorts before every numbered name
        // with the same prefix.
        if (!ok)
            number = -1;
    }

    bool operator<(const PortSortKey &other) const
    {
        // The full name breaks ties such as ttyUSB01 and ttyUSB1, which both have number 1.
        return std::tie(prefix, number, name) < std::tie(other.prefix, other.number, other.name);
    }
};

} // namespace

QList<SerialPortEntry> buildSerialPortList(const QList<SerialPortRecord> &ports,
                                           const QList<QObject *> &filterRules,
                                           const QList<QObject *> &highlightRules)
{
    QMap<QString, SerialPortEntry> byName;
    for (const SerialPortRecord &port : ports) {
        if (port.name.isEmpty())
            continue;
        // An empty filter list lets every named port through.
        if (!filterRules.isEmpty()
            && std::none_of(filterRules.cbegin(), filterRules.cend(),
                            [&port](const QObject *rule) { return serialPortRuleMatches(rule, port); })) {
            continue;
        }
        SerialPortEntry entry;
        entry.portName = port.name;
        entry.text = port.name;
        for (const QObject *rule : highlightRules) {
            if (serialPortRuleMatches(rule, port)) {
                entry.highlighted = true;
                entry.text += QStringLiteral(" - %1").arg(rule->property("highlight").toString());
                break;
            }
        }
        byName.insert(port.name, entry);
    }

    QList<SerialPortEntry> entries = byName.values();
    // The map yields names in string order, ttyUSB10 before ttyUSB2; the key puts 2 before 10.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SerialPortEntry &a, const SerialPortEntry &b) {
                         return PortSortKey(a.portName) < PortSortKey(b.portName);
                     });
    return entries;
}

int serialPortNumber(const QString &portName)
{
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingDigits.match(portName);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // Digits beyond int's range make toInt fail, which also gives 0.
    const int number = match.captured(1).toInt(&ok);
    return ok ? number : 0;
}

QString serialPortDevicePath(const QString &portName)
{
    if (portName.isEmpty() || portName.contains(QLatin1Char('/')))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

int serialPortEntryToSelect(const QList<SerialPortEntry> &entries, const QString &previousText)
{
    if (entries.isEmpty())
        return -1;
    int selected = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).text == previousText) {
            selected = i;
            break;
        }
    }
    // Example: entries "ttyS0" and "ttyUSB0 - Kit" (highlighted) with previous text "ttyS0" give
    // 1.
    if (!entries.at(selected).highlighted) {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).highlighted)
                return i;
        }
    }
    return selected;
}
