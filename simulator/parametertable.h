#pragma once

#include <QMap>

class ParameterConfiguration;

// The simulator's process-wide store of doubles by integer key (currents per
// converter mode, phase lengths, byte counts and the user's inputs for a
// run). Phases and processes read it on every use; nothing caches a value.
// No lock: the GUI thread writes it only while no run is in progress, and
// within a run only one simulator or process thread reads at a time.
class ParameterTable
{
public:
    // The process-wide table, made empty on first use.
    static ParameterTable *instance();
    // Clears the process-wide pointer; the next instance() makes a new table.
    ~ParameterTable();

    // The stored value, or 0 with the debug message "does not contain key: N"
    // (one per call) when the key was never written.
    double value(int key) const;
    void setValue(int key, double value);
    // Keeps the set (not owned), marks the table configured and lets the set
    // write its pairs. Nothing is removed first.
    void setConfiguration(ParameterConfiguration *configuration);
    ParameterConfiguration *configuration() const;
    bool isConfigured() const;

    // Key 3 (mode 0, DC/DC on) and key 4 (mode 1, DC/DC off) := sourceKey.
    void selectTxCurrentDcDcOn(int sourceKey);
    void selectTxCurrentDcDcOff(int sourceKey);

    // The keys stored, ascending (tests and diagnostics).
    QList<int> keys() const;

private:
    ParameterTable() = default;
    ParameterTable(const ParameterTable &) = delete;
    ParameterTable &operator=(const ParameterTable &) = delete;

    QMap<int, double> m_values;
    ParameterConfiguration *m_configuration = nullptr;
    bool m_configured = false;
};
