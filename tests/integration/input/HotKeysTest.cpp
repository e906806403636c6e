// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"
#include "input/Menus.h"
#include "platform/widgets/Views.h"
#include "support/FakeHotKeyService.h"
#include "support/HotKeyLabels.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"
#include "ui/PrompterWindow.h"

#include <QCoreApplication>

// Launches the app against a scripted hot key service, or none at all, and checks which
// combinations get bound, how a press reaches the main loop and what the ids do. The fake is
// constructed before launch(), because registration is already over when launch() returns. A press
// made through hotKeys.last waits for posted events, while a direct app->hotKey(id) takes effect
// within the call. The two helpers sort captured standard error into status lines and trace lines
// by their prefix.
class HotKeysTest : public Sandbox {
protected:
    static QStringList statusLines(StdErrCapture& err) { return err.lines({"atajos "}); }
    static QStringList traceLines(StdErrCapture& err) { return err.lines({"hotkey ", "  tras: "}); }
};

TEST_F(HotKeysTest, RegistrationAsksForTheThreeInOrderAndReportsTheRefusals)
{
    struct Case {
        QSet<quint32> refused;
        QStringList failed;
        QString line;
    };
    const Case cases[] = {
        {{}, {}, QStringLiteral("atajos registrados: 3/3 fallidos: []")},
        {{kKeysymT}, {kT}, QStringLiteral("atajos registrados: 2/3 fallidos: [\"\u2303\u2325T\"]")},
        {{kKeysymT, kKeysymC},
         {kT, kC},
         QStringLiteral(
             "atajos registrados: 1/3 fallidos: [\"\u2303\u2325T\", \"\u2303\u2325C\"]")},
        {{kKeysymP}, {kP}, QStringLiteral("atajos registrados: 2/3 fallidos: [\"\u2303\u2325P\"]")},
    };
    for (const Case& c : cases) {
        FakeHotKeys hotKeys(c.refused);
        StdErrCapture err;
        const auto app = launch();
        // The id travels with the keysym: T is 1, P is 2 and C is 3, the numbers that press() and
        // hotKey() take in the tests below.
        const QList<std::pair<quint32, quint32>> asked{{kKeysymT, 1}, {kKeysymP, 2}, {kKeysymC, 3}};
        EXPECT_EQ(hotKeys.last->asked, asked);
        EXPECT_EQ(app->hotKeys().failed(), c.failed);
        EXPECT_EQ(app->hotKeys().registeredCount(), 3 - c.failed.size());
        EXPECT_EQ(statusLines(err), QStringList{c.line});
        EXPECT_EQ(traceLines(err), QStringList{}) << "no trace outside test mode";
    }
}

TEST_F(HotKeysTest, WithoutAnXServerEveryRegistrationFails)
{
    StdErrCapture err; // the offscreen platform: no service to ask
    const auto app = launch();
    EXPECT_EQ(app->hotKeys().failed(), (QStringList{kT, kP, kC}));
    EXPECT_EQ(app->hotKeys().registeredCount(), 0);
    EXPECT_EQ(statusLines(err),
              QStringList{QStringLiteral("atajos registrados: 0/3 fallidos: [\"\u2303\u2325T\", "
                                         "\"\u2303\u2325P\", \"\u2303\u2325C\"]")});
    // No other program is to blame.
    const QString help = help_text::informativeText(app->hotKeys().bindings());
    // The help spells the combinations out as Ctrl+Alt+T, where the status line above uses the
    // symbols for the same keys.
    EXPECT_TRUE(help.contains(QStringLiteral(
        "No disponibles (este escritorio no tiene atajos globales): Ctrl+Alt+T, Ctrl+Alt+P, "
        "Ctrl+Alt+C")))
        << help.toStdString();
    EXPECT_FALSE(help.contains(QStringLiteral("ya los usa otra app")));
}

TEST_F(HotKeysTest, APressActsOnTheNextTurnOfTheMainLoop)
{
    FakeHotKeys hotKeys;
    const auto app = launch();
    hotKeys.last->press(2);
    EXPECT_FALSE(app->playback().isPlaying()) << "nothing acts inside the window system's dispatch";
    // Up to here the press is only queued. This call runs the queue without an event loop, so the
    // same check flips from false to true.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(app->playback().isPlaying());
}

TEST_F(HotKeysTest, APressAfterTheControllerIsGoneIsDropped)
{
    FakeHotKeys hotKeys;
    auto app = launch();
    hotKeys.last->press(2);
    // The press is still in the queue when the controller is destroyed, so the flush below has to
    // find out that its target is gone. The test has no expectation; it passes by getting to its
    // end without a crash.
    app.reset();
    QCoreApplication::sendPostedEvents(); // must not reach the dead controller
}

TEST_F(HotKeysTest, EachIdDrivesItsAction)
{
    FakeHotKeys hotKeys;
    const auto app = launch();
    PrompterWindow* window = app->window();

    // The steps build on one another: the playback started here is what the hide below has to
    // pause.
    app->hotKey(2); // visible: only playback toggles
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(app->playback().isPlaying());

    app->hotKey(1); // hides, pausing first
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(app->playback().isPlaying());

    app->hotKey(2); // hidden: brought to the front, then playback starts
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(app->playback().isPlaying());

    app->hotKey(3);
    EXPECT_TRUE(app->isClickThrough());
    EXPECT_FALSE(app->clickThroughBanner()->isHidden());
    app->hotKey(3);
    EXPECT_FALSE(app->isClickThrough());

    // 0 and 4 lie just outside the ids in use. All three states must stay as the steps above left
    // them: visible, playing, click-through off.
    for (const int id : {0, 4, -1}) {
        app->hotKey(id);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(app->playback().isPlaying());
        EXPECT_FALSE(app->isClickThrough());
    }
}

TEST_F(HotKeysTest, TestModeTracesEveryPressBeforeAndAfter)
{
    FakeHotKeys hotKeys;
    StdErrCapture err;
    const auto app = launch({QStringLiteral("--snapshot")});
    ASSERT_TRUE(app->runPolicy().isTestRun());
    // Each call prints a pair of lines, the state on entry and the state afterwards, so the first
    // line of a pair repeats the end of the pair before. The unknown id 7 is traced as well, with
    // nothing changed. After id 1 the banner still counts as shown although the window is hidden,
    // because that flag follows click-through.
    app->hotKey(2);
    app->hotKey(3);
    app->hotKey(1);
    app->hotKey(7);
    EXPECT_EQ(
        traceLines(err),
        (QStringList{
            QStringLiteral("hotkey 2 -> visible=true clickThrough=false playing=false"),
            QStringLiteral("  tras: visible=true clickThrough=false playing=true banner=false"),
            QStringLiteral("hotkey 3 -> visible=true clickThrough=false playing=true"),
            QStringLiteral("  tras: visible=true clickThrough=true playing=true banner=true"),
            QStringLiteral("hotkey 1 -> visible=true clickThrough=true playing=true"),
            QStringLiteral("  tras: visible=false clickThrough=true playing=false banner=true"),
            QStringLiteral("hotkey 7 -> visible=false clickThrough=true playing=false"),
            QStringLiteral("  tras: visible=false clickThrough=true playing=false banner=true"),
        }));
}
