// SPDX-License-Identifier: GPL-3.0-or-later

// Holds Control+Alt and one letter on the root window, as another program
// that uses the combination would, until it is killed. Prints "grabbed" once
// the X server has accepted the grab.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Finds the letter's keycode in the server's keyboard mapping, asks for the grab and waits for the
// answer, then reads events so that the connection, and the grab with it, stays open. Wrong usage
// exits with 2, a failure with 1.
int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) != 1) {
        std::fprintf(stderr, "usage: %s LETTER\n", argv[0]);
        return 2;
    }
    // Latin-1 keysyms equal their character codes: Q (0x51) becomes 0x71, the keysym of q.
    const auto keysym = xcb_keysym_t(argv[1][0] | 0x20); // the lower-case letter
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;

    const auto count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    auto* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (!mapping)
        return 1;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping);
    xcb_keycode_t keycode = 0;
    for (int i = 0; i < length && keycode == 0; ++i) {
        // The table is flat, keysyms_per_keycode entries to a key: with 7 each and a first keycode
        // of 8, index 212 is keycode 8 + 30 = 38.
        if (keysyms[i] == keysym)
            keycode = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    }
    std::free(mapping);
    if (keycode == 0) {
        std::fprintf(stderr, "no key makes %s\n", argv[1]);
        return 1;
    }

    const auto cookie =
        xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waits for the server's verdict, so "grabbed" is never printed for a refused grab.
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::fprintf(stderr, "grab refused (error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::printf("grabbed\n");
    // Into a pipe the line would otherwise stay buffered, and be lost when the process is killed.
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}
