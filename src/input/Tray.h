// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSystemTrayIcon;
class QWidget;
namespace platform {
class TrayWatch;
}

// The tray icon and its menu: the way back to a panel that is hidden,
// minimised or passing clicks through, on a desktop whose menus live inside
// that panel. It offers the window actions and quitting, nothing more, and
// says which was chosen with a signal.
class Tray : public QObject {
    Q_OBJECT

public:
    // The icon and its menu belong to window.
    explicit Tray(QWidget& window, QObject* parent = nullptr);
    ~Tray() override;

    // The icon, made where the desktop has a tray; null otherwise.
    QSystemTrayIcon* icon() const { return m_icon; }
    // Makes the icon and shows it.
    void buildTray();
    // Follows a tray that comes or goes after launch, and makes the icon
    // now where there is a tray or one may come.
    void follow(platform::TrayWatch& watch);
    // Whether an icon shows in a tray now.
    bool isShown() const;

    // The check mark of the click-through item.
    void setClickThrough(bool on);

signals:
    void toggleVisibleChosen();
    void togglePlayChosen();
    void clickThroughChosen();
    void quitChosen();
    // The icon was made, or went to another tray.
    void changed();

private:
    // A tray came, changed or went: the icon goes to the tray there is now.
    void trayChanged(bool newKindOfTray);

    QWidget& m_window;
    QSystemTrayIcon* m_icon = nullptr; // the window's
    bool m_clickThrough = false;
    platform::TrayWatch* m_watch = nullptr; // what follow() was given
    // Whether a StatusNotifier host was there when the icon was made: a
    // watcher that comes later then needs no new icon.
    bool m_onStatusNotifier = false;
};
