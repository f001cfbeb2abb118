#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QComboBox;

// Refills a combo box's list as devices come and go, but never under the
// user's eyes: while the box's drop-down list is open its rows stay as they
// are, so that a row the user points at, with the mouse or the keys, is
// the row they choose. A refill asked for meanwhile runs once the list has
// closed and the box has taken the user's pick (the click or Return that
// closed it); any number of requests meanwhile make one refill.
class ComboBoxRefill : public QObject
{
    Q_OBJECT

public:
    // The refill function is called with the box's list closed. The object
    // is a child of the box.
    ComboBoxRefill(QComboBox *box, std::function<void()> refill);

    // Refills now, or once the list has closed.
    void request();
    // A refill waits for the list to close.
    bool isPending() const { return pending; }
    bool isListOpen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runPending();

    QComboBox *box;
    // The window that holds the box's drop-down list.
    QPointer<QWidget> popup;
    std::function<void()> refill;
    bool pending = false;
};
