#pragma once

#include <QList>
#include <QString>

class QObject;

// What the system reports of one serial port: the name that QSerialPort
// opens (ttyUSB0, ttyACM1, COM3, ...) and its USB vendor and product id
// (0 when the port has none).
struct SerialPortRecord
{
    QString name;
    int vendorId = 0;
    int productId = 0;
};

// One entry of the serial-port chooser: the port's name, the text shown
// (the name, with " - <highlight>" for a port of a known device) and whether
// a highlight rule matched.
struct SerialPortEntry
{
    QString portName;
    QString text;
    bool highlighted = false;
};

// A rule is a QObject with the properties "vid" and "pid" (and "highlight",
// the text shown, for highlight rules). It matches a port when both
// properties are valid and equal the port's vendor and product id.
bool serialPortRuleMatches(const QObject *rule, const SerialPortRecord &port);

// The chooser's entries: while filterRules is not empty only ports matched by
// one of them; a port matched by a highlight rule gets the first such rule's
// text. One entry per port name (a later record replaces an earlier one),
// ordered by name and number (ttyACM0, ttyUSB1, ttyUSB2, ttyUSB10).
QList<SerialPortEntry> buildSerialPortList(const QList<SerialPortRecord> &ports,
                                           const QList<QObject *> &filterRules,
                                           const QList<QObject *> &highlightRules);

// The number at the end of a port name (ttyUSB10 -> 10, COM3 -> 3); 0 when
// there is none.
int serialPortNumber(const QString &portName);

// The device path QSerialPort opens for a port name: a name without "/"
// (ttyUSB0) lives in /dev, a name with one is a path already.
QString serialPortDevicePath(const QString &portName);

// Which entry the chooser selects after a refresh while the user has chosen
// no port: the one whose text equals previousText (case-sensitive) unless
// it is not highlighted and a highlighted entry exists, in which case the
// first highlighted one; 0 when the previous text is gone and nothing is
// highlighted, -1 for no entries.
int serialPortEntryToSelect(const QList<SerialPortEntry> &entries, const QString &previousText);
