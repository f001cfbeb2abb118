/*
 * Turns a process kind number into a new concrete process and, when the kind is known, builds its
 * plot sequences before the caller gets it.
 */
#include "currentmodelfactory.h"

#include "advertisingmodel.h"
#include "pipemodels.h"
#include "readlocalmodel.h"
#include "sleepmodel.h"

namespace {

// Only allocates, so an unknown kind returns before any sequence building is attempted.
CurrentModel *make(int kind)
{
    switch (kind) {
    case ModelAdvertising: return new AdvertisingModel;
    case ModelConnection: return new ConnectionModel;
    case ModelRxLocalPipe: return new RxLocalPipeModel;
    case ModelRxAckLocalPipe: return new RxAckLocalPipeModel;
    case ModelRxAckAutoLocalPipe: return new RxAckAutoLocalPipeModel;
    case ModelSetLocalPipe: return new SetLocalPipeModel;
    case ModelTxLocalPipe: return new TxLocalPipeModel;
    case ModelTxAckLocalPipe: return new TxAckLocalPipeModel;
    case ModelRxRemotePipe: return new RxRemotePipeModel;
    case ModelRxAckRemotePipe: return new RxAckRemotePipeModel;
    case ModelRxAckAutoRemotePipe: return new RxAckAutoRemotePipeModel;
    case ModelRxReqRemotePipe: return new RxReqRemotePipeModel;
    case ModelTxRemotePipe: return new TxRemotePipeModel;
    case ModelTxAckRemotePipe: return new TxAckRemotePipeModel;
    case ModelReadLocal: return new ReadLocalModel;
    case ModelSleep: return new SleepModel;
    // Any other number, negative ones included, allocates nothing.
    default: return nullptr;
    }
}

} // namespace

CurrentModel *CurrentModelFactory::create(int kind)
{
    CurrentModel *model = make(kind);
    // Called after construction because createSequences is overridden per kind, and the override
    // runs only on the complete object.
    if (model)
        model->createSequences();
    return model;
}
