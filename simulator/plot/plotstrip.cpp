#include "plotstrip.h"

#include "plotwidget.h"

#include <currentmodel.h>

#include <QBoxLayout>
#include <QLabel>

void PlotStrip::setPlace(QWidget *owner, QBoxLayout *layout, QLabel *hoverLabel)
{
    m_owner = owner;
    m_layout = layout;
    m_hoverLabel = hoverLabel;
}

void PlotStrip::clear()
{
    for (PlotWidget *widget : qAsConst(m_widgets)) {
        m_layout->removeWidget(widget);
        delete widget;
    }
    m_widgets.clear();
}

void PlotStrip::show(const CurrentModel &model, int mode)
{
    clear();

    const QList<PhaseSpanList> curves = model.plotSegments(mode, true);
    // The sequence behind each curve: the plotted ones that have phases, as
    // plotSegments leaves out the others.
    QList<int> sequenceOfCurve;
    const QList<ModelSequence> &sequences = model.sequences();
    for (int i = 0; i < sequences.size(); ++i) {
        if (sequences.at(i).plotted && !sequences.at(i).phases.isEmpty())
            sequenceOfCurve.append(i);
    }

    // One time scale for all plots: up to the latest end of any curve.
    double end = 0;
    for (const PhaseSpanList &curve : curves)
        end = qMax(end, curve.last().offset + curve.last().duration);
    const int endUs = int(end);

    for (int i = 0; i < curves.size(); ++i) {
        auto *widget = new PlotWidget(m_owner, mode);
        QObject::connect(widget, &PlotWidget::mouseOverPlotDescription, m_hoverLabel, &QLabel::setText);
        widget->plotSegments(curves.at(i), false, model.sequenceDescription(sequenceOfCurve.at(i)), endUs);
        m_layout->addWidget(widget);
        m_widgets.append(widget);
    }
}
