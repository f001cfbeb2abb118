#pragma once

#include <QList>

class CurrentModelEntry;
class ModelHandshake;

// One submission of a process to the simulator: the processing or SPI
// phases that belong to it and, for a packet, the bytes each way. It lives
// on the submitting thread's stack while that thread waits for the
// simulator. It owns its phases until the simulator takes them; whatever is
// left (a request never served because the run ended) goes with it.
struct ModelRequest
{
    ModelRequest() = default;
    ModelRequest(const QList<CurrentModelEntry *> &phases, int rxBytes, int txBytes);
    ~ModelRequest();
    ModelRequest(const ModelRequest &) = delete;
    ModelRequest &operator=(const ModelRequest &) = delete;

    QList<CurrentModelEntry *> phases;
    int txBytes = 0;
    int rxBytes = 0;
    int holdOnly = 0;
    ModelHandshake *handshake = nullptr;
};
