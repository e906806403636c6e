// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Views.h"
#include "platform/x11/WindowSystem.h"

#include <QCoreApplication>

void App::panelClosed()
{
    QCoreApplication::quit();
}

void App::toggleInvisible()
{
    const bool on = invChk->isChecked();
    if (!testMode) // a test run's choices are its own
        store({settings::entry(settings::kInvisible, on)});
    platform::setExcludedFromCapture(panel, on);
}

void App::toggleVisible()
{
    // A minimised panel is as good as hidden: it shows again, restored.
    if (panel->isOnScreen()) {
        // A hidden panel never plays on unseen.
        if (playing)
            togglePlay();
        panel->hide();
    } else {
        panel->showWithoutActivating();
    }
}

void App::toggleClickThrough()
{
    clickThrough = !clickThrough;
    platform::setIgnoresMouseEvents(panel, clickThrough);
    banner->setHidden(!clickThrough);
    // Click-through with nothing on screen would be a mode nobody can see.
    if (clickThrough && !panel->isOnScreen())
        panel->showWithoutActivating();
    emit clickThroughChanged(clickThrough);
}

void App::showAndTogglePlay()
{
    // Brought to the front, never made active: the other program keeps the
    // keyboard.
    if (!panel->isOnScreen())
        panel->showWithoutActivating();
    togglePlay();
}

void App::present()
{
    if (clickThrough)
        toggleClickThrough();
    panel->showAndActivate();
}
