// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextView.h"
#include "ui/MiniMap.h"

#include <gtest/gtest.h>

namespace {

// A container 400 wide; lines 20 high.
LaidOutLine line(double y, double usedX, double usedWidth)
{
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
    const minimap::Geometry g = minimap::compute(lines, 40, 1000, 40, 100, QRectF(0, 0, 400, 300));
    ASSERT_EQ(g.marks.size(), 3);
    EXPECT_EQ(g.marks[0], QRectF(4 + 32 * 0.25, 4.0, 16, 1.1));
    EXPECT_EQ(g.marks[1], QRectF(4, (40 + 40) * 0.1, 32, 1.1)) << "full width: x 4 to W - 4";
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

TEST(MiniMapGeometry, APressCentresTheVisibleAreaOnThePointUnderIt)
{
    EXPECT_EQ(minimap::targetFor(50, 100, 1000, 300), 500 - 150);
    EXPECT_EQ(minimap::targetFor(0, 100, 1000, 300), -150);
    EXPECT_EQ(minimap::targetFor(10, 100, 0, 300), 10 / 100.0 - 150);
}
