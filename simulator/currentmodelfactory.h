#pragma once

class CurrentModel;

// Makes processes by kind number (CurrentModelType).
class CurrentModelFactory
{
public:
    // A new process of the kind with its sequences built, owned by the
    // caller; null for a kind outside 0 to 15.
    static CurrentModel *create(int kind);
};
