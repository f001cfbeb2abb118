#pragma once

class CurrentModelEntry;

// Makes phases by kind number (CurrentModelEntryType).
class CurrentModelEntryFactory
{
public:
    // A new phase of the kind, owned by the caller; null for a kind outside
    // 0 to 21.
    CurrentModelEntry *create(int kind) const;
};
