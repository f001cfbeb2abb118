#pragma once

#include <QSize>

class QWidget;

// The room a window has on the screen it is on: the screen's available
// area (without panels and docks) less the frame the window system draws
// around the window. The plug-in's windows take no more than that, so that
// all they show, their buttons above all, stays on the screen.
namespace ScreenRoom {

// The largest size the window may take.
QSize of(const QWidget *window);

// Moves the window, as far as it fits, into its screen's available area.
void keepWithin(QWidget *window);

} // namespace ScreenRoom
