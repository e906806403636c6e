#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "support/Sandbox.h"
#include "ui/MiniMap.h"

#include <QTest>

class LayoutTest : public Sandbox {};

TEST_F(LayoutTest, ThePanelIsLaidOutAtLaunchAndOnEveryResize)
{
    const auto app = launch();
    EXPECT_EQ(platform::frame(app->scroll), QRectF(0, 104, 706, 334));
    EXPECT_EQ(platform::frame(app->mini), QRectF(712, 112, 40, 318));
    EXPECT_EQ(platform::frame(app->counter), QRectF(24, 110, 190, 18));
    const QRectF banner = platform::frame(app->banner);
    EXPECT_EQ(banner.y(), 434);
    EXPECT_EQ(banner.height(), 22);
    EXPECT_NEAR(banner.center().x(), 380, 0.5);
    EXPECT_GT(banner.width(), 100);
    // In Qt's top-down terms the text area starts 22 points below the top.
    EXPECT_EQ(app->scroll->geometry(), QRect(0, 22, 706, 334));

    app->panel->resize(600, 150);
    EXPECT_EQ(platform::frame(app->scroll), QRectF(0, 104, 546, 24));
    EXPECT_EQ(platform::frame(app->mini), QRectF(552, 112, 40, 40));
    EXPECT_EQ(platform::frame(app->bar), QRectF(0, 0, 600, 104));

    app->panel->resize(600, 100);
    EXPECT_EQ(platform::frame(app->scroll), QRectF(0, 104, 546, -26)) << "passed on as computed";
    EXPECT_EQ(app->scroll->height(), 0) << "Qt gets no negative height";
}

TEST_F(LayoutTest, TogglingTheBarTwiceRestoresTheLayout)
{
    const auto app = launch();
    const QRectF scroll = platform::frame(app->scroll);
    app->toggleBar();
    EXPECT_TRUE(app->bar->isHidden());
    EXPECT_EQ(platform::frame(app->scroll), QRectF(0, 0, 706, 438));
    EXPECT_EQ(platform::frame(app->bar), QRectF(0, 0, 760, 104));
    app->toggleBar();
    EXPECT_FALSE(app->bar->isHidden());
    EXPECT_EQ(platform::frame(app->scroll), scroll);
}
