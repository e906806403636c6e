// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/HotKeyService.h"

#include "platform/dbus/PortalHotKeyService.h"
#include "platform/dbus/SessionBus.h"
#include "platform/x11/X11.h"
#include "platform/x11/XcbHotKeyService.h"

#include <QGuiApplication>
#include <algorithm>

namespace platform {

namespace {

class NoHotKeyService : public HotKeyService {
public:
    std::optional<quintptr> registerHotKey(quint32, quint32) override { return std::nullopt; }

    void registerHotKeys(const std::vector<HotKeyRequest>& requests,
                         BindingsHandler handler) override
    {
        std::vector<HotKeyBinding> bindings;
        bindings.reserve(requests.size());
        for (const HotKeyRequest& request : requests)
            bindings.push_back({request.id, std::nullopt, HotKeyRefusal::Unsupported, {}});
        handler(bindings);
    }
};

HotKeyService::Factory& factoryOverride()
{
    static HotKeyService::Factory factory;
    return factory;
}

// X11 grabs on an X server that a Wayland compositor runs: they see the
// keys only while an X11 window has the keyboard, and say so.
class X11UnderWaylandService : public HotKeyService {
public:
    explicit X11UnderWaylandService(std::unique_ptr<HotKeyService> grabs)
        : m_grabs(std::move(grabs))
    {
        m_grabs->installHandler([this](quint32 id) { pressed(id); });
    }

    std::optional<quintptr> registerHotKey(quint32 keysym, quint32 id) override
    {
        return m_grabs->registerHotKey(keysym, id);
    }

    void registerHotKeys(const std::vector<HotKeyRequest>& requests,
                         BindingsHandler handler) override
    {
        m_grabs->registerHotKeys(requests, [handler](std::vector<HotKeyBinding> bindings) {
            for (HotKeyBinding& binding : bindings)
                binding.x11WindowsOnly = binding.registered();
            handler(bindings);
        });
    }

private:
    std::unique_ptr<HotKeyService> m_grabs;
};

std::unique_ptr<HotKeyService> x11OrNone()
{
    xcb_connection_t* connection = x11::connection();
    if (!connection)
        return std::make_unique<NoHotKeyService>();
    auto grabs = std::make_unique<XcbHotKeyService>(connection);
    if (isWaylandSession())
        return std::make_unique<X11UnderWaylandService>(std::move(grabs));
    return grabs;
}

} // namespace

const HotKeyBinding* bindingFor(const std::vector<HotKeyBinding>& bindings, quint32 id)
{
    const auto found =
        std::find_if(bindings.begin(), bindings.end(),
                     [id](const HotKeyBinding& binding) { return binding.id == id; });
    return found == bindings.end() ? nullptr : &*found;
}

HotKeySystem chooseHotKeySystem(bool waylandSession, bool portalOnBus, bool x11)
{
    // Under a Wayland compositor X11 grabs see only keys pressed in X11
    // windows; the portal's shortcuts work whichever window is in front.
    if (waylandSession && portalOnBus)
        return HotKeySystem::Portal;
    return x11 ? HotKeySystem::X11 : HotKeySystem::None;
}

bool isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

HotKeyService::~HotKeyService() = default;

std::unique_ptr<HotKeyService> HotKeyService::create()
{
    if (factoryOverride())
        return factoryOverride()();
    const bool wayland = isWaylandSession();
    // The bus is asked only on a Wayland session.
    const bool portal = wayland && PortalHotKeyService::portalOnBus(sessionBus());
    switch (chooseHotKeySystem(wayland, portal, x11::connection() != nullptr)) {
    case HotKeySystem::Portal:
        // The desktop entry is named after the application id.
        return std::make_unique<PortalHotKeyService>(
            sessionBus(), QGuiApplication::desktopFileName(), &x11OrNone);
    case HotKeySystem::X11: return x11OrNone();
    case HotKeySystem::None: break;
    }
    return std::make_unique<NoHotKeyService>();
}

void HotKeyService::setFactory(Factory factory)
{
    factoryOverride() = std::move(factory);
}

// The handler is taken by value for the implementations that answer later
// and keep it; this one answers at once.
void HotKeyService::registerHotKeys(
    const std::vector<HotKeyRequest>& requests,
    BindingsHandler handler) // NOLINT(performance-unnecessary-value-param)
{
    std::vector<HotKeyBinding> bindings;
    for (const HotKeyRequest& request : requests) {
        HotKeyBinding binding;
        binding.id = request.id;
        binding.reference = registerHotKey(request.keysym, request.id);
        binding.refusal = HotKeyRefusal::Taken;
        bindings.push_back(binding);
    }
    handler(bindings);
}

void HotKeyService::pressed(quint32 id) const
{
    if (m_handler)
        m_handler(id);
}

} // namespace platform
