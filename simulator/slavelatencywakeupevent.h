#pragma once

#include "connectionmodel.h"

// The fixed cost of a connection event slept through with slave latency
// (the chip still wakes up). Made by the simulator for a run, never started
// as a thread.
class SlaveLatencyWakeupEvent : public ConnectionModel
{
public:
    void createSequences() override;
};
