#pragma once

#include "serialportlist.h"

#include <QComboBox>
#include <QList>

class ComboBoxRefill;

// A combo box of the system's serial ports, ordered by name and number. Ports
// of known devices (highlight rules) show a text behind their name and are
// selected in preference to plain ports, unless the user chose a port; filter
// rules hide every other port. A port the user chose is never replaced by
// another: while it is gone the box shows its name as a typed port, and its
// entry is selected again when it comes back.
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

    // The port name of the entry the user chose last, here or in a linked
    // copy, listed or gone; empty while the box chose.
    QString chosenPort() const;

public slots:
    // Lists the ports anew, now or, while the box's list is open, once it
    // has closed. The port the user chose is selected while it is listed;
    // while it is gone no entry is current and the box shows its name.
    // Without a choice the selection stays unless a highlighted port is
    // listed, which is selected instead. A text the user typed stays. A
    // change of the selected port is signalled once, with the new list in.
    void boardUpdate();
    // Selects the entry that shows text, or takes text as a typed port when
    // no entry shows it. It is not the user's choice: it only shows what a
    // linked copy shows.
    void setPortText(const QString &text);
    // Takes over the port the user chose in a linked copy as this box's
    // choice, and selects it while it is listed (the next listing shows it
    // when it is not).
    void setChosenPort(const QString &portName);

signals:
    // The user picked the entry of that port, here or in a linked copy
    // (once per choice, so that linked boxes pass it on without end).
    void portChosen(const QString &portName);

private:
    void listPorts();

    QList<QObject *> filterRuleList;
    QList<QObject *> highlightRuleList;
    QString chosenPortName;
    ComboBoxRefill *refill = nullptr;
};
