/*
 * Declares the phase kinds as small subclasses that fix name, current keys and category in their
 * constructors and, where needed, override duration. Each kind derives from CurrentModelEntryKind
 * instantiated with itself. That base supplies a clone that copies the whole derived object, so
 * copies keep fields such as the elapsed time of WindowWidening. Kinds without a duration override
 * use the base's stored length.
 */
#pragma once

#include "currentmodelentry.h"

// The 22 phase kinds. Each sets its name, current keys and category; the
// kinds whose length is not stored compute it from the parameter table on
// every call, in double, truncated toward zero at the end.

// Copies a kind with all its fields.
template<class Kind>
class CurrentModelEntryKind : public CurrentModelEntry
{
public:
    // The static_cast is valid only because each Kind derives from CurrentModelEntryKind<Kind>.
    // The copy uses Kind's implicit copy constructor, which can reach the base's protected default
    // one.
    CurrentModelEntry *clone() const override { return new Kind(static_cast<const Kind &>(*this)); }

protected:
    using CurrentModelEntry::CurrentModelEntry;
};

class ControllerProcInRom : public CurrentModelEntryKind<ControllerProcInRom>
{
public:
    ControllerProcInRom();
    int duration() const override;
};

class HostFinalProcOtp : public CurrentModelEntryKind<HostFinalProcOtp>
{
public:
    HostFinalProcOtp();
    int duration() const override;
};

// No duration override: callers give the length through createEntry(kind, us) or setDuration.
class HostProcessing : public CurrentModelEntryKind<HostProcessing>
{
public:
    HostProcessing();
};

class Idle : public CurrentModelEntryKind<Idle>
{
public:
    Idle();
};

class LLAdvProcessing : public CurrentModelEntryKind<LLAdvProcessing>
{
public:
    LLAdvProcessing();
    int duration() const override;
};

class LlAdvFinalProcessing : public CurrentModelEntryKind<LlAdvFinalProcessing>
{
public:
    LlAdvFinalProcessing();
    int duration() const override;
};

class LlFinalProcessing : public CurrentModelEntryKind<LlFinalProcessing>
{
public:
    LlFinalProcessing();
    int duration() const override;
};

class LlEncryptionProcessing : public CurrentModelEntryKind<LlEncryptionProcessing>
{
public:
    LlEncryptionProcessing();
    // Its duration also overwrites the stored length, through the mutable field of the base.
    int duration() const override;
};

class LLPreProcMcuRom : public CurrentModelEntryKind<LLPreProcMcuRom>
{
public:
    LLPreProcMcuRom();
    int duration() const override;
};

class RampUpRf : public CurrentModelEntryKind<RampUpRf>
{
public:
    RampUpRf();
    int duration() const override;
};

class RxSettle : public CurrentModelEntryKind<RxSettle>
{
public:
    RxSettle();
    int duration() const override;
};

class RxTimeBaseNoPkt : public CurrentModelEntryKind<RxTimeBaseNoPkt>
{
public:
    RxTimeBaseNoPkt();
    int duration() const override;
};

class RxTimeBasePayload : public CurrentModelEntryKind<RxTimeBasePayload>
{
public:
    RxTimeBasePayload();
    int duration() const override;
};

class SpiClockData : public CurrentModelEntryKind<SpiClockData>
{
public:
    SpiClockData();
    int duration() const override;
};

class Standby : public CurrentModelEntryKind<Standby>
{
public:
    Standby();
};

class Tifs : public CurrentModelEntryKind<Tifs>
{
public:
    Tifs();
    int duration() const override;
};

class TxSettle : public CurrentModelEntryKind<TxSettle>
{
public:
    TxSettle();
    int duration() const override;
};

class TxTimeBasePayload : public CurrentModelEntryKind<TxTimeBasePayload>
{
public:
    TxTimeBasePayload();
    int duration() const override;
};

class TxTimeBasePayloadAdv : public CurrentModelEntryKind<TxTimeBasePayloadAdv>
{
public:
    TxTimeBasePayloadAdv();
    int duration() const override;
};

class WindowWidening : public CurrentModelEntryKind<WindowWidening>
{
public:
    WindowWidening();
    int duration() const override;
    // µs since the last connection event in which the chip listened; 0
    // selects the drift over the longest sleep slave latency allows.
    int elapsedUs() const;
    // Only the length depends on this value. clone copies it, so a copy keeps the same window.
    void setElapsedUs(int us);

private:
    // 0 by default, so a new phase uses the latency-based formula until setElapsedUs is called.
    int m_elapsedUs = 0;
};

class Sleep : public CurrentModelEntryKind<Sleep>
{
public:
    Sleep();
};

class Bug20Ms : public CurrentModelEntryKind<Bug20Ms>
{
public:
    Bug20Ms();
    int duration() const override;
};
