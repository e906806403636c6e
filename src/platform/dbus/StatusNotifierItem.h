// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QDBusConnection;

namespace platform {

class StatusNotifierObject;
class DBusMenuObject;

// One entry of a tray item's menu.
struct TrayMenuEntry {
    QString label; // empty for a separator
    bool checkable = false;
    bool checked = false;
    std::function<void()> chosen;
};

// What a tray item shows and does.
struct TrayItemContent {
    QString id; // stable, names the program to the panel
    QString title;
    QString toolTip;
    QIcon icon;
    std::vector<TrayMenuEntry> menu;
    std::function<void()> activate;                       // a plain click on the item
    std::function<void(const QPoint& where)> contextMenu; // its menu, asked for at a screen point
};

// A tray icon as a StatusNotifier item (org.kde.StatusNotifierItem) with
// its menu (com.canonical.dbusmenu) on the session bus: the icon that
// Plasma, Xfce's panel, GNOME's AppIndicator extension and waybar show.
// Hosts that show only menus they read over the bus draw the menu from the
// entries; the others ask for it at a point. Only the documented methods and
// properties are offered; any other call, or one with other arguments, is
// refused with an error and logged.
class StatusNotifierItem : public QObject {
    Q_OBJECT

public:
    static const QString kItemPath;
    static const QString kMenuPath;

    StatusNotifierItem(const QDBusConnection& bus, TrayItemContent content,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Puts the item and its menu on the bus under a name of their own;
    // false when the bus takes neither.
    bool start();
    // The name the item is on the bus under (after start()).
    QString serviceName() const { return m_serviceName; }

    // Asks a StatusNotifier watcher (the unique name of its process) to list
    // the item, which each watcher needs once in its life. The answer comes
    // as registered() or refused().
    void registerWith(const QString& watcher);
    // The watcher last asked, and whether it has listed the item.
    QString watcher() const { return m_watcher; }
    bool isListed() const { return m_listed; }

    // The check mark of a checkable entry (counted from 0, separators
    // included); hosts are told.
    void setChecked(int entry, bool checked);

    // For the bus objects.
    const TrayItemContent& content() const { return m_content; }
    uint menuRevision() const { return m_revision; }

signals:
    void registered();
    void refused();

private:
    std::unique_ptr<QDBusConnection> m_bus;
    TrayItemContent m_content;
    QString m_serviceName;
    uint m_revision = 1;
    std::unique_ptr<StatusNotifierObject> m_itemObject;
    std::unique_ptr<DBusMenuObject> m_menuObject;
    bool m_itemRegistered = false;
    bool m_menuRegistered = false;
    bool m_ownsName = false;
    QString m_watcher;
    bool m_listed = false;
};

} // namespace platform
