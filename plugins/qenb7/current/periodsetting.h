#pragma once

#include <QVariant>

#include <functional>

// The "Period" and "Enabled" cells of a row of the current-consumption
// tree. The row follows the period the profile holds, whatever set it: a
// period above 0 is an enabled row's, 0 (or less) a disabled row. The row
// keeps its own period so that a value survives while the row is switched
// off; a disabled row starts at the default of one minute.
class PeriodSetting
{
public:
    // stored reads the period the profile holds for the row (ms), store
    // writes it.
    PeriodSetting(std::function<double()> stored, std::function<void(double)> store);

    // The stored period while enabled, else the row's own.
    double period() const;
    bool enabled() const;

    // "%1 ms" with six significant digits. An enabled row shows the period
    // a run uses: nothing happens more often than once per connection
    // interval (ms).
    QString periodText(double connectionInterval) const;
    // Column 2 editable, column 3 a check box, the others nothing extra.
    Qt::ItemFlags flags(int column, Qt::ItemFlags baseFlags) const;
    QVariant checkState(int column, int role) const;
    QVariant editData(int column, int role) const;
    // Takes a period (column 2, edit role) or the check box (column 3,
    // check-state role) and stores what the profile is to keep. False for
    // anything else and for a period that is no number.
    bool setData(int column, const QVariant &value, int role);

private:
    std::function<double()> m_stored;
    std::function<void(double)> m_store;
    double m_period = DefaultPeriod;

    static constexpr double DefaultPeriod = 60000;
};
