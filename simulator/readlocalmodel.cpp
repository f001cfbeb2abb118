/*
 * Models the peer reading a local characteristic: a received request, then a transmitted response
 * that carries the payload.
 */
#include "readlocalmodel.h"

void ReadLocalModel::createSequences()
{
    appendSequence(connectionEventPhases(parameterInt(137), 0) + hostProcessingPhases(135),
                   QStringLiteral("Read request received from peer device."));
    // Only the response's transmit size adds payloadSize() to parameter 138; the request receives
    // parameter 137's bytes alone.
    appendSequence(connectionEventPhases(0, parameterInt(138) + payloadSize())
                           + hostProcessingPhases(136),
                   QStringLiteral("Read response sent to peer device."));
}

void ReadLocalModel::runTransaction()
{
    // Same order and sizes as the sequences built in createSequences.
    receiveStep(135, parameterInt(137));
    transmitStep(136, parameterInt(138) + payloadSize());
    postEventHold();
}
