/*
 * Saves both template libraries, and removes the stale files only when both saves succeed.
 */
#include "rewriteusertemplates.h"

#include "characteristics.h"
#include "services.h"

bool rewriteUserTemplates()
{
    Characteristics *characteristics = Characteristics::instance();
    Services *services = Services::instance();
    const bool characteristicsWritten = characteristics->saveAll();
    const bool servicesWritten = services->saveAll();
    // Both saves run before either result is checked, so one library that fails still lets the
    // other be written.
    if (!characteristicsWritten || !servicesWritten)
        return false;
    characteristics->deleteStaleUserFiles();
    services->deleteStaleUserFiles();
    return true;
}
