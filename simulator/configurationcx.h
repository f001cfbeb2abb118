#pragma once

#include "parameterconfiguration.h"

// The parameter set of QenB7 chip revisions B and C.
class ConfigurationCx : public ParameterConfiguration
{
public:
    void fill(ParameterTable *table) override;
};
