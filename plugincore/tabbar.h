#pragma once

#include <QTabBar>

// A tab bar whose tabs stand side by side from the left edge, with the last
// tab set apart by half the width of the tab before it. It draws and
// hit-tests its tabs itself from tabRect(); tab sizes are tabSizeHint().
class TabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TabBar(QWidget *parent = nullptr);

    QRect tabRect(int index) const;
    // The tab under point (the current tab wins where tabs overlap), or -1.
    int tabAt(const QPoint &point) const;

    QSize sizeHint() const override;
    // Room for every tab whole, the last one where it stands apart: a layout
    // never makes the bar so narrow that it cuts a tab off.
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int pressedIndex = -1;
};
