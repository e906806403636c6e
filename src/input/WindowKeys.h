// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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

// The App method defined with the window keys (WindowKeys.cpp): key.
