#pragma once

#include "itemadapter.h"
#include "periodsetting.h"
#include "pipe.h"

// The row of one pipe in a current-consumption tree: "(number) type", the
// direction of the data and how often the application uses the pipe. The
// period is kept per property of the characteristic instance.
class CurrentPipeAdapter : public ItemAdapter
{
    Q_OBJECT

public:
    // parent: the row of the pipe's characteristic instance.
    CurrentPipeAdapter(ItemAdapter *parent, const Pipe &pipe);

    const Pipe &pipe() const { return m_pipe; }
    // The same pipe numbered again.
    void setPipe(const Pipe &pipe) { m_pipe = pipe; }

    QString text(int column, int role, int width) override;
    int childCount() override;
    ItemAdapter *child(int row) override;
    int indexOf(ItemAdapter *child) override;
    void edit(QWidget *parent) override;
    Qt::ItemFlags flags(int column) override;
    bool setData(int column, const QVariant &value, int role) override;
    QVariant checkState(int column, int role) override;
    QVariant editData(int column, int role) override;

private:
    Pipe m_pipe;
    PeriodSetting m_period;
};
