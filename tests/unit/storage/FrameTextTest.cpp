// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FrameText.h"

#include <gtest/gtest.h>

// Checks the text form of a window frame, "x y width height", in both directions. Parsing
// tolerates extra spaces but refuses fractions, a wrong count of numbers and values out of range,
// and format must produce text that parses back to the same frame.
TEST(FrameText, ParsesOnlyFourWholeNumbersInTheWindowSystemsRange)
{
    struct Case {
        const char* text;
        std::optional<QRect> frame;
    };
    // The pairs "39 30" and "40 29" show that width and height each have their own minimum.
    const Case cases[] = {
        {"400 264 760 460", QRect(400, 264, 760, 460)},
        {"  -700  -400 760 460 ", QRect(-700, -400, 760, 460)},
        {"-32767 32767 32767 32767", QRect(-32767, 32767, 32767, 32767)},
        {"2147483647 0 100 100", std::nullopt},
        {"0 0 40000 100", std::nullopt},
        {"0 0 39 30", std::nullopt},
        {"0 0 40 29", std::nullopt},
        {"1 2 3", std::nullopt},
        {"1 2 3 4 5", std::nullopt},
        {"1.5 2 300 400", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_text::parse(QString::fromLatin1(c.text)), c.frame) << c.text;
        if (c.frame) {
            // Frames are compared, not texts, because the padded sample comes back with single
            // spaces.
            EXPECT_EQ(frame_text::parse(frame_text::format(*c.frame)), c.frame) << c.text;
        }
    }
}

TEST(FrameText, WritesTheWindowsScreenGeometryAsItStands)
{
    struct Case {
        const char* name;
        QRect frame;
        const char* text;
    };
    const Case cases[] = {
        {"on the primary screen", {400, 264, 760, 460}, "400 264 760 460"},
        {"on a secondary screen right of it", {1680, 320, 760, 460}, "1680 320 760 460"},
        {"on a screen left of and above it", {-1520, -760, 760, 460}, "-1520 -760 760 460"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_text::format(c.frame), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(frame_text::parse(QString::fromLatin1(c.text)), c.frame) << c.name;
    }
}
