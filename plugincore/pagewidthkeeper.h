#pragma once

#include <QObject>

class QWidget;

// Keeps a page's width limits at least as wide as its layout needs: the
// page stays within the given minimum and maximum width unless its content
// needs more, and then it gets that much, so that neither its own limits
// nor the main window's scroll area squeeze what it shows (the scroll area
// scrolls instead). It follows the content as it changes. A child of the
// page, made once the page has its layout.
class PageWidthKeeper : public QObject
{
    Q_OBJECT

public:
    PageWidthKeeper(QWidget *page, int minimumWidth, int maximumWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *m_page;
    int m_minimumWidth;
    int m_maximumWidth;
};
