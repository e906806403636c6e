// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextLayerCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Cache = TextLayerCache;

// A document of solid bars: each is a rectangle in document points.
Cache::DrawDocument bars(std::vector<QRectF> rects, int* calls = nullptr)
{
    // The function owns its rectangles but only borrows the counter, which must outlive it. It
    // ignores the clip and paints every bar on each call, so the counter counts calls, not bars.
    return [rects = std::move(rects), calls](QPainter& painter, const QRectF&) {
        if (calls)
            ++*calls;
        for (const QRectF& r : rects)
            painter.fillRect(r, Qt::black);
    };
}

// Four phases fit for a view this small, and at a ratio of 1 points and rows are the same number.
const Cache::Viewport kSmall{QSize(100, 50), 1.0};

// Where two images of one size first differ, for a failure's message.
std::string firstDifference(const QImage& a, const QImage& b)
{
    // Scans from the top row down and reads b at a's coordinates, so b must be at least as large
    // as a.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at " + std::to_string(x) + ", " + std::to_string(y);
    return "none";
}

// Rows as a window system that takes only their ink keeps them: the fill,
// and the pixels of each row's ink span over it.
void keepInk(QImage& layer, int top, const Cache::DrawnRows& drawn)
{
    // Pixels outside the span are replaced with the fill even if something was drawn there, so a
    // span measured too narrow shows up as a difference in the pixels.
    for (int y = 0; y < drawn.pixels.height(); ++y) {
        // A row can be read as QRgb because the layers are 32-bit images; the strip's row y
        // belongs at row top + y of the layer.
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(top + y));
        const auto* drawnRow = reinterpret_cast<const QRgb*>(drawn.pixels.constScanLine(y));
        // The span is half open: the column at its right end is already fill.
        const Cache::InkSpan span = drawn.ink[size_t(y)];
        for (int x = 0; x < layer.width(); ++x)
            row[x] = x >= span.left && x < span.right ? drawnRow[x] : drawn.fill;
    }
}

// Layers held as a window system would hold them: sent rows land in their
// place (their ink, over the fill), and a shift moves every layer's rows up
// (down, if negative).
struct HeldLayers {
    // The number of rows must equal the height of the cache's layers, since strips are written at
    // the rows the cache names without a check here.
    explicit HeldLayers(int rows) : height(rows) {}

    int height;
    // One image for each phase, null until the first strip for that phase arrives.
    std::vector<QImage> layers = std::vector<QImage>(size_t(Cache::kPhases));
    // Every shift asked for, in order, so that a test can tell both how many there were and how
    // far each went.
    std::vector<int> shifts;

    Cache::RowSink sink()
    {
        // Captures this, so the object must stay in place while a cache can still call the sink.
        // The first strip sets the layer's width, and rows that no strip has reached yet hold
        // undefined pixels.
        return [this](int phase, int top, const Cache::DrawnRows& drawn) {
            QImage& layer = layers[size_t(phase)];
            if (layer.isNull())
                layer = QImage(drawn.pixels.width(), height, QImage::Format_ARGB32_Premultiplied);
            keepInk(layer, top, drawn);
        };
    }
    Cache::ShiftSink shift()
    {
        // One call moves the layers of all phases together. A shift of 96 puts row 96 at row 0;
        // the last 96 rows have no source and keep their old pixels until the sink receives new
        // ones.
        return [this](int rows) {
            shifts.push_back(rows);
            for (QImage& layer : layers) {
                // A deep copy, because copying within one image would, for a shift down, read rows
                // that had already been overwritten.
                const QImage before = layer.copy();
                for (int y = 0; y < height; ++y)
                    if (y + rows >= 0 && y + rows < height)
                        std::memcpy(layer.scanLine(y), before.constScanLine(y + rows),
                                    size_t(layer.bytesPerLine()));
            }
        };
    }
};

} // namespace

TEST(TextLayerCache, PlacesAnOffsetAtARowAndAQuarterPixelPhase)
{
    struct Case {
        double offset;
        double ratio;
        Cache::Position position;
    };
    // The offset in device pixels is rounded to the nearest quarter and then split: 1.3 at a ratio
    // of 2 is 2.6 pixels, 10.4 quarters, so row 2 and phase 2. Rows round down below zero, which
    // keeps the phase positive: -0.25 is row -1 and phase 3.
    const Case cases[] = {
        {0.0, 1, {0, 0}},   {12.25, 1, {12, 1}}, {12.5, 1, {12, 2}},     {12.75, 1, {12, 3}},
        {12.9, 1, {13, 0}}, {12.1, 1, {12, 0}},  {-0.25, 1, {-1, 3}},    {-1.0, 1, {-1, 0}},
        {1.3, 2, {2, 2}},   {0.125, 2, {0, 1}},  {300.6, 1.5, {451, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache::positionOf(c.offset, c.ratio), c.position)
            << c.offset << " at " << c.ratio;
        // The row and phase must add up to the same count of quarters, also below zero: -1 * 4 + 3
        // = -1.
        const Cache::Position p = Cache::positionOf(c.offset, c.ratio);
        EXPECT_EQ(Cache::quartersOf(c.offset, c.ratio), p.row * 4 + p.phase);
    }
    // Offsets less than an eighth of a pixel apart look the same.
    EXPECT_EQ(Cache::quartersOf(10.0, 1), Cache::quartersOf(10.1, 1));
    // 10.2 is 40.8 quarters and rounds to 41, while 10.0 and 10.1 both give 40.
    EXPECT_NE(Cache::quartersOf(10.0, 1), Cache::quartersOf(10.2, 1));
}

TEST(TextLayerCache, GivesALargerViewFewerPhasesAndNoneOnlyPastTheBudgetOrWhenOff)
{
    struct Case {
        Cache::Viewport viewport;
        int phases;
    };
    // A layer holds the view's rows and the margin at four bytes a pixel. For 3800 × 2100 that is
    // 3800 * 2484 * 4 = 37,756,800 bytes, so two layers take about 75 million and four would take
    // 151 million.
    const Case cases[] = {
        {{QSize(760, 460), 1}, 4},   {{QSize(1920, 1080), 1}, 4}, {{QSize(2560, 1440), 1}, 4},
        {{QSize(760, 460), 2}, 4},   {{QSize(3800, 2100), 1}, 2}, // maximised on a 4K screen
        {{QSize(1920, 1080), 2}, 2},                              // a full-HD view on a 4K screen
        {{QSize(5120, 2880), 1}, 1}, {{QSize(7680, 4320), 1}, 0}, // even one layer would pass the
                                                                  // budget
    };
    Cache cache;
    for (const Case& c : cases) {
        const int phases = cache.phasesFor(c.viewport);
        EXPECT_EQ(phases, c.phases) << c.viewport.size.width() << " at " << c.viewport.ratio;
        EXPECT_EQ(cache.isUsable(c.viewport), c.phases > 0) << c.viewport.size.width();
        // Works out the size apart from the cache, in device pixels. With no phases the product is
        // 0, so for the largest view it is the phase count above that decides.
        const qint64 layerBytes =
            qint64(c.viewport.columns()) * (c.viewport.rows() + Cache::kMarginRows) * 4;
        EXPECT_LE(layerBytes * phases, Cache::kBudgetBytes) << c.viewport.size.width();
    }
    // Switching the cache off overrides the budget, even for a view that fits easily; switching it
    // on again needs no drawing before the view counts as usable.
    cache.setEnabled(false);
    EXPECT_FALSE(cache.isUsable(kSmall));
    EXPECT_EQ(cache.phasesFor(kSmall), 0);
    cache.setEnabled(true);
    EXPECT_TRUE(cache.isUsable(kSmall));
}

TEST(TextLayerCache, WithFewerPhasesAnOffsetMovesInCoarserSteps)
{
    struct Case {
        double offset;
        double ratio;
        int phases;
        Cache::Position position;
    };
    // The phase counts steps of one over the number of phases. With two, 12.25 is 24.5 half pixels
    // and rounds up to 25, row 12 and phase 1; 12.8 is 25.6 and rounds to 26, which is row 13 and
    // phase 0.
    const Case cases[] = {
        {12.25, 1, 2, {12, 1}}, {12.2, 1, 2, {12, 0}}, {12.5, 1, 2, {12, 1}},
        {12.8, 1, 2, {13, 0}},  {12.4, 1, 1, {12, 0}}, {12.6, 1, 1, {13, 0}},
        {-0.5, 1, 2, {-1, 1}},  {1.3, 2, 2, {2, 1}},   {1.3, 2, 1, {3, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache::positionOf(c.offset, c.ratio, c.phases), c.position)
            << c.offset << " at " << c.ratio << " with " << c.phases;
        const Cache::Position p = Cache::positionOf(c.offset, c.ratio, c.phases);
        EXPECT_EQ(Cache::stepsOf(c.offset, c.ratio, c.phases), p.row * c.phases + p.phase);
    }
    // The cache places an offset with as many phases as the view gets.
    Cache cache;
    // This view gets two phases, so its phase 1 is half a pixel while for the small view it is a
    // quarter. Equal positions from views with different phase counts therefore need not mean
    // equal offsets.
    const Cache::Viewport large{QSize(3800, 2100), 1};
    EXPECT_EQ(cache.positionAt(12.25, large), (Cache::Position{12, 1}));
    EXPECT_EQ(cache.positionAt(12.25, kSmall), (Cache::Position{12, 1}));
    EXPECT_EQ(cache.positionAt(12.5, large), (Cache::Position{12, 1}));
    EXPECT_EQ(cache.positionAt(12.5, kSmall), (Cache::Position{12, 2}));
}

TEST(TextLayerCache, DrawnIntoASinkTheLayersArriveInStripsWithTheSamePixelsAndInk)
{
    // Antialiased bars across strip boundaries, at a ratio of two, at eighths
    // of a point, which every strip's translation places exactly. (The
    // end-to-end comparison of the window's pixels covers real glyphs.)
    const auto draw = [](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i)
            painter.fillRect(QRectF(3.375 + i, 200 + i * 23.375, 40, 7.625), QColor(0, 0, 0, 200));
    };
    const Cache::Viewport viewport{QSize(60, 100), 2};
    const QColor fill(0x33, 0x44, 0x55);
    // Positions count device rows, so at a ratio of 2 row 420 is 210 points down the document.
    const Cache::Position position{420, 0};
    Cache whole;
    // Prepared without a sink, this cache keeps its images and serves as the reference for the
    // strips.
    whole.prepare(position, viewport, fill, draw);
    ASSERT_TRUE(whole.holdsImages());

    Cache streamed;
    std::vector<QImage> received(static_cast<size_t>(Cache::kPhases));
    int strips = 0;
    const Cache::RowSink sink = [&](int phase, int top, const Cache::DrawnRows& drawn) {
        ++strips;
        EXPECT_LE(drawn.pixels.height(), Cache::kStripRows);
        EXPECT_EQ(drawn.ink.size(), size_t(drawn.pixels.height()));
        QImage& layer = received[size_t(phase)];
        if (layer.isNull()) {
            layer = QImage(whole.layerSize(), QImage::Format_ARGB32_Premultiplied);
            // Red is neither the fill nor the ink, so a row that no strip delivers stays red and
            // fails the comparison.
            layer.fill(Qt::red);
        }
        keepInk(layer, top, drawn);
    };
    // The first call draws and the second does not: what the layers cover is remembered even
    // though the pixels went to the sink. Both must come before the call without a sink further
    // down, which changes who holds them.
    EXPECT_TRUE(streamed.prepare(position, viewport, fill, draw, sink));
    EXPECT_FALSE(streamed.holdsImages()) << "the app keeps none of them";
    EXPECT_TRUE(streamed.covers(position, viewport));
    EXPECT_FALSE(streamed.prepare(position, viewport, fill, draw, sink)) << "still covered";
    EXPECT_EQ(streamed.layerSize(), whole.layerSize());
    EXPECT_EQ(streamed.top(), whole.top());
    const int layerRows = whole.layerSize().height();
    // Rounds up, because the last strip of a layer may be shorter than the others.
    EXPECT_EQ(strips, Cache::kPhases * ((layerRows + Cache::kStripRows - 1) / Cache::kStripRows));
    for (int phase = 0; phase < Cache::kPhases; ++phase) {
        QImage expected = whole.layer(phase);
        // Changes only this copy. The received layers were made with a ratio of 1, so the expected
        // one is brought to the same before they are compared.
        expected.setDevicePixelRatio(1);
        EXPECT_TRUE(received[size_t(phase)] == expected)
            << "phase " << phase << ": " << firstDifference(received[size_t(phase)], expected);
        // The ink of a streamed layer has to be joined from its strips and still be numbered by
        // the rows of the whole layer.
        EXPECT_EQ(streamed.ink(phase), whole.ink(phase)) << "phase " << phase;
    }
    // Without a sink, layers the app does not hold are drawn again.
    EXPECT_TRUE(streamed.prepare(position, viewport, fill, draw));
    EXPECT_TRUE(streamed.holdsImages());
    // Gives up the pixels alone: the rows covered and their ink stay known, which is enough to
    // tell what a step changes.
    streamed.dropImages();
    EXPECT_FALSE(streamed.holdsImages());
    EXPECT_TRUE(streamed.inkMovedBetween(position, {position.row + 3, 1}, viewport))
        << "the ink is kept";
}

TEST(TextLayerCache, DrawsOnceAndIsReusedUntilTheOffsetLeavesTheLayersOrTheyAreInvalid)
{
    Cache cache;
    int draws = 0;
    // The count rises by one for each layer drawn, so one full drawing adds as many as there are
    // phases.
    const auto draw = bars({QRectF(20, 210, 30, 2)}, &draws);
    const Cache::Position start{200, 0};
    EXPECT_FALSE(cache.covers(start, kSmall)) << "nothing is drawn yet";
    EXPECT_TRUE(cache.prepare(start, kSmall, Qt::transparent, draw));
    EXPECT_EQ(draws, Cache::kPhases);
    EXPECT_EQ(cache.renders(), 1);
    // A quarter of the margin above the offset, the rest below.
    EXPECT_EQ(cache.top(), 200 - Cache::kMarginRows / 4);
    const qint64 top = cache.top();
    for (int phase = 0; phase < Cache::kPhases; ++phase)
        EXPECT_EQ(cache.layer(phase).size(), QSize(100, 50 + Cache::kMarginRows));

    // Every position whose visible rows lie in the layers reuses them.
    for (const Cache::Position covered : {Cache::Position{top, 0}, Cache::Position{top + 100, 3},
                                          Cache::Position{top + Cache::kMarginRows, 2}}) {
        // The view shows 50 rows and a layer holds 50 more than the margin, so starting at top +
        // 384 it ends exactly on the layer's last row. Both ends of the range are therefore
        // covered.
        EXPECT_FALSE(cache.prepare(covered, kSmall, Qt::transparent, draw)) << covered.row;
        // Only the row moves the source; the phase picks the layer to read from and adds no
        // fraction here.
        EXPECT_EQ(cache.sourceOffset(covered), QPointF(0, qreal(covered.row - top)));
    }
    EXPECT_EQ(cache.renders(), 1);

    // One row beyond either end draws them afresh, around the new position.
    for (const qint64 outside : {top - 1, top + Cache::kMarginRows + 1}) {
        // A new cache for each end, so that the first move does not shift the layers the second
        // one is measured against.
        Cache moved;
        moved.prepare(start, kSmall, Qt::transparent, draw);
        EXPECT_FALSE(moved.covers({outside, 0}, kSmall));
        EXPECT_TRUE(moved.prepare({outside, 0}, kSmall, Qt::transparent, draw));
        EXPECT_EQ(moved.top(), outside - Cache::kMarginRows / 4);
        EXPECT_EQ(moved.renders(), 2);
    }

    // Invalid layers, a taller viewport or released memory draw again too.
    const int renders = cache.renders();
    // Taken from the current top so that it is covered for certain: the drawings that follow are
    // then due to the invalid or released layers, not to the position.
    const Cache::Position here{cache.top() + 10, 1};
    ASSERT_TRUE(cache.covers(here, kSmall));
    cache.invalidate();
    EXPECT_TRUE(cache.prepare(here, kSmall, Qt::transparent, draw));
    const Cache::Viewport taller{QSize(100, 50 + Cache::kMarginRows), 1};
    // This view is as tall as a whole layer, so it fits only at the layer's very first row. The
    // question alone draws nothing, which is why the count at the end rises by two and not three.
    EXPECT_FALSE(cache.covers({here.row + 1, 0}, taller));
    cache.release();
    EXPECT_TRUE(cache.layer(0).isNull());
    EXPECT_FALSE(cache.covers(here, kSmall));
    EXPECT_TRUE(cache.prepare(here, kSmall, Qt::transparent, draw));
    EXPECT_EQ(cache.renders(), renders + 2);
}

TEST(TextLayerCache, LayersThatMoveDrawOnlyTheRowsTheyDidNotHold)
{
    const auto draw = [](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(QRectF(3.5 + i, 150 + i * 19.625, 30, 6.375), QColor(0, 0, 0, 200));
    };
    const Cache::Viewport viewport{QSize(60, 100), 1};
    const QColor fill(0x33, 0x44, 0x55);
    struct Case {
        const char* name;
        qint64 from, to; // rows
    };
    // Going down by the whole margin moves the top from 204 to 588 and keeps only 100 of the 484
    // rows; going up from 700 to 500 moves it by -200 and keeps 284.
    const Case cases[] = {{"down", 300, 300 + Cache::kMarginRows}, {"up", 700, 500}};
    for (const Case& c : cases) {
        // In the app: the kept rows move, the others are drawn.
        Cache moved;
        moved.prepare({c.from, 0}, viewport, fill, draw);
        std::vector<QRectF> clips;
        // Used for the second drawing only, so the clips hold what the move had to draw and not
        // the first full drawing.
        const auto recording = [&](QPainter& painter, const QRectF& clip) {
            clips.push_back(clip);
            draw(painter, clip);
        };
        ASSERT_TRUE(moved.prepare({c.to, 0}, viewport, fill, recording)) << c.name;
        // Signed: positive when the layers move down the document. The old top is worked out from
        // the margin because the cache already stands at the new one.
        const qint64 by = moved.top() - (c.from - Cache::kMarginRows / 4);
        const int height = moved.layerSize().height();
        ASSERT_EQ(clips.size(), size_t(Cache::kPhases)) << c.name;
        // The ratio is 1, so clip heights in points can be compared with rows. The padding is
        // allowed on both sides of the new rows.
        for (const QRectF& clip : clips)
            EXPECT_LE(clip.height(), std::abs(by) + 2 * qint64(Cache::kStripPadRows)) << c.name;
        // Drawn in one go at the destination, it shows what moved layers must look like, including
        // at the seam between kept and new rows.
        Cache fresh;
        fresh.prepare({c.to, 0}, viewport, fill, draw);
        ASSERT_EQ(fresh.top(), moved.top());
        for (int phase = 0; phase < Cache::kPhases; ++phase) {
            EXPECT_TRUE(moved.layer(phase) == fresh.layer(phase))
                << c.name << ", phase " << phase << ": "
                << firstDifference(moved.layer(phase), fresh.layer(phase));
            EXPECT_EQ(moved.ink(phase), fresh.ink(phase)) << c.name << ", phase " << phase;
        }

        // In a sink that holds the last drawing: told to shift, sent the rest.
        Cache streamed;
        HeldLayers held(height);
        // The height given to the held layers comes from the cache above; both use the same
        // viewport, so it fits here too.
        streamed.prepare({c.from, 0}, viewport, fill, draw, held.sink(), held.shift());
        EXPECT_TRUE(held.shifts.empty()) << "nothing to keep yet";
        streamed.prepare({c.to, 0}, viewport, fill, draw, held.sink(), held.shift());
        // One shift serves all phases, and its sign must match the move: the held rows would
        // otherwise go the wrong way before the new ones are filled in.
        EXPECT_EQ(held.shifts, std::vector<int>{int(by)}) << c.name;
        for (int phase = 0; phase < Cache::kPhases; ++phase) {
            QImage expected = fresh.layer(phase);
            expected.setDevicePixelRatio(1);
            EXPECT_TRUE(held.layers[size_t(phase)] == expected)
                << c.name << ", phase " << phase << ": "
                << firstDifference(held.layers[size_t(phase)], expected);
        }
    }
}

TEST(TextLayerCache, RowsDrawnAheadSpareTheMoveItsDrawingWithTheSamePixels)
{
    const auto draw = [](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The bars run from 80 to beyond 1100 points, past the last row the moved layers reach at
        // either ratio, so the rows drawn ahead have ink to get wrong.
        for (int i = 0; i < 60; ++i)
            painter.fillRect(QRectF(3.375 + i % 20, 80 + i * 17.625, 30, 6.375),
                             QColor(0, 0, 0, 200));
    };
    const QColor fill(0x33, 0x44, 0x55);
    const qint64 from = 300;
    struct Case {
        const char* name;
        double ratio;
        bool sink;
        int stepRows; // how far the steps move
        // The first layers cover views down to row 204 + 384 = 588, so each destination has to lie
        // past that for the layers to move at all.
        qint64 to;    // where the move takes the layers
        int drawsAtTheMove;
    };
    // The layers of a 60 x 100 view at ratio 1 start 96 rows above 300 and
    // hold 484: at row 589 they move by 289, three quarters of the margin
    // and a row, what steps of a row leave to draw; by 300 after steps of
    // 20 (or 6, a late step of 12); by 400 after a jump past what was drawn
    // ahead.
    const Case cases[] = {{"in the app", 1, false, 1, 589, 0},
                          {"into a sink", 1, true, 1, 589, 0},
                          {"into a sink at ratio 2", 2, true, 1, 589, 0},
                          {"after longer steps", 1, true, 20, 600, 0},
                          {"after a late step", 1, true, 6, 600, 0},
                          {"a move past what was drawn ahead", 1, true, 1, 700, Cache::kPhases}};
    for (const Case& c : cases) {
        // Dividing the height by the ratio keeps the view at 100 device rows, so the same row
        // numbers hold for both ratios.
        const Cache::Viewport viewport{QSize(60, int(100 / c.ratio)), c.ratio};
        Cache fresh;
        fresh.prepare({c.to, 0}, viewport, fill, draw);
        const int height = fresh.layerSize().height();

        Cache moved;
        HeldLayers held(height);
        // Every preparation of this cache goes through here, so a case stays with the sink or
        // without it from start to end.
        const auto prepare = [&](Cache::Position position, const Cache::DrawDocument& drawing) {
            return c.sink
                       ? moved.prepare(position, viewport, fill, drawing, held.sink(), held.shift())
                       : moved.prepare(position, viewport, fill, drawing);
        };
        prepare({from, 0}, draw);
        // Asked before anything is drawn ahead. Rows over another fill could not be joined to the
        // layers, so the call must return false and leave nothing behind.
        EXPECT_FALSE(moved.drawAhead(viewport, Qt::white, draw, c.stepRows))
            << c.name << ": nothing ahead of layers of another fill";
        int ahead = 0;
        // Each call that returns true has done one piece of work; false means that nothing is
        // left, and without it this loop would not end.
        while (moved.drawAhead(viewport, fill, draw, c.stepRows))
            ++ahead;
        EXPECT_EQ(ahead, Cache::kPhases) << c.name << ": a phase at a time";
        EXPECT_TRUE(moved.isDrawnAhead()) << c.name;

        int draws = 0;
        const auto counting = [&](QPainter& painter, const QRectF& clip) {
            ++draws;
            draw(painter, clip);
        };
        // The counting function is passed only now, so neither the first drawing nor the rows
        // drawn ahead are counted.
        ASSERT_TRUE(prepare({c.to, 0}, counting)) << c.name;
        // At row 700 the layers move by 400 rows, more than was drawn ahead, so each phase draws
        // once.
        EXPECT_EQ(draws, c.drawsAtTheMove) << c.name;
        EXPECT_FALSE(moved.isDrawnAhead()) << c.name << ": spent by the move";
        ASSERT_EQ(moved.top(), fresh.top()) << c.name;
        for (int phase = 0; phase < Cache::kPhases; ++phase) {
            QImage expected = fresh.layer(phase);
            expected.setDevicePixelRatio(1);
            // With a sink the cache holds no pixels of its own, so the result must be read from
            // the held layers.
            QImage got = c.sink ? held.layers[size_t(phase)] : moved.layer(phase);
            got.setDevicePixelRatio(1);
            EXPECT_TRUE(got == expected)
                << c.name << ", phase " << phase << ": " << firstDifference(got, expected);
            EXPECT_EQ(moved.ink(phase), fresh.ink(phase)) << c.name << ", phase " << phase;
        }
    }

    // New text or look: what was drawn ahead is of the old one.
    Cache cache;
    const Cache::Viewport viewport{QSize(60, 100), 1};
    cache.prepare({from, 0}, viewport, fill, draw);
    while (cache.drawAhead(viewport, fill, draw, 1)) {
    }
    // The drawing ahead is finished first, so that it is the invalidation which clears it and not
    // work still to do.
    cache.invalidate();
    EXPECT_FALSE(cache.isDrawnAhead());
    EXPECT_FALSE(cache.drawAhead(viewport, fill, draw, 1)) << "invalid layers have nothing ahead";
}

// Lines of bars drawn as a text layout draws its lines: only those whose box
// meets the clip. A line may carry a mark that reaches up out of its box
// across most of the space above it, as a tall accent might.
struct BarLines {
    static constexpr int kLines = 60;
    // The boxes are 17.625 apart and 6.375 high, which leaves 11.25 of space between lines; the
    // left edge repeats every 20 lines.
    static QRectF box(int i) { return {3.375 + i % 20, 80 + i * 17.625, 30, 6.375}; }
    // The value -1 matches no line. A mark takes 10 of the 11.25 points of space above its line.
    int markedLine = -1;
    // Borrowed, and null while nothing is to be recorded.
    std::vector<int>* drawn = nullptr; // the lines drawn, in order

    Cache::DrawDocument draw() const
    {
        // Captures this, so the object must outlive the function; the marked line and the record
        // are read at each call, not when the function is made.
        return [this](QPainter& painter, const QRectF& clip) {
            painter.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < kLines; ++i) {
                // Only the box is tested, not the mark: a clip that ends in the space above a
                // marked line leaves the whole mark out, although part of it lies inside. A box
                // that just touches the clip is still drawn.
                if (box(i).bottom() < clip.top() || box(i).top() > clip.bottom())
                    continue;
                if (drawn)
                    drawn->push_back(i);
                painter.fillRect(box(i), QColor(0, 0, 0, 200));
                if (i == markedLine)
                    painter.fillRect(QRectF(box(i).left(), box(i).top() - 10, 4, 10), Qt::black);
            }
        };
    }
    static Cache::FindLineGap gaps()
    {
        // Finds the first space that overlaps the range between the two bounds. For 90 and 120
        // that is the space from 86.375 to 97.625, which starts before the lower bound. Nothing is
        // returned for the space after the last line.
        return [](double after, double before) -> std::optional<Cache::LineGap> {
            for (int i = 0; i + 1 < kLines; ++i)
                if (box(i + 1).top() > after && box(i).bottom() < before)
                    return Cache::LineGap{box(i).bottom(), box(i + 1).top()};
            return std::nullopt;
        };
    }
};

TEST(TextLayerCache, RowsDrawnAheadComeALineAtATimeCutBetweenLines)
{
    const QColor fill(0x33, 0x44, 0x55);
    for (const double ratio : {1.0, 2.0}) {
        for (const bool marked : {false, true}) {
            const std::string name = std::string("ratio ") + std::to_string(int(ratio)) +
                                     (marked ? ", a mark across a space" : "");
            const Cache::Viewport viewport{QSize(60, int(100 / ratio)), ratio};
            // The view has 100 rows at both ratios, so the layers are 484 rows high in each case.
            const int height = int(viewport.rows()) + Cache::kMarginRows;
            Cache moved;
            HeldLayers held(height);
            BarLines lines;
            // Two lines past the first one wholly in the rows ahead: its mark
            // reaches up past where the space above it is cut.
            const qint64 aheadRow = 300 - Cache::kMarginRows / 4 + height;
            const double aheadTop = double(aheadRow) / ratio;
            if (marked)
                lines.markedLine = int(std::ceil((aheadTop - 80) / 17.625)) + 2;
            moved.prepare({300, 0}, viewport, fill, lines.draw(), held.sink(), held.shift());
            ASSERT_EQ(moved.top() + height, aheadRow) << name;

            std::vector<int> drawn;
            // Attached after the first drawing, so that the record holds only the lines drawn
            // ahead.
            lines.drawn = &drawn;
            int parts = 0;
            size_t mostLines = 0;
            while (true) {
                // The size before and after a call gives the lines drawn for that part alone; the
                // last call returns false and is not counted as a part.
                const size_t before = drawn.size();
                if (!moved.drawAhead(viewport, fill, lines.draw(), 1, BarLines::gaps()))
                    break;
                ++parts;
                mostLines = std::max(mostLines, drawn.size() - before);
            }
            EXPECT_TRUE(moved.isDrawnAhead()) << name;
            // The counts are checked for plain lines only; with a mark, the comparison of the
            // pixels below decides.
            if (!marked) {
                // Some 17 lines a phase: a part holds one, or two where the
                // strip's edge cuts one.
                EXPECT_GT(parts, 8 * Cache::kPhases) << name;
                EXPECT_LE(mostLines, 2U) << name;
                std::vector<int> once = drawn;
                std::sort(once.begin(), once.end());
                // The record must be sorted first, as std::unique drops only neighbouring repeats.
                // With 17 lines and four phases it has 68 entries, and 68 / 4 = 17 different ones.
                EXPECT_EQ(std::unique(once.begin(), once.end()) - once.begin(),
                          std::ptrdiff_t(drawn.size() / Cache::kPhases))
                    << name << ": each line once for each phase";
            }

            // Stops the recording, or the drawings below would go on adding to it.
            lines.drawn = nullptr;
            Cache fresh;
            fresh.prepare({589, 0}, viewport, fill, lines.draw());
            int draws = 0;
            const Cache::DrawDocument counting = [&](QPainter& painter, const QRectF& clip) {
                ++draws;
                lines.draw()(painter, clip);
            };
            ASSERT_TRUE(
                moved.prepare({589, 0}, viewport, fill, counting, held.sink(), held.shift()));
            // This also covers the rows beside each cut: had one been left out, the move would
            // have had to draw it.
            EXPECT_EQ(draws, 0) << name << ": all of it was drawn ahead";
            for (int phase = 0; phase < Cache::kPhases; ++phase) {
                QImage expected = fresh.layer(phase);
                expected.setDevicePixelRatio(1);
                EXPECT_TRUE(held.layers[size_t(phase)] == expected)
                    << name << ", phase " << phase << ": "
                    << firstDifference(held.layers[size_t(phase)], expected);
            }
        }
    }
}

TEST(TextLayerCache, EachLayerStartsAQuarterPixelFurtherDownTheDocument)
{
    Cache cache;
    // A one-point bar at a whole row: each phase moves it up by a quarter,
    // so a part of its coverage moves to the row above, as drawing it at
    // the offset would.
    std::vector<QRectF> clips;
    // The clips arrive in the order of the phases, so a clip's index below stands for its phase.
    cache.prepare({200, 0}, kSmall, Qt::transparent, [&](QPainter& painter, const QRectF& clip) {
        clips.push_back(clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 210, 10, 1), Qt::black);
    });
    const qint64 top = cache.top();
    ASSERT_EQ(clips.size(), size_t(Cache::kPhases));
    for (int phase = 0; phase < Cache::kPhases; ++phase) {
        // At a ratio of 1 a phase is a quarter of a point: the layer of phase 2 starts half a
        // point further down than that of phase 0.
        EXPECT_DOUBLE_EQ(clips[size_t(phase)].top(), double(top) + phase / 4.0);
        EXPECT_EQ(clips[size_t(phase)].size(), QSizeF(100, 50 + Cache::kMarginRows));
        // The one-point bar covers row 210 - top - phase / 4 onwards: fully
        // in phase 0, three quarters and a quarter of two rows after.
        const int row = int(210 - top);
        const QImage& layer = cache.layer(phase);
        // Column 5 is well inside the bar, so its side edges play no part in the coverage.
        const int alphaHere = qAlpha(layer.pixel(5, row));
        const int alphaAbove = qAlpha(layer.pixel(5, row - 1));
        EXPECT_NEAR(alphaHere, 255.0 * (4 - phase) / 4, 2) << "phase " << phase;
        EXPECT_NEAR(alphaAbove, 255.0 * phase / 4, 2) << "phase " << phase;
    }
}

TEST(TextLayerCache, MeasuresWhereEachRowDiffersFromTheFill)
{
    const QRgb fill = qRgba(0x20, 0x20, 0x20, 0xff);
    QImage layer(8, 4, QImage::Format_ARGB32_Premultiplied);
    layer.fill(fill);
    layer.setPixel(2, 1, qRgba(0xff, 0xff, 0xff, 0xff));
    layer.setPixel(5, 1, qRgba(0x21, 0x20, 0x20, 0xff)); // one level off is ink
    layer.setPixel(0, 2, qRgba(0, 0, 0, 0xff));
    layer.setPixel(7, 3, qRgba(0, 0, 0, 0xff));
    std::vector<Cache::InkSpan> spans;
    // The result has one span for each row of the image, whatever the list held before.
    Cache::measureInk(layer, fill, spans);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_GE(spans[0].left, spans[0].right) << "a row of fill only";
    // The right end is one past the last ink pixel, and the fill at columns 3 and 4 between the
    // two pixels counts as part of the span.
    EXPECT_EQ(spans[1], (Cache::InkSpan{2, 6}));
    EXPECT_EQ(spans[2], (Cache::InkSpan{0, 1}));
    EXPECT_EQ(spans[3], (Cache::InkSpan{7, 8}));
}

TEST(TextLayerCache, MeasuresInkAtEveryPlaceInAWideRow)
{
    // Wide rows are compared in blocks: ink on either side of a block's
    // edge, at the row's ends and past the last whole block.
    const QRgb fill = qRgba(0x20, 0x20, 0x20, 0xff);
    // Columns 63 and 64 lie on the two sides of a multiple of 64, and 127 to 128 cross the next
    // one; 299 is the last column of the row.
    const std::vector<Cache::InkSpan> cases = {
        {0, 1}, {63, 64}, {64, 65}, {127, 129}, {130, 201}, {299, 300}, {0, 300}, {250, 251},
    };
    // One row more than there are cases, left as plain fill for the check at the end.
    QImage layer(300, int(cases.size()) + 1, QImage::Format_ARGB32_Premultiplied);
    layer.fill(fill);
    for (size_t y = 0; y < cases.size(); ++y) {
        // Only the two ends of a span are coloured, so the search must find each from its own
        // side: in the row from 0 to 300 there are 298 columns of fill between them. A span one
        // pixel wide sets the same pixel twice.
        layer.setPixel(cases[y].left, int(y), qRgba(0x20, 0x20, 0x21, 0xff));
        layer.setPixel(cases[y].right - 1, int(y), qRgba(0x20, 0x20, 0x21, 0xff));
    }
    std::vector<Cache::InkSpan> spans;
    Cache::measureInk(layer, fill, spans);
    for (size_t y = 0; y < cases.size(); ++y)
        EXPECT_EQ(spans[y], cases[y]) << "row " << y;
    EXPECT_GE(spans.back().left, spans.back().right) << "a wide row of fill only";
}

TEST(TextLayerCache, AFilledLayerHasInkOnlyWhereTheTextIs)
{
    const QColor backdrop(0x33, 0x44, 0x55);
    Cache cache;
    cache.prepare({200, 0}, kSmall, backdrop, bars({QRectF(20, 210, 30, 2)}));
    // The bar is two points high and starts on a whole row, so in phase 0 it fills rows 106 and
    // 107 exactly, in columns 20 to 49.
    const int row = int(210 - cache.top());
    EXPECT_EQ(cache.layer(0).pixel(0, 0), backdrop.rgb());
    const std::vector<Cache::InkSpan>& ink = cache.ink(0);
    for (int y = 0; y < int(ink.size()); ++y) {
        if (y == row || y == row + 1)
            EXPECT_EQ(ink[size_t(y)], (Cache::InkSpan{20, 50})) << y;
        else
            EXPECT_GE(ink[size_t(y)].left, ink[size_t(y)].right) << y;
    }
}

TEST(TextLayerCache, AStepChangesOnlyTheRowsWithTextAtEitherOffset)
{
    struct Case {
        const char* name;
        double ratio;
        std::vector<QRectF> document; // in points
        double from, to;              // offsets in points
        QRegion changed;              // in viewport points
    };
    // From 200 to 205 the bar at 210 goes from row 10 to row 5 of the view, and both places
    // change. In the last case rows 10 to 13 form one run, so its narrow rows are reported at the
    // full width of 20 to 59.
    const Case cases[] = {
        {"one bar moving up",
         1,
         {QRectF(20, 210, 30, 2)},
         200,
         205,
         QRegion(20, 5, 30, 2) + QRegion(20, 10, 30, 2)},
        {"overlapping rows join", 1, {QRectF(20, 210, 30, 4)}, 200, 202, QRegion(20, 8, 30, 6)},
        {"two bars at different widths",
         1,
         {QRectF(10, 205, 10, 1), QRectF(40, 230, 50, 1)},
         200,
         200.25,
         QRegion(10, 5, 10, 1) + QRegion(40, 30, 50, 1)},
        {"device pixels back to points",
         2,
         {QRectF(20, 210, 30, 1)},
         200,
         200,
         QRegion(20, 10, 30, 1)},
        {"no text in view", 1, {QRectF(20, 100, 30, 2)}, 200, 210, QRegion()},
        {"text the view's top cuts", 1, {QRectF(20, 198, 30, 6)}, 200, 201, QRegion(20, 0, 30, 4)},
        {"text the view's bottom cuts",
         1,
         {QRectF(20, 248, 30, 6)},
         200,
         201,
         QRegion(20, 47, 30, 3)},
        {"rows of one run at two widths",
         1,
         {QRectF(30, 210, 10, 2), QRectF(20, 212, 40, 2)},
         200,
         200,
         QRegion(20, 10, 40, 4)},
    };
    for (const Case& c : cases) {
        const Cache::Viewport viewport{QSize(100, 50), c.ratio};
        Cache cache;
        const Cache::Position from = Cache::positionOf(c.from, c.ratio);
        const Cache::Position to = Cache::positionOf(c.to, c.ratio);
        // Drawn at the starting offset only; the steps are short enough for the margin to cover
        // the other offset as well.
        cache.prepare(from, viewport, Qt::transparent, bars(c.document));
        // Where both offsets are equal, the answer is simply where the view has ink.
        const std::optional<QRegion> changed = cache.inkMovedBetween(from, to, viewport);
        // Stops the test here when there is no answer, since the value is used without a check
        // below.
        ASSERT_TRUE(changed) << c.name;
        // A bar between two rows may touch one row more; the region must
        // hold the ink and reach no further than a row beyond it.
        QRegion allowed;
        for (const QRect& r : c.changed)
            allowed += r.adjusted(0, -1, 0, 1);
        // Tested in both directions: ink missing from the region would leave old text on the
        // screen, and the next line limits how much too large it may be.
        EXPECT_TRUE((c.changed - *changed).isEmpty()) << c.name;
        EXPECT_TRUE((*changed - allowed).isEmpty()) << c.name;
    }
}

TEST(TextLayerCache, CannotTellWhatMovedWithoutLayersCoveringBothOffsets)
{
    Cache cache;
    const auto draw = bars({QRectF(20, 210, 30, 2)});
    const Cache::Position here{200, 0};
    EXPECT_FALSE(cache.inkMovedBetween(here, here, kSmall)) << "nothing drawn";
    cache.prepare(here, kSmall, Qt::transparent, draw);
    EXPECT_TRUE(cache.inkMovedBetween(here, {here.row + 10, 1}, kSmall));
    // The starting position is covered and only the other one lies a row past the last that is, so
    // one uncovered end is enough for no answer.
    EXPECT_FALSE(cache.inkMovedBetween(here, {cache.top() + Cache::kMarginRows + 1, 0}, kSmall))
        << "beyond the layers";
    cache.invalidate();
    EXPECT_FALSE(cache.inkMovedBetween(here, here, kSmall)) << "invalid layers";
    // Drawn again first, so that the layers are valid and being switched off is the only reason
    // left for having no answer.
    cache.prepare(here, kSmall, Qt::transparent, draw);
    cache.setEnabled(false);
    EXPECT_FALSE(cache.inkMovedBetween(here, here, kSmall)) << "layers off";
}
