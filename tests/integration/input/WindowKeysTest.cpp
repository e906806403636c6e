// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "storage/Settings.h"
#include "support/FakeClock.h"
#include "support/Sandbox.h"
#include "support/Scripts.h"
#include "ui/PrompterWindow.h"

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Records the key presses that reach a widget after the panel saw them.
class KeyRecorder : public QObject {
public:
    // The recorder is installed after the app is built. As a local declared after the app, it is
    // destroyed first, and Qt then drops the filter by itself.
    explicit KeyRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<int> keys;

protected:
    // Returning false in every case lets the event travel on, so recording never changes what the
    // widget does with a key.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // The modifiers QTest presses on their own are not what is tested.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
            keys << key;
        return false;
    }
};

} // namespace

class WindowKeysTest : public Sandbox {
protected:
    // The script is written before launch so that it is already on disk when the app starts. The
    // window pointer is borrowed from the returned app: it is null before this call and dangles
    // once that app is destroyed.
    std::unique_ptr<App> launchWith(const QString& script)
    {
        writeFile(scriptPath(), script.toUtf8());
        auto app = launch();
        window = app->window()->windowHandle();
        return app;
    }
    // Sends the key to the native window rather than to a widget, so it takes the same route
    // through focus and filters as a real key press.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
    // The scroll offset in points: the top edge of the visible part of the text, 0 at the very
    // start.
    static double position(const App& app)
    {
        return app.playback().scrollView()->visibleRect().y();
    }
    // Plays one tick by hand: the clock moves first, so the timeout handler sees exactly dt
    // seconds gone by. A failed assertion leaves only this helper, not the calling test.
    void step(App& app, double dt)
    {
        clock.advance(dt);
        ASSERT_NE(app.playback().timer(), nullptr);
        QMetaObject::invokeMethod(app.playback().timer(), "timeout");
    }

    FakeClock clock;
    QWindow* window = nullptr;
};

TEST_F(WindowKeysTest, SpaceTogglesPlaybackWithOrWithoutShift)
{
    const auto app = launchWith(longScript());
    KeyRecorder reachedText(app->playback().scrollView()->textView());
    // The text view gets the focus so that an unhandled space would land in it and show up in the
    // recorder.
    app->playback().scrollView()->textView()->setFocus();
    press(Qt::Key_Space);
    EXPECT_TRUE(app->playback().isPlaying());
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(app->playback().isPlaying());
    press(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(app->playback().isPlaying());
    EXPECT_EQ(reachedText.keys, QList<int>{}) << "a handled key goes no further";
}

TEST_F(WindowKeysTest, ArrowsChangeTheSpeedFromTheSliderWithinItsBounds)
{
    struct Case {
        double start;
        int key;
        double expected;
    };
    // A step is 10, held within 5 and 220: 12 - 10 = 2 becomes 5, and 215 + 10 = 225 becomes 220.
    // The 47.3 rows show that a step does not round to whole tens.
    const Case cases[] = {
        {40, Qt::Key_Left, 30},      {40, Qt::Key_Right, 50},    {12, Qt::Key_Left, 5},
        {5, Qt::Key_Left, 5},        {215, Qt::Key_Right, 220},  {220, Qt::Key_Right, 220},
        {47.3, Qt::Key_Right, 57.3}, {47.3, Qt::Key_Left, 37.3},
    };
    const auto app = launchWith(longScript());
    for (const Case& c : cases) {
        app->controlBar().speedSlider()->setValue(c.start);
        app->playback().setSpeed(99); // the step starts from the slider, not from here
        // A stored value that matches no expected result, so the check below passes only if the
        // key press wrote the setting.
        Settings().setDouble(QStringLiteral("speed"), 1.5);
        press(c.key);
        EXPECT_DOUBLE_EQ(app->controlBar().speedSlider()->value(), c.expected) << c.start;
        EXPECT_DOUBLE_EQ(app->playback().speed(), c.expected) << c.start;
        // Written again even when a bound left the value as it was.
        EXPECT_EQ(Settings().number(QStringLiteral("speed")), c.expected) << c.start;
    }
}

TEST_F(WindowKeysTest, ASpeedKeyDuringPlaybackActsFromTheNextStep)
{
    const auto app = launchWith(longScript());
    press(Qt::Key_Space);
    step(*app, 0.5); // 20 points at 40
    press(Qt::Key_Right, Qt::ShiftModifier);
    step(*app, 0.5); // 25 points at 50
    // 20 + 25 = 45. Had the new speed also covered the first half second, the result would be 50.
    EXPECT_NEAR(position(*app), 45, 1e-9);
}

TEST_F(WindowKeysTest, UpAndDownMoveSixtyPointsWithinTheText)
{
    const auto app = launchWith(longScript());
    // From 0 a step up would give -60, which is held at 0.
    press(Qt::Key_Up);
    EXPECT_EQ(position(*app), 0) << "the top stays the top";
    press(Qt::Key_Down);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(position(*app), 120);
    press(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(position(*app), 60);
    EXPECT_FALSE(app->playback().isPlaying());
}

TEST_F(WindowKeysTest, DownAtTheEndOfAPlayingScriptStopsIt)
{
    const auto app = launchWith(longScript());
    // The largest scroll offset: there the last line of the content touches the bottom of the
    // view.
    const double end = app->playback().scrollView()->textView()->contentHeight() -
                       app->playback().scrollView()->visibleRect().height();
    // With 30 points left, a step of 60 overshoots, so the position must be held at the end.
    app->playback().scrollTo(end - 30);
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(position(*app), end);
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_EQ(app->playback().timer()->isActive(), false);
}

TEST_F(WindowKeysTest, HomeGoesToTheTopAndPlaybackGoesOn)
{
    const auto app = launchWith(longScript());
    app->playback().scrollTo(300);
    press(Qt::Key_Space);
    press(Qt::Key_Home);
    EXPECT_EQ(position(*app), 0);
    EXPECT_TRUE(app->playback().isPlaying());
    // A quarter second at 40 is 10 points, counted from the top. Had playback kept its old place,
    // this would read about 310.
    step(*app, 0.25);
    EXPECT_NEAR(position(*app), 10, 1e-9);
}

TEST_F(WindowKeysTest, OtherKeysArePassedOn)
{
    const auto app = launchWith(longScript());
    app->playback().scrollTo(100);
    app->playback().scrollView()->textView()->setFocus();
    KeyRecorder reachedText(app->playback().scrollView()->textView());
    const QList<int> keys{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_A};
    for (const int key : keys) {
        // Asks the handler directly: false means it leaves the key to others. These events bypass
        // the text view, so the recorder stays empty until the real key click below.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_FALSE(app->windowKeys().key(&event)) << key;
    }
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(reachedText.keys, QList<int>{Qt::Key_A});
    EXPECT_FALSE(app->playback().isPlaying());
}

TEST_F(WindowKeysTest, EditingTheScriptTakesItsOwnKeys)
{
    const auto app = launchWith(QStringLiteral("Hola mundo"));
    app->controlBar().editButton()->click();
    ASSERT_EQ(app->window()->focusWidget(), app->playback().scrollView()->textView());
    QTextCursor cursor = app->playback().scrollView()->textView()->textCursor();
    // Just after "Hola". The typed space moves the cursor to 5, two Lefts bring it to 3, and Home
    // to 0.
    cursor.setPosition(4);
    app->playback().scrollView()->textView()->setTextCursor(cursor);
    // Kept for comparison: if the panel took the Left keys, each would lower the speed by 10.
    const double speed = app->controlBar().speedSlider()->value();

    press(Qt::Key_Space);
    EXPECT_EQ(app->playback().scrollView()->textView()->toPlainText(),
              QStringLiteral("Hola  mundo"));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(app->playback().scrollView()->textView()->textCursor().position(), 3);
    press(Qt::Key_Home);
    EXPECT_EQ(app->playback().scrollView()->textView()->textCursor().position(), 0);
    press(Qt::Key_Down);
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_EQ(app->controlBar().speedSlider()->value(), speed);

    // Still in edit mode, but the text view no longer has the keyboard:
    // the keys are the panel's again.
    app->window()->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(app->controlBar().speedSlider()->value(), speed + 10);
    press(Qt::Key_Space);
    EXPECT_TRUE(app->playback().isPlaying());
    EXPECT_TRUE(app->playback().scrollView()->textView()->isReadOnly())
        << "starting ends edit mode";
}

TEST_F(WindowKeysTest, TheForwardingHoldsTheControllerWeakly)
{
    auto app = launchWith(longScript());
    // A copy of the callback, since the window that holds the original goes away with the app.
    std::function<bool(QKeyEvent*)> onKey = app->window()->onKey;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(onKey(&space));
    // Destroys the app while the copy lives on. The next call must notice that the controller is
    // gone and report the key as unhandled, not reach into freed memory.
    app.reset();
    EXPECT_FALSE(onKey(&space));
}
