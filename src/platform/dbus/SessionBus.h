// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

class QObject;

namespace platform {

// The user's session bus: not connected where the session has none.
QDBusConnection sessionBus();

// Whether the StatusNotifier watcher on bus has a host to show items (false
// with no watcher, no bus, or no answer within a moment).
bool statusNotifierHostRegistered(const QDBusConnection& bus);

// The unique name of the process that owns name on bus; empty when none
// does, or there is no bus.
QString busNameOwner(const QDBusConnection& bus, const QString& name);

// Calls registered each time a process takes name on bus, for as long as
// owner lives. False, and nothing watched, when bus is not connected.
bool watchForBusName(const QDBusConnection& bus, const QString& name, QObject* owner,
                     std::function<void()> registered);

// Calls changed each time name on bus gets a new owner (true) or loses its
// owner (false), for as long as owner lives. False, and nothing watched,
// when bus is not connected.
bool watchBusNameOwner(const QDBusConnection& bus, const QString& name, QObject* owner,
                       std::function<void(bool owned)> changed);

// Calls received each time whoever owns service on bus sends the signal
// (of any arguments) from path, for as long as owner lives. False, and
// nothing watched, when bus is not connected.
bool watchBusSignal(const QDBusConnection& bus, const QString& service, const QString& path,
                    const QString& interface, const QString& signal, QObject* owner,
                    std::function<void()> received);

} // namespace platform
