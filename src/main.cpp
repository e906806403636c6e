// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"
#include "platform/dbus/SessionBus.h"
#include "platform/dbus/SingleInstance.h"
#include "platform/system/Signals.h"
#include "platform/system/StdErr.h"
#include "testmodes/CommandLine.h"
#include "testmodes/RunPolicy.h"

#include <QApplication>
#include <QTimer>

namespace {

const QString kUnguardedNotice =
    QStringLiteral("\u26A0\uFE0E No se puede comprobar si Quillora ya está abierto: una "
                   "segunda copia podría sobrescribir los cambios de esta");

} // namespace

int main(int argc, char** argv)
{
    // On a Wayland session the panel runs through XWayland: only X11 lets a
    // window float above others, join every workspace and grab hot keys.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    // The desktop entry's name: how the desktop and its portals know the
    // program.
    QGuiApplication::setDesktopFileName(APP_ID);
    // Read once, after Qt has taken its own options (-platform and the like).
    const CommandLine options = parseCommandLine(QApplication::arguments());
    if (options.help || options.version) {
        platform::writeOutput(options.help ? commandLineHelp() : commandLineVersion());
        return 0;
    }
    const RunPolicy policy(options);
    platform::quitOnTerminationSignals();

    // A second start brings the running prompter back and leaves before it
    // has touched the script or the settings. Test runs stand apart.
    std::unique_ptr<platform::SingleInstance> instance;
    bool unguarded = false;
    if (policy.joinsSession()) {
        instance = std::make_unique<platform::SingleInstance>(APP_ID);
        switch (instance->claim()) {
        case platform::SingleInstance::Claim::Owned: break;
        case platform::SingleInstance::Claim::Unguarded: unguarded = true; break;
        case platform::SingleInstance::Claim::HandedOver: return 0;
        case platform::SingleInstance::Claim::Unanswered:
            platform::writeErrorLine(
                QStringLiteral("Quillora ya está abierto en otro proceso, que no responde."));
            return 1;
        }
    }

    App app;
    QApplication::setQuitOnLastWindowClosed(app.quitOnLastWindowClosed());
    QTimer::singleShot(0, &app, [&] {
        app.launch(options);
        if (unguarded)
            app.saveNotice()->addStandingNotice(kUnguardedNotice);
        // Asked before now, the launch itself brings the panel to the front.
        if (instance) {
            QObject::connect(instance.get(), &platform::SingleInstance::presentRequested, &app,
                             &App::bringBack);
            // Without a session bus there is no remote control, and nothing
            // else changes.
            app.startRemoteControl(platform::sessionBus());
        }
    });
    const int status = application.exec();
    // Whatever still touches the disk goes while the panel is on screen: the
    // last move, then the single-instance lock and socket (a removal, too,
    // can wait seconds on a busy disk). After the panel has gone, the
    // process only lets go of the X server and the bus.
    app.writeBeforeQuit();
    instance.reset();
    return status;
}
