#pragma once

class SerializableObject;

// Hands out the objects that SerializableObject::readFiles reads one file
// each into, and takes those that read themselves successfully. Made on the
// stack by the code that reads a folder.
class Factory
{
public:
    virtual ~Factory();

    // The object into which the next file is read.
    virtual SerializableObject *create() = 0;
    // Takes an object that read itself successfully.
    virtual void add(SerializableObject *object) = 0;
    // Releases an object that create() made for a file that failed to read.
    // Deletes it; a factory that hands out an object it does not own
    // overrides this.
    virtual void discard(SerializableObject *object);
};
