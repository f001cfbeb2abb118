#pragma once

#include "dispatchernames.h"

#include <QStyledItemDelegate>

// Edits the cells of the dispatcher table: a text that would make the
// written header one a C compiler refuses, or one the page cannot read back,
// does not reach the table; refused() tells why, and the cell stays as it
// was.
class DispatcherDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DispatcherDelegate(QObject *parent = nullptr);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void refused(const QString &text, DispatcherNames::Fault fault);
};
