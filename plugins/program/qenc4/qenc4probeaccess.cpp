/*
 * Unhooks each destroyed probe-access object from the shared register map.
 */
#include "qenc4probeaccess.h"

#include "registermap.h"

QenC4ProbeAccess::~QenC4ProbeAccess()
{
    RegisterMap::instance()->forgetReader(this);
}
