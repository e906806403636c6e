// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDBusConnection;

namespace platform {

namespace x11 {
class SelectionOwnerWatch;
}

// Tells what system tray there is and when that changes while the prompter
// runs: on X11 the owner of the XEmbed tray manager's selection
// (_NET_SYSTEM_TRAY_S0), on the session bus the StatusNotifier watcher a
// desktop's panel offers and whether a host shows its items. At login the
// tray may well start after the prompter, and a watcher before its host.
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

    // The bus's StatusNotifier watcher now: the unique name of its process,
    // different for each start; empty with none.
    QString statusNotifierWatcher() const;
    // Whether the bus's StatusNotifier watcher has a host to show items
    // (false with no watcher, or no bus; asked of the watcher now).
    bool statusNotifierHostRegistered() const;
    // Whether an XEmbed tray manager is there now (false with no X server).
    bool xembedTrayPresent() const;

    // The bus watched, where a StatusNotifier item goes.
    const QDBusConnection& bus() const { return *m_bus; }

signals:
    // An XEmbed tray manager came, changed or went.
    void xembedTrayChanged();
    // A StatusNotifier watcher came onto the bus: once each time one starts.
    void statusNotifierWatcherAppeared();
    // The StatusNotifier watcher left the bus.
    void statusNotifierWatcherGone();
    // A host registered with the watcher, or left it.
    void statusNotifierHostChanged();

private:
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<x11::SelectionOwnerWatch> m_trayManager;
    bool m_watching = false;
};

} // namespace platform
