#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a widget's limits at least as large as its content needs: the
// widget keeps the minimum size and maximum width it is given unless its
// content needs more (its layout's minimum, or its minimum size hint when it
// lays out its children itself, as a tab widget does), and then it gets
// that much. So neither its own limits nor a layout or the main window's
// scroll area squeeze what it shows: the scroll area scrolls instead. A tool
// box gets the width of its widest page, which its own scroll areas would
// otherwise cut at the side. It follows the content as it changes. A child
// of the widget, made once the widget has its content.
class ContentSizeKeeper : public QObject
{
    Q_OBJECT

public:
    ContentSizeKeeper(QWidget *widget, const QSize &minimumSize, int maximumWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize neededSize() const;
    void update();

    QWidget *m_widget;
    QSize m_minimumSize;
    int m_maximumWidth;
};
