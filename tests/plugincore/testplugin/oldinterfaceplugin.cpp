// A plug-in built against version 1.0 of the interface: its root answers to
// the class name "StudioPluginPrototype", but under another interface id.
#include <QObject>
#include <QtPlugin>

class StudioPluginPrototype
{
public:
    virtual int closeCheck() = 0;

protected:
    ~StudioPluginPrototype() = default;
};

#define OldStudioPluginPrototype_iid "com.quillonsemi.corvostudio.studiopluginprototype/1.0"
Q_DECLARE_INTERFACE(StudioPluginPrototype, OldStudioPluginPrototype_iid)

class OldInterfacePlugin : public QObject, public StudioPluginPrototype
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OldStudioPluginPrototype_iid FILE "oldinterfaceplugin.json")
    Q_INTERFACES(StudioPluginPrototype)

public:
    int closeCheck() override { return 2; }
};

#include "oldinterfaceplugin.moc"
