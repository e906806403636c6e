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

// Calls registered each time a process takes name on bus, for as long as
// owner lives. False, and nothing watched, when bus is not connected.
bool watchForBusName(const QDBusConnection& bus, const QString& name, QObject* owner,
                     std::function<void()> registered);

} // namespace platform
