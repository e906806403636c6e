// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/BusName.h"

#include <QDBusConnectionInterface>

namespace platform {

// Makes one name request to the bus daemon and sorts the answer into three outcomes; the bus must
// already be connected, because its interface is used directly.
BusNameClaim claimBusName(QDBusConnection& bus, const QString& name)
{
    const auto reply =
        bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the call itself failed, so its value says nothing about ownership.
    if (!reply.isValid())
        return BusNameClaim::BusError;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered
               ? BusNameClaim::Owned
               : BusNameClaim::TakenByAnother;
}

} // namespace platform
