#include "platform/HotKeyService.h"

#include "platform/x11/X11.h"
#include "platform/x11/XcbHotKeyService.h"

namespace platform {

namespace {

class NoHotKeyService : public HotKeyService {
public:
    std::optional<quintptr> registerHotKey(quint32, quint32) override { return std::nullopt; }
};

HotKeyService::Factory& factoryOverride()
{
    static HotKeyService::Factory factory;
    return factory;
}

} // namespace

HotKeyService::~HotKeyService() = default;

std::unique_ptr<HotKeyService> HotKeyService::create()
{
    if (factoryOverride())
        return factoryOverride()();
    if (xcb_connection_t* connection = x11::connection())
        return std::make_unique<XcbHotKeyService>(connection);
    return std::make_unique<NoHotKeyService>();
}

void HotKeyService::setFactory(Factory factory)
{
    factoryOverride() = std::move(factory);
}

void HotKeyService::pressed(quint32 id) const
{
    if (m_handler)
        m_handler(id);
}

} // namespace platform
