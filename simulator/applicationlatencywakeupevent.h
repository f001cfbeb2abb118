#pragma once

#include "connectionmodel.h"

// The phases of an application-latency wake-up: the chip listens once in an
// event it could sleep through. Made by the simulator for a run, never
// started as a thread.
class ApplicationLatencyWakeupEvent : public ConnectionModel
{
public:
    void buildWakeup(int sinceLastEventUs);
};
