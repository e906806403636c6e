// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayWatch.h"

#include "platform/dbus/SessionBus.h"
#include "platform/x11/SelectionOwnerWatch.h"

namespace platform {

TrayWatch::TrayWatch(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_trayManager(x11::SelectionOwnerWatch::start("_NET_SYSTEM_TRAY_S0"))
{
    if (m_trayManager) {
        connect(m_trayManager.get(), &x11::SelectionOwnerWatch::ownerChanged, this,
                &TrayWatch::xembedTrayChanged);
        m_watching = true;
    }
    if (watchForBusName(bus, QStringLiteral("org.kde.StatusNotifierWatcher"), this,
                        [this] { emit statusNotifierWatcherAppeared(); }))
        m_watching = true;
    m_hostRegistered = [bus] { return platform::statusNotifierHostRegistered(bus); };
}

bool TrayWatch::statusNotifierHostRegistered() const
{
    return m_hostRegistered();
}

TrayWatch::~TrayWatch() = default;

} // namespace platform
