// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "platform/widgets/Views.h"
#include "support/FakeClock.h"
#include "support/PaintRecorder.h"
#include "support/Sandbox.h"
#include "support/Scripts.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QApplication>
#include <QExposeEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

namespace {

double position(const App& app)
{
    return app.playback().scrollView()->visibleRect().y();
}

int liveTimers(const App& app)
{
    int live = 0;
    for (const QTimer* timer : app.findChildren<QTimer*>())
        live += timer->isActive() ? 1 : 0;
    return live;
}

} // namespace

class PlaybackTest : public Sandbox {
protected:
    std::unique_ptr<App> launchWithScript(const QString& script) { return launchWith(script); }
    std::unique_ptr<App> launchWith(const QString& script)
    {
        writeFile(scriptPath(), script.toUtf8());
        return launch();
    }
    // One firing of the playback timer, dt seconds after the previous one.
    void step(App& app, double dt)
    {
        clock.advance(dt);
        ASSERT_NE(app.playback().timer(), nullptr);
        QMetaObject::invokeMethod(app.playback().timer(), "timeout");
    }
    // Plays a number of sixtieth-of-a-second steps; how many of them Qt
    // painted the text for, outside the part ignored.
    int playStepsPaintedByQt(App& app, int steps, const QRegion& ignored = {})
    {
        PaintRecorder text;
        app.playback().scrollView()->textView()->viewport()->installEventFilter(&text);
        if (!app.playback().isPlaying())
            app.playback().toggle();
        int painted = 0;
        for (int i = 0; i < steps; ++i) {
            step(app, 1.0 / 60);
            text.clear();
            QApplication::processEvents();
            painted += !(text.painted - ignored).isEmpty();
        }
        return painted;
    }

    FakeClock clock;
};

TEST_F(PlaybackTest, OneSecondAtSpeedFortyMovesFortyPointsWhateverTheStepTimes)
{
    const std::vector<std::vector<double>> schedules = {
        std::vector<double>(60, 1.0 / 60),
        {0.016, 0.016, 0.5, 0.001, 0.2, 0.267},
        {1.0},
    };
    for (const auto& schedule : schedules) {
        const auto app = launchWith(longScript());
        app->playback().toggle();
        EXPECT_TRUE(app->playback().timer()->isActive());
        EXPECT_EQ(app->playback().timer()->timerType(), Qt::PreciseTimer);
        for (const double dt : schedule)
            step(*app, dt);
        EXPECT_NEAR(position(*app), 40.0, 1e-9) << "nothing rounds the position between steps";
        EXPECT_TRUE(app->playback().isPlaying());
    }
}

TEST_F(PlaybackTest, TheStepsKeepToSixtyASecondAndALateOneDoesNotMoveTheRest)
{
    const auto app = launchWith(longScript());
    app->playback().toggle();
    const QTimer* timer = app->playback().timer();
    // A timer waits whole milliseconds: 17, 17 and 16 in turn make 60 a
    // second. Each step here comes when the timer says.
    double elapsed = 0;
    int taken = 0;
    for (; taken < 30; ++taken) {
        const int wait = timer->interval();
        EXPECT_TRUE(wait == 16 || wait == 17) << wait;
        step(*app, wait / 1000.0);
        elapsed += wait / 1000.0;
        EXPECT_NEAR(elapsed, (taken + 1) / 60.0, 0.0005 + 1e-9) << "step " << taken + 1;
    }
    // Late by 5 ms, the next step comes 5 ms sooner: the schedule holds.
    const double late = timer->interval() / 1000.0 + 0.005;
    step(*app, late);
    elapsed += late;
    EXPECT_EQ(timer->interval(), std::lround(((taken + 2) / 60.0 - elapsed) * 1000));
    EXPECT_LE(timer->interval(), 12);
    // Far behind (a suspended machine), it starts again from the late step
    // rather than run steps back to back to catch up.
    step(*app, 2.0);
    EXPECT_EQ(timer->interval(), 17);
}

TEST_F(PlaybackTest, TheSpeedIsReadAtEveryStep)
{
    const auto app = launchWith(longScript());
    app->playback().toggle();
    step(*app, 0.5);
    app->controlBar().speedSlider()->setValue(100);
    app->storeStyleValues();
    step(*app, 0.5);
    EXPECT_NEAR(position(*app), 20 + 50, 1e-9);
}

TEST_F(PlaybackTest, AShortTextStopsOnTheFirstStep)
{
    const auto app = launchWith(QStringLiteral("Corto."));
    app->playback().toggle();
    EXPECT_EQ(app->controlBar().playButton()->text(), QStringLiteral("Pausa"));
    step(*app, 1.0 / 60);
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_EQ(app->controlBar().playButton()->text(), QStringLiteral("Play"));
    EXPECT_EQ(app->controlBar().playButton()->symbol(), QStringLiteral("play"));
    EXPECT_EQ(position(*app), 0);
    EXPECT_EQ(liveTimers(*app), 0);
}

TEST_F(PlaybackTest, PlaybackStopsWhenTheEndIsReached)
{
    const auto app = launchWith(longScript());
    const double end = app->playback().scrollView()->textView()->contentHeight() -
                       app->playback().scrollView()->visibleRect().height();
    app->playback().scrollTo(end - 10);
    app->playback().toggle();
    step(*app, 0.2); // 8 points
    EXPECT_TRUE(app->playback().isPlaying());
    step(*app, 0.2);
    EXPECT_FALSE(app->playback().isPlaying());
    EXPECT_DOUBLE_EQ(position(*app), end);

    // Starting at the end stops on the first step again.
    app->playback().toggle();
    step(*app, 0.01);
    EXPECT_FALSE(app->playback().isPlaying());
}

TEST_F(PlaybackTest, PlayAndPauseOnlyEverChangeTowardsTheirOwnState)
{
    const auto app = launchWithScript(longScript());
    Playback& playback = app->playback();
    QSignalSpy changes(&playback, &Playback::playingChanged);
    const struct {
        const char* call;
        void (Playback::*action)();
        bool playingAfter;
        int changesAfter;
    } cases[] = {
        {"pause while paused", &Playback::pause, false, 0},
        {"play while paused", &Playback::play, true, 1},
        {"play while playing", &Playback::play, true, 1},
        {"pause while playing", &Playback::pause, false, 2},
        {"pause again", &Playback::pause, false, 2},
    };
    for (const auto& c : cases) {
        (playback.*c.action)();
        EXPECT_EQ(playback.isPlaying(), c.playingAfter) << c.call;
        EXPECT_EQ(changes.size(), c.changesAfter) << c.call;
        EXPECT_EQ(app->controlBar().playButton()->text(), c.playingAfter ? "Pausa" : "Play")
            << c.call;
    }
}

TEST_F(PlaybackTest, StartStopStartLeavesOneLiveTimer)
{
    const auto app = launchWith(longScript());
    app->playback().toggle();
    app->playback().toggle();
    EXPECT_EQ(liveTimers(*app), 0);
    EXPECT_NE(app->playback().timer(), nullptr) << "the stopped timer stays";
    app->playback().toggle();
    EXPECT_EQ(liveTimers(*app), 1);
    EXPECT_EQ(app->findChildren<QTimer*>().size(), 1);
}

TEST_F(PlaybackTest, DirectPositionsNeverTouchPlayback)
{
    const auto app = launchWith(longScript());
    const double end = app->playback().scrollView()->textView()->contentHeight() -
                       app->playback().scrollView()->visibleRect().height();
    app->playback().scrollTo(900);
    EXPECT_EQ(position(*app), 900);
    app->playback().scrollTo(1e9);
    EXPECT_DOUBLE_EQ(position(*app), end);
    app->playback().scrollTo(-5);
    EXPECT_EQ(position(*app), 0);

    app->playback().toggle();
    step(*app, 1);
    app->playback().toStart();
    EXPECT_EQ(position(*app), 0);
    EXPECT_TRUE(app->playback().isPlaying()) << "toStart keeps playing";
    step(*app, 0.5);
    EXPECT_NEAR(position(*app), 20, 1e-9);

    // A move up or of zero never stops playback, even at the top.
    app->playback().move(-60);
    app->playback().move(0);
    EXPECT_TRUE(app->playback().isPlaying());
    EXPECT_EQ(position(*app), 0);

    const auto shortText = launchWith(QStringLiteral("Corto."));
    shortText->playback().scrollTo(900);
    EXPECT_EQ(position(*shortText), 0);
}

TEST_F(PlaybackTest, StartingWhileEditingEndsEditModeWithoutSaving)
{
    const auto app = launchWith(QStringLiteral("Guion guardado."));
    app->controlBar().editButton()->click();
    ASSERT_FALSE(app->playback().scrollView()->textView()->isReadOnly());
    app->playback().scrollView()->textView()->replaceText({0, 0}, QStringLiteral("sin guardar "));
    app->playback().toggle();
    EXPECT_TRUE(app->playback().scrollView()->textView()->isReadOnly());
    EXPECT_FALSE(app->controlBar().editButton()->isChecked());
    EXPECT_EQ(readFile(scriptPath()), QByteArray("Guion guardado."));
}

namespace {

// Counts paint events of every widget it watches.
} // namespace

TEST_F(PlaybackTest, AStepRepaintsTheTextButNotTheBar)
{
    const auto app = launchWith(longScript());
    QApplication::processEvents(); // the first full paint
    PaintRecorder bar;
    PaintRecorder text;
    app->controlBar().view()->installEventFilter(&bar);
    for (QWidget* control : app->controlBar().view()->findChildren<QWidget*>())
        control->installEventFilter(&bar);
    app->playback().scrollView()->textView()->viewport()->installEventFilter(&text);

    app->playback().toggle();
    QApplication::processEvents();
    const int barPaintsAfterStart = bar.count; // the play button changed its look
    for (int i = 0; i < 5; ++i) {
        step(*app, 1.0 / 60);
        QApplication::processEvents();
    }
    EXPECT_EQ(bar.count, barPaintsAfterStart);
    EXPECT_GE(text.count, 5);
}

namespace {

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

TEST_F(PlaybackTest, TheTextLayersDrawWhatDirectDrawingDraws)
{
    const auto app = launchWithScript(longScript());
    QWidget* content = app->window()->centralWidget();
    // Reading positions on and between quarter pixels, with the bar shown
    // (the layers carry the background) and hidden (the text reaches the
    // background's rounded corners, so they do not).
    for (const bool barShown : {true, false}) {
        if (!barShown)
            app->controlBar().toggleBar();
        for (const double offset : {0.0, 12.25, 12.5, 12.75, 300.6, 1234.1}) {
            app->playback().scrollTo(offset);
            app->playback().scrollView()->textView()->setTextLayerEnabled(true);
            const QImage layered = content->grab().toImage();
            // Drawn directly, Qt places each glyph to the nearest quarter
            // pixel on its own; the layers move the whole text in quarter
            // pixels. Both agree where the offset is a whole quarter.
            app->playback().scrollTo(std::round(offset * 4) / 4);
            app->playback().scrollView()->textView()->setTextLayerEnabled(false);
            const QImage direct = content->grab().toImage();
            // Blending a premultiplied layer rounds once more than drawing
            // the glyphs over the background: a few levels of 255.
            EXPECT_LE(largestDifference(layered, direct), 4)
                << "offset " << offset << (barShown ? " with the bar" : " without the bar");
        }
    }
    app->playback().scrollView()->textView()->setTextLayerEnabled(true);
}

TEST_F(PlaybackTest, AViewAsLargeAsA4KScreenKeepsItsLayersAndOnlyAFarLargerOneDrawsGlyphs)
{
    const auto app = launchWithScript(longScript());
    EXPECT_TRUE(app->playback().scrollView()->textView()->usesTextLayers());
    app->window()->resize(3840, 2160); // a panel as large as a 4K screen
    app->window()->centralWidget()->grab();
    EXPECT_TRUE(app->playback().scrollView()->textView()->usesTextLayers())
        << "with fewer phases, but layers";
    int before = app->playback().scrollView()->textView()->textLayerRenders();
    app->playback().toggle();
    for (int i = 0; i < 10; ++i) {
        step(*app, 1.0 / 60);
        app->playback().scrollView()->textView()->viewport()->grab();
    }
    EXPECT_LE(app->playback().scrollView()->textView()->textLayerRenders() - before, 1)
        << "drawn once for many steps";

    // Past what even one layer may take, every frame draws the glyphs.
    app->window()->resize(7680, 4320);
    app->window()->centralWidget()->grab();
    EXPECT_FALSE(app->playback().scrollView()->textView()->usesTextLayers());
    before = app->playback().scrollView()->textView()->textLayerRenders();
    for (int i = 0; i < 10; ++i) {
        step(*app, 1.0 / 60);
        app->playback().scrollView()->textView()->viewport()->grab();
    }
    EXPECT_EQ(app->playback().scrollView()->textView()->textLayerRenders(), before)
        << "no layer was drawn";
    app->window()->resize(1920, 1080);
    app->playback().scrollView()->textView()->viewport()->grab();
    EXPECT_TRUE(app->playback().scrollView()->textView()->usesTextLayers());
    EXPECT_GT(app->playback().scrollView()->textView()->textLayerRenders(), before);
}

TEST_F(PlaybackTest, TheTextLayersAreDrawnOnceForManySteps)
{
    const auto app = launchWithScript(longScript());
    app->window()->centralWidget()->grab(); // the first paint
    const int before = app->playback().scrollView()->textView()->textLayerRenders();
    app->playback().toggle();
    for (int i = 0; i < 120; ++i) { // two seconds: 80 points
        step(*app, 1.0 / 60);
        app->playback().scrollView()->textView()->viewport()->grab();
    }
    EXPECT_LE(app->playback().scrollView()->textView()->textLayerRenders() - before, 1);
    app->playback().scrollView()->textView()->setPlainText(longScript() +
                                                           QStringLiteral("\n\nMás."));
    app->playback().scrollView()->textView()->viewport()->grab();
    EXPECT_GT(app->playback().scrollView()->textView()->textLayerRenders(), before)
        << "a new text is drawn again";
}

TEST_F(PlaybackTest, AStepRepaintsEveryPixelThatChangesButNotTheFillAroundTheText)
{
    // Short lines, far apart: most of the text area is fill at every offset.
    const auto app = launchWith(longScript());
    QWidget* content = app->window()->centralWidget();
    QWidget* viewport = app->playback().scrollView()->textView()->viewport();
    PaintRecorder text;
    viewport->installEventFilter(&text);
    // With the bar (the layers carry the background), without it (they do
    // not), and with a selection, which is drawn into the layers too.
    for (const std::string_view phase : {"with the bar", "without the bar", "with a selection"}) {
        if (phase == "without the bar")
            app->controlBar().toggleBar();
        if (phase == "with a selection") {
            QTextCursor cursor = app->playback().scrollView()->textView()->textCursor();
            cursor.setPosition(20);
            cursor.setPosition(200, QTextCursor::KeepAnchor);
            app->playback().scrollView()->textView()->setTextCursor(cursor);
        }
        const QRect visible(viewport->mapTo(content, QPoint()), viewport->size());
        // Near where the layers end, so that they are drawn again on the way.
        app->playback().scrollTo(250);
        QApplication::processEvents();
        QImage before = content->grab().toImage();
        app->playback().toggle();
        std::vector<qint64> stepAreas;
        // 300 steps at 40 points a second: lines enter and leave the view.
        for (int i = 0; i < 300; ++i) {
            step(*app, 1.0 / 60);
            text.clear();
            QApplication::processEvents();
            const QRegion repainted = text.painted.translated(visible.topLeft());
            stepAreas.push_back(areaOf(repainted));
            const QImage after = content->grab().toImage();
            for (int y = visible.top(); y <= visible.bottom(); ++y) {
                const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
                const auto* is = reinterpret_cast<const QRgb*>(after.constScanLine(y));
                for (int x = visible.left(); x <= visible.right(); ++x)
                    if (was[x] != is[x] && !repainted.contains(QPoint(x, y)))
                        FAIL() << phase << ", step " << i << ": (" << x << ", " << y
                               << ") changed but was not repainted";
            }
            before = after;
        }
        app->playback().toggle();
        // Drawing the layers again repaints everything once; a typical step
        // repaints the text's rows only.
        std::nth_element(stepAreas.begin(), stepAreas.begin() + 150, stepAreas.end());
        const qint64 visibleArea = qint64(visible.width()) * visible.height();
        EXPECT_LT(stepAreas[150], visibleArea / 2) << phase;
        EXPECT_GT(stepAreas[150], 0) << phase;
    }
}

TEST_F(PlaybackTest, AStepTooSmallToSeeRepaintsNoText)
{
    const auto app = launchWithScript(longScript());
    QApplication::processEvents();
    PaintRecorder text;
    app->playback().scrollView()->textView()->viewport()->installEventFilter(&text);
    app->controlBar().speedSlider()->setValue(5); // a twelfth of a point per step
    app->storeStyleValues();
    app->playback().toggle();
    for (int i = 0; i < 36; ++i) {
        step(*app, 1.0 / 60);
        QApplication::processEvents();
    }
    // 3 points in all: twelve quarter-pixel moves, one repaint each.
    EXPECT_NEAR(text.count, 12, 1);
    EXPECT_NEAR(app->playback().scrollView()->visibleRect().y(), 3.0, 1e-9)
        << "the position itself is exact";
}

namespace {

// What a window system that shows the layers itself was asked to do.
struct Presented {
    std::vector<QRegion> regions;                    // one per step it was offered
    std::vector<QList<TextOverlay>> overlays;        // and what it was to blend over it
    std::vector<std::optional<TextOverlay>> beneath; // or under it
    int uploads = 0;
    int releases = 0;
    bool accepts = true;
};

class RecordingPresenter : public TextLayerPresenter {
public:
    explicit RecordingPresenter(Presented& log) : m_log(log) {}
    bool present(const TextLayerCache& layers, TextLayerCache::Position position,
                 const QRegion& region, QWidget* target, QPoint origin,
                 const std::optional<TextOverlay>& beneath,
                 const QList<TextOverlay>& overlays) override
    {
        m_log.beneath.push_back(beneath);
        EXPECT_FALSE(layers.layer(position.phase).isNull());
        EXPECT_TRUE(target->rect().contains(region.boundingRect()));
        EXPECT_EQ(origin, target->mapTo(target->window(), QPoint()) * target->devicePixelRatioF());
        m_log.regions.push_back(region);
        m_log.overlays.push_back(overlays);
        return m_log.accepts;
    }
    void upload(const TextLayerCache& layers, QWidget*, const std::optional<TextOverlay>&,
                const QList<TextOverlay>&) override
    {
        EXPECT_TRUE(layers.isValid());
        ++m_log.uploads;
    }
    void release() override { ++m_log.releases; }

private:
    Presented& m_log;
};

// The part of the text view's viewport that the panel's widgets above the
// text cover: the counter, the link, the notices, the map and the bar.
QRegion underWidgetsAbove(const App& app)
{
    QWidget* viewport = app.playback().scrollView()->textView()->viewport();
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint());
    QRegion covered;
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             app.editMode().counter(), app.editMode().moreButton(), app.clickThroughBanner(),
             app.saveNotice(), app.miniMap(), app.controlBar().view()}) {
        if (w && w->isVisible())
            covered += QRect(w->mapTo(w->window(), QPoint()) - origin, w->size());
    }
    return covered & viewport->rect();
}

} // namespace

TEST_F(PlaybackTest, AStepGoesToTheWindowSystemWithTheWidgetsAboveTheTextDrawnOnce)
{
    // Near the length limit the counter shows, over the foot of the text.
    const auto app = launchWithScript(longScript(150).left(4600));
    Presented log;
    app->playback().scrollView()->textView()->setLayerPresenter(
        std::make_unique<RecordingPresenter>(log));
    QApplication::processEvents();
    ASSERT_TRUE(app->playback().scrollView()->textView()->presentsLayersOnWindow());
    QWidget* viewport = app->playback().scrollView()->textView()->viewport();
    const QRect counter(viewport->mapFrom(app->editMode().counter()->parentWidget(),
                                          app->editMode().counter()->pos()),
                        app->editMode().counter()->size());
    ASSERT_TRUE(underWidgetsAbove(*app).intersects(counter)) << "the counter lies over the text";
    PaintRecorder counterPaints;
    app->editMode().counter()->installEventFilter(&counterPaints);
    const int stepsPaintedByQt = playStepsPaintedByQt(*app, 300);
    // 200 points: every step that moves the text by a quarter pixel goes to
    // the window system, with the counter to blend over it; Qt paints none
    // of them, but for the one step that passes the end of the layers and
    // draws them again.
    EXPECT_GE(log.regions.size(), 290u);
    EXPECT_LE(stepsPaintedByQt, 1);
    EXPECT_LE(counterPaints.count, 2) << "drawn once for the overlay, once with the new layers";
    EXPECT_GE(log.uploads, 1) << "the layers go to the window system when they are drawn";
    std::set<quint64> revisions;
    for (const QList<TextOverlay>& overlays : log.overlays) {
        ASSERT_EQ(overlays.size(), 1) << "only the counter lies above the text";
        EXPECT_EQ(overlays[0].rect, counter);
        EXPECT_EQ(overlays[0].image.size(), counter.size());
        revisions.insert(overlays[0].revision);
    }
    EXPECT_LE(revisions.size(), 2u);

    // A new look of the counter gives the window system a new picture.
    const QImage before = log.overlays.back()[0].image;
    app->editMode().counter()->setText(QStringLiteral(" 1 / 2 "));
    QApplication::processEvents();
    step(*app, 1.0);
    QApplication::processEvents();
    ASSERT_FALSE(log.overlays.back().isEmpty());
    EXPECT_FALSE(revisions.contains(log.overlays.back()[0].revision));
    EXPECT_NE(log.overlays.back()[0].image, before);
}

TEST_F(PlaybackTest, WithTheBarHiddenTheWindowSystemIsGivenTheBackdropBeneathTheText)
{
    // Hidden, the bar leaves the text at the background's rounded corners:
    // the layers carry no background, and a copy would lose it.
    const auto app = launchWithScript(longScript());
    Presented log;
    app->playback().scrollView()->textView()->setLayerPresenter(
        std::make_unique<RecordingPresenter>(log));
    app->controlBar().toggleBar();
    QApplication::processEvents();
    ASSERT_TRUE(app->playback().scrollView()->textView()->presentsLayersOnWindow());
    EXPECT_EQ(playStepsPaintedByQt(*app, 60), 0);
    ASSERT_GE(log.beneath.size(), 55u);
    const std::optional<TextOverlay>& beneath = log.beneath.back();
    ASSERT_TRUE(beneath);
    const QSize size = app->playback().scrollView()->textView()->viewport()->size();
    EXPECT_EQ(beneath->rect, QRect(QPoint(), size));
    // The backdrop's fill in the middle, nothing past its rounded corner.
    const QColor middle = beneath->image.pixelColor(size.width() / 2, size.height() / 2);
    EXPECT_EQ(middle.rgba(), app->background()->fillColor().rgba());
    EXPECT_EQ(beneath->image.pixelColor(0, size.height() - 1).alpha(), 0);
    for (const std::optional<TextOverlay>& each : log.beneath)
        EXPECT_EQ(each->revision, beneath->revision) << "drawn once";
}

TEST_F(PlaybackTest, AnExposureAfterStepsTheWindowSystemShowedPaintsTheTextAfresh)
{
    // The backing store lacks what the window system drew: copying it to an
    // exposed window would show the text where it was before those steps.
    const auto app = launchWithScript(longScript());
    Presented log;
    app->playback().scrollView()->textView()->setLayerPresenter(
        std::make_unique<RecordingPresenter>(log));
    QApplication::processEvents();
    ASSERT_TRUE(app->playback().scrollView()->textView()->presentsLayersOnWindow());
    EXPECT_EQ(playStepsPaintedByQt(*app, 20), 0);
    ASSERT_FALSE(log.regions.empty());
    app->playback().toggle();
    QApplication::processEvents();

    PaintRecorder text;
    app->playback().scrollView()->textView()->viewport()->installEventFilter(&text);
    QWindow* window = app->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QRegion all(QRect(QPoint(), window->size()));
    const auto expose = [&] {
        QExposeEvent event(all);
        QApplication::sendEvent(window, &event);
        QApplication::processEvents();
    };
    expose();
    EXPECT_EQ(text.count, 1) << "painted afresh into the backing store";
    text.count = 0;
    expose();
    EXPECT_EQ(text.count, 0) << "no step since: the backing store is the window's picture";
}

TEST_F(PlaybackTest, QtPaintsTheStepsTheWindowSystemCannotShow)
{
    // A refusing window system leaves the step to Qt.
    {
        const auto app = launchWithScript(longScript());
        Presented log;
        app->playback().scrollView()->textView()->setLayerPresenter(
            std::make_unique<RecordingPresenter>(log));
        log.accepts = false;
        QApplication::processEvents();
        EXPECT_GE(playStepsPaintedByQt(*app, 60, underWidgetsAbove(*app)), 55);
        EXPECT_FALSE(log.regions.empty());
    }

    // Editing paints through Qt.
    const auto app = launchWithScript(longScript());
    Presented log;
    app->playback().scrollView()->textView()->setLayerPresenter(
        std::make_unique<RecordingPresenter>(log));
    QApplication::processEvents();
    app->controlBar().editButton()->click();
    ASSERT_FALSE(app->playback().scrollView()->textView()->isReadOnly());
    EXPECT_GE(log.releases, 1) << "the window system's layers are given back";
    for (const double offset : {10.0, 20.5, 31.25})
        app->playback().scrollTo(offset);
    QApplication::processEvents();
    EXPECT_TRUE(log.regions.empty());
}
