#include "ui/Layout.h"

#include <gtest/gtest.h>

TEST(Layout, FramesFollowTheContentSizeAndTheSwitches)
{
    struct Case {
        const char* name;
        double W, H;
        bool bar, map;
        QRectF bar_, scroll, mini, counter, moreBtn;
    };
    // One case a row.
    // clang-format off
    const Case cases[] = {
        {"bar and map", 760, 460, true, true, {0, 0, 760, 104}, {0, 104, 706, 334},
         {712, 112, 40, 318}, {24, 110, 190, 18}, {220, 109, 330, 20}},
        {"bar hidden", 760, 460, false, true, {0, 0, 760, 104}, {0, 0, 706, 438},
         {712, 8, 40, 422}, {24, 6, 190, 18}, {220, 5, 330, 20}},
        {"map hidden", 760, 460, true, false, {0, 0, 760, 104}, {0, 104, 760, 334},
         {712, 112, 40, 318}, {24, 110, 190, 18}, {220, 109, 330, 20}},
        {"content height 150", 760, 150, true, true, {0, 0, 760, 104}, {0, 104, 706, 24},
         {712, 112, 40, 40}, {24, 110, 190, 18}, {220, 109, 330, 20}},
        {"content height 100", 760, 100, true, true, {0, 0, 760, 104}, {0, 104, 706, -26},
         {712, 112, 40, 40}, {24, 110, 190, 18}, {220, 109, 330, 20}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const layout::Frames f = layout::compute(c.W, c.H, c.bar, c.map, 104, 300);
        EXPECT_EQ(f.bg, QRectF(0, 0, c.W, c.H)) << c.name;
        EXPECT_EQ(f.bar, c.bar_) << c.name;
        EXPECT_EQ(f.barHidden, !c.bar) << c.name;
        EXPECT_EQ(f.scroll, c.scroll) << c.name;
        EXPECT_EQ(f.mini, c.mini) << c.name;
        EXPECT_EQ(f.miniHidden, !c.map) << c.name;
        EXPECT_EQ(f.counter, c.counter) << c.name;
        EXPECT_EQ(f.moreBtn, c.moreBtn) << c.name;
        EXPECT_EQ(f.banner, QRectF((c.W - 300) / 2, c.H - 26, 300, 22)) << c.name;
    }
}
