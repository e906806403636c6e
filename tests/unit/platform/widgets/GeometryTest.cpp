// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Geometry.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Geometry, AViewGetsWholePixelsAndNoNegativeSize)
{
    struct Case {
        const char* name;
        QRectF rect;
        QRect geometry;
    };
    // Each edge is rounded by itself and the size follows from them: 10.4 gives 10 and 10.4 + 0.5
    // = 10.9 gives 11, so the width is 1. Likewise 229.5 gives 230 and 529.7 gives 530, a width of
    // 300.
    const Case cases[] = {
        {"whole pixels as they are", {0, 22, 706, 334}, {0, 22, 706, 334}},
        {"edges rounded, not the size", {229.5, 4, 300.2, 22}, {230, 4, 300, 22}},
        {"a half-pixel width keeps the left edge", {10.4, 0, 0.5, 10}, {10, 0, 1, 10}},
        {"negative height: 0, the top kept", {0, 22, 546, -26}, {0, 22, 546, 0}},
        {"negative width: 0, the left kept", {552, 30, -40, 40}, {552, 30, 0, 40}},
        {"left of and above the parent", {-12.6, -8, 20, 20}, {-13, -8, 20, 20}},
    };
    QWidget parent;
    parent.resize(760, 150);
    QWidget child(&parent);
    // Shown, the child keeps whatever size it is given: only a widget not
    // created yet has Qt clamp a negative one.
    parent.show();
    // One child serves every case, so each geometry is set over the one the previous case left.
    for (const Case& c : cases) {
        platform::setGeometry(&child, c.rect);
        EXPECT_EQ(child.geometry(), c.geometry) << c.name;
    }
}

TEST(Geometry, AWindowPlacedByItsBottomLeftCornerKeepsItsDistanceFromTheScreensBottom)
{
    const QSize panel(760, 460);
    struct Case {
        const char* name;
        QRect screen;
        QPoint offset;
        QRect placed;
    };
    // The top is the screen's top plus its height, less the offset and the window's height: 1024 -
    // 300 - 460 = 264, and on the screen below the first 1024 + 800 - 300 - 460 = 1064. Nothing is
    // clamped, so a low screen or an empty one gives a negative top.
    const Case cases[] = {
        {"a 1024-pixel-high screen", {0, 0, 1280, 1024}, {400, 300}, {400, 264, 760, 460}},
        {"a 1080-pixel-high screen", {0, 0, 1920, 1080}, {400, 300}, {400, 320, 760, 460}},
        {"the test frame", {0, 0, 1280, 1024}, {200, 400}, {200, 224, 600, 400}},
        {"a secondary screen right of the first",
         {1280, 0, 1920, 1080},
         {400, 300},
         {1680, 320, 760, 460}},
        {"a screen below the first", {0, 1024, 1280, 800}, {400, 300}, {400, 1064, 760, 460}},
        {"a screen left of and above the origin",
         {-1920, -1080, 1920, 1080},
         {400, 300},
         {-1520, -760, 760, 460}},
        {"a screen too low for the offset: above its top",
         {0, 0, 800, 600},
         {400, 300},
         {400, -160, 760, 460}},
        {"a negative offset: below the screen",
         {0, 0, 1280, 1024},
         {-10, -40},
         {-10, 604, 760, 460}},
        {"no screen", {}, {400, 300}, {400, -760, 760, 460}},
    };
    for (const Case& c : cases) {
        const QSize size = c.placed.size();
        EXPECT_EQ(platform::placeFromBottomLeft(c.screen, c.offset, size), c.placed) << c.name;
    }
    // QRect::bottom() is the last row inside the rectangle, not the one after it, hence the 1
    // taken off: the top is 40 and the last row 40 + 460 - 1 = 499.
    EXPECT_EQ(platform::placeFromBottomLeft({0, 0, 800, 800}, {400, 300}, panel).bottom(),
              800 - 300 - 1)
        << "the window's last row is 300 rows above the screen's last";
}

TEST(Geometry, AFrameFromAnEarlierRunOpensWithItsTopStripOnAScreen)
{
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect stored;
        QList<QRect> screens;
        std::optional<QRect> opened;
    };
    // A frame stays where it is only if its top strip is wholly on a screen. Across two screens,
    // 280 of its columns lie on the left one and 480 on the right one, so it moves to start at
    // 1280. From x = 4000 it comes back to 3200 - 760 = 2440, its right edge on the last screen's.
    const Case cases[] = {
        {"wholly on a screen", {400, 264, 760, 460}, {left}, QRect(400, 264, 760, 460)},
        {"only the bottom off screen", {400, 900, 760, 460}, {left}, QRect(400, 900, 760, 460)},
        {"a corner on screen", {-700, -400, 760, 460}, {left}, QRect(0, 0, 760, 460)},
        {"the strip half off the top", {100, -10, 760, 460}, {left}, QRect(100, 0, 760, 460)},
        {"the strip across two screens",
         {1000, 100, 760, 460},
         {left, right},
         QRect(1280, 100, 760, 460)},
        {"left of every screen", {-3000, 500, 760, 460}, {left, right}, QRect(0, 500, 760, 460)},
        {"on a screen that is gone",
         {4000, 200, 760, 460},
         {left, right},
         QRect(2440, 200, 760, 460)},
        {"larger than the screen",
         {0, 0, 1920, 1080},
         {QRect(0, 0, 1280, 800)},
         QRect(0, 0, 1280, 800)},
        {"no screen at all", {0, 0, 760, 460}, {}, std::nullopt},
    };
    // The 22 is the height of the strip that has to be reachable; with no screens the result is
    // empty rather than a guessed frame.
    for (const Case& c : cases)
        EXPECT_EQ(platform::reachableFrame(c.stored, c.screens, 22), c.opened) << c.name;
}

TEST(PlaceBeside, RightOfTheWindowThenLeftThenKeptOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize dialog(500, 400);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint expected;
    };
    // The expected places leave a gap of 8: 100 + 600 + 8 = 708 on the right, 600 - 500 - 8 = 92
    // on the left. With 300 columns free on the left and 220 on the right, the left wins, and 300
    // - 508 is then brought up to 0.
    const Case cases[] = {
        {"room on the right", QRect(100, 200, 600, 400), QPoint(708, 200)},
        {"room on the left only", QRect(600, 200, 600, 400), QPoint(92, 200)},
        {"no room: the side with more", QRect(300, 100, 760, 460), QPoint(0, 100)},
        {"low on the screen: moved up", QRect(100, 900, 300, 100), QPoint(408, 624)},
        {"above the screen: moved down", QRect(100, -50, 300, 100), QPoint(408, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::placeBeside(c.anchor, dialog, screen), c.expected) << c.name;
}

TEST(PlaceBeside, WithNoRoomBesideItGoesOverThePartThatMayBeCovered)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize dialog(500, 400);
    // Leaves 100 columns on the left and 80 on the right, too few for a dialog 500 wide, so the
    // part to cover decides in each case below.
    const QRect anchor(100, 100, 1100, 700);
    struct Case {
        const char* name;
        QRect cover;
        QPoint expected;
    };
    // The dialog starts at the part's top-left corner if its 400 rows fit. In a part 300 high it
    // ends at the part's bottom instead, 122 + 300 - 400 = 22; from 22 that would be -78, so it
    // stops at 0.
    const Case cases[] = {
        {"room in the part", QRect(100, 122, 1000, 480), QPoint(100, 122)},
        {"a short part: the window ends above its bottom", QRect(100, 122, 1000, 300),
         QPoint(100, 22)},
        {"a part too short for the screen: kept on it", QRect(100, 22, 1000, 300), QPoint(100, 0)},
        {"a part near the right edge: kept on the screen", QRect(1000, 122, 200, 480),
         QPoint(780, 122)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::placeBeside(anchor, dialog, screen, c.cover), c.expected) << c.name;
        const QRect placed(platform::placeBeside(anchor, dialog, screen, c.cover), dialog);
        EXPECT_TRUE(screen.contains(placed)) << c.name;
    }
    // Room beside the anchor: the part plays no role.
    EXPECT_EQ(
        platform::placeBeside(QRect(100, 200, 600, 400), dialog, screen, QRect(100, 222, 500, 300)),
        QPoint(708, 200));
}
