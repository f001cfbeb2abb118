// The GAP page's layout beyond its form: the rows of the mode tabs line up,
// and the "Setup" tool box is as wide as its pages need.
#include "devicesetupwidget.h"
#include "ui_devicesetupwidget.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QStyle>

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

void DeviceSetupWidget::keepToolBoxPagesWhole()
{
    // The tool box shows its pages in scroll areas, which would let a page
    // be cut at the side: it follows what its pages need instead.
    for (int i = 0; i < ui->toolBox->count(); ++i)
        ui->toolBox->widget(i)->installEventFilter(this);
    fitToolBoxToPages();
}

void DeviceSetupWidget::fitToolBoxToPages()
{
    int width = 0;
    for (int i = 0; i < ui->toolBox->count(); ++i) {
        QWidget *page = ui->toolBox->widget(i);
        // A page lies in the viewport of its scroll area.
        QWidget *viewport = page->parentWidget();
        auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
        width = qMax(width, page->minimumSizeHint().width() + (area ? 2 * area->frameWidth() : 0));
    }
    // Room for the scroll bar of a page taller than the box.
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ui->toolBox) + 2 * ui->toolBox->frameWidth();
    ui->toolBox->setMinimumWidth(width);
}

bool DeviceSetupWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A tool-box page whose content changes size asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        for (int i = 0; i < ui->toolBox->count(); ++i) {
            if (watched == ui->toolBox->widget(i))
                fitToolBoxToPages();
        }
    }
    return QWidget::eventFilter(watched, event);
}
