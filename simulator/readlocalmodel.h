#pragma once

#include "connectionmodel.h"

// Kind 14: the peer reads a local characteristic once per read period.
class ReadLocalModel : public ConnectionModel
{
public:
    void createSequences() override;

protected:
    void runTransaction() override;
};
