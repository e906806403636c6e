#include "platform/TrayWatch.h"

#include "platform/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <cstdlib>
#include <xcb/xfixes.h>

namespace platform {

namespace {

constexpr auto kStatusNotifierWatcher = "org.kde.StatusNotifierWatcher";

// XFixes tells of every change of a selection's owner, also a client that
// closes or a window that is destroyed.
class SelectionOwnerFilter : public QAbstractNativeEventFilter {
public:
    SelectionOwnerFilter(uint8_t firstEvent, xcb_atom_t selection, TrayWatch* watch)
        : m_notify(uint8_t(firstEvent + XCB_XFIXES_SELECTION_NOTIFY)), m_selection(selection),
          m_watch(watch)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != m_notify)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == m_selection) {
            // Not from inside the event dispatch: Qt's own tray code looks
            // for the tray when told.
            QMetaObject::invokeMethod(m_watch, &TrayWatch::xembedTrayChanged, Qt::QueuedConnection);
        }
        return false;
    }

private:
    uint8_t m_notify;
    xcb_atom_t m_selection;
    TrayWatch* m_watch;
};

} // namespace

TrayWatch::TrayWatch(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    if (xcb_connection_t* connection = x11::connection()) {
        const xcb_query_extension_reply_t* xfixes =
            xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            std::free(xcb_xfixes_query_version_reply(
                connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
            const xcb_atom_t selection = x11::internAtom(connection, "_NET_SYSTEM_TRAY_S0");
            xcb_xfixes_select_selection_input(
                connection, x11::rootWindow(connection), selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(connection);
            m_filter = std::make_unique<SelectionOwnerFilter>(xfixes->first_event, selection, this);
            QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
            m_watching = true;
        }
    }
    if (bus.isConnected()) {
        m_busWatcher = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), bus,
                                               QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_busWatcher, &QDBusServiceWatcher::serviceRegistered, this,
                &TrayWatch::statusNotifierWatcherAppeared);
        m_watching = true;
    }
}

bool TrayWatch::statusNotifierHostRegistered() const
{
    if (!m_bus.isConnected())
        return false;
    const QString watcher = QString::fromLatin1(kStatusNotifierWatcher);
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // A panel that is starting answers at once; one that hangs must not
    // hold the prompter up for long.
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

TrayWatch::~TrayWatch()
{
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

} // namespace platform
