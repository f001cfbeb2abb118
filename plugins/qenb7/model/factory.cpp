/*
 * Factory's default discard deletes the object whose file failed.
 */
#include "factory.h"

#include "serializableobject.h"

Factory::~Factory() = default;

void Factory::discard(SerializableObject *object)
{
    delete object;
}
