#pragma once

#include "connectionmodel.h"

// The twelve pipe processes. Each describes one data transaction of its pipe
// twice: as sequences for the plot of the transaction, and as transaction
// steps for the simulation, where the global SimulatorSemaphores keep the
// link's one-at-a-time rules between the pipes. P below is the payload.

// Kind 2, local RX: a write command from the peer.
class RxLocalPipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 3, local RX_ACK: a write request, acknowledged by the application
// processor; the chip then sends the write response.
class RxAckLocalPipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
    void runWriteRequest(bool processorAcknowledges);
};

// Kind 4, local RX_ACK_AUTO: as RX_ACK, acknowledged by the chip itself (the
// plot still shows the application processor's acknowledgement).
class RxAckAutoLocalPipeModel : public RxAckLocalPipeModel
{
protected:
    void runTransaction() override;
};

// Kind 5, SET: the application processor sets a local value; nothing on air.
class SetLocalPipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 6, local TX: a notification to the peer.
class TxLocalPipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 7, local TX_ACK: an indication to the peer, confirmed by it.
class TxAckLocalPipeModel : public TxLocalPipeModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 8, remote RX: a notification from the peer.
class RxRemotePipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 9, remote RX_ACK: an indication from the peer, acknowledged by the
// application processor.
class RxAckRemotePipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
    void runIndication(bool processorAcknowledges);
};

// Kind 10, remote RX_ACK_AUTO: as remote RX_ACK, acknowledged by the chip.
class RxAckAutoRemotePipeModel : public RxAckRemotePipeModel
{
protected:
    void runTransaction() override;
};

// Kind 11, remote RX_REQ: the application processor reads the peer's value.
class RxReqRemotePipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 12, remote TX: a write command to the peer.
class TxRemotePipeModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};

// Kind 13, remote TX_ACK: a write request to the peer, answered by it.
class TxAckRemotePipeModel : public TxRemotePipeModel
{
public:
    void createSequences() override;
    // The step in which the peer's write response is received; the caller
    // owns the phases.
    virtual QList<CurrentModelEntry *> ackReceivedPhases() const;

protected:
    void runTransaction() override;
};
