// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// The monotonic clock that playback measures elapsed time with, in seconds.
// Tests replace it to drive time-based behaviour without sleeping.
namespace platform {

double mediaTime();

// Replaces the clock; an empty function restores the real one.
void setMediaTimeSource(std::function<double()> source);

} // namespace platform
