#include "uart_translator_tablewidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

uart_translator_tablewidget::uart_translator_tablewidget(QWidget *parent)
    : QTableWidget(parent)
{
}

void uart_translator_tablewidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    QAction *clear = menu.addAction(tr("Clear"));
    connect(clear, &QAction::triggered, this, &uart_translator_tablewidget::removeAllRows);
    menu.exec(event->globalPos());
}

void uart_translator_tablewidget::keyPressEvent(QKeyEvent *event)
{
    // The item view would copy the current cell alone and keep the key from
    // the page, which copies the selected rows.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void uart_translator_tablewidget::removeAllRows()
{
    for (int row = rowCount() - 1; row >= 0; --row)
        removeRow(row);
}
