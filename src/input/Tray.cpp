// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Tray.h"

#include "platform/TrayWatch.h"
#include "platform/widgets/Symbols.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

Tray::Tray(QWidget& window, QObject* parent) : QObject(parent), m_window(window) {}

Tray::~Tray() = default;

void Tray::buildTray()
{
    // Asked before the icon is made, as Qt asks when it chooses: a host
    // that comes in between is told of later and gets a new icon, never none.
    m_onStatusNotifier = m_watch && m_watch->statusNotifierHostRegistered();
    m_icon = new QSystemTrayIcon(platform::applicationIcon(), &m_window);
    m_icon->setToolTip(QStringLiteral("Quillora"));
    // Made after the icon, so that it is destroyed after it too.
    auto* menu = new QMenu(&m_window);
    connect(menu->addAction(QStringLiteral("Mostrar/ocultar ventana")), &QAction::triggered, this,
            &Tray::toggleVisibleChosen);
    connect(menu->addAction(QStringLiteral("Pausar o seguir el texto")), &QAction::triggered, this,
            &Tray::togglePlayChosen);
    QAction* clicks = menu->addAction(QStringLiteral("Clics a través"));
    clicks->setCheckable(true);
    clicks->setChecked(m_clickThrough);
    // The check mark follows the mode, not the click.
    connect(clicks, &QAction::triggered, this, [this, clicks] {
        clicks->setChecked(m_clickThrough);
        emit clickThroughChosen();
    });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Salir de Quillora")), &QAction::triggered, this,
            &Tray::quitChosen);
    m_icon->setContextMenu(menu);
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
    connect(&watch, &platform::TrayWatch::xembedTrayChanged, this, [this] { trayChanged(false); });
    connect(&watch, &platform::TrayWatch::statusNotifierWatcherAppeared, this,
            [this] { trayChanged(true); });
    if (QSystemTrayIcon::isSystemTrayAvailable() || watch.watching())
        buildTray();
}

bool Tray::isShown() const
{
    return m_icon && QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::setClickThrough(bool on)
{
    m_clickThrough = on;
    if (!m_icon || !m_icon->contextMenu())
        return;
    for (QAction* action : m_icon->contextMenu()->actions()) {
        if (action->isCheckable())
            action->setChecked(on);
    }
}

void Tray::trayChanged(bool newKindOfTray)
{
    if (m_icon && newKindOfTray && !m_onStatusNotifier) {
        // Qt chooses between a StatusNotifier host and an XEmbed tray
        // when it makes an icon (Qt 6.4 keeps its first choice for the
        // process, newer ones choose again): an icon made with no host is
        // made again for the new one. An icon that is an item Qt registers
        // with each new watcher itself; making another would race that, and
        // the old icon's registration, sent just before it goes, can leave
        // the panel's watcher listing an item that is no longer there.
        delete m_icon->contextMenu();
        delete m_icon;
        m_icon = nullptr;
    }
    // An XEmbed tray that comes or goes Qt follows itself, with the icon
    // made at launch; the banner names the tray only while there is one.
    if (!m_icon)
        buildTray();
    emit changed();
}
