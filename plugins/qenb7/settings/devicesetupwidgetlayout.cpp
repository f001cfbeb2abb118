// The GAP page's layout beyond its form: the rows of the mode tabs line up.
#include "devicesetupwidget.h"
#include "ui_devicesetupwidget.h"

#include <QBoxLayout>

void DeviceSetupWidget::alignModeTabRows()
{
    // A mode tab's three columns (captions, advertising packet, scan
    // response) are layouts of their own: each row gets the height of its
    // tallest cell in all three, and every column keeps its rows at the top,
    // so the rows line up whatever size the tab has.
    for (int tab = 0; tab < ui->modeTabWidget->count(); ++tab) {
        QLayout *tabLayout = ui->modeTabWidget->widget(tab)->layout();
        QList<QBoxLayout *> columns;
        for (int i = 0; tabLayout && i < tabLayout->count(); ++i) {
            if (auto *column = qobject_cast<QBoxLayout *>(tabLayout->itemAt(i)->layout()))
                columns << column;
        }
        int rows = columns.isEmpty() ? 0 : columns.first()->count();
        for (QBoxLayout *column : qAsConst(columns))
            rows = qMin(rows, column->count());
        for (int row = 0; row < rows; ++row) {
            int height = 0;
            for (QBoxLayout *column : qAsConst(columns)) {
                if (QWidget *cell = column->itemAt(row)->widget())
                    height = qMax(height, qMax(cell->sizeHint().height(), cell->minimumHeight()));
            }
            for (QBoxLayout *column : qAsConst(columns)) {
                if (QWidget *cell = column->itemAt(row)->widget())
                    cell->setFixedHeight(height);
            }
        }
        for (QBoxLayout *column : qAsConst(columns))
            column->addStretch();
    }
}
