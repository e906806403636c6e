// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Views.h"
#include "platform/x11/WindowSystem.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <functional>

class WindowModesTest : public Sandbox {};

TEST_F(WindowModesTest, HidingStopsPlaybackAndShowingLeavesItPaused)
{
    const auto app = launch();
    app->playback().toggle();
    app->toggleVisible();
    EXPECT_FALSE(app->panel->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_FALSE(app->playback().timer()->isActive());
    app->toggleVisible();
    EXPECT_TRUE(app->panel->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());

    // Hiding a paused panel leaves it paused.
    app->toggleVisible();
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_FALSE(app->panel->isVisible());
}

TEST_F(WindowModesTest, ClickThroughFlipsTheBannerAndTheMouseTransparency)
{
    const auto app = launch();
    EXPECT_FALSE(platform::ignoresMouseEvents(app->panel));
    for (const bool on : {true, false, true}) {
        app->toggleClickThroughMode();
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
        if (c.onBefore)
            app->toggleClickThroughMode();
        app->toggleVisible();
        ASSERT_FALSE(app->panel->isVisible()) << c.name;
        EXPECT_EQ(app->banner->isHidden(), !c.onBefore) << c.name << ": the banner keeps its state";
        app->toggleClickThroughMode();
        EXPECT_EQ(app->panel->isVisible(), c.visibleAfter) << c.name;
        EXPECT_EQ(app->banner->isHidden(), !app->clickThrough) << c.name;
        EXPECT_EQ(platform::ignoresMouseEvents(app->panel), app->clickThrough) << c.name;
    }
}

TEST_F(WindowModesTest, AMinimisedPanelCountsAsHiddenAndComesBackRestored)
{
    const auto app = launch();
    PrompterWindow* window = app->panel;
    const std::function<void()> shows[] = {
        [&] { app->toggleVisible(); },
        [&] { app->hotKey(2); },
        [&] { app->toggleClickThroughMode(); },
    };
    for (const auto& show : shows) {
        window->showMinimized();
        ASSERT_TRUE(window->isVisible()) << "Qt calls a minimised window visible";
        EXPECT_FALSE(window->isOnScreen());
        show();
        EXPECT_TRUE(window->isOnScreen());
        EXPECT_FALSE(window->isMinimized());
    }
    EXPECT_TRUE(app->playback().isPlaying()) << "the play hot key played as it showed the panel";
}

TEST_F(WindowModesTest, PresentBringsThePanelBackFromWhereverItWasLeft)
{
    struct Case {
        const char* name;
        std::function<void(App&)> leave;
    };
    const Case cases[] = {
        {"hidden", [](App& app) { app.toggleVisible(); }},
        {"minimised", [](App& app) { app.panel->showMinimized(); }},
        {"click-through", [](App& app) { app.toggleClickThroughMode(); }},
        {"hidden and click-through",
         [](App& app) {
             app.toggleClickThroughMode();
             app.toggleVisible();
         }},
        {"playing", [](App& app) { app.playback().toggle(); }},
    };
    for (const Case& c : cases) {
        const auto app = launch();
        c.leave(*app);
        const bool wasPlaying = app->playback().isPlaying();
        app->bringBack();
        EXPECT_TRUE(app->panel->isOnScreen()) << c.name;
        EXPECT_FALSE(app->clickThrough) << c.name;
        EXPECT_FALSE(platform::ignoresMouseEvents(app->panel)) << c.name;
        EXPECT_TRUE(app->banner->isHidden()) << c.name;
        EXPECT_EQ(app->playback().isPlaying(), wasPlaying)
            << c.name << ": coming forward neither plays nor pauses";
    }
}
