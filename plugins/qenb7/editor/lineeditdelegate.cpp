/*
 * Makes a QLineEdit for each edit, using the inputMask set at that moment. It copies the EditRole
 * text from the model to the editor and back, and places the editor over the cell's rectangle.
 */
#include "lineeditdelegate.h"

#include <QLineEdit>

LineEditDelegate::LineEditDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *LineEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    auto *editor = new QLineEdit(parent);
    // The mask is read each time an editor is made, so changing inputMask affects only later
    // edits.
    editor->setInputMask(inputMask);
    return editor;
}

void LineEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = static_cast<QLineEdit *>(editor);
    line->setText(index.model()->data(index, Qt::EditRole).toString());
    // Clearing the selection means that typing does not replace the whole loaded text.
    line->setSelection(0, 0);
}

void LineEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, QVariant(static_cast<QLineEdit *>(editor)->text()), Qt::EditRole);
}

void LineEditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    Q_UNUSED(index)
    editor->setGeometry(option.rect);
}

void LineEditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    // Setting the state to State_Editing alone drops Selected, HasFocus and MouseOver, so the base
    // paint draws no highlight.
    plain.state = QStyle::State_Editing;
    QStyledItemDelegate::paint(painter, plain, index);
}
