// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/XcbHotKeyService.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

constexpr uint16_t kControlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Shift, Lock, Control and Mod1 to Mod5: the bits a combination is made of,
// without the pointer buttons.
constexpr uint16_t kModifierBits = 0xFF;
constexpr xcb_keysym_t kNumLockKeysym = 0xFF7F;

} // namespace

XcbHotKeyService::XcbHotKeyService(xcb_connection_t* connection) : m_connection(connection)
{
    // Qt opens the display's default screen first; its root is the first.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    readKeyboard();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotKeyService::~XcbHotKeyService()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    for (const Registration& registration : m_registrations)
        ungrab(registration.keycode, m_lockVariants);
    xcb_flush(m_connection);
}

void XcbHotKeyService::readKeyboard()
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_minKeycode = setup->min_keycode;
    const auto count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    if (auto* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr)) {
        m_keysymsPerKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // NumLock is whichever modifier the Num_Lock key is mapped to, Mod2 on
    // most servers but not all.
    const xcb_keycode_t numLockKey = keycodeOf(kNumLockKeysym);
    if (auto* reply = xcb_get_modifier_mapping_reply(
            m_connection, xcb_get_modifier_mapping(m_connection), nullptr)) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && numLockKey != 0; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                if (keycodes[modifier * perModifier + i] == numLockKey)
                    m_numLock = uint16_t(1u << modifier);
            }
        }
        std::free(reply);
    }

    const uint16_t capsLock = XCB_MOD_MASK_LOCK;
    for (const uint16_t variant :
         {uint16_t(0), m_numLock, capsLock, uint16_t(m_numLock | capsLock)}) {
        if (std::find(m_lockVariants.begin(), m_lockVariants.end(), variant) ==
            m_lockVariants.end())
            m_lockVariants.push_back(variant);
    }
}

xcb_keycode_t XcbHotKeyService::keycodeOf(quint32 keysym) const
{
    if (m_keysymsPerKeycode <= 0)
        return 0;
    for (size_t i = 0; i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] == keysym)
            return xcb_keycode_t(m_minKeycode + i / size_t(m_keysymsPerKeycode));
    }
    return 0;
}

void XcbHotKeyService::ungrab(xcb_keycode_t keycode, const std::vector<uint16_t>& variants)
{
    for (const uint16_t variant : variants)
        xcb_ungrab_key(m_connection, keycode, m_root, uint16_t(kControlAlt | variant));
}

std::optional<quintptr> XcbHotKeyService::registerHotKey(quint32 keysym, quint32 id)
{
    const xcb_keycode_t keycode = keycodeOf(keysym);
    if (keycode == 0)
        return std::nullopt; // no key of this keyboard makes that symbol

    std::vector<uint16_t> grabbed;
    for (const uint16_t variant : m_lockVariants) {
        // Not owner events: the press is reported on the root window even
        // while one of our own windows has the keyboard.
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 0, m_root, uint16_t(kControlAlt | variant), keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Another client's grab of the same combination is refused with
        // BadAccess; the answer is read now, not with later events.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            std::free(error);
            // Half a combination would act only with some lock keys on.
            ungrab(keycode, grabbed);
            xcb_flush(m_connection);
            return std::nullopt;
        }
        grabbed.push_back(variant);
    }
    m_registrations.push_back(Registration{keycode, id});
    return quintptr(m_registrations.size());
}

bool XcbHotKeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // A key release has the same layout as a press.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != m_root)
        return false;
    const auto registration =
        std::find_if(m_registrations.begin(), m_registrations.end(),
                     [key](const Registration& r) { return r.keycode == key->detail; });
    if (registration == m_registrations.end())
        return false;

    if (type == XCB_KEY_RELEASE) {
        registration->held = false;
        registration->releasedAt = key->time;
        return true;
    }
    const uint16_t modifiers = key->state & kModifierBits & ~(m_numLock | XCB_MOD_MASK_LOCK);
    if (modifiers != kControlAlt)
        return false;
    // A held key repeats: as more presses, or as release and press pairs
    // with one time stamp. One press of the combination is one action.
    const bool repeat = registration->held || key->time == registration->releasedAt;
    registration->held = true;
    if (!repeat)
        pressed(registration->id);
    return true;
}

} // namespace platform
