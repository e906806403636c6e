// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/Clock.h"

// Replaces the monotonic clock for one test; time moves only when told.
class FakeClock {
public:
    FakeClock()
    {
        platform::setMediaTimeSource([this] { return m_now; });
    }
    ~FakeClock() { platform::setMediaTimeSource({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance(double seconds) { m_now += seconds; }
    double now() const { return m_now; }

private:
    double m_now = 1000.0;
};
