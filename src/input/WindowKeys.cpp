// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/WindowKeys.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/TextView.h"
#include "storage/SettingsTable.h"
#include "ui/ControlBar.h"
#include "ui/PrompterWindow.h"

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

WindowKeys::WindowKeys(const QWidget& window, const TextView& text, const ControlBar& bar,
                       Prompter prompter, QObject* parent)
    : QObject(parent), m_window(window), m_textView(&text), m_controlBar(bar),
      m_prompter(std::move(prompter))
{
}

bool WindowKeys::key(QKeyEvent* event)
{
    using window_keys::Command;
    // The ways out that need no mouse: the menus, and Escape out of
    // click-through, whose clicks never reach the panel.
    if (m_prompter.openMenu(event))
        return true;
    if (event->key() == Qt::Key_Escape && m_prompter.clickThrough()) {
        m_prompter.toggleClickThrough();
        return true;
    }
    // While the script is being edited its keys are typing.
    if (!m_textView->isReadOnly() && m_window.focusWidget() == m_textView)
        return false;

    const Command command = window_keys::commandFor(event->key());
    switch (command) {
    case Command::TogglePlay: m_prompter.togglePlay(); return true;
    case Command::ToTop:
        // Playback goes on from the top.
        m_prompter.toStart();
        return true;
    case Command::Slower:
    case Command::Faster:
        // From the slider, not from speed; a press at a bound still stores
        // the value again.
        m_controlBar.speedSlider()->setValue(
            window_keys::steppedSpeed(m_controlBar.speedSlider()->value(), command));
        m_prompter.storeStyle();
        return true;
    case Command::Forward: m_prompter.jump(window_keys::kMoveStep); return true;
    case Command::Back: m_prompter.jump(-window_keys::kMoveStep); return true;
    case Command::None: break;
    }
    return false;
}
