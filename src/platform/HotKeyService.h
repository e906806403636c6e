#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// System-wide key combinations: Control+Alt and a key, acting whichever
// window has the keyboard. One implementation per window system and one
// that refuses every registration where there is none to ask (the offscreen
// platform, a Wayland session without X11).
class HotKeyService {
public:
    using Handler = std::function<void(quint32 id)>;
    using Factory = std::function<std::unique_ptr<HotKeyService>()>;

    virtual ~HotKeyService();

    // The service of the running platform, unless a factory replaces it.
    static std::unique_ptr<HotKeyService> create();
    // Replaces what create() makes (tests use this to make registrations
    // fail); an empty factory gives the platform's own service back.
    static void setFactory(Factory factory);

    // Called with the id of every press of a registered combination, from
    // inside the window system's event dispatch: it must not act there.
    void installHandler(Handler handler) { m_handler = std::move(handler); }

    // Control+Alt+the key with this X11 key symbol, whatever the lock keys.
    // Gives an opaque reference to the registration, or nothing when the
    // combination is not available (another program holds it).
    virtual std::optional<quintptr> registerHotKey(quint32 keysym, quint32 id) = 0;

protected:
    void pressed(quint32 id) const;

private:
    Handler m_handler;
};

} // namespace platform
