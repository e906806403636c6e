// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/WindowSystem.h"

#include "platform/x11/X11.h"

#include <QByteArray>
#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>
#include <xcb/shape.h>

namespace platform {

namespace {

constexpr const char* kExcludedFromCapture = "quilloraExcludedFromCapture";
constexpr const char* kTransparentForInput = "quilloraTransparentForInput";
// The helpers below have no meta-object of their own (findChild would take
// one for the other), so they are found by name.
const QString kInputShapeOnMap = QStringLiteral("quilloraInputShapeOnMap");
const QString kInputHintOnMap = QStringLiteral("quilloraInputHintOnMap");

// An empty input shape lets every click through to the window behind while
// the window keeps its keyboard focus and its key events. (Qt's
// WindowTransparentForInput would also take the key events off the window.)
void setEmptyInputShape(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    xcb_flush(connection);
}

// A window manager that frames windows (openbox does) copies a window's
// input shape to the frame when the shape changes, not when it takes the
// window on. A window made click-through while hidden would come back in a
// frame that still takes every click; setting the empty shape again once
// the window is on screen brings the frame along.
class InputShapeOnMap : public QObject {
public:
    InputShapeOnMap(QWidget* widget, QWindow* window)
        : QObject(window), m_widget(widget), m_window(window)
    {
        setObjectName(kInputShapeOnMap);
        m_exposed = window->isExposed();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        const bool appeared = m_window->isExposed() && !m_exposed;
        m_exposed = m_window->isExposed();
        xcb_connection_t* connection = x11::connection();
        if (appeared && connection && isTransparentForInput(m_widget))
            setEmptyInputShape(connection, xcb_window_t(m_window->winId()));
        return false;
    }

private:
    QWidget* m_widget;
    QWindow* m_window;
    bool m_exposed;
};

// WM_HINTS: flags, input, initial state and six more fields.
constexpr uint32_t kInputHint = 1;
constexpr int kWmHintsFields = 9;

void setInputHint(xcb_connection_t* connection, xcb_window_t window, bool takesInput)
{
    std::array<uint32_t, kWmHintsFields> hints{};
    const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS,
                                         XCB_ATOM_WM_HINTS, 0, kWmHintsFields);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const int length = std::min(xcb_get_property_value_length(reply) / 4, kWmHintsFields);
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::copy(values, values + std::max(length, 0), hints.begin());
        std::free(reply);
    }
    hints[0] |= kInputHint;
    hints[1] = takesInput ? 1 : 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, kWmHintsFields, hints.data());
}

// WM_TAKE_FOCUS in WM_PROTOCOLS: a window without it and without the input
// hint takes no keyboard, in mutter's eyes too.
void setTakesFocus(xcb_connection_t* connection, xcb_window_t window, bool takes)
{
    const xcb_atom_t protocols = x11::internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = x11::internAtom(connection, "WM_TAKE_FOCUS");
    if (protocols == XCB_ATOM_NONE || takeFocus == XCB_ATOM_NONE)
        return;
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 32);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    const auto found = std::find(atoms.begin(), atoms.end(), takeFocus);
    if (takes && found == atoms.end())
        atoms.push_back(takeFocus);
    else if (!takes && found != atoms.end())
        atoms.erase(found);
    else
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
}

// Once the window is on screen it takes the keyboard again when clicked.
class InputHintOnMap : public QObject {
public:
    explicit InputHintOnMap(QWindow* window) : QObject(window), m_window(window)
    {
        setObjectName(kInputHintOnMap);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_window->isExposed()) {
            if (xcb_connection_t* connection = x11::connection()) {
                setInputHint(connection, xcb_window_t(m_window->winId()), true);
                setTakesFocus(connection, xcb_window_t(m_window->winId()), true);
                xcb_flush(connection);
            }
            // Done: a later show makes a new one.
            setObjectName(QString());
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWindow* m_window;
};

// The window whose _NET_WM_USER_TIME the window manager reads: the one
// named in _NET_WM_USER_TIME_WINDOW, or the window itself.
xcb_window_t userTimeWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t name = x11::internAtom(connection, "_NET_WM_USER_TIME_WINDOW");
    const auto cookie = xcb_get_property(connection, 0, window, name, XCB_ATOM_WINDOW, 0, 1);
    xcb_window_t found = window;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (xcb_get_property_value_length(reply) == 4)
            found = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    return found;
}

// A window to put on every workspace, with the atoms that do it; nothing
// off X11 or where the server cannot name one of them.
struct WorkspaceTarget {
    xcb_connection_t* connection;
    xcb_window_t id;
    xcb_atom_t desktop, state, sticky;
};

std::optional<WorkspaceTarget> workspaceTarget(QWidget* window)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window)
        return std::nullopt;
    const WorkspaceTarget target{connection, xcb_window_t(window->winId()),
                                 x11::internAtom(connection, "_NET_WM_DESKTOP"),
                                 x11::internAtom(connection, "_NET_WM_STATE"),
                                 x11::internAtom(connection, "_NET_WM_STATE_STICKY")};
    if (target.desktop == XCB_ATOM_NONE || target.state == XCB_ATOM_NONE ||
        target.sticky == XCB_ATOM_NONE)
        return std::nullopt;
    return target;
}

} // namespace

bool isX11()
{
    return x11::connection() != nullptr;
}

void setOnAllWorkspaces(QWidget* window)
{
    const auto target = workspaceTarget(window);
    if (!target)
        return;
    const auto [connection, id, desktop, state, sticky] = *target;
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // Qt keeps the states it finds on an unmapped window and adds its own
    // (above, for stays-on-top) when it maps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &sticky);
    xcb_flush(connection);
}

void keepOnAllWorkspaces(QWidget* window)
{
    if (!window || !window->windowHandle() || !window->isVisible())
        return;
    const auto target = workspaceTarget(window);
    if (!target)
        return;
    const auto [connection, id, desktop, state, sticky] = *target;
    const xcb_window_t root = x11::rootWindow(connection);
    // A mapped window's properties belong to the window manager; it is
    // asked through the root window (source indication 1: an application).
    constexpr uint32_t kAdd = 1, kFromApplication = 1;
    x11::sendToRoot(connection, root, id, desktop, {0xFFFFFFFF, kFromApplication, 0, 0, 0});
    x11::sendToRoot(connection, root, id, state, {kAdd, sticky, 0, kFromApplication, 0});
    xcb_flush(connection);
}

void showWithoutFocus(QWidget* window, const std::function<void()>& show)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window->windowHandle() || window->isVisible()) {
        show();
        return;
    }
    // A user time of 0 ("do not focus") makes kwin and mutter flag the
    // window as demanding attention; a fresh one with no keyboard wanted
    // makes them map it in front and leave the focus where it is.
    const xcb_timestamp_t now = x11::serverTime();
    const auto id = xcb_window_t(window->winId());
    setInputHint(connection, id, false);
    setTakesFocus(connection, id, false);
    if (!window->windowHandle()->findChild<QObject*>(kInputHintOnMap, Qt::FindDirectChildrenOnly))
        new InputHintOnMap(window->windowHandle());
    // Qt writes its own user time right before it maps the window; with
    // the server held, the window manager reads ours.
    xcb_grab_server(connection);
    show();
    if (now != XCB_TIME_CURRENT_TIME) {
        const xcb_atom_t userTime = x11::internAtom(connection, "_NET_WM_USER_TIME");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, userTimeWindow(connection, id),
                            userTime, XCB_ATOM_CARDINAL, 32, 1, &now);
    }
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}

void acceptFocus(QWidget* window)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window->windowHandle())
        return;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    setInputHint(connection, id, true);
    setTakesFocus(connection, id, true);
    xcb_flush(connection);
}

std::optional<QRect> serverGeometry(const QWidget* window)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window->windowHandle() || !window->isVisible())
        return std::nullopt;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    const auto geometryCookie = xcb_get_geometry(connection, id);
    const auto originCookie =
        xcb_translate_coordinates(connection, id, x11::rootWindow(connection), 0, 0);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, geometryCookie, nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(connection, originCookie, nullptr);
    std::optional<QRect> rect;
    if (geometry && origin) {
        // Device pixels; the panel runs at a device pixel ratio of one on
        // X11 unless scaled, which Qt's geometry accounts for the same way.
        const qreal ratio = window->devicePixelRatioF();
        rect = QRect(QPoint(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio)),
                     QSize(qRound(geometry->width / ratio), qRound(geometry->height / ratio)));
    }
    std::free(geometry);
    std::free(origin);
    return rect;
}

void requestPosition(QWidget* window, QPoint position)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window->windowHandle()) {
        window->move(position);
        return;
    }
    const qreal ratio = window->devicePixelRatioF();
    const std::array<uint32_t, 2> values{uint32_t(qRound(position.x() * ratio)),
                                         uint32_t(qRound(position.y() * ratio))};
    xcb_configure_window(connection, xcb_window_t(window->windowHandle()->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values.data());
    xcb_flush(connection);
}

void setFloatingUtilityWindow(QWidget* window)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t type = x11::internAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t utility = x11::internAtom(connection, "_NET_WM_WINDOW_TYPE_UTILITY");
    if (type == XCB_ATOM_NONE || utility == XCB_ATOM_NONE)
        return;
    // Qt gives a frameless window KDE's override type and the normal one,
    // and tiling window managers tile a normal window. (Qt keeps the
    // no-decoration hint, which every manager here honours.)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1,
                        &utility);
    xcb_flush(connection);
}

void setExcludedFromCapture(QWidget* window, bool excluded)
{
    window->setProperty(kExcludedFromCapture, excluded);
}

bool isExcludedFromCapture(const QWidget* window)
{
    return window->property(kExcludedFromCapture).toBool();
}

void setTransparentForInput(QWidget* window, bool transparent)
{
    window->setProperty(kTransparentForInput, transparent);
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return;
    window->winId(); // the native window must exist to carry the shape
    QWindow* handle = window->windowHandle();
    const auto id = xcb_window_t(handle->winId());
    if (transparent) {
        if (!handle->findChild<QObject*>(kInputShapeOnMap, Qt::FindDirectChildrenOnly))
            new InputShapeOnMap(window, handle);
        setEmptyInputShape(connection, id);
        return;
    }
    // Without an input shape, input follows the window's own shape again,
    // whatever size it has later.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    xcb_flush(connection);
}

bool isTransparentForInput(const QWidget* window)
{
    return window->property(kTransparentForInput).toBool();
}

WindowManagerSupport windowManagerSupport()
{
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return {};
    // The manager names itself on the window its check property points at.
    const xcb_atom_t check = x11::internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = x11::internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = x11::internAtom(connection, "UTF8_STRING");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    xcb_window_t manager = XCB_WINDOW_NONE;
    const auto checkCookie =
        xcb_get_property(connection, 0, x11::rootWindow(connection), check, XCB_ATOM_WINDOW, 0, 1);
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection, checkCookie, nullptr)) {
        if (xcb_get_property_value_length(reply) == 4)
            manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    if (manager == XCB_WINDOW_NONE)
        return {};
    QByteArray managerName;
    const auto nameCookie = xcb_get_property(connection, 0, manager, name, utf8, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, nameCookie, nullptr)) {
        managerName = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
        std::free(reply);
    }
    // The name wlroots' X11 window manager gives itself, whichever
    // compositor (sway, labwc, wayfire...) runs it.
    if (managerName == "wlroots wm")
        return {.aboveAndSticky = false, .clicksThrough = false};
    return {};
}

} // namespace platform
