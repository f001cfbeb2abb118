/*
 * Backs a pipe's leaf row: its number and type, its direction and its period. The period is edited
 * through a PeriodSetting that writes into this row's own copy of the pipe through setPeriod.
 */
#include "currentpipeadapter.h"

#include "characteristicinstance.h"
#include "qenb7globals.h"

#include <currentinput.h>

CurrentPipeAdapter::CurrentPipeAdapter(ItemAdapter *parent, const Pipe &pipe)
    : ItemAdapter(parent)
    , m_pipe(pipe)
    , m_period([this] { return m_pipe.period(); }, [this](double period) { m_pipe.setPeriod(period); })
{
}

QString CurrentPipeAdapter::text(int column, int role, int width)
{
    if (column == 0 && role == Qt::DisplayRole)
        return QStringLiteral("(%1) %2").arg(m_pipe.number()).arg(m_pipe.typeName());
    // The bare number is what the plot dialog hands to Pipe::pipeByNumber to find the pipe again.
    if (column == 0 && role == PipeNumbersRole)
        return QStringLiteral("%1").arg(m_pipe.number());
    if (role != Qt::DisplayRole)
        return QString();
    if (column == 1) {
        const CharacteristicInstance *instance = m_pipe.characteristicInstance();
        // A local read pipe leaves the direction blank: the characteristic row above already shows
        // the read arrow.
        if (m_pipe.property() == QenB7Globals::Read && instance && instance->local)
            return QString();
        return QStringLiteral("%1").arg(m_pipe.directionText(width));
    }
    if (column == 2)
        return m_period.periodText(CurrentInput::instance()->connectionInterval());
    return QString();
}

int CurrentPipeAdapter::childCount()
{
    // A leaf: it has no children, and indexOf answers 0 for any argument.
    return 0;
}

ItemAdapter *CurrentPipeAdapter::child(int)
{
    return nullptr;
}

int CurrentPipeAdapter::indexOf(ItemAdapter *)
{
    return 0;
}

void CurrentPipeAdapter::edit(QWidget *)
{
}

Qt::ItemFlags CurrentPipeAdapter::flags(int column)
{
    return m_period.flags(column, ItemAdapter::flags(column));
}

bool CurrentPipeAdapter::setData(int column, const QVariant &value, int role)
{
    return m_period.setData(column, value, role);
}

QVariant CurrentPipeAdapter::checkState(int column, int role)
{
    return m_period.checkState(column, role);
}

QVariant CurrentPipeAdapter::editData(int column, int role)
{
    return m_period.editData(column, role);
}
