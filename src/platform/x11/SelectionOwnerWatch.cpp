// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/SelectionOwnerWatch.h"

#include "platform/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstdlib>
#include <xcb/xfixes.h>

namespace platform::x11 {

namespace {

// Turns the X server's XFixes notices about one selection into the ownerChanged signal. start()
// subscribes on the root window and installs this filter on the application; the filter picks out
// matching events and queues the signal on the watch. The watch owns the filter, which points back
// at it without owning it. hasOwner() keeps no state and asks the server afresh.
class SelectionOwnerFilter : public QAbstractNativeEventFilter {
public:
    // The server assigns the extension's first event code at run time, so the code to match is
    // that base plus the notice's offset.
    SelectionOwnerFilter(uint8_t firstEvent, xcb_atom_t selection, SelectionOwnerWatch* watch)
        : m_notify(uint8_t(firstEvent + XCB_XFIXES_SELECTION_NOTIFY)), m_selection(selection),
          m_watch(watch)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client with SendEvent; masking it makes 0x80
        // + 87 match 87.
        if ((event->response_type & 0x7F) != m_notify)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == m_selection) {
            // Not from inside the event dispatch: Qt's own tray code looks
            // for the tray when told.
            QMetaObject::invokeMethod(m_watch, &SelectionOwnerWatch::ownerChanged,
                                      Qt::QueuedConnection);
        }
        // False even for a match, so that Qt and other filters still get the event.
        return false;
    }

private:
    uint8_t m_notify;
    xcb_atom_t m_selection;
    SelectionOwnerWatch* m_watch;
};

} // namespace

std::unique_ptr<SelectionOwnerWatch> SelectionOwnerWatch::start(const char* selection)
{
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return nullptr;
    // This reply belongs to libxcb's cache and must not be freed, unlike the other replies here.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return nullptr;
    // XFixes expects a client to state its version before it uses the extension. The answer itself
    // is not needed, and freeing a null reply does nothing.
    std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0),
                                             nullptr));
    const xcb_atom_t atom = internAtom(connection, selection);
    xcb_xfixes_select_selection_input(connection, rootWindow(connection), atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Requests wait in a buffer on the client's side; the flush sends the subscription now.
    xcb_flush(connection);
    // The constructor is private, out of reach of std::make_unique.
    std::unique_ptr<SelectionOwnerWatch> watch(new SelectionOwnerWatch);
    watch->m_selection = atom;
    watch->m_filter =
        std::make_unique<SelectionOwnerFilter>(xfixes->first_event, atom, watch.get());
    // The application does not take ownership, so m_filter must keep the filter alive while it is
    // installed.
    QCoreApplication::instance()->installNativeEventFilter(watch->m_filter.get());
    return watch;
}

bool SelectionOwnerWatch::hasOwner() const
{
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return false;
    // Waits for the server's answer; a failed request gives null and counts as no owner.
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, m_selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

SelectionOwnerWatch::~SelectionOwnerWatch()
{
    // The application object may already be gone at exit.
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

} // namespace platform::x11
