/*
 * Searches the characteristic library, with each characteristic's profile descriptors, and then
 * the service library for another template carrying the given UUID. The result is an error message
 * naming the first clash found, or an empty string.
 */
#include "uuiduniqueness.h"

#include "characteristic.h"
#include "characteristics.h"
#include "profiledescriptor.h"
#include "service.h"
#include "services.h"
#include "uuidvireo.h"

QString checkUuidUniqueness(const SerializableObject *edited, const UUIDVireo &uuid,
                            Characteristics *characteristics, Services *services)
{
    if (characteristics) {
        for (const Characteristic *characteristic : characteristics->characteristics()) {
            // The edited object is skipped by pointer identity, so a template keeping its own UUID
            // is no clash.
            if (characteristic->uuid() == uuid && characteristic != edited) {
                return QStringLiteral("Error, Characteristic: ") + characteristic->name()
                       + QStringLiteral(" already has uuid ") + uuid.value();
            }
            for (const ProfileDescriptor *descriptor : characteristic->profileDescriptors()) {
                // Descriptors are never compared with edited; only their beingEdited flag excludes
                // the one whose dialog is open.
                if (descriptor->uuid() == uuid && !descriptor->beingEdited) {
                    return QStringLiteral("Error, Profile descriptor: ") + descriptor->name()
                           + QStringLiteral(" in Characteristic ") + characteristic->name()
                           + QStringLiteral(" already has uuid ") + uuid.value();
                }
            }
        }
    }
    if (services) {
        for (const Service *service : services->services()) {
            if (service->uuid() == uuid && service != edited) {
                return QStringLiteral("Error, Service : ") + service->name() + QStringLiteral(" already has uuid ")
                       + uuid.value();
            }
        }
    }
    // A null characteristics or services list skips that part of the search.
    return QString();
}
