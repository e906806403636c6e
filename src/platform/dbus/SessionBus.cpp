// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/SessionBus.h"

#include <QDBusServiceWatcher>

namespace platform {

QDBusConnection sessionBus()
{
    return QDBusConnection::sessionBus();
}

bool watchForBusName(const QDBusConnection& bus, const QString& name, QObject* owner,
                     std::function<void()> registered)
{
    if (!bus.isConnected())
        return false;
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, owner);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, owner,
                     [registered = std::move(registered)] { registered(); });
    return true;
}

} // namespace platform
