/*
 * Keeps the installed notifier in one file-level pointer. show() hands each message to that
 * notifier, or writes it to qWarning when none is installed.
 */
#include "modelnotifier.h"

#include <QtGlobal>

namespace {
ModelNotifier *currentNotifier = nullptr;
}

ModelNotifier::~ModelNotifier()
{
    // A notifier that is still installed uninstalls itself, so show() falls back to qWarning.
    if (currentNotifier == this)
        currentNotifier = nullptr;
}

void ModelNotifier::install(ModelNotifier *notifier)
{
    currentNotifier = notifier;
}

ModelNotifier *ModelNotifier::installed()
{
    return currentNotifier;
}

void ModelNotifier::show(Kind kind, const QString &title, const QString &text)
{
    if (currentNotifier)
        currentNotifier->notify(kind, title, text);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}
