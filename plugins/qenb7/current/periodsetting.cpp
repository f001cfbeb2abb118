/*
 * Backs the period and enabled cells of a tree row with two callbacks into the profile. Enabled
 * state is read from the stored period every time, and edits are written through the store
 * callback. The row's own m_period keeps the value while the row is disabled: unchecking stores 0,
 * and checking again stores the remembered period.
 */
#include "periodsetting.h"

#include <utility>

namespace {
// Column numbers as in the current-consumption tree: 2 is "Period", 3 is "Enabled".
enum Column { PeriodColumn = 2, EnabledColumn = 3 };
}

PeriodSetting::PeriodSetting(std::function<double()> stored, std::function<void(double)> store)
    : m_stored(std::move(stored))
    , m_store(std::move(store))
{
}

bool PeriodSetting::enabled() const
{
    return m_stored() > 0;
}

double PeriodSetting::period() const
{
    return enabled() ? m_stored() : m_period;
}

QString PeriodSetting::periodText(double connectionInterval) const
{
    // Example: an enabled row storing 5 ms with a 7.5 ms connection interval shows "7.5 ms". A
    // disabled row shows its own period, "60000 ms" by default.
    const double shown = enabled() ? qMax(period(), connectionInterval) : m_period;
    return QStringLiteral("%1 ms").arg(shown, 0, 'g', 6);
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
        return enabled() ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

QVariant PeriodSetting::editData(int column, int role) const
{
    if (role != Qt::EditRole)
        return QVariant();
    if (column == PeriodColumn)
        return period();
    if (column == EnabledColumn)
        return enabled() ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool PeriodSetting::setData(int column, const QVariant &value, int role)
{
    if (column == PeriodColumn && role == Qt::EditRole) {
        bool ok = false;
        const double edited = value.toDouble(&ok);
        if (!ok)
            return false;
        // Whether the row was enabled is read before m_period changes, since enabled() consults
        // only the profile.
        const bool wasEnabled = enabled();
        m_period = edited;
        // A disabled row only remembers the edit; the value reaches the profile once the row is
        // checked.
        if (wasEnabled)
            m_store(m_period);
        return true;
    }
    if (column == EnabledColumn && role == Qt::CheckStateRole) {
        // What the profile holds now is what the row keeps when switched
        // off, or stores again when checked once more.
        m_period = period();
        // Storing 0 on uncheck is what makes enabled() false from then on.
        m_store(value.toBool() ? m_period : 0);
        return true;
    }
    return false;
}
