#pragma once

#include "parameterconfiguration.h"

// The parameter set of QenB7 chip revision D.
class ConfigurationDx : public ParameterConfiguration
{
public:
    void fill(ParameterTable *table) override;
};
