/*
 * Turns a CurrentModelEntryType number into a newly allocated phase of that kind, which the caller
 * owns. Each case builds a default phase, so stored-length kinds still need setDuration and sized
 * kinds still need setSize.
 */
#include "currentmodelentryfactory.h"

#include "currentmodelentries.h"

CurrentModelEntry *CurrentModelEntryFactory::create(int kind) const
{
    switch (kind) {
    case EntryControllerProcInRom: return new ControllerProcInRom;
    case EntryHostFinalProcOtp: return new HostFinalProcOtp;
    case EntryHostProcessing: return new HostProcessing;
    case EntryIdle: return new Idle;
    case EntryLLAdvProcessing: return new LLAdvProcessing;
    case EntryLlAdvFinalProcessing: return new LlAdvFinalProcessing;
    case EntryLlFinalProcessing: return new LlFinalProcessing;
    case EntryLlEncryptionProcessing: return new LlEncryptionProcessing;
    case EntryLLPreProcMcuRom: return new LLPreProcMcuRom;
    case EntryRampUpRf: return new RampUpRf;
    case EntryRxSettle: return new RxSettle;
    case EntryRxTimeBaseNoPkt: return new RxTimeBaseNoPkt;
    case EntryRxTimeBasePayload: return new RxTimeBasePayload;
    case EntrySpiClockData: return new SpiClockData;
    case EntryStandby: return new Standby;
    case EntryTifs: return new Tifs;
    case EntryTxSettle: return new TxSettle;
    case EntryTxTimeBasePayload: return new TxTimeBasePayload;
    case EntryTxTimeBasePayloadAdv: return new TxTimeBasePayloadAdv;
    case EntryWindowWidening: return new WindowWidening;
    case EntrySleep: return new Sleep;
    case EntryBug20Ms: return new Bug20Ms;
    // Negative numbers, EntryTypeCount and anything larger land here, so a caller that
    // dereferences the result must pass a listed kind.
    default: return nullptr;
    }
}
