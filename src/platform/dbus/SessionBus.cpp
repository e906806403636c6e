// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace platform {

// Answers questions about the session bus and turns its events into plain callbacks. The two
// queries, for the notifier host and for a name's owner, wait for the bus's reply and give false
// or an empty text when it fails. The watch functions return at once and leave an object behind as
// a child of owner, which runs the callback later and is destroyed with owner. Nothing else is
// kept between calls.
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
    // Properties.Get wraps the value in a variant of its own, hence the two steps of unwrapping. A
    // reply of another type ends up as false.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

QString busNameOwner(const QDBusConnection& bus, const QString& name)
{
    if (!bus.isConnected() || !bus.interface())
        return {};
    // The bus answers with an error when the name has no owner, so an invalid reply is an ordinary
    // case here and becomes the empty text.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

bool watchForBusName(const QDBusConnection& bus, const QString& name, QObject* owner,
                     std::function<void()> registered)
{
    if (!bus.isConnected())
        return false;
    // Reports changes from now on: a name that already has an owner causes no call, so ask
    // busNameOwner for the present state.
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForRegistration, owner);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, owner,
                     [registered = std::move(registered)] { registered(); });
    return true;
}

bool watchBusNameOwner(const QDBusConnection& bus, const QString& name, QObject* owner,
                       std::function<void(bool owned)> changed)
{
    if (!bus.isConnected())
        return false;
    auto* watcher =
        new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForOwnerChange, owner);
    QObject::connect(
        watcher, &QDBusServiceWatcher::serviceOwnerChanged, owner,
        [changed = std::move(changed)](const QString&, const QString&, const QString& newOwner) {
            // When a name passes straight from one process to another, changed gets true with no
            // false before it.
            changed(!newOwner.isEmpty());
        });
    return true;
}

namespace {

// The receiving end of a bus signal: the bus connects signals to slots only.
class SignalRelay : public QObject {
    Q_OBJECT

public:
    SignalRelay(std::function<void()> received, QObject* owner)
        : QObject(owner), m_received(std::move(received))
    {
    }

public slots:
    // The callback must not be empty, since calling an empty std::function throws.
    void receive() { m_received(); }

private:
    std::function<void()> m_received;
};

} // namespace

bool watchBusSignal(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& signal, QObject* owner,
                    std::function<void()> received)
{
    if (!bus.isConnected())
        return false;
    auto* relay = new SignalRelay(std::move(received), owner);
    // The slot takes none of the signal's arguments, so any are accepted.
    QDBusConnection connection(bus);
    // connect is not a const method, hence the copy, which stands for the same underlying
    // connection. If the subscription is refused, the relay would otherwise linger unused until
    // owner is destroyed.
    if (!connection.connect(service, path, interface, signal, relay, SLOT(receive()))) {
        delete relay;
        return false;
    }
    return true;
}

} // namespace platform

#include "SessionBus.moc"
