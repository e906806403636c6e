// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FrameText.h"

#include <gtest/gtest.h>

TEST(FrameText, ParsesOnlyFourWholeNumbersInTheWindowSystemsRange)
{
    struct Case {
        const char* text;
        std::optional<QRect> frame;
    };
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
            EXPECT_EQ(frame_text::parse(frame_text::format(*c.frame)), c.frame) << c.text;
        }
    }
}
