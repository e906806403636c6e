// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Why a combination is not registered.
enum class HotKeyRefusal {
    Taken,       // another program holds it
    NotAllowed,  // the user declined it in the desktop's dialog
    NotAssigned, // the desktop answered without giving it keys
    NoAnswer,    // the desktop has not answered (yet)
    Lost,        // the desktop's shortcut service went away after giving it
    Unsupported, // nothing on this desktop gives global hot keys
};

// One combination to register: Control+Alt and the key with this X11 key
// symbol, and how a desktop that lists an application's shortcuts shows it.
struct HotKeyRequest {
    quint32 keysym;
    quint32 id;
    QString name;        // a stable name of the shortcut, the same every run
    QString description; // what it does, in the user's words
};

// What became of one request.
struct HotKeyBinding {
    quint32 id = 0;
    // An opaque reference to the registration; nothing when refused.
    std::optional<quintptr> reference;
    HotKeyRefusal refusal = HotKeyRefusal::NoAnswer; // why, when refused
    // The keys that trigger it as the desktop names them, where the desktop
    // chooses them; empty when they are the combination asked for.
    QString trigger;
    // An X11 grab under a Wayland compositor: it sees the keys only while an
    // X11 window has the keyboard, so it does not act from any program.
    bool x11WindowsOnly = false;

    bool registered() const { return reference.has_value(); }
    // Registered, and acting whichever window has the keyboard.
    bool global() const { return registered() && !x11WindowsOnly; }
};

// The binding of the request with this id; nothing when there is none.
const HotKeyBinding* bindingFor(const std::vector<HotKeyBinding>& bindings, quint32 id);

// System-wide key combinations: Control+Alt and a key, acting whichever
// window has the keyboard. One implementation per window system and one
// that refuses every registration where there is none to ask (the offscreen
// platform, a Wayland session without X11 or a shortcuts portal).
class HotKeyService {
public:
    using Handler = std::function<void(quint32 id)>;
    using BindingsHandler = std::function<void(const std::vector<HotKeyBinding>&)>;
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

    // Registers every request and tells what became of them, in request
    // order: before returning where the window system answers at once (one
    // registerHotKey after the other), later where the desktop answers in
    // its own time, and again whenever the desktop changes them afterwards.
    virtual void registerHotKeys(const std::vector<HotKeyRequest>& requests,
                                 BindingsHandler handler);

protected:
    void pressed(quint32 id) const;

private:
    Handler m_handler;
};

// Which service create() makes: the desktop portal's shortcuts on a Wayland
// session whose bus has a portal, X11 grabs where there is an X server
// (marked x11WindowsOnly on a Wayland session), and otherwise none.
enum class HotKeySystem { Portal, X11, None };
HotKeySystem chooseHotKeySystem(bool waylandSession, bool portalOnBus, bool x11);
// WAYLAND_DISPLAY is set, or XDG_SESSION_TYPE says wayland.
bool isWaylandSession();

} // namespace platform
