// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback/ScrollEngine.h"

#include <gtest/gtest.h>

// Checks that the range is the first length minus the second, floored at zero, and that clamping
// keeps fractions: 350.25 stays 350.25.
TEST(ScrollEngine, PositionsClampIntoTheScrollableRange)
{
    EXPECT_EQ(scroll_engine::maximumPosition(1000, 300), 700);
    EXPECT_EQ(scroll_engine::maximumPosition(200, 300), 0);
    EXPECT_EQ(scroll_engine::clampPosition(-1, 700), 0);
    EXPECT_EQ(scroll_engine::clampPosition(701, 700), 700);
    EXPECT_EQ(scroll_engine::clampPosition(350.25, 700), 350.25);
}
