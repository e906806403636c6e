#include "platform/dbus/BusName.h"

#include <QDBusConnectionInterface>

namespace platform {

QDBusConnection sessionBus()
{
    return QDBusConnection::sessionBus();
}

BusNameClaim claimBusName(QDBusConnection& bus, const QString& name)
{
    const auto reply =
        bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return BusNameClaim::BusError;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered
               ? BusNameClaim::Owned
               : BusNameClaim::TakenByAnother;
}

} // namespace platform
