#include "qenb9helppages.h"

#include <QtGlobal>

void registerQenB9HelpPages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(qenb9help);
        return true;
    }();
    Q_UNUSED(registered)
}
