#pragma once

#include <cstddef>

class ParameterTable;

// A chip revision's parameter set: fill() writes the revision's key/value
// pairs into the table through setValue, overwriting what is there and
// removing nothing.
class ParameterConfiguration
{
public:
    virtual ~ParameterConfiguration();
    virtual void fill(ParameterTable *table) = 0;

    struct Pair
    {
        int key;
        double value;
    };

protected:
    // Writes the pairs in order, then the keys derived from them: 32 (wake-up
    // to radio start less LL pre-processing: key 31 - key 30) and the SPI
    // currents 27 and 28, which equal the host processing currents 17 and 18.
    static void fillFrom(ParameterTable *table, const Pair *pairs, std::size_t count);
};
