#include "platform/x11/WindowSystem.h"

#include "platform/widgets/Geometry.h"
#include "platform/x11/X11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <xcb/shape.h>

namespace platform {

namespace {

constexpr const char* kExcludedFromCapture = "quilloraExcludedFromCapture";
constexpr const char* kIgnoresMouse = "quilloraIgnoresMouseEvents";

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
        if (appeared && connection && ignoresMouseEvents(m_widget))
            setEmptyInputShape(connection, xcb_window_t(m_window->winId()));
        return false;
    }

private:
    QWidget* m_widget;
    QWindow* m_window;
    bool m_exposed;
};

double primaryScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0.0;
}

} // namespace

bool isX11()
{
    return x11::connection() != nullptr;
}

void setOnAllWorkspaces(QWidget* window)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = x11::internAtom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = x11::internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = x11::internAtom(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // Qt keeps the states it finds on an unmapped window and adds its own
    // (above, for stays-on-top) when it maps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &sticky);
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

void setIgnoresMouseEvents(QWidget* window, bool ignores)
{
    window->setProperty(kIgnoresMouse, ignores);
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return;
    window->winId(); // the native window must exist to carry the shape
    QWindow* handle = window->windowHandle();
    const auto id = xcb_window_t(handle->winId());
    if (ignores) {
        if (!handle->findChild<InputShapeOnMap*>())
            new InputShapeOnMap(window, handle);
        setEmptyInputShape(connection, id);
        return;
    }
    // Without an input shape, input follows the window's own shape again,
    // whatever size it has later.
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    xcb_flush(connection);
}

bool ignoresMouseEvents(const QWidget* window)
{
    return window->property(kIgnoresMouse).toBool();
}

QRect screenRectFromFrame(const QRectF& frame)
{
    return unflip(frame, primaryScreenHeight()).toRect();
}

QRectF frameFromScreenRect(const QRect& rect)
{
    return flip(QRectF(rect), primaryScreenHeight());
}

} // namespace platform
