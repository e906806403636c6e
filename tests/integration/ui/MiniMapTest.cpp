// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/MiniMap.h"

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "storage/Settings.h"
#include "support/FakeClock.h"
#include "support/PaintRecorder.h"
#include "support/Sandbox.h"
#include "ui/PrompterWindow.h"

#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// Sixteen short paragraphs with a blank line between each two: 31 lines, 16 with text and 15
// empty. The tests rely on both, on enough text to scroll and on blank lines that leave dark gaps
// between the strip's marks.
QString demoLike()
{
    QStringList paragraphs;
    for (int n = 1; n <= 16; ++n)
        paragraphs << QStringLiteral("Párrafo %1. Este es un guion de prueba para comprobar el "
                                     "mapa del texto.")
                          .arg(n);
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace

// What an action redrew of the strip, failing for any pixel it changed
// without redrawing it.
QRegion redrawnBy(QWidget& strip, PaintRecorder& paints, const std::function<void()>& action,
                  const char* what)
{
    // A grab paints the strip too, so the record is cleared after this one and copied before the
    // next. Otherwise the whole strip would count as redrawn.
    const QImage before = strip.grab().toImage();
    paints.clear();
    action();
    QApplication::processEvents();
    QRegion redrawn = paints.painted;
    const QImage after = strip.grab().toImage();
    // A pixel redrawn in the colour it had passes here. How much may be redrawn is for the caller
    // to limit, with the region returned.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !redrawn.contains(QPoint(x, y)))
                ADD_FAILURE() << what << ": (" << x << ", " << y << ") changed but was not redrawn";
    return redrawn;
}

// The fixture drives the strip through the whole app: a test writes a script, launches, acts by
// mouse or by scrollTo, and reads the result back as a scroll offset or as the strip's paints.
// Offsets are in points of text, from 0 to what end gives.
class MiniMapTest : public Sandbox {
protected:
    std::unique_ptr<App> launchDemo()
    {
        writeFile(scriptPath(), demoLike().toUtf8());
        return launch();
    }
    // A script four times the demo's, whose band is short and slow, with
    // stripPaints recording the strip's paints from its first one on.
    std::unique_ptr<App> launchLongDemo()
    {
        // Each copy ends in a blank line, so the copies do not run together: 4 times 16 gives 64
        // paragraphs.
        writeFile(scriptPath(), (demoLike() + QStringLiteral("\n\n")).repeated(4).toUtf8());
        auto app = launch();
        app->miniMap()->installEventFilter(&stripPaints);
        QApplication::processEvents();
        return app;
    }
    // Belongs to the fixture, not to a test's body, so it outlives the app a test holds and the
    // strip it watches.
    PaintRecorder stripPaints;
    double position(const App& app) const { return app.playback().scrollView()->visibleRect().y(); }
    // The furthest offset: 2000 points of text in a view of 334 end at 1666.
    double end(const App& app) const
    {
        return app.playback().scrollView()->textView()->contentHeight() -
               app.playback().scrollView()->visibleRect().height();
    }
};

TEST_F(MiniMapTest, APressScrollsToThePointAndClampsAtTheEnds)
{
    const auto app = launchDemo();
    MiniMap* strip = app->miniMap();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, strip->height() / 2));
    // The strip stands for the whole text scaled down, so a row divided by the scale is a point of
    // the text, and half a view less puts that point in the middle. With 2000 points of text and a
    // view of 334, the middle row gives 1000 - 167 = 833.
    EXPECT_NEAR(
        position(*app),
        strip->height() / 2.0 /
                (strip->height() / app->playback().scrollView()->textView()->contentHeight()) -
            app->playback().scrollView()->visibleRect().height() / 2,
        1.0);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, 0));
    EXPECT_EQ(position(*app), 0);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, strip->height() - 1));
    EXPECT_DOUBLE_EQ(position(*app), end(*app));

    // A drag that leaves the strip keeps scrolling and clamps.
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(20, 10));
    // In a move, NoButton says that no button caused the event and LeftButton says which one is
    // still held. The event is built by hand so that its row can lie far outside the strip.
    QMouseEvent above(QEvent::MouseMove, QPointF(20, -300), strip->mapToGlobal(QPointF(20, -300)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &above);
    EXPECT_EQ(position(*app), 0);
    QMouseEvent below(QEvent::MouseMove, QPointF(20, 5000), strip->mapToGlobal(QPointF(20, 5000)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &below);
    EXPECT_DOUBLE_EQ(position(*app), end(*app));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(20, 5000));
}

// The offset starts at 0, and both the click and the drag aim at the bottom, so a jump by either
// button would show.
TEST_F(MiniMapTest, OnlyTheLeftButtonJumps)
{
    const auto app = launchDemo();
    MiniMap* strip = app->miniMap();
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(strip, button, {}, QPoint(20, strip->height() - 1));
        EXPECT_EQ(position(*app), 0) << button;
        QTest::mousePress(strip, button, {}, QPoint(20, 10));
        QMouseEvent drag(QEvent::MouseMove, QPointF(20, 5000),
                         strip->mapToGlobal(QPointF(20, 5000)), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(strip, &drag);
        EXPECT_EQ(position(*app), 0) << button << " dragged";
        QTest::mouseRelease(strip, button, {}, QPoint(20, 5000));
    }
    // The same point does jump with the left button, so the zeros above are not due to a dead
    // spot.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(20, strip->height() - 1));
    EXPECT_DOUBLE_EQ(position(*app), end(*app));
}

// The click moves the offset and leaves playback running; the next timer step finds the text at
// its end and stops. The clock and the timer are worked by hand, so the test decides when that
// step comes.
TEST_F(MiniMapTest, AClickAtTheBottomWhilePlayingEndsPlaybackOnTheNextStep)
{
    FakeClock clock;
    const auto app = launchDemo();
    app->playback().toggle();
    QTest::mouseClick(app->miniMap(), Qt::LeftButton, {}, QPoint(20, app->miniMap()->height() - 2));
    EXPECT_TRUE(app->playback().isPlaying()) << "the strip never touches playback itself";
    EXPECT_DOUBLE_EQ(position(*app), end(*app));
    clock.advance(1.0 / 60);
    QMetaObject::invokeMethod(app->playback().timer(), "timeout");
    EXPECT_FALSE(app->playback().isPlaying());
}

TEST_F(MiniMapTest, TurningTheMapOffHidesItWidensTheTextAndIsRemembered)
{
    {
        const auto app = launch();
        EXPECT_FALSE(app->miniMap()->isHidden());
        QTest::mouseClick(app->controlBar().mapCheckBox(), Qt::LeftButton, {}, QPoint(8, 11));
        EXPECT_FALSE(app->showsMap());
        EXPECT_TRUE(app->miniMap()->isHidden());
        EXPECT_EQ(app->playback().scrollView()->width(), 760);
        EXPECT_EQ(Settings().boolean(QStringLiteral("map")), false);
    }
    // The first app is gone at the end of the block above, so this one has to take the choice from
    // the store.
    const auto app = launch();
    EXPECT_FALSE(app->showsMap());
    EXPECT_TRUE(app->miniMap()->isHidden());
    EXPECT_FALSE(app->controlBar().mapCheckBox()->isChecked());
}

TEST_F(MiniMapTest, EveryScrollAndEveryResizeOfTheTextRedrawsTheStrip)
{
    const auto app = launchDemo();
    QApplication::processEvents();
    PaintRecorder strip;
    app->miniMap()->installEventFilter(&strip);
    app->playback().scrollTo(100);
    QApplication::processEvents();
    EXPECT_EQ(strip.count, 1);
    // The two copies join without a break: the last paragraph of one shares a line with the first
    // of the other, which makes 61 lines instead of 31.
    app->playback().scrollView()->textView()->setPlainText(
        demoLike() + demoLike()); // the text view's frame grows
    QApplication::processEvents();
    EXPECT_EQ(strip.count, 2);
}

// The cases run in order on one app, each from where the last one ended: 0, 40, 100, 400, the end,
// 0 and 1. The edit and the new colour change marks away from the band, so a strip that redrew
// just the band would fail in redrawnBy.
TEST_F(MiniMapTest, AScrollRedrawsTheBandsOldAndNewPlacesAndEverythingThatChanged)
{
    const auto app = launchLongDemo();
    QWidget* strip = app->miniMap();

    const qint64 stripArea = qint64(strip->width()) * strip->height();
    const double pixelsPerPoint =
        minimap::scaleFor(strip->height(),
                          app->playback().scrollView()->textView()->contentHeight()) *
        strip->devicePixelRatioF();
    const struct {
        const char* what;
        std::function<void()> action;
        bool small; // only the band moves, a little
    } cases[] = {
        {"a second of playback", [&] { app->playback().scrollTo(position(*app) + 40); }, true},
        {"a key's line", [&] { app->playback().scrollTo(position(*app) + 60); }, true},
        {"a few lines", [&] { app->playback().scrollTo(position(*app) + 300); }, true},
        {"a jump to the end", [&] { app->playback().scrollTo(end(*app)); }, false},
        {"a jump back", [&] { app->playback().scrollTo(0); }, false},
        // Same height, other marks far from the band: a longer last line.
        {"an edit, then a step",
         [&] {
             const qsizetype lastParagraph =
                 app->playback().scrollView()->textView()->toPlainText().lastIndexOf(
                     QStringLiteral("Párrafo"));
             // A range of length 0 inserts and removes nothing. The scroll follows before events
             // run, so both changes are painted together.
             app->playback().scrollView()->textView()->replaceText({lastParagraph, 0},
                                                                   QStringLiteral("Más "));
             app->playback().scrollTo(position(*app) + 1);
         },
         false},
        {"a new text colour",
         [&] {
             app->controlBar().textColorButton()->setColor(Qt::green);
             app->playback().scrollTo(position(*app) + 1);
         },
         false},
    };
    for (const auto& c : cases) {
        const long bandPixel = std::lround(position(*app) * pixelsPerPoint);
        const QRegion changed = redrawnBy(*strip, stripPaints, c.action, c.what);
        const qint64 area = areaOf(changed);
        if (c.small) {
            EXPECT_LT(area, stripArea / 4) << c.what;
            // A scroll that leaves the band on its pixel changes nothing.
            if (std::lround(position(*app) * pixelsPerPoint) == bandPixel) {
                // At 0.05 pixels a point, going from 0 to 5 stays on pixel 0 (0.25) and must
                // redraw nothing, while going from 0 to 40 reaches pixel 2.
                EXPECT_EQ(area, 0) << c.what;
                continue;
            }
        }
        EXPECT_GT(area, 0) << c.what;
    }
}

// Goes down 120 points one at a time and counts the steps that redrew something and the steps that
// changed the band's rounded row. The two counts must agree, so a step within a pixel costs no
// paint.
TEST_F(MiniMapTest, TheBandMovesOnWholePixelsAndSmallerStepsRedrawNothing)
{
    const auto app = launchLongDemo();
    QWidget* strip = app->miniMap();
    // A point of text moves the band by some hundredths of a pixel here.
    const double scale = minimap::scaleFor(
        strip->height(), app->playback().scrollView()->textView()->contentHeight());
    const double ratio = strip->devicePixelRatioF();
    ASSERT_LT(scale, 0.1);
    const int steps = 120;
    int redraws = 0;
    int moves = 0;
    for (int i = 0; i < steps; ++i) {
        const double from = position(*app);
        redraws += !redrawnBy(
                        *strip, stripPaints, [&] { app->playback().scrollTo(position(*app) + 1); },
                        "a step")
                        .isEmpty();
        moves += std::lround(from * scale * ratio) != std::lround(position(*app) * scale * ratio);
    }
    // Only the steps that took the band onto another pixel redrew it.
    EXPECT_EQ(redraws, moves);
    // At a scale of 0.05 and a ratio of 1, 120 points come to 6 pixels, so 5 to 7 moves pass. The
    // margin is for rounding at the start and the end.
    EXPECT_GE(moves, int(steps * scale * ratio) - 1);
    EXPECT_LE(moves, int(steps * scale * ratio) + 1);
}

// The first row of the strip, down its middle, with the band's gold border.
int borderRow(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(image.width() / 2, y);
        if (c.red() > c.blue() + 60)
            return y;
    }
    // No border found. A band's row is 0 or more, so a comparison with it fails.
    return -1;
}

// Plays 300 frames by hand, moving the clock and then the timer. A frame paints the strip once if
// the band's row changed and not at all otherwise; after a change the border must be on the
// computed row.
TEST_F(MiniMapTest, WhileTheScriptPlaysTheBandFollowsItAndRedrawsOnlyWhenItsPixelsChange)
{
    FakeClock clock;
    const auto app = launchLongDemo();
    MiniMap* strip = app->miniMap();
    const double ratio = strip->devicePixelRatioF();
    const double scale = minimap::scaleFor(
        strip->height(), app->playback().scrollView()->textView()->contentHeight());
    const auto bandPixel = [&] { return int(std::lround(position(*app) * scale * ratio)); };
    app->playback().toggle();
    const int frames = 300; // five seconds
    int moves = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const int before = bandPixel();
        // Read anew in each frame, because the grab below adds a paint of its own to the count.
        const int paints = stripPaints.count;
        clock.advance(1.0 / 60);
        QMetaObject::invokeMethod(app->playback().timer(), "timeout");
        QApplication::processEvents();
        const bool moved = bandPixel() != before;
        moves += moved;
        ASSERT_EQ(stripPaints.count - paints, moved ? 1 : 0)
            << "frame " << frame << (moved ? ": the band moved" : ": no pixel changed");
        if (moved) { // (the grab paints the strip once more)
            ASSERT_EQ(borderRow(strip->grab().toImage()), bandPixel()) << "frame " << frame;
        }
    }
    ASSERT_TRUE(app->playback().isPlaying());
    EXPECT_GT(position(*app), 0);
    // At the default speed of 40 points a second, five seconds give about 200 points, so 3 rows
    // need some 0.015 pixels a point.
    EXPECT_GE(moves, 3) << "the band came down the strip";
}

TEST_F(MiniMapTest, ATallBandMovingALittleRedrawsOnlyItsEnds)
{
    // A tall panel shows much of the demo: its band is tall.
    const auto app = launchDemo();
    app->window()->resize(1600, 1400);
    QWidget* strip = app->miniMap();
    strip->installEventFilter(&stripPaints);
    QApplication::processEvents();
    const QRectF band = minimap::bandFor(
        app->playback().scrollView()->visibleRect(),
        minimap::scaleFor(strip->height(),
                          app->playback().scrollView()->textView()->contentHeight()),
        strip->width());
    // A short band is nearly all ends, and the limit of a third below would mean little.
    ASSERT_GT(band.height(), 60);
    // The band's area rounded up, with two pixels more each way: 80 by 100 counts as 82 by 102.
    const auto bandArea = qint64(std::ceil(band.width() + 2) * std::ceil(band.height() + 2));
    // Steps of playback, down and back up: every pixel that changed is
    // redrawn (redrawnBy checks), and no more than the band's two ends.
    for (const double step : {0.25, 1.0, 3.0, -1.0}) {
        for (int i = 0; i < 8; ++i) {
            const QRegion changed = redrawnBy(
                *strip, stripPaints, [&] { app->playback().scrollTo(position(*app) + step); },
                "a step");
            // No redraw passes too: a quarter of a point may not reach the next pixel.
            EXPECT_LT(areaOf(changed), bandArea / 3) << "step " << step;
        }
    }
}

TEST_F(MiniMapTest, TheStripDrawsOneMarkPerLineAndTheBand)
{
    const auto app = launchDemo();
    const QImage image = app->miniMap()->grab().toImage();
    // Rows with bright mark pixels come in runs (the lines) separated by
    // dark gaps (the blank lines between paragraphs).
    int runs = 0;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool bright = false;
        for (int x = 8; x < image.width() - 8; ++x)
            bright = bright || qGray(image.pixel(x, y)) > 150;
        // Counts a run on its first row: dark, bright, bright, dark, bright gives 2.
        runs += bright && !inRun;
        inRun = bright;
    }
    // A paragraph that wraps can give more than one run, so 16 is a lower limit.
    EXPECT_GE(runs, 16) << "at least one run per paragraph";
    // The band's gold border near the top.
    const QColor border = image.pixelColor(image.width() / 2, 1);
    EXPECT_GT(border.red(), border.blue() + 40);
}
