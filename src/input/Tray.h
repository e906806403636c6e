// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QWidget;
namespace platform {
class StatusNotifierItem;
class TrayWatch;
} // namespace platform

// The tray icon and its menu: the way back to a panel that is hidden,
// minimised or passing clicks through, on a desktop whose menus live inside
// that panel. It offers the window actions and quitting, nothing more, and
// says which was chosen with a signal.
//
// The icon is of the kind the tray there is now takes, chosen again each
// time a tray comes or goes: a StatusNotifier item of the prompter's own
// where a host shows them (Plasma, Xfce's panel, GNOME's AppIndicator
// extension, waybar), otherwise Qt's XEmbed icon where an XEmbed tray is
// (trayer, stalonetray, older panels), otherwise none.
class Tray : public QObject {
    Q_OBJECT

public:
    // The icon and its menu belong to window.
    explicit Tray(QWidget& window, QObject* parent = nullptr);
    ~Tray() override;

    // The XEmbed icon, while there is one; null otherwise.
    QSystemTrayIcon* icon() const { return m_icon; }
    // The StatusNotifier item, while there is one; null otherwise.
    platform::StatusNotifierItem* item() const { return m_item; }
    // The menu either kind shows.
    QMenu* menu() const { return m_menu; }
    // Makes the XEmbed icon and shows it.
    void buildTray();
    // Follows the trays that come and go from now on, and makes the icon
    // for the one there is now.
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
    // The icon was made, went, or went to another kind of tray.
    void changed();

private:
    // A tray came, changed or went: the icon is made again of the kind
    // the tray there is now takes.
    void reconsider();
    bool showItem();
    void dropItem();
    void dropIcon();

    QWidget& m_window;
    QMenu* m_menu = nullptr;                        // the window's
    QSystemTrayIcon* m_icon = nullptr;              // the window's
    platform::StatusNotifierItem* m_item = nullptr; // this object's
    bool m_clickThrough = false;
    platform::TrayWatch* m_watch = nullptr; // what follow() was given
};
