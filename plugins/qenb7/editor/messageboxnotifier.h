#pragma once

#include "modelnotifier.h"

// Shows the profile model's notices (template storage, libraries, profile)
// as modal message boxes without parent.
class MessageBoxNotifier : public ModelNotifier
{
public:
    void notify(Kind kind, const QString &title, const QString &text) override;
};
