#include "periodsetting.h"

namespace {
enum Column { PeriodColumn = 2, EnabledColumn = 3 };
}

PeriodSetting::PeriodSetting(double storedPeriod)
{
    if (storedPeriod > 0) {
        m_period = storedPeriod;
        m_enabled = true;
    }
}

QString PeriodSetting::periodText() const
{
    return QStringLiteral("%1 ms").arg(m_period, 0, 'g', 6);
}

Qt::ItemFlags PeriodSetting::flags(int column, Qt::ItemFlags baseFlags) const
{
    if (column == PeriodColumn)
        return baseFlags | Qt::ItemIsEditable;
    if (column == EnabledColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return baseFlags;
}

QVariant PeriodSetting::checkState(int column, int role) const
{
    if (column == EnabledColumn && role == Qt::CheckStateRole)
        return m_enabled ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

QVariant PeriodSetting::editData(int column, int role) const
{
    if (role != Qt::EditRole)
        return QVariant();
    if (column == PeriodColumn)
        return m_period;
    if (column == EnabledColumn)
        return m_enabled ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool PeriodSetting::setData(int column, const QVariant &value, int role,
                            const std::function<void(double)> &store)
{
    if (column == PeriodColumn && role == Qt::EditRole) {
        bool ok = false;
        const double period = value.toDouble(&ok);
        if (!ok)
            return false;
        m_period = period;
        if (m_enabled)
            store(m_period);
        return true;
    }
    if (column == EnabledColumn && role == Qt::CheckStateRole) {
        m_enabled = value.toBool();
        store(m_enabled ? m_period : 0);
        return true;
    }
    return false;
}
