/*
 * Deletes every phase still in the request when it goes, so only phases the simulator has taken
 * out survive it.
 */
#include "modelrequest.h"

#include "currentmodelentry.h"

ModelRequest::ModelRequest(const QList<CurrentModelEntry *> &phases, int rxBytes, int txBytes)
    : phases(phases)
    , txBytes(txBytes)
    , rxBytes(rxBytes)
{
}

ModelRequest::~ModelRequest()
{
    qDeleteAll(phases);
}
