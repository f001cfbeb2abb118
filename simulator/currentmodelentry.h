#pragma once

#include <QString>

class ParameterTable;

// Index of the simulator's result vector a phase's charge belongs to;
// element 5 of the result is the total and no phase category.
enum PhaseCategory {
    PhaseIdle = 0,
    PhaseRadio = 1,
    PhaseLinkLayer = 2,
    PhaseHost = 3,
    PhaseSleep = 4
};

// The phase kinds, numbered as CurrentModelEntryFactory::create takes them.
enum CurrentModelEntryType {
    EntryControllerProcInRom = 0,
    EntryHostFinalProcOtp = 1,
    EntryHostProcessing = 2,
    EntryIdle = 3,
    EntryLLAdvProcessing = 4,
    EntryLlAdvFinalProcessing = 5,
    EntryLlFinalProcessing = 6,
    EntryLlEncryptionProcessing = 7,
    EntryLLPreProcMcuRom = 8,
    EntryRampUpRf = 9,
    EntryRxSettle = 10,
    EntryRxTimeBaseNoPkt = 11,
    EntryRxTimeBasePayload = 12,
    EntrySpiClockData = 13,
    EntryStandby = 14,
    EntryTifs = 15,
    EntryTxSettle = 16,
    EntryTxTimeBasePayload = 17,
    EntryTxTimeBasePayloadAdv = 18,
    EntryWindowWidening = 19,
    EntrySleep = 20,
    EntryBug20Ms = 21,
    EntryTypeCount = 22
};

// One stretch of time with one constant current. Length and current are
// looked up in the ParameterTable through keys that the kind fixes, on every
// call: the same phase gives other numbers after the table changed. The
// base draws no current (key 139 is never stored) and lasts durationUs.
class CurrentModelEntry
{
public:
    CurrentModelEntry();
    virtual ~CurrentModelEntry();

    // A copy of the same kind with every field copied; the caller owns it.
    virtual CurrentModelEntry *clone() const;
    // µs; the base returns the stored length (-1 until setDuration).
    virtual int duration() const;

    void setDuration(int us);
    int size() const;
    void setSize(int bytes);
    QString name() const;
    void setName(const QString &name);
    int category() const;
    bool hasVariableDuration() const;
    // The parameter key of the current in mode 0 (DC/DC on) or 1 (off).
    int currentKey(int mode) const;

    // µA for mode 0 or 1; any other mode draws 0 without a lookup.
    double current(int mode) const;
    // µA·s: current × duration / 1 000 000.
    double charge(int mode) const;

protected:
    CurrentModelEntry(const QString &name, int keyMode0, int keyMode1, int category,
                      bool variableDuration = false);
    CurrentModelEntry(const CurrentModelEntry &) = default;
    CurrentModelEntry &operator=(const CurrentModelEntry &) = delete;

    double parameter(int key) const;

    mutable int m_durationUs = -1;
    int m_size = 0;
    ParameterTable *m_table;
    QString m_name;
    int m_currentKeys[2] = {139, 139};
    bool m_variableDuration = false;
    int m_category = PhaseIdle;
};
