// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Tray.h"

#include "platform/TrayWatch.h"
#include "platform/dbus/StatusNotifierItem.h"
#include "platform/widgets/Symbols.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

Tray::Tray(QWidget& window, QObject* parent) : QObject(parent), m_window(window)
{
    m_menu = new QMenu(&m_window);
    connect(m_menu->addAction(QStringLiteral("Mostrar/ocultar ventana")), &QAction::triggered, this,
            &Tray::toggleVisibleChosen);
    connect(m_menu->addAction(QStringLiteral("Pausar o seguir el texto")), &QAction::triggered,
            this, &Tray::togglePlayChosen);
    QAction* clicks = m_menu->addAction(QStringLiteral("Clics a través"));
    clicks->setCheckable(true);
    // The check mark follows the mode, not the click.
    connect(clicks, &QAction::triggered, this, [this, clicks] {
        clicks->setChecked(m_clickThrough);
        emit clickThroughChosen();
    });
    m_menu->addSeparator();
    connect(m_menu->addAction(QStringLiteral("Salir de Quillora")), &QAction::triggered, this,
            &Tray::quitChosen);
}

Tray::~Tray() = default;

void Tray::buildTray()
{
    if (m_icon)
        return;
    // Qt 6.4 decides once per process, when it makes its first icon (or is
    // first asked whether there is a tray), whether its icons are
    // StatusNotifier items or XEmbed ones: items when the bus's watcher says
    // a host is registered then. This icon is made only where there is no
    // host, so that first answer is XEmbed, and items are the prompter's own.
    m_icon = new QSystemTrayIcon(platform::applicationIcon(), &m_window);
    m_icon->setToolTip(QStringLiteral("Quillora"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit toggleVisibleChosen();
            });
    m_icon->show();
    emit changed();
}

void Tray::follow(platform::TrayWatch& watch)
{
    m_watch = &watch;
    connect(&watch, &platform::TrayWatch::xembedTrayChanged, this, &Tray::reconsider);
    connect(&watch, &platform::TrayWatch::statusNotifierWatcherAppeared, this, &Tray::reconsider);
    connect(&watch, &platform::TrayWatch::statusNotifierWatcherGone, this, &Tray::reconsider);
    connect(&watch, &platform::TrayWatch::statusNotifierHostChanged, this, &Tray::reconsider);
    reconsider();
}

bool Tray::isShown() const
{
    return m_icon || (m_item && m_item->isListed());
}

void Tray::setClickThrough(bool on)
{
    m_clickThrough = on;
    const QList<QAction*> actions = m_menu->actions();
    for (int place = 0; place < actions.size(); ++place) {
        if (!actions[place]->isCheckable())
            continue;
        actions[place]->setChecked(on);
        if (m_item)
            m_item->setChecked(place, on);
    }
}

void Tray::reconsider()
{
    // Each start of a watcher is another process: the item is registered
    // with each one once, and never again with the same one.
    const QString watcher = m_watch->statusNotifierWatcher();
    if (!watcher.isEmpty() && m_watch->statusNotifierHostRegistered() && (m_item || showItem())) {
        dropIcon();
        if (m_item->watcher() != watcher)
            m_item->registerWith(watcher);
    } else {
        dropItem();
        if (m_watch->xembedTrayPresent())
            buildTray();
        else
            dropIcon();
    }
    emit changed();
}

bool Tray::showItem()
{
    platform::TrayItemContent content{
        .id = QStringLiteral("quillora"),
        .title = QStringLiteral("Quillora"),
        .toolTip = QStringLiteral("Quillora"),
        .icon = platform::applicationIcon(),
        .menu = {},
        .activate = [this] { emit toggleVisibleChosen(); },
        .contextMenu = [this](const QPoint& where) { m_menu->popup(where); },
    };
    // The same actions as the XEmbed icon's menu, so a choice in either
    // does the same.
    for (QAction* action : m_menu->actions()) {
        content.menu.push_back({.label = action->isSeparator() ? QString() : action->text(),
                                .checkable = action->isCheckable(),
                                .checked = action->isChecked(),
                                .chosen = [action] { action->trigger(); }});
    }
    auto* item = new platform::StatusNotifierItem(m_watch->bus(), std::move(content), this);
    if (!item->start()) {
        delete item;
        return false;
    }
    m_item = item;
    connect(m_item, &platform::StatusNotifierItem::registered, this, &Tray::changed);
    connect(m_item, &platform::StatusNotifierItem::refused, this, &Tray::changed);
    return true;
}

void Tray::dropItem()
{
    // Its name goes with it, and the watcher drops an item whose name goes.
    delete m_item;
    m_item = nullptr;
}

void Tray::dropIcon()
{
    delete m_icon;
    m_icon = nullptr;
}
