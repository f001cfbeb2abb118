#pragma once

#include <QList>

class CurrentModel;
class PlotWidget;
class QBoxLayout;
class QLabel;
class QWidget;

// The plots of one process side by side in a layout of a plot dialog: one
// PlotWidget per plotted sequence that has phases, all on one time scale up
// to the latest end of any of them. The pointer's hover text goes to a
// label.
class PlotStrip
{
public:
    // Where the plots go, before the first show(): the widgets are
    // children of owner, placed in layout; hoverLabel shows their hover
    // texts.
    void setPlace(QWidget *owner, QBoxLayout *layout, QLabel *hoverLabel);

    // Replaces the plots on display by those of the model in the mode (0
    // DC/DC converter on, 1 off).
    void show(const CurrentModel &model, int mode);
    const QList<PlotWidget *> &widgets() const { return m_widgets; }

private:
    void clear();

    QWidget *m_owner = nullptr;
    QBoxLayout *m_layout = nullptr;
    QLabel *m_hoverLabel = nullptr;
    QList<PlotWidget *> m_widgets;
};
