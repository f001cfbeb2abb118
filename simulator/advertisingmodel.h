#pragma once

#include "currentmodel.h"

// Kind 0: one advertising event on three channels. Never runs as a thread;
// the result generator takes the charge and length of one event from it.
class AdvertisingModel : public CurrentModel
{
public:
    void createSequences() override;
};
