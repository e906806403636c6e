/*
 * Drives a launched app through its visibility and click-through switches and checks what they do
 * to the panel, the banner, playback and the platform's mouse flag. Each app comes from the
 * fixture's launch() and its state is read back directly from its members. The order of the calls
 * matters, because a toggle flips whatever the one before it left.
 */
#include "app/App.h"
#include "app/KeyPanel.h"
#include "platform/Views.h"
#include "platform/WindowSystem.h"
#include "support/Sandbox.h"

class WindowModesTest : public Sandbox {};

TEST_F(WindowModesTest, HidingStopsPlaybackAndShowingLeavesItPaused)
{
    const auto app = launch();
    app->togglePlay();
    app->toggleVisible();
    EXPECT_FALSE(app->panel->isVisible());
    EXPECT_FALSE(app->playing);
    EXPECT_FALSE(app->timer->isActive());
    app->toggleVisible();
    EXPECT_TRUE(app->panel->isVisible());
    EXPECT_FALSE(app->playing);

    // Hiding a paused panel leaves it paused.
    app->toggleVisible();
    EXPECT_FALSE(app->playing);
    EXPECT_FALSE(app->panel->isVisible());
}

TEST_F(WindowModesTest, ClickThroughFlipsTheBannerAndTheMouseTransparency)
{
    const auto app = launch();
    EXPECT_FALSE(platform::ignoresMouseEvents(app->panel));
    // The third flip shows that switching on still works after a full cycle of on and off.
    for (const bool on : {true, false, true}) {
        app->toggleClickThrough();
        EXPECT_EQ(app->clickThrough, on);
        EXPECT_EQ(platform::ignoresMouseEvents(app->panel), on);
        EXPECT_EQ(app->banner->isHidden(), !on);
        EXPECT_TRUE(app->panel->isVisible());
    }
}

TEST_F(WindowModesTest, ClickThroughAndVisibilityAreIndependent)
{
    struct Case {
        const char* name;
        bool hiddenFirst;
        bool onBefore; // click-through already on when the panel is hidden
        bool visibleAfter;
    };
    // Turning it on while hidden brings the panel and its banner to the
    // front; turning it off never changes visibility.
    const Case cases[] = {
        {"on while hidden", true, false, true},
        {"off while hidden", true, true, false},
    };
    for (const Case& c : cases) {
        const auto app = launch();
        // With onBefore the calls are on, hide, off; without it they are hide, on. The same last
        // toggle therefore tests both directions.
        if (c.onBefore)
            app->toggleClickThrough();
        app->toggleVisible();
        // Ends the test if hiding failed, since the later visibility check would then prove
        // nothing.
        ASSERT_FALSE(app->panel->isVisible()) << c.name;
        EXPECT_EQ(app->banner->isHidden(), !c.onBefore) << c.name << ": the banner keeps its state";
        app->toggleClickThrough();
        EXPECT_EQ(app->panel->isVisible(), c.visibleAfter) << c.name;
        EXPECT_EQ(app->banner->isHidden(), !app->clickThrough) << c.name;
        EXPECT_EQ(platform::ignoresMouseEvents(app->panel), app->clickThrough) << c.name;
    }
}
