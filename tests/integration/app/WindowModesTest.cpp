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
    EXPECT_FALSE(app->window()->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());
    // The timer is checked apart from isPlaying(), because a cleared flag alone would not show
    // that the ticks have stopped.
    EXPECT_FALSE(app->playback().timer()->isActive());
    app->toggleVisible();
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());

    // Hiding a paused panel leaves it paused.
    app->toggleVisible();
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_FALSE(app->window()->isVisible());
}

TEST_F(WindowModesTest, ClickThroughFlipsTheBannerAndTheMouseTransparency)
{
    const auto app = launch();
    EXPECT_FALSE(platform::isTransparentForInput(app->window()));
    // Starts from off, so the values listed are the states after each flip. All three views of the
    // mode, the app's flag, the window's input transparency and the banner, have to change
    // together.
    for (const bool on : {true, false, true}) {
        app->toggleClickThroughMode();
        EXPECT_EQ(app->isClickThrough(), on);
        EXPECT_EQ(platform::isTransparentForInput(app->window()), on);
        EXPECT_EQ(app->clickThroughBanner()->isHidden(), !on);
        EXPECT_TRUE(app->window()->isVisible());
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
        ASSERT_FALSE(app->window()->isVisible()) << c.name;
        // isHidden() reports the banner's own state. isVisible() would be false in both rows,
        // because the window around the banner is hidden.
        EXPECT_EQ(app->clickThroughBanner()->isHidden(), !c.onBefore)
            << c.name << ": the banner keeps its state";
        app->toggleClickThroughMode();
        EXPECT_EQ(app->window()->isVisible(), c.visibleAfter) << c.name;
        // Comparing with the app's own flag lets one check serve both rows: the mode ends on in
        // the first and off in the second.
        EXPECT_EQ(app->clickThroughBanner()->isHidden(), !app->isClickThrough()) << c.name;
        EXPECT_EQ(platform::isTransparentForInput(app->window()), app->isClickThrough()) << c.name;
    }
}

TEST_F(WindowModesTest, AMinimisedPanelCountsAsHiddenAndComesBackRestored)
{
    const auto app = launch();
    PrompterWindow* window = app->window();
    // Each of these would hide or ignore the panel if it went by isVisible(), which stays true for
    // a minimised window; they have to go by isOnScreen().
    const std::function<void()> shows[] = {
        [&] { app->toggleVisible(); },
        [&] { app->hotKey(2); },
        [&] { app->toggleClickThroughMode(); },
    };
    // All rounds share one app, so state carries over. Playback started by the hot key in the
    // second round must survive the third, which minimises the window again: unlike hiding,
    // minimising does not pause.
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
        {"minimised", [](App& app) { app.window()->showMinimized(); }},
        {"click-through", [](App& app) { app.toggleClickThroughMode(); }},
        {"hidden and click-through",
         [](App& app) {
             // This order is needed: turning click-through on while the panel is hidden would
             // bring it back, and the case would no longer start hidden.
             app.toggleClickThroughMode();
             app.toggleVisible();
         }},
        {"playing", [](App& app) { app.playback().toggle(); }},
    };
    for (const Case& c : cases) {
        const auto app = launch();
        c.leave(*app);
        // Read after leave(), because that step may itself start playback, as the last row does.
        const bool wasPlaying = app->playback().isPlaying();
        app->bringBack();
        // isVisible() would not do here, since it is already true for the minimised row before
        // bringBack() runs.
        EXPECT_TRUE(app->window()->isOnScreen()) << c.name;
        EXPECT_FALSE(app->isClickThrough()) << c.name;
        EXPECT_FALSE(platform::isTransparentForInput(app->window())) << c.name;
        EXPECT_TRUE(app->clickThroughBanner()->isHidden()) << c.name;
        EXPECT_EQ(app->playback().isPlaying(), wasPlaying)
            << c.name << ": coming forward neither plays nor pauses";
    }
}
