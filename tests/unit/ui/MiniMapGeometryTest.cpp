// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextView.h"
#include "ui/MiniMap.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A container 400 wide; lines 20 high.
LaidOutLine line(double y, double usedX, double usedWidth)
{
    // The first rectangle is the whole line box, the second the part its text takes up; both share
    // the same top and height.
    return {QRectF(0, y, 400, 20), QRectF(usedX, y, usedWidth, 20)};
}

} // namespace

TEST(MiniMapGeometry, MarksFollowTheLinesAndBlankLinesLeaveGaps)
{
    // Strip 40 × 100 for a text view 1000 high: scale 0.1; marks 32 wide.
    const QList<LaidOutLine> lines = {
        line(0, 100, 200), // centred
        line(20, 0, 1.5),  // blank: used width under 2
        line(40, 0, 400),  // full width
        line(60, 199, 2),  // a tiny word still counts
    };
    // The first 40 is added to each line's y before scaling, while the visible rectangle is scaled
    // as it stands.
    const minimap::Geometry g = minimap::compute(lines, 40, 1000, 40, 100, QRectF(0, 0, 400, 300));
    // An assertion rather than an expectation, so a wrong count ends the test before the indexing
    // below.
    ASSERT_EQ(g.marks.size(), 3);
    // The line at y 0 lands at (0 + 40) * 0.1 = 4; its text starts at 100 / 400 of the 32 wide
    // mark area and fills half of it.
    EXPECT_EQ(g.marks[0], QRectF(4 + 32 * 0.25, 4.0, 16, 1.1));
    EXPECT_EQ(g.marks[1], QRectF(4, (40 + 40) * 0.1, 32, 1.1)) << "full width: x 4 to W - 4";
    // Unfloored, 2 / 400 * 32 would be 0.16.
    EXPECT_EQ(g.marks[2].width(), 1) << "never narrower than 1";
    EXPECT_NEAR(g.marks[0].center().x(), 20, 1e-9) << "centred text, centred mark";
}

TEST(MiniMapGeometry, TheBandMarksTheVisiblePartWithAFloorOfSix)
{
    struct Case {
        double documentHeight;
        QRectF visible;
        QRectF band;
    };
    // Top and height scale by 100 / documentHeight. In the third case that is 0.001, so 300
    // shrinks to 0.3 and the floor lifts it to 6. The last case shows that the band is not cut to
    // the strip's height.
    const Case cases[] = {
        {1000, QRectF(0, 0, 400, 300), QRectF(1, 0, 38, 30)},
        {1000, QRectF(0, 500, 400, 300), QRectF(1, 50, 38, 30)},
        {100000, QRectF(0, 50000, 400, 300), QRectF(1, 50, 38, 6)},
        {0, QRectF(0, 0, 400, 300), QRectF(1, 0, 38, 30000)}, // empty text: scale H / 1
    };
    for (const Case& c : cases) {
        const minimap::Geometry g = minimap::compute({}, 40, c.documentHeight, 40, 100, c.visible);
        EXPECT_TRUE(g.marks.isEmpty());
        EXPECT_EQ(g.band, c.band) << c.documentHeight;
    }
}

TEST(MiniMapGeometry, TheBandSitsOnTheNearestWholeDevicePixelAndKeepsItsSize)
{
    struct Case {
        double top;
        double ratio;
        double drawnTop;
    };
    // clang-format off
    const Case cases[] = {
        {50.0,   1,   50.0},
        {50.49,  1,   50.0},
        {50.5,   1,   51.0},  // halves go down the strip, as std::round does
        {50.74,  2,   50.5},  // half points are the pixels at ratio 2
        {50.76,  2,   51.0},
        {50.2,   1.5, 75 / 1.5},           // 75.3 pixels: pixel 75
        {50.4,   1.5, 76 / 1.5},           // 75.6 pixels: pixel 76
        {0.3,    1,   0.0},
        {-0.2,   1,   0.0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The fractional height would expose any rounding of the size along with the top.
        const QRectF band(1, c.top, 38, 30.37);
        const QRectF drawn = minimap::onDevicePixels(band, c.ratio);
        EXPECT_DOUBLE_EQ(drawn.top(), c.drawnTop) << c.top << " at " << c.ratio;
        EXPECT_DOUBLE_EQ(drawn.top() * c.ratio, std::round(drawn.top() * c.ratio)) << c.top;
        EXPECT_EQ(drawn.size(), band.size()) << c.top;
        EXPECT_EQ(drawn.left(), band.left()) << c.top;
        // Rounding moves the top by at most half a device pixel; 50.5 at ratio 1 reaches that
        // limit exactly, hence the tolerance.
        EXPECT_LE(std::abs(drawn.top() - c.top), 0.5 / c.ratio + 1e-9) << c.top;
    }
}

TEST(MiniMapGeometry, APressCentresTheVisibleAreaOnThePointUnderIt)
{
    // The point maps to 50 * 1000 / 100 = 500, and half the visible height of 300 is taken off.
    EXPECT_EQ(minimap::targetFor(50, 100, 1000, 300), 500 - 150);
    // The result is not clamped, so a press near the top gives a negative target.
    EXPECT_EQ(minimap::targetFor(0, 100, 1000, 300), -150);
    // A document height of 0 counts as 1, as it does for the band.
    EXPECT_EQ(minimap::targetFor(10, 100, 0, 300), 10 / 100.0 - 150);
}
