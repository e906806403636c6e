// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Layout.h"

#include <gtest/gtest.h>

// Compares the frames from layout::compute with literal rectangles, first over panel sizes and the
// bar and map switches, then for the save notice. The notice takes two steps: noticeWidth turns
// its natural width into one that fits, and compute places a notice of that width. Both tests pass
// a bar height of 104 and a banner width of 300.
TEST(Layout, FramesFollowTheContentSizeAndTheSwitches)
{
    struct Case {
        const char* name;
        double W, H;
        // A hidden bar or map still gets a frame. At 760 x 460 the bar's top is 460 - 104 = 356
        // and the text view is 356 - 22 = 334 high; without the bar it is 460 - 22 = 438.
        bool bar, map;
        QRectF bar_, scrollView, miniMap, counter, moreButton;
    };
    // One case a row; the content view's origin is its top-left corner.
    // clang-format off
    const Case cases[] = {
        {"bar and map", 760, 460, true, true, {0, 356, 760, 104}, {0, 22, 706, 334},
         {712, 30, 40, 318}, {24, 332, 190, 18}, {220, 331, 330, 20}},
        {"bar hidden", 760, 460, false, true, {0, 356, 760, 104}, {0, 22, 706, 438},
         {712, 30, 40, 422}, {24, 436, 190, 18}, {220, 435, 330, 20}},
        {"map hidden", 760, 460, true, false, {0, 356, 760, 104}, {0, 22, 760, 334},
         {712, 30, 40, 318}, {24, 332, 190, 18}, {220, 331, 330, 20}},
        {"content height 150", 760, 150, true, true, {0, 46, 760, 104}, {0, 22, 706, 24},
         {712, -2, 40, 40}, {24, 22, 190, 18}, {220, 21, 330, 20}},
        {"narrower, 600 x 150", 600, 150, true, true, {0, 46, 600, 104}, {0, 22, 546, 24},
         {552, -2, 40, 40}, {24, 22, 190, 18}, {220, 21, 330, 20}},
        {"content height 100", 760, 100, true, true, {0, -4, 760, 104}, {0, 22, 706, -26},
         {712, -52, 40, 40}, {24, -28, 190, 18}, {220, -29, 330, 20}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const layout::Frames f = layout::compute(c.W, c.H, c.bar, c.map, 104, 300);
        EXPECT_EQ(f.background, QRectF(0, 0, c.W, c.H)) << c.name;
        EXPECT_EQ(f.bar, c.bar_) << c.name;
        EXPECT_EQ(f.barHidden, !c.bar) << c.name;
        EXPECT_EQ(f.scrollView, c.scrollView) << c.name;
        // The map ends 8 above the bar and is at least 40 high. At height 150 the bar starts at
        // 46, so the map's bottom is 38 and its top -2.
        EXPECT_EQ(f.miniMap, c.miniMap) << c.name;
        EXPECT_EQ(f.miniMapHidden, !c.map) << c.name;
        EXPECT_EQ(f.counter, c.counter) << c.name;
        EXPECT_EQ(f.moreButton, c.moreButton) << c.name;
        EXPECT_EQ(f.banner, QRectF((c.W - 300) / 2, 4, 300, 22)) << c.name;
    }
}

TEST(Layout, TheSaveNoticeStaysWithinTheTextAreaClearOfTheMap)
{
    struct Case {
        double W;
        bool map;
        double natural;
        double width; // as noticeWidth gives it
        double x;
    };
    // clang-format off
    const Case cases[] = {
        {760, true, 400, 400, 180},  // centred on the panel
        {760, true, 680, 680, 18},   // centred would reach under the map
        {760, true, 900, 690, 8},    // wraps in the whole text area
        {400, true, 620, 330, 8},
        {400, false, 620, 384, 8},
        {400, true, 100, 100, 150},
        {40, true, 300, 0, 8},       // no text area at all
    };
    // clang-format on
    for (const Case& c : cases) {
        // With the map, the text area is 54 narrower than the panel, and 8 stays free on each
        // side: 760 - 54 - 16 = 690. At 40 this would be negative, so the width is 0.
        const double width = layout::noticeWidth(c.W, c.map, c.natural);
        EXPECT_EQ(width, c.width) << c.W << " " << c.natural;
        const layout::Frames f = layout::compute(c.W, 460, true, c.map, 104, 300, width, 40);
        // A width of 680 centred in 760 would end at 720, past the limit of 698, so the notice
        // moves left to 18.
        EXPECT_EQ(f.saveNotice, QRectF(c.x, 28, c.width, 40)) << c.W << " " << c.natural;
        // In the panel 40 wide the map's left edge is at -8, left of the notice's margin, so the
        // comparison would mean nothing there.
        if (c.map && c.W > 100) {
            EXPECT_LE(f.saveNotice.right(), f.miniMap.left()) << "never under the map";
        }
    }
}
