// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayWatch.h"

#include "platform/dbus/SessionBus.h"
#include "platform/x11/SelectionOwnerWatch.h"

namespace platform {

namespace {

// Serves both as the watcher's bus name and as the interface its host signals belong to.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

// The two sources are independent: either one alone sets m_watching, and with neither it stays
// false. m_trayManager may be null when there is no selection to watch, so each use of it is
// checked first.
TrayWatch::TrayWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus)),
      m_trayManager(x11::SelectionOwnerWatch::start("_NET_SYSTEM_TRAY_S0"))
{
    if (m_trayManager) {
        connect(m_trayManager.get(), &x11::SelectionOwnerWatch::ownerChanged, this,
                &TrayWatch::xembedTrayChanged);
        m_watching = true;
    }
    if (watchBusNameOwner(bus, kWatcher, this, [this](bool owned) {
            if (owned)
                emit statusNotifierWatcherAppeared();
            else
                emit statusNotifierWatcherGone();
        })) {
        m_watching = true;
        // A watcher that comes before its host (Plasma's, at login) says when
        // the host comes and goes.
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            watchBusSignal(bus, kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this,
                           [this] { emit statusNotifierHostChanged(); });
    }
}

// Defined here because the header only forward-declares the types its unique_ptrs hold, and
// deleting them needs the full definitions.
TrayWatch::~TrayWatch() = default;

QString TrayWatch::statusNotifierWatcher() const
{
    // Looked up at the time of the call rather than remembered from the owner callback, so there
    // is no stored name to keep in step.
    return busNameOwner(*m_bus, kWatcher);
}

bool TrayWatch::statusNotifierHostRegistered() const
{
    // The namespace must be spelled out: unqualified, the name would find this member, which takes
    // no argument.
    return platform::statusNotifierHostRegistered(*m_bus);
}

bool TrayWatch::xembedTrayPresent() const
{
    return m_trayManager && m_trayManager->hasOwner();
}

} // namespace platform
