// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/X11.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

// Holds the X server helpers: they find Qt's connection, intern atoms, read the server's clock and
// send requests through the root window. Most work on a connection the caller passes in, while
// serverTime opens its own and keeps it, with its window and atom, in function statics for later
// calls. Replies and events that xcb hands over are freed here once the needed field is copied
// out.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 is only_if_exists being off, so an unknown name is created rather than answered with
    // none.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

xcb_timestamp_t serverTime()
{
    // Made once and kept: a window of its own whose property change
    // brings back the server's time.
    static xcb_connection_t* own = nullptr;
    static xcb_window_t window = XCB_WINDOW_NONE;
    if (!own) {
        own = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(own)) {
            xcb_disconnect(own);
            // Back to null, so the next call tries to connect again.
            own = nullptr;
            return XCB_TIME_CURRENT_TIME;
        }
        window = xcb_generate_id(own);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, XCB_COPY_FROM_PARENT, window, rootWindow(own), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
    }
    // Only the answer to this change counts: what else came in meanwhile
    // (a window manager looking at the window) is old.
    static const xcb_atom_t clock = internAtom(own, "_QUILLORA_SERVER_TIME");
    while (xcb_generic_event_t* stale = xcb_poll_for_event(own))
        std::free(stale);
    // Appending zero bytes leaves the property as it is, yet the server still reports a change,
    // stamped with its time.
    xcb_change_property(own, XCB_PROP_MODE_APPEND, window, clock, XCB_ATOM_STRING, 8, 0, nullptr);
    // Waiting for an event does not send queued requests; without the flush the loop could block
    // for ever.
    xcb_flush(own);
    while (xcb_generic_event_t* event = xcb_wait_for_event(own)) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // The mask drops the bit that marks events sent by other clients. The type is tested
        // first, since atom has meaning only in a property event.
        const bool answer =
            (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify->atom == clock;
        const xcb_timestamp_t time = answer ? notify->time : 0;
        std::free(event);
        if (answer)
            return time;
    }
    // Reached when the wait returns null, which means the connection broke.
    return XCB_TIME_CURRENT_TIME;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                xcb_atom_t type, std::array<uint32_t, 5> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

} // namespace platform::x11
