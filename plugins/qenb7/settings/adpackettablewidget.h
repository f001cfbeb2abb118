#pragma once

#include <QTableWidget>

// The preview table of one advertising mode: the advertising packet in
// column 0 and the scan response in column 1, one row per byte. The row
// count is the packet's byte limit; the preview writes every byte through
// itemAt, which refuses a row beyond it.
class AdPacketTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit AdPacketTableWidget(QWidget *parent = nullptr);

    // The item of the cell (null while it has none). A row at or beyond
    // rowCount() throws AdPacketFullException.
    QTableWidgetItem *itemAt(int row, int column) const;
};
