#pragma once

// The rows of the GAP page's mode tabs as the user sees them: each tab holds
// three columns (captions, advertising packet, scan response), and the
// cells at the same place in the three columns make one row.

#include <algorithm>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

// The rows that do not line up, each tab shown in turn: "Bond: row 5,
// label_35 at 140, advSlaveConnIntervalRangeBonded at 162, ...". The cells
// of a row share their vertical centre (within a pixel).
inline QStringList misalignedModeTabRows(QWidget *gapPage)
{
    QStringList faults;
    auto *tabs = gapPage->findChild<QTabWidget *>(QStringLiteral("modeTabWidget"));
    if (!tabs)
        return {QStringLiteral("no modeTabWidget")};
    const int shown = tabs->currentIndex();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget *page = tabs->widget(tab);
        QList<QBoxLayout *> columns;
        for (int i = 0; page->layout() && i < page->layout()->count(); ++i) {
            if (auto *column = qobject_cast<QBoxLayout *>(page->layout()->itemAt(i)->layout()))
                columns << column;
        }
        if (columns.size() != 3) {
            faults << QStringLiteral("%1: %2 columns").arg(tabs->tabText(tab)).arg(columns.size());
            continue;
        }
        for (int row = 0; row < columns.first()->count(); ++row) {
            QStringList cells;
            QList<int> centres;
            for (QBoxLayout *column : qAsConst(columns)) {
                QWidget *cell = row < column->count() ? column->itemAt(row)->widget() : nullptr;
                if (!cell)
                    continue;
                const int centre = cell->mapTo(page, cell->rect().center()).y();
                cells << QStringLiteral("%1 at %2").arg(cell->objectName()).arg(centre);
                centres << centre;
            }
            // Spacing below the rows.
            if (centres.isEmpty())
                continue;
            const auto [low, high] = std::minmax_element(centres.cbegin(), centres.cend());
            if (centres.size() != 3 || *high - *low > 1)
                faults << QStringLiteral("%1: row %2, %3").arg(tabs->tabText(tab)).arg(row).arg(cells.join(", "));
        }
    }
    tabs->setCurrentIndex(shown);
    return faults;
}
