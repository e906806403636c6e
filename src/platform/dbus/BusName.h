// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// Asks the bus for a well-known name, never waiting in line for it and never
// letting another process take it over.
enum class BusNameClaim { Owned, TakenByAnother, BusError };
BusNameClaim claimBusName(QDBusConnection& bus, const QString& name);

} // namespace platform
