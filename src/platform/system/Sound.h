// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// The system beep.
void beep();

// How many beeps this process has asked for; tests compare it.
int beepCount();

} // namespace platform
