#pragma once

#include "connectionmodel.h"

struct ModelRequest;

// Builds the phases of each connection event that takes place, from the
// packet requests the simulator serves in it. Made by the simulator for a
// run, never started as a thread.
class SimulatorModel : public ConnectionModel
{
public:
    // One sequence: the event's start and window widening (for the µs since
    // the chip last listened), one packet group per served request (one
    // empty group without any), the controller and encryption processing,
    // then the first served request's own phases (taken from it) or, with
    // none served, the host processing of an event without payload. The
    // other served requests' phases are deleted.
    void buildConnectionEvent(const QList<ModelRequest *> &served, int sinceLastEventUs);
};
