/*
 * Keeps one process-wide factory pointer; a factory's destructor clears it only if that factory is
 * still the installed one.
 */
#include "profileadapterfactory.h"

namespace {
ProfileAdapterFactory *currentFactory = nullptr;
}

ProfileAdapterFactory::~ProfileAdapterFactory()
{
    if (currentFactory == this)
        currentFactory = nullptr;
}

void ProfileAdapterFactory::install(ProfileAdapterFactory *factory)
{
    currentFactory = factory;
}

ProfileAdapterFactory *ProfileAdapterFactory::installed()
{
    return currentFactory;
}
