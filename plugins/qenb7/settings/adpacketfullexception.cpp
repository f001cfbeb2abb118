/*
 * Out-of-line destructor of the exception that itemAt throws when a packet overflows.
 */
#include "adpacketfullexception.h"

AdPacketFullException::~AdPacketFullException() = default;
