// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Geometry.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Geometry, UnflipConvertsAgainstTheParentHeight)
{
    struct Case {
        QRectF frame;
        double parentHeight;
        QRectF qt;
    };
    const Case cases[] = {
        {{0, 0, 760, 104}, 460, {0, 356, 760, 104}},
        {{0, 104, 706, 334}, 460, {0, 22, 706, 334}},
        {{712, 112, 40, 318}, 460, {712, 30, 40, 318}},
        {{10, 20, 30, 40}, 0, {10, -60, 30, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::unflip(c.frame, c.parentHeight), c.qt);
        EXPECT_EQ(platform::flip(c.qt, c.parentHeight), c.frame);
    }
}

TEST(Geometry, SetFrameKeepsTheRequestedFrameAndClampsOnlyForQt)
{
    QWidget parent;
    parent.resize(760, 150);
    QWidget child(&parent);

    platform::setFrame(&child, QRectF(0, 104, 706, 24));
    EXPECT_EQ(child.geometry(), QRect(0, 22, 706, 24));
    EXPECT_EQ(platform::frame(&child), QRectF(0, 104, 706, 24));

    // A negative height cannot reach Qt; the frame still says what was asked.
    platform::setFrame(&child, QRectF(0, 104, 706, -10));
    EXPECT_EQ(child.height(), 0);
    EXPECT_EQ(platform::frame(&child), QRectF(0, 104, 706, -10));

    // Moved by other means, the frame follows the widget.
    child.setGeometry(0, 50, 100, 100);
    EXPECT_EQ(platform::frame(&child), QRectF(0, 0, 100, 100));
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
    const QRect anchor(100, 100, 1100, 700);
    struct Case {
        const char* name;
        QRect cover;
        QPoint expected;
    };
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
