#include "outputpatterndelegate.h"

#include "optionsselector.h"
#include "outputpatternplot.h"

#include <outputpatternrecord.h>

#include <QSignalBlocker>
#include <QSpinBox>

using R = OutputPatternRecord;

OutputPatternDelegate::OutputPatternDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void OutputPatternDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    editor->setEnabled(index.data(R::EnabledRole).toBool());

    if (index.column() == R::PatternType) {
        if (auto *selector = qobject_cast<OptionsSelector *>(editor))
            selector->setSelectedOption(index.data(Qt::EditRole).toInt());
        return;
    }
    if (index.column() == R::Index) {
        if (auto *plot = qobject_cast<OutputPatternPlot *>(editor))
            plot->setRow(index.row());
        return;
    }
    if (auto *spinBox = qobject_cast<QSpinBox *>(editor)) {
        // Limits first and quietly: the value must not be clamped by the
        // limits of the previous row, nor reported back as an edit.
        const QSignalBlocker blocker(spinBox);
        spinBox->setSingleStep(index.data(R::StepRole).toInt());
        // A minimum above the maximum (a train period that the train itself
        // makes longer than 255 s) is the value the model holds: the range
        // must take it in rather than end at the maximum.
        const int minimum = index.data(R::MinimumRole).toInt();
        spinBox->setMinimum(minimum);
        spinBox->setMaximum(qMax(minimum, index.data(R::MaximumRole).toInt()));
        spinBox->setValue(index.data(Qt::DisplayRole).toInt());
        spinBox->setSuffix(QStringLiteral(" %1").arg(index.data(R::UnitRole).toString()));
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void OutputPatternDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == R::PatternType) {
        if (auto *selector = qobject_cast<OptionsSelector *>(editor))
            model->setData(index, selector->selectedOption(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
