// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/HotKeyService.h"

#include <QList>
#include <QSet>
#include <utility>

// A hot-key service that refuses the key symbols it is told to, and presses
// registered combinations when a test says so.
class FakeHotKeyService : public platform::HotKeyService {
public:
    explicit FakeHotKeyService(QSet<quint32> refused) : m_refused(std::move(refused)) {}

    std::optional<quintptr> registerHotKey(quint32 keysym, quint32 id) override
    {
        asked.append({keysym, id});
        if (m_refused.contains(keysym))
            return std::nullopt;
        return quintptr(0x1000 + asked.size());
    }

    // What the window system would do for a press of the combination.
    void press(quint32 id) const { pressed(id); }

    QList<std::pair<quint32, quint32>> asked;

private:
    QSet<quint32> m_refused;
};

// Makes every controller launched while it lives use a fake service.
class FakeHotKeys {
public:
    explicit FakeHotKeys(const QSet<quint32>& refused = {})
    {
        platform::HotKeyService::setFactory([this, refused] {
            auto service = std::make_unique<FakeHotKeyService>(refused);
            last = service.get();
            return service;
        });
    }
    ~FakeHotKeys() { platform::HotKeyService::setFactory({}); }
    FakeHotKeys(const FakeHotKeys&) = delete;
    FakeHotKeys& operator=(const FakeHotKeys&) = delete;

    // The service of the controller launched last (owned by it).
    FakeHotKeyService* last = nullptr;
};

// The X11 key symbols of the three letters.
inline constexpr quint32 kKeysymT = 0x74, kKeysymP = 0x70, kKeysymC = 0x63;
