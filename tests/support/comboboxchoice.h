#pragma once

// Chooses an entry of a combo box as a user does with the mouse: a click on
// the box (on its arrow where the box is editable) opens its list, a click
// on the entry chooses it and closes the list. The box then reports the
// choice as its own (activated), as it does for a user's click. What
// happens while the list is open (a device arriving, say) happens in
// whileOpen, between the click that opens the list and the click on the
// entry, whose row is the row shown when the list opened.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>

namespace comboboxchoice {

// Opens the box's list with a click, as chooseWithMouse does; true once
// the list shows and takes a click on an entry.
inline bool openWithMouse(QComboBox *box)
{
    if (!box || !box->isVisible() || !box->isEnabled())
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
    return true;
}

// Clicks the entry of that row in the box's open list; true when the list
// closed. The rows are those the list shows, whatever the box holds.
inline bool clickOpenListRow(QComboBox *box, int row)
{
    QAbstractItemView *list = box ? box->view() : nullptr;
    if (!list || !list->isVisible() || row < 0 || row >= list->model()->rowCount(box->rootModelIndex()))
        return false;
    const QModelIndex entry = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(entry);
    // An entry's rectangle may reach beyond the list's narrower viewport.
    const QPoint where = list->visualRect(entry).intersected(list->viewport()->rect()).center();
    QTest::mouseMove(list->viewport(), where);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 2000);
}

// True when the entry became current and the list closed. whileOpen, when
// given, runs once the list shows, before the click on the entry (a board
// arrives, say); the click goes to the row where the entry showed then, and
// the entry is current wherever a listing that waited for the list to
// close has moved it.
inline bool chooseWithMouse(QComboBox *box, int row, const std::function<void()> &whileOpen = {})
{
    if (!box || row < 0 || row >= box->count() || !openWithMouse(box))
        return false;
    if (whileOpen)
        whileOpen();
    const QString shown = box->view()->model()->index(row, box->modelColumn(), box->rootModelIndex()).data().toString();
    if (!clickOpenListRow(box, row))
        return false;
    return whileOpen ? box->currentText() == shown : box->currentIndex() == row;
}

} // namespace comboboxchoice
