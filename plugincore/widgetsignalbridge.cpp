#include "widgetsignalbridge.h"

// Made when the deliverable's code is loaded and kept until the process ends.
[[maybe_unused]] static WidgetSignalBridge *const bridgeInstance = WidgetSignalBridge::instance();

WidgetSignalBridge *WidgetSignalBridge::instance()
{
    static WidgetSignalBridge *const bridge = new WidgetSignalBridge;
    return bridge;
}

void WidgetSignalBridge::emitWidgetChange(int widgetType, int boardId, int subId)
{
    emit widgetChange(widgetType, boardId, subId);
}
