#pragma once

#include "currentmodelentryfactory.h"
#include "phasespan.h"

#include <QWidget>

#include <memory>

class CurrentModelEntry;
class QLabel;
class QwtLegend;
class QwtPlot;
class QwtPlotCurve;

// One sequence's phases as a step curve of current over time (µA over µs
// from the sequence's start), with the sequence's description above it and
// its start time in the legend. Under the pointer it names the phase at
// that time; after the last phase, the chip idles.
class PlotWidget : public QWidget
{
    Q_OBJECT

public:
    // mode: 0 DC/DC converter on, 1 off (for the idle current).
    PlotWidget(QWidget *parent, int mode);
    ~PlotWidget() override;

    // Draws the spans (one sequence's) on a time axis from 0 to endUs: the
    // same endUs for every plot of a window gives them one time scale. The
    // current axis is shown only with showCurrentAxis. Called once, right
    // after construction.
    void plotSegments(const PhaseSpanList &spans, bool showCurrentAxis,
                      const QString &description, int endUs);

signals:
    // The hover text for the pointer's position; empty when it leaves the
    // plot.
    void mouseOverPlotDescription(const QString &text);

public slots:
    // Emits the hover text for the time: the description of the span under
    // it (the first span before the first start, the last span up to and
    // including its end), after the last span the idle text. Nothing while
    // there are no spans.
    void updateLabel(double timeUs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QwtPlot *m_plot;
    PhaseSpanList m_spans;
    QwtPlotCurve *m_curve = nullptr;    // attached to m_plot, which deletes it
    QwtLegend *m_legend = nullptr;      // inserted into m_plot, which deletes it
    QLabel *m_label;
    CurrentModelEntryFactory m_entryFactory;
    std::unique_ptr<CurrentModelEntry> m_idleEntry;
    int m_mode;
};
