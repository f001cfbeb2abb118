#pragma once

// Chooses an entry of a combo box as a user does with the mouse: a click on
// the box (on its arrow where the box is editable) opens its list, a click
// on the entry chooses it and closes the list. The box then reports the
// choice as its own (activated), as it does for a user's click.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>

namespace comboboxchoice {

// True when the entry became current and the list closed. whileOpen, when
// given, runs once the list shows, before the click on the entry (a board
// arrives, say); the click goes to the row where the entry showed then.
inline bool chooseWithMouse(QComboBox *box, int row, const std::function<void()> &whileOpen = {})
{
    if (!box || !box->isVisible() || !box->isEnabled() || row < 0 || row >= box->count())
        return false;
    QPoint opener = box->rect().center();
    if (box->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        opener = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center();
    }
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, opener);
    QAbstractItemView *list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return false;
    // The list passes over a button release that follows its opening
    // within a double-click interval: the release of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    if (whileOpen)
        whileOpen();
    if (!list->isVisible())
        return false;
    const QModelIndex entry = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(entry);
    // An entry's rectangle may reach beyond the list's narrower viewport.
    const QPoint where = list->visualRect(entry).intersected(list->viewport()->rect()).center();
    QTest::mouseMove(list->viewport(), where);
    const QString shown = entry.data(Qt::DisplayRole).toString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    if (!QTest::qWaitFor([list] { return !list->isVisible(); }, 2000))
        return false;
    // A list refilled once it has closed may have moved the entry.
    return whileOpen ? box->currentText() == shown : box->currentIndex() == row;
}

} // namespace comboboxchoice
