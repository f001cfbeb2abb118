#pragma once

#include <QString>

// The one way model code tells the user something: the boxes of the template
// storage, the libraries and the profile. The plug-in installs a notifier that
// shows message boxes; tests install one that records. Without a notifier the
// texts go to Qt's warning channel, so headless runs never block.
class ModelNotifier
{
public:
    enum Kind { Information, Warning, Critical };

    virtual ~ModelNotifier();

    virtual void notify(Kind kind, const QString &title, const QString &text) = 0;

    // The notifier in use (not owned); nullptr goes back to the warning channel.
    static void install(ModelNotifier *notifier);
    static ModelNotifier *installed();

    // Hands the box to the installed notifier, or to the warning channel.
    static void show(Kind kind, const QString &title, const QString &text);
};
