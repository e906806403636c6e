#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/TrayWatch.h"
#include "platform/widgets/Symbols.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

// The tray is the way back to a panel that is hidden, minimised or passing
// clicks through, on a desktop whose menus live inside that panel. It offers
// the window actions and quitting, nothing more.
void App::buildTray()
{
    // Asked before the icon is made, as Qt asks when it chooses: a host
    // that comes in between is told of later and gets a new icon, never none.
    trayOnStatusNotifier = trayWatch && trayWatch->statusNotifierHostRegistered();
    tray = new QSystemTrayIcon(platform::applicationIcon(), panel);
    tray->setToolTip(QStringLiteral("Quillora"));
    // Made after the icon, so that it is destroyed after it too.
    auto* menu = new QMenu(panel);
    connect(menu->addAction(QStringLiteral("Mostrar/ocultar ventana")), &QAction::triggered, this,
            &App::toggleVisible);
    connect(menu->addAction(QStringLiteral("Pausar o seguir el texto")), &QAction::triggered, this,
            &App::showAndTogglePlay);
    QAction* clicks = menu->addAction(QStringLiteral("Clics a través"));
    clicks->setCheckable(true);
    clicks->setChecked(clickThrough);
    connect(clicks, &QAction::triggered, this, &App::toggleClickThrough);
    connect(this, &App::clickThroughChanged, clicks, &QAction::setChecked);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Salir de Quillora")), &QAction::triggered, qApp,
            &QCoreApplication::quit);
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    toggleVisible();
            });
    tray->show();
    showHotKeysInTexts();
}

void App::trayChanged(bool newKindOfTray)
{
    if (tray && newKindOfTray && !trayOnStatusNotifier) {
        // Qt chooses between a StatusNotifier host and an XEmbed tray
        // when it makes an icon (Qt 6.4 keeps its first choice for the
        // process, newer ones choose again): an icon made with no host is
        // made again for the new one. An icon that is an item Qt registers
        // with each new watcher itself; making another would race that, and
        // the old icon's registration, sent just before it goes, can leave
        // the panel's watcher listing an item that is no longer there.
        delete tray->contextMenu();
        delete tray;
        tray = nullptr;
    }
    // An XEmbed tray that comes or goes Qt follows itself, with the icon
    // made at launch; the banner names the tray only while there is one.
    if (!tray)
        buildTray();
    showHotKeysInTexts();
}
