#pragma once

#include <QRect>
#include <QRectF>

class QWidget;

// What the window system is asked for beyond what Qt offers portably. On X11
// these are real requests; elsewhere they do what can be done and no more.
namespace platform {

bool isX11();

// Keeps a top-level window on every workspace (X11: sticky, desktop
// 0xFFFFFFFF). Call while the window is not yet mapped, for instance from
// its show event, which Qt sends before mapping.
void setOnAllWorkspaces(QWidget* window);

// Whether screen capture should leave a window out. No X11 or Wayland
// request can leave a window out of captures, so there the wish is only
// recorded (canExcludeFromCapture in Capture.h says which).
void setExcludedFromCapture(QWidget* window, bool excluded);
bool isExcludedFromCapture(const QWidget* window);

// Click-through: while a top-level window ignores mouse events, every click
// reaches whatever lies behind it, and the window keeps the keyboard when it
// is active. Applies at once and keeps the window shown.
void setIgnoresMouseEvents(QWidget* window, bool ignores);
bool ignoresMouseEvents(const QWidget* window);

// Screen frames are unflipped against the primary screen, like view frames
// against their parent. These convert a frame to a Qt screen rectangle and
// back.
QRect screenRectFromFrame(const QRectF& frame);
QRectF frameFromScreenRect(const QRect& rect);

} // namespace platform
