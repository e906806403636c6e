// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/HotKeyService.h"

#include <QAbstractNativeEventFilter>
#include <vector>
#include <xcb/xcb.h>

namespace platform {

// Passive key grabs on the root window of Qt's X connection. A grab holds
// for one exact set of modifiers, so each combination is grabbed four
// times: alone and with NumLock, CapsLock or both on.
class XcbHotKeyService : public HotKeyService, public QAbstractNativeEventFilter {
public:
    explicit XcbHotKeyService(xcb_connection_t* connection);
    ~XcbHotKeyService() override;

    XcbHotKeyService(const XcbHotKeyService&) = delete;
    XcbHotKeyService& operator=(const XcbHotKeyService&) = delete;

    std::optional<quintptr> registerHotKey(quint32 keysym, quint32 id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Registration {
        xcb_keycode_t keycode;
        quint32 id;
        bool held = false;
        xcb_timestamp_t releasedAt = 0;
    };

    void readKeyboard();
    xcb_keycode_t keycodeOf(quint32 keysym) const;
    void ungrab(xcb_keycode_t keycode, const std::vector<uint16_t>& variants);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    xcb_keycode_t m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
    uint16_t m_numLock = 0;
    // The lock modifiers each combination is grabbed with.
    std::vector<uint16_t> m_lockVariants;
    std::vector<Registration> m_registrations;
};

} // namespace platform
