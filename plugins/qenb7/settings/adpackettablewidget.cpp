/*
 * A preview table whose itemAt throws AdPacketFullException past rowCount, marking packet
 * overflow.
 */
#include "adpackettablewidget.h"

#include "adpacketfullexception.h"

#include <QHeaderView>

AdPacketTableWidget::AdPacketTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
    verticalHeader()->setVisible(true);
    horizontalHeader()->setVisible(true);
}

QTableWidgetItem *AdPacketTableWidget::itemAt(int row, int column) const
{
    // Only the upper bound of the row is checked; item() gives null for other cells outside the
    // table.
    if (row >= rowCount())
        throw AdPacketFullException();
    return item(row, column);
}
