// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <functional>

// The plain keys the panel answers while the script is not being edited.
namespace window_keys {

enum class Command { None, TogglePlay, ToTop, Slower, Faster, Forward, Back };

// What a key does, by its Qt key code. Modifiers play no part: Shift+Space
// is Space.
Command commandFor(int key);

// Points per second one arrow press changes the speed by.
inline constexpr double kSpeedStep = 10;

// The speed after one press of Left (Slower) or Right (Faster) from the
// slider's value, clamped into the speed setting's range, never rounded:
// 47.3 becomes 57.3.
double steppedSpeed(double value, Command command);

// How far one press of Down (Forward) or Up (Back) moves the text, in points.
inline constexpr double kMoveStep = 60;

} // namespace window_keys

class ControlBar;
class QKeyEvent;
class QWidget;
class TextView;

// The keys the panel answers itself, offered every key press of the panel
// first: the menus' keys and Escape out of click-through always, and while
// the script is not being edited the plain keys above, which ask the rest
// of the prompter through a table of functions.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    struct Prompter {
        // Opens a menu for F10 or Alt and a menu's letter; true when it did.
        std::function<bool(QKeyEvent*)> openMenu;
        std::function<bool()> clickThrough;
        std::function<void()> toggleClickThrough;
        std::function<void()> togglePlay;
        std::function<void()> toStart;
        // Moves the text by a distance and tells that the position was set.
        std::function<void(double distance)> jump;
        // Stores the style values, the speed slider's among them.
        std::function<void()> storeStyle;
    };

    // The speed keys step bar's speed slider; text is the script's view.
    WindowKeys(const QWidget& window, const TextView& text, const ControlBar& bar,
               Prompter prompter, QObject* parent = nullptr);

    // True when the key was consumed.
    bool key(QKeyEvent* event);

private:
    const QWidget& m_window;
    const TextView* const m_textView;
    const ControlBar& m_controlBar;
    const Prompter m_prompter;
};
