#pragma once

#include <QObject>

// Relays page requests (the page address: widget type, board id, sub id) to
// the main window. Each deliverable has one instance for the life of the
// process; plug-ins emit on the host's instance, handed to them through
// StudioPluginPrototype::setSignalBridge.
class WidgetSignalBridge : public QObject
{
    Q_OBJECT

public:
    static WidgetSignalBridge *instance();

    // Emits widgetChange with exactly these numbers; they are not checked.
    void emitWidgetChange(int widgetType, int boardId, int subId);

signals:
    void widgetChange(int widgetType, int boardId, int subId);

private:
    WidgetSignalBridge() = default;
};
