#pragma once

#include "currentmodel.h"

// Kind 15: one connection interval spent sleeping. Never runs as a thread.
class SleepModel : public CurrentModel
{
public:
    void createSequences() override;
};
