#pragma once

#include <QStyledItemDelegate>

// The delegate through which the fields of the output-pattern editor show
// and write one pattern of the output-pattern model. Showing a field also
// applies the model's answers for it: enabled state, and for a spin box its
// step, limits and unit suffix; the pattern type goes through its option
// selector, column 0 tells the waveform plot which row to draw.
class OutputPatternDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OutputPatternDelegate(QObject *parent = nullptr);

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
