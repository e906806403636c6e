// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Sound.h"

#include <QApplication>

namespace platform {

namespace {
int beeps = 0;
}

void beep()
{
    // Counted as a request, whether or not the desktop makes a sound.
    ++beeps;
    QApplication::beep();
}

int beepCount()
{
    return beeps;
}

} // namespace platform
