#pragma once

// The texts of a grid of labels, one entry per row: the texts of the row's
// labels from left to right, joined by "|" (cells without a label left out).

#include <QGridLayout>
#include <QLabel>
#include <QStringList>

inline QStringList labelGridRows(QGridLayout *grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
                cells << label->text();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
