#include "qenb9helppages.h"

#include <QtGlobal>

void registerQenB9HelpPages()
{
    // A function-local static runs its lambda once per process, so later calls skip the
    // registration.
    static const bool registered = [] {
        Q_INIT_RESOURCE(qenb9help);
        Q_INIT_RESOURCE(qenb9wizard);
        return true;
    }();
    Q_UNUSED(registered)
}
