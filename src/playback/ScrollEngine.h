// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// The arithmetic of the scroll position.
namespace scroll_engine {

// The timer's period; the step measures real elapsed time, so the exact
// rate (62.5 Hz for 16 ms) does not change the speed on screen.
inline constexpr std::chrono::milliseconds kStepInterval{16};

// The largest scroll position: document height − visible height, or 0.
double maximumPosition(double documentHeight, double visibleHeight);

// A position clamped into 0 … maximum.
double clampPosition(double position, double maximum);

} // namespace scroll_engine
