#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// The session bus of the running desktop (disconnected where there is none).
QDBusConnection sessionBus();

// Asks the bus for a well-known name, never waiting in line for it and never
// letting another process take it over.
enum class BusNameClaim { Owned, TakenByAnother, BusError };
BusNameClaim claimBusName(QDBusConnection& bus, const QString& name);

} // namespace platform
