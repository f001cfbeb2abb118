#include "spinboxdelegate.h"

#include <currentinput.h>
#include <doublespinbox.h>

namespace {
constexpr double MaximumPeriodMs = 3600000;
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &) const
{
    auto *editor = new DoubleSpinBox(parent);
    editor->setMinimumHeight(editor->height());
    editor->setSuffix(QStringLiteral(" ms"));
    editor->setMaximum(MaximumPeriodMs);
    editor->setSingleStep(CurrentInput::instance()->connectionInterval());
    return editor;
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QDoubleSpinBox *>(editor)->setValue(index.data(Qt::EditRole).toDouble());
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *spinBox = static_cast<DoubleSpinBox *>(editor);
    // A cell the user only passed through keeps its period: the box shows
    // it with two decimals, and stores nothing that starts a run.
    if (!spinBox->isEdited())
        return;
    spinBox->interpretText();
    // Nothing happens more often than once per connection event.
    const double value = qMax(spinBox->value(), CurrentInput::instance()->connectionInterval());
    model->setData(index, value, Qt::EditRole);
}

void SpinBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void SpinBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem editing(option);
    editing.state = QStyle::State_Editing;
    QStyledItemDelegate::paint(painter, editing, index);
}
