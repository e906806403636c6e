// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <functional>
#include <optional>

class QWidget;

// What the window system is asked for beyond what Qt offers portably. On X11
// these are real requests; elsewhere they do what can be done and no more.
namespace platform {

bool isX11();

// Keeps a top-level window on every workspace (X11: sticky, desktop
// 0xFFFFFFFF). Call while the window is not yet mapped, for instance from
// its show event, which Qt sends before mapping.
void setOnAllWorkspaces(QWidget* window);
// The same for a window on screen, asked of the window manager, which some
// (mutter) take away when a dialog of the window closes.
void keepOnAllWorkspaces(QWidget* window);

// Shows a top-level window through show (which maps it) without giving it
// the keyboard, told to the window manager so that it neither activates it
// nor flags it as demanding attention: the window takes no keyboard while it
// is mapped, with a fresh user time, and takes it again (on a click) once it
// is on screen.
void showWithoutFocus(QWidget* window, const std::function<void()>& show);
// Lets the window take the keyboard again at once, whether or not the show
// above has reached the screen yet.
void acceptFocus(QWidget* window);

// The window's frame as the X server has it now, in Qt's screen
// coordinates (the window itself, not a frame around it); nothing where
// there is no X server or the window is not on screen. Qt learns of a move
// only from the events it has read so far.
std::optional<QRect> serverGeometry(const QWidget* window);

// Asks the window manager to put a top-level window's top-left corner at a
// screen position, also where Qt believes it is there already (a window
// manager that moves a window's frame need not tell the window).
void requestPosition(QWidget* window, QPoint position);

// Marks a top-level window as a floating utility window (X11: its window
// type), which tiling window managers float and no window manager frames
// when it asks for no decoration. Call while the window is not yet mapped.
void setFloatingUtilityWindow(QWidget* window);

// Whether screen capture should leave a window out. No X11 or Wayland
// request can leave a window out of captures, so there the wish is only
// recorded (canExcludeFromCapture in Capture.h says which).
void setExcludedFromCapture(QWidget* window, bool excluded);
bool isExcludedFromCapture(const QWidget* window);

// Click-through: while a top-level window is transparent for input (an
// empty input shape, what Qt::WindowTransparentForInput asks for without
// hiding and showing the window again), every click reaches whatever lies
// behind it, and the window keeps the keyboard when it is active. Applies
// at once and keeps the window shown.
void setTransparentForInput(QWidget* window, bool transparent);
bool isTransparentForInput(const QWidget* window);

// What the window manager does with what a window asks of it. An X server
// under a wlroots compositor (sway) has no above or sticky state for its
// windows, and the compositor picks the window a click goes to by its
// whole surface, so an empty input shape swallows clicks instead of passing
// them to the window behind. Elsewhere (X11 managers, kwin_wayland) both work.
struct WindowManagerSupport {
    bool aboveAndSticky = true;
    bool clicksThrough = true;
};
WindowManagerSupport windowManagerSupport();

} // namespace platform
