// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/Tray.h"

#include "platform/TrayWatch.h"
#include "platform/widgets/Symbols.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

Tray::Tray(QWidget& window, QObject* parent) : QObject(parent), m_window(window) {}

Tray::~Tray() = default;

void Tray::buildTray()
{
    tray = new QSystemTrayIcon(platform::applicationIcon(), &m_window);
    tray->setToolTip(QStringLiteral("Quillora"));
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
    connect(menu->addAction(QStringLiteral("Salir de Quillora")), &QAction::triggered, qApp,
            &QCoreApplication::quit);
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit toggleVisibleChosen();
            });
    tray->show();
    emit changed();
}

void Tray::follow(platform::TrayWatch& watch)
{
    connect(&watch, &platform::TrayWatch::xembedTrayChanged, this, [this] { trayChanged(false); });
    connect(&watch, &platform::TrayWatch::statusNotifierWatcherAppeared, this,
            [this] { trayChanged(true); });
    if (QSystemTrayIcon::isSystemTrayAvailable() || watch.watching())
        buildTray();
}

bool Tray::isShown() const
{
    return tray && QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::setClickThrough(bool on)
{
    m_clickThrough = on;
    if (!tray || !tray->contextMenu())
        return;
    for (QAction* action : tray->contextMenu()->actions()) {
        if (action->isCheckable())
            action->setChecked(on);
    }
}

void Tray::trayChanged(bool newKindOfTray)
{
    if (tray && newKindOfTray) {
        // Qt decides at the icon's making whether it goes to a
        // StatusNotifier host or an XEmbed tray: a new host gets a new icon.
        delete tray->contextMenu();
        delete tray;
        tray = nullptr;
    }
    // An XEmbed tray that comes or goes Qt follows itself, with the icon
    // made at launch; the banner names the tray only while there is one.
    if (!tray)
        buildTray();
    emit changed();
}
