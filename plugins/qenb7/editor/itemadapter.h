#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>

class QPoint;
class QWidget;

// One row of a profile tree: what the tree model shows in each column, the
// rows below it, its edit dialog, its context menu, its deletion and its
// share of the pipe numbering. Each adapter is owned (as a QObject child) by
// the adapter of the row above; a root has none.
//
// The profile editor's adapters and those of the current-consumption tree
// override the same operations, declared here in a fixed order.
class ItemAdapter : public QObject
{
public:
    // The item data role that asks column 0 for the pipe numbers alone.
    enum { PipeNumbersRole = Qt::UserRole + 1 };

    explicit ItemAdapter(ItemAdapter *parent);

    ItemAdapter *parentAdapter() const { return m_parentAdapter; }

    // The cell text for the role; width is the pixel width available for
    // elision, -1 for none.
    virtual QString text(int column, int role, int width) = 0;
    virtual int childCount() = 0;
    virtual ItemAdapter *child(int row) = 0;
    virtual int indexOf(ItemAdapter *child) = 0;
    // Deletes what that child row stands for.
    virtual void removeChild(ItemAdapter *child);
    // Gives this row's pipes consecutive numbers from next and advances
    // next past them.
    virtual void numberPipes(int &next);
    virtual QPixmap icon(int column);
    // Opens this row's edit dialog.
    virtual void edit(QWidget *parent) = 0;
    // 0 nothing chosen, 1 edit chosen, 2 deletion confirmed. The default
    // shows the menu with both entries disabled.
    virtual int showContextMenu(const QPoint &globalPos);
    // Added to the tree model's own flags.
    virtual Qt::ItemFlags flags(int column);
    // True when the value was taken (the model then resets).
    virtual bool setData(int column, const QVariant &value, int role);
    virtual QVariant checkState(int column, int role);
    virtual QVariant editData(int column, int role);

private:
    ItemAdapter *m_parentAdapter;
};
