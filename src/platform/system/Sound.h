#pragma once

namespace platform {

// The system beep.
void beep();

// How many beeps this process has asked for; tests compare it.
int beepCount();

} // namespace platform
