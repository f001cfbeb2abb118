#pragma once

#include <QTableWidget>

// The trace translator page's table of received records. Its context menu
// clears it; Ctrl+C is left to the page, which copies whole rows.
class uart_translator_tablewidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit uart_translator_tablewidget(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void removeAllRows();
};
