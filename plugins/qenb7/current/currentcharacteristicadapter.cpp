/*
 * Backs a characteristic instance's row in a current-consumption tree: its name and, for a local
 * instance, the read period, edited through a PeriodSetting bound to the instance's readPeriod,
 * with one CurrentPipeAdapter child per pipe. A remote row gets no flags, edits or check state, so
 * only its name shows.
 */
#include "currentcharacteristicadapter.h"

#include "currentpipeadapter.h"

#include "characteristic.h"
#include "characteristicinstance.h"
#include "pipe.h"

#include <currentinput.h>

CurrentCharacteristicAdapter::CurrentCharacteristicAdapter(ItemAdapter *parent, CharacteristicInstance *instance)
    : ItemAdapter(parent)
    , m_instance(instance)
    , m_period([this] { return m_instance->readPeriod; },
               [this](double period) { m_instance->readPeriod = period; })
{
    createChildAdapters();
}

bool CurrentCharacteristicAdapter::isLocal() const
{
    return m_instance->local;
}

QString CurrentCharacteristicAdapter::text(int column, int, int)
{
    if (column == 0)
        return m_instance->characteristic() ? m_instance->characteristic()->name() : QString();
    if (!isLocal())
        return QString();
    if (column == 1)
        return QStringLiteral("Read %1").arg(Pipe::arrowRight);
    // The text is built against the current connection interval, so it changes when that interval
    // does.
    if (column == 2)
        return m_period.periodText(CurrentInput::instance()->connectionInterval());
    return QString();
}

int CurrentCharacteristicAdapter::childCount()
{
    // Counted from the instance, not from m_children: until createChildAdapters runs again the two
    // may differ, and child() then returns null for the extra rows.
    return m_instance->pipes().size();
}

ItemAdapter *CurrentCharacteristicAdapter::child(int row)
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int CurrentCharacteristicAdapter::indexOf(ItemAdapter *child)
{
    return m_children.indexOf(static_cast<CurrentPipeAdapter *>(child));
}

QPixmap CurrentCharacteristicAdapter::icon(int column)
{
    return column == 0 ? QPixmap(QStringLiteral(":icons/characteristic.png")) : QPixmap();
}

void CurrentCharacteristicAdapter::edit(QWidget *)
{
}

Qt::ItemFlags CurrentCharacteristicAdapter::flags(int column)
{
    if (!isLocal())
        return Qt::NoItemFlags;
    const Qt::ItemFlags own = m_period.flags(column, ItemAdapter::flags(column));
    // Columns 0 and 1 get no flags even on a local row; only columns 2 and 3 take what
    // PeriodSetting allows.
    return column == 2 || column == 3 ? own : Qt::NoItemFlags;
}

bool CurrentCharacteristicAdapter::setData(int column, const QVariant &value, int role)
{
    if (!isLocal())
        return false;
    return m_period.setData(column, value, role);
}

QVariant CurrentCharacteristicAdapter::checkState(int column, int role)
{
    return isLocal() ? m_period.checkState(column, role) : QVariant();
}

QVariant CurrentCharacteristicAdapter::editData(int column, int role)
{
    // Not gated on isLocal like setData, but flags() gives a remote row nothing to edit.
    return m_period.editData(column, role);
}

bool CurrentCharacteristicAdapter::hasRowsFor(const QList<Pipe> &pipes) const
{
    // Rows match only when the count agrees and, row by row, the property and pipe type agree; the
    // numbers may differ.
    if (pipes.size() != m_children.size())
        return false;
    for (int row = 0; row < pipes.size(); ++row) {
        const Pipe &shown = m_children.at(row)->pipe();
        if (shown.property() != pipes.at(row).property() || shown.pipeType() != pipes.at(row).pipeType())
            return false;
    }
    return true;
}

void CurrentCharacteristicAdapter::createChildAdapters()
{
    const QList<Pipe> pipes = m_instance->pipes();
    // For example, the same two pipes renumbered from 3 and 4 to 5 and 6 keep both row objects and
    // only swap in the new pipes.
    if (hasRowsFor(pipes)) {
        for (int row = 0; row < pipes.size(); ++row)
            m_children.at(row)->setPipe(pipes.at(row));
        return;
    }
    m_children.clear();
    for (const Pipe &pipe : pipes)
        m_children.append(new CurrentPipeAdapter(this, pipe));
}
