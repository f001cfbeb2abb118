/*
 * Writes a revision's pairs, then the keys derived from them, e.g. key 31 = 150 and key 30 = 40
 * give key 32 = 110.
 */
#include "parameterconfiguration.h"

#include "parametertable.h"

ParameterConfiguration::~ParameterConfiguration() = default;

void ParameterConfiguration::fillFrom(ParameterTable *table, const Pair *pairs, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        table->setValue(pairs[i].key, pairs[i].value);
    table->setValue(32, table->value(31) - table->value(30));
    table->setValue(27, table->value(17));
    table->setValue(28, table->value(18));
}
