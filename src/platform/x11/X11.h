// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <xcb/xcb.h>

// Shared by the platform files that talk to the X server directly.
namespace platform::x11 {

// Qt's connection to the X server, or null when the running platform is not
// xcb. The offscreen platform can answer with an X11 interface but no
// connection.
xcb_connection_t* connection();

// The atom of a name, interned if needed; XCB_ATOM_NONE when the server does
// not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// The X server's time now, read on a connection of its own (Qt's events
// arrive on another thread, so Qt's connection cannot wait for one);
// XCB_TIME_CURRENT_TIME when it cannot be read.
xcb_timestamp_t serverTime();

// The root window of the first screen.
xcb_window_t rootWindow(xcb_connection_t* connection);

// A client message about a window to the window manager, through the root
// window, as the window-manager hints ask for requests on mapped windows.
void sendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, std::array<uint32_t, 5> data);

} // namespace platform::x11
