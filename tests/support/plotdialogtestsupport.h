#pragma once

// Shared by the tests of the current plot dialogs of both plug-ins: phases
// to plot, the plots on display and what they draw, the choice of the item
// to plot, and the debug line of the window of simulated phases.

#include "namedchild.h"

#include <currentmodelentries.h>
#include <currentmodelentry.h>
#include <currentmodelentryfactory.h>
#include <plotwidget.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

namespace plotdialog {

// Host-processing phases of 100 µs each, named "Phase <n>", and their
// deletion when the last holder lets go.
struct Phases
{
    explicit Phases(int count)
    {
        for (int i = 0; i < count; ++i) {
            CurrentModelEntry *phase = CurrentModelEntryFactory().create(EntryHostProcessing);
            phase->setDuration(100);
            phase->setName(QStringLiteral("Phase %1").arg(i));
            list.append(phase);
        }
    }
    ~Phases() { qDeleteAll(list); }

    QList<CurrentModelEntry *> list;
};

inline QList<PlotWidget *> plots(const QDialog &dialog)
{
    return dialog.findChildren<PlotWidget *>();
}

inline QwtPlot *qwtPlot(const PlotWidget *widget)
{
    return widget->findChild<QwtPlot *>();
}

// The phases a plot draws: its curve has one point more, and two more for
// the idle stretch when the phases end before the time axis does.
inline int curvePoints(const PlotWidget *widget)
{
    const QwtPlotItemList curves = qwtPlot(widget)->itemList(QwtPlotItem::Rtti_PlotCurve);
    return curves.size() == 1 ? int(static_cast<QwtPlotCurve *>(curves.first())->dataSize()) : -1;
}

inline QString description(const PlotWidget *widget)
{
    const QList<QLabel *> labels = widget->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return labels.size() == 1 ? labels.first()->text() : QStringLiteral("?");
}

inline void choose(QDialog &dialog, int item)
{
    child<QComboBox>(&dialog, "thingToPlotComboBox")->setCurrentIndex(item);
}

inline void expectWindow(int start, int end)
{
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("start: %1 endOfPlot: %2").arg(start).arg(end)));
}

} // namespace plotdialog
