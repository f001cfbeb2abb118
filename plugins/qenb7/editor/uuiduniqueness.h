#pragma once

#include <QString>

class Characteristics;
class SerializableObject;
class Services;
class UUIDVireo;

// No two templates of the template libraries may carry the same UUID (same
// value, letter case aside, on the same base entry). Returns the first
// clash as a message, or an empty text when uuid is unique. The edited
// template is not compared with itself, nor a profile descriptor whose edit
// dialog is open. Without characteristics only the services are compared.
QString checkUuidUniqueness(const SerializableObject *edited, const UUIDVireo &uuid,
                            Characteristics *characteristics, Services *services);
