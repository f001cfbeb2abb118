#pragma once

#include "serialportlist.h"

#include <QComboBox>
#include <QList>

// A combo box of the system's serial ports, ordered by name and number. Ports
// of known devices (highlight rules) show a text behind their name and are
// selected in preference to plain ports, unless the user chose a port; filter
// rules hide every other port.
// "None found" stands alone when no port is listed. Rules are borrowed: the
// caller keeps them alive while the box uses them.
class ComportSelectorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComportSelectorComboBox(QWidget *parent = nullptr);

    void setHighlightRules(const QList<QObject *> &rules);
    QList<QObject *> highlightRules() const;
    void addHighlightRule(QObject *rule);
    void addFilterRule(QObject *rule);

    // The number at the end of portName(); 0 for none.
    int portNumber() const;
    // The name QSerialPort opens for the selected entry, or the typed device
    // path as typed (without surrounding blanks); empty for none.
    QString portName() const;
    // Whether the text in the box is typed rather than a listed entry's.
    bool hasTypedPort() const;
    // The index of the first highlighted port, -1 when none is listed.
    int firstHighlightedIndex() const;

public slots:
    // Lists the ports anew. The port the user chose (or setPortText named)
    // stays selected while it is listed; otherwise the selection stays
    // unless a highlighted port is listed, which is selected instead. A
    // change of the selected port is signalled once, with the new list in.
    void boardUpdate();
    // Selects the entry that shows text, as the user's choice, or takes
    // text as a typed port when no entry shows it.
    void setPortText(const QString &text);

private:
    QList<QObject *> filterRuleList;
    QList<QObject *> highlightRuleList;
    // The port name of the entry the user chose; empty while the box chose.
    QString chosenPort;
};
