/*
 * Reaches the X server through the connection Qt already holds to put a window on every workspace,
 * and converts rectangles between Qt's screen coordinates and vertically flipped frames. The
 * sharing type takes neither path: it is kept on the widget itself as a dynamic property.
 */
#include "platform/WindowSystem.h"

#include "platform/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr const char* kSharingType = "quilloraSharingType";

xcb_connection_t* x11Connection()
{
    // qGuiApp is null until the application object exists, so an early call gives no connection
    // instead of crashing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform can answer with an interface but no connection.
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE here
    // means the request failed. Waiting for the reply costs a round trip to the server.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // xcb hands replies over to the caller, who must free them; the atom is copied out first.
    free(reply);
    return atom;
}

double primaryScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0.0;
}

} // namespace

bool isX11()
{
    return x11Connection() != nullptr;
}

// Does nothing without an X connection or a window. Window managers read these properties as a
// window is mapped, so call it before the window is shown; winId() creates the native window if
// there is none yet.
void setOnAllWorkspaces(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = internAtom(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;
    const uint32_t allDesktops = 0xFFFFFFFF;
    // The desktop is a single value and is replaced; the state is a list, so sticky is appended to
    // keep the entries already there.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // Qt keeps the states it finds on an unmapped window and adds its own
    // (above, for stays-on-top) when it maps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &sticky);
    // xcb only queues requests; without the flush they could wait in its buffer.
    xcb_flush(connection);
}

void setSharingType(QWidget* window, SharingType type)
{
    window->setProperty(kSharingType, int(type));
}

SharingType sharingType(const QWidget* window)
{
    const QVariant value = window->property(kSharingType);
    // A window never given a type has no such property and counts as ReadOnly.
    return value.isValid() ? SharingType(value.toInt()) : SharingType::ReadOnly;
}

QRect screenRectFromFrame(const QRectF& frame)
{
    // The primary screen's height is the flipping axis whichever screen the frame is on. Fractions
    // are rounded to whole pixels.
    return unflip(frame, primaryScreenHeight()).toRect();
}

QRectF frameFromScreenRect(const QRect& rect)
{
    return flip(QRectF(rect), primaryScreenHeight());
}

} // namespace platform
