// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/SessionBus.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace platform {

QDBusConnection sessionBus()
{
    return QDBusConnection::sessionBus();
}

bool statusNotifierHostRegistered(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // A panel that is starting answers at once; one that hangs must not
    // hold the prompter up for long.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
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
