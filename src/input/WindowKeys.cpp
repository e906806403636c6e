// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/WindowKeys.h"

#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/widgets/Controls.h"
#include "storage/Settings.h"

#include <QKeyEvent>
#include <algorithm>

namespace window_keys {

Command commandFor(int key)
{
    switch (key) {
    case Qt::Key_Space: return Command::TogglePlay;
    case Qt::Key_Home: return Command::ToTop;
    case Qt::Key_Left: return Command::Slower;
    case Qt::Key_Right: return Command::Faster;
    case Qt::Key_Down: return Command::Forward;
    case Qt::Key_Up: return Command::Back;
    default: return Command::None;
    }
}

double steppedSpeed(double value, Command command)
{
    if (command == Command::Slower)
        return std::max(value - kSpeedStep, settings::kSpeed.minimum);
    if (command == Command::Faster)
        return std::min(value + kSpeedStep, settings::kSpeed.maximum);
    return value;
}

} // namespace window_keys

bool App::key(QKeyEvent* event)
{
    using window_keys::Command;
    // The ways out that need no mouse: the menus, and Escape out of
    // click-through, whose clicks never reach the panel.
    if (openMenuFromKey(event))
        return true;
    if (event->key() == Qt::Key_Escape && clickThrough) {
        toggleClickThrough();
        return true;
    }
    // While the script is being edited its keys are typing.
    if (tv->isEditable() && panel->focusWidget() == tv)
        return false;

    const Command command = window_keys::commandFor(event->key());
    switch (command) {
    case Command::TogglePlay: togglePlay(); return true;
    case Command::ToTop:
        // Playback goes on from the top.
        toStart();
        return true;
    case Command::Slower:
    case Command::Faster:
        // From the slider, not from speed; a press at a bound still stores
        // the value again.
        sSpeed->setDoubleValue(window_keys::steppedSpeed(sSpeed->doubleValue(), command));
        changed();
        return true;
    case Command::Forward:
        move(window_keys::kMoveStep);
        emit jumped();
        return true;
    case Command::Back:
        move(-window_keys::kMoveStep);
        emit jumped();
        return true;
    case Command::None: break;
    }
    return false;
}
