// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Anchors.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

TEST(Anchors, AChildStretchesBetweenOppositeAnchorsAndFollowsASingleOne)
{
    struct Case {
        const char* name;
        std::optional<Qt::Edges> anchors; // none set: the default
        QRect after;
    };
    // The parent grows by 40 × 60 from 760 × 460; the child starts at
    // (10, 300) in Qt's top-down coordinates, 100 × 50.
    const Case cases[] = {
        {"no anchors keep the left and bottom distances", std::nullopt, {10, 360, 100, 50}},
        {"all edges stretch both ways", platform::kAllEdges, {10, 300, 140, 110}},
        {"left, right and bottom stretch the width only",
         Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge,
         {10, 360, 140, 50}},
        {"right and top follow the top-right corner",
         Qt::RightEdge | Qt::TopEdge,
         {50, 300, 100, 50}},
        {"left and top keep the place", Qt::LeftEdge | Qt::TopEdge, {10, 300, 100, 50}},
    };
    // With all edges anchored, the width becomes 100 + 40 = 140 and the height 50 + 60 = 110 while
    // the corner stays. Anchored right and top, the child keeps its size and moves to x = 10 + 40
    // = 50.
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(800, 520);
        QWidget child(&parent);
        child.setGeometry(10, 300, 100, 50);
        // Skipped for the first case, so that the child goes through the resize with no anchors
        // ever set on it.
        if (c.anchors)
            platform::setAnchors(&child, *c.anchors);
        platform::followParentResize(&parent, QSize(760, 460), QSize(800, 520));
        EXPECT_EQ(child.geometry(), c.after) << c.name;
    }
}

TEST(Anchors, ShrinkingStopsAtAnEmptySizeAndAFirstSizeMovesNothing)
{
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(10, 20, 100, 50);
    platform::setAnchors(&child, platform::kAllEdges);
    // A default QSize is invalid, with both sides at -1; taken as a real earlier size it would
    // stretch the child by 301 × 201.
    platform::followParentResize(&parent, QSize(), QSize(300, 200));
    EXPECT_EQ(child.geometry(), QRect(10, 20, 100, 50)) << "no earlier size to follow";
    // The parent loses 200 × 100, which would leave the child -100 × -50: both sides stop at 0 and
    // the corner stays at (10, 20).
    platform::followParentResize(&parent, QSize(300, 200), QSize(100, 100));
    EXPECT_EQ(child.geometry(), QRect(10, 20, 0, 0));
}
