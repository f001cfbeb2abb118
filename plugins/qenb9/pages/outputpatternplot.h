#pragma once

#include <QWidget>

class OutputPatternModel;
class QwtPlot;
class QwtPlotCurve;

// The waveform of one output pattern of the configuration: output on (1) or
// off (0) over time, drawn from the pattern's row of the output-pattern
// model. Endless pulses and endless trains are drawn as five of them.
class OutputPatternPlot : public QWidget
{
    Q_OBJECT

public:
    explicit OutputPatternPlot(QWidget *parent = nullptr);

    // Shows the pattern of that row of the model and redraws.
    void setRow(int row);

    // At least 200 pixels high, and never lower than the axes and the
    // legend need: a layout may not squeeze the plot below that.
    QSize minimumSizeHint() const override;

private:
    void updatePlot();

    OutputPatternModel *m_model;
    int m_row = 0;
    QwtPlot *m_plot;
    QwtPlotCurve *m_curve;
};
