#pragma once

#include <QScrollArea>

// The whole content of a window or a wizard page in a scroll area: it asks
// for the room its content would like and, where the window cannot give
// that much (a small screen), scrolls the content instead of cutting it.
// It draws no frame and no background of its own, so the content looks
// and paints as it would without it.
class ContentScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    // Takes the content over.
    explicit ContentScrollArea(QWidget *content, QWidget *parent = nullptr);

    // Moves the widget's layout, with all it lays out, into a new scroll
    // area, which becomes all the widget's layout holds. A widget without
    // layout gets an empty scroll area.
    static ContentScrollArea *wrapLayoutOf(QWidget *widget);

    // The least room the content needs: its minimum size, and the height
    // its wrapped texts take at the width it has.
    QSize contentMinimumSize() const;

    // A window's size bounded by the room it has, with room for the scroll
    // bar that shows where the window cuts the area's content: the height
    // of the one below where it is cut at the side, the width of the one
    // beside it where it is cut at the bottom, as far as there is room.
    QSize boundedWithScrollBars(QSize size, const QSize &room) const;

    // The content's size hint, as large as it is.
    QSize sizeHint() const override;
};
