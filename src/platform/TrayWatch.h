// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QDBusConnection;

namespace platform {

namespace x11 {
class SelectionOwnerWatch;
}

// Tells when a system tray comes or goes while the prompter runs: on X11 the
// owner of the XEmbed tray manager's selection (_NET_SYSTEM_TRAY_S0), on the
// session bus the StatusNotifier watcher a desktop's panel offers. At login
// the tray may well start after the prompter.
class TrayWatch : public QObject {
    Q_OBJECT

public:
    // Watches bus for the StatusNotifier watcher (a bus that is not
    // connected is not watched).
    TrayWatch(const QDBusConnection& bus, QObject* parent = nullptr);
    ~TrayWatch() override;

    // Whether a tray may come up here later at all (there is an X server or
    // a session bus to watch).
    bool watching() const { return m_watching; }

    // Whether the bus's StatusNotifier watcher has a host to show items
    // (false with no watcher, or no bus). An icon made now goes to that host
    // rather than to an XEmbed tray.
    bool statusNotifierHostRegistered() const;

signals:
    // An XEmbed tray manager came, changed or went.
    void xembedTrayChanged();
    // A StatusNotifier watcher came onto the bus.
    void statusNotifierWatcherAppeared();

private:
    std::unique_ptr<x11::SelectionOwnerWatch> m_trayManager;
    bool m_watching = false;
    std::function<bool()> m_hostRegistered;
};

} // namespace platform
