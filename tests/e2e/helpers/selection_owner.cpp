// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the window that owns an X selection, as 0x…, and fails when no
// window does: a compositing manager or a tray claims its selection once it
// has started, and a test waits for that rather than for a while.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SELECTION\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const auto length = uint16_t(std::strlen(argv[1]));
    // Only an atom that exists can name an owned selection.
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, length, argv[1]), nullptr);
    xcb_window_t owner = XCB_NONE;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        if (auto* reply = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr)) {
            owner = reply->owner;
            std::free(reply);
        }
    }
    std::free(atom);
    xcb_disconnect(connection);
    if (owner == XCB_NONE)
        return 1;
    std::printf("0x%x\n", owner);
    return 0;
}
