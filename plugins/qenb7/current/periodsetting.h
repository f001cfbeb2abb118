#pragma once

#include <QVariant>

#include <functional>

// The "Period" and "Enabled" cells of a row of the current-consumption
// tree. The row keeps its own period so that a value survives while the row
// is switched off: only an enabled row's period is stored in the profile,
// a disabled row stores 0.
class PeriodSetting
{
public:
    // The stored period in ms; 0 or less starts a disabled row at the
    // default of one minute.
    explicit PeriodSetting(double storedPeriod);

    double period() const { return m_period; }
    bool enabled() const { return m_enabled; }

    // "%1 ms" with six significant digits.
    QString periodText() const;
    // Column 2 editable, column 3 a check box, the others nothing extra.
    Qt::ItemFlags flags(int column, Qt::ItemFlags baseFlags) const;
    QVariant checkState(int column, int role) const;
    QVariant editData(int column, int role) const;
    // Takes a period (column 2, edit role) or the check box (column 3,
    // check-state role); store receives what the profile is to keep. False
    // for anything else and for a period that is no number.
    bool setData(int column, const QVariant &value, int role, const std::function<void(double)> &store);

private:
    double m_period = DefaultPeriod;
    bool m_enabled = false;

    static constexpr double DefaultPeriod = 60000;
};
