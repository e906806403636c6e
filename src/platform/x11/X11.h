#pragma once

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

} // namespace platform::x11
