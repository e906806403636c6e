#include "platform/widgets/TextLayerCache.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Cache = TextLayerCache;

// A document of solid bars: each is a rectangle in document points.
Cache::DrawDocument bars(std::vector<QRectF> rects, int* calls = nullptr)
{
    return [rects = std::move(rects), calls](QPainter& painter, const QRectF&) {
        if (calls)
            ++*calls;
        for (const QRectF& r : rects)
            painter.fillRect(r, Qt::black);
    };
}

const Cache::Viewport kSmall{QSize(100, 50), 1.0};

} // namespace

TEST(TextLayerCache, PlacesAnOffsetAtARowAndAQuarterPixelPhase)
{
    struct Case {
        double offset;
        double ratio;
        Cache::Position position;
    };
    const Case cases[] = {
        {0.0, 1, {0, 0}},   {12.25, 1, {12, 1}}, {12.5, 1, {12, 2}},     {12.75, 1, {12, 3}},
        {12.9, 1, {13, 0}}, {12.1, 1, {12, 0}},  {-0.25, 1, {-1, 3}},    {-1.0, 1, {-1, 0}},
        {1.3, 2, {2, 2}},   {0.125, 2, {0, 1}},  {300.6, 1.5, {451, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cache::positionOf(c.offset, c.ratio), c.position)
            << c.offset << " at " << c.ratio;
        const Cache::Position p = Cache::positionOf(c.offset, c.ratio);
        EXPECT_EQ(Cache::quartersOf(c.offset, c.ratio), p.row * 4 + p.phase);
    }
    // Offsets less than an eighth of a pixel apart look the same.
    EXPECT_EQ(Cache::quartersOf(10.0, 1), Cache::quartersOf(10.1, 1));
    EXPECT_NE(Cache::quartersOf(10.0, 1), Cache::quartersOf(10.2, 1));
}

TEST(TextLayerCache, IsUsedOnlyWhenOnAndWithinTheMemoryBudget)
{
    struct Case {
        Cache::Viewport viewport;
        bool usable;
    };
    const Case cases[] = {
        {{QSize(760, 460), 1}, true},    {{QSize(1920, 1080), 1}, true},
        {{QSize(2560, 1440), 1}, true},  {{QSize(3840, 2160), 1}, false},
        {{QSize(1920, 1080), 2}, false}, // a full-HD view on a 4K screen
    };
    Cache cache;
    for (const Case& c : cases)
        EXPECT_EQ(cache.isUsable(c.viewport), c.usable) << c.viewport.size.width();
    cache.setEnabled(false);
    EXPECT_FALSE(cache.isUsable(kSmall));
    cache.setEnabled(true);
    EXPECT_TRUE(cache.isUsable(kSmall));
}

TEST(TextLayerCache, DrawsOnceAndIsReusedUntilTheOffsetLeavesTheLayersOrTheyAreInvalid)
{
    Cache cache;
    int draws = 0;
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
        EXPECT_FALSE(cache.prepare(covered, kSmall, Qt::transparent, draw)) << covered.row;
        EXPECT_EQ(cache.sourceOffset(covered), QPointF(0, covered.row - top));
    }
    EXPECT_EQ(cache.renders(), 1);

    // One row beyond either end draws them afresh, around the new position.
    for (const qint64 outside : {top - 1, top + Cache::kMarginRows + 1}) {
        Cache moved;
        moved.prepare(start, kSmall, Qt::transparent, draw);
        EXPECT_FALSE(moved.covers({outside, 0}, kSmall));
        EXPECT_TRUE(moved.prepare({outside, 0}, kSmall, Qt::transparent, draw));
        EXPECT_EQ(moved.top(), outside - Cache::kMarginRows / 4);
        EXPECT_EQ(moved.renders(), 2);
    }

    // Invalid layers, a taller viewport or released memory draw again too.
    const int renders = cache.renders();
    const Cache::Position here{cache.top() + 10, 1};
    ASSERT_TRUE(cache.covers(here, kSmall));
    cache.invalidate();
    EXPECT_TRUE(cache.prepare(here, kSmall, Qt::transparent, draw));
    const Cache::Viewport taller{QSize(100, 50 + Cache::kMarginRows), 1};
    EXPECT_FALSE(cache.covers({here.row + 1, 0}, taller));
    cache.release();
    EXPECT_TRUE(cache.layer(0).isNull());
    EXPECT_FALSE(cache.covers(here, kSmall));
    EXPECT_TRUE(cache.prepare(here, kSmall, Qt::transparent, draw));
    EXPECT_EQ(cache.renders(), renders + 2);
}

TEST(TextLayerCache, EachLayerStartsAQuarterPixelFurtherDownTheDocument)
{
    Cache cache;
    // A one-point bar at a whole row: each phase moves it up by a quarter,
    // so a part of its coverage moves to the row above, as drawing it at
    // the offset would.
    std::vector<QRectF> clips;
    cache.prepare({200, 0}, kSmall, Qt::transparent, [&](QPainter& painter, const QRectF& clip) {
        clips.push_back(clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 210, 10, 1), Qt::black);
    });
    const qint64 top = cache.top();
    ASSERT_EQ(clips.size(), size_t(Cache::kPhases));
    for (int phase = 0; phase < Cache::kPhases; ++phase) {
        EXPECT_DOUBLE_EQ(clips[size_t(phase)].top(), top + phase / 4.0);
        EXPECT_EQ(clips[size_t(phase)].size(), QSizeF(100, 50 + Cache::kMarginRows));
        // The one-point bar covers row 210 - top - phase / 4 onwards: fully
        // in phase 0, three quarters and a quarter of two rows after.
        const int row = int(210 - top);
        const QImage& layer = cache.layer(phase);
        const int alphaHere = qAlpha(layer.pixel(5, row));
        const int alphaAbove = qAlpha(layer.pixel(5, row - 1));
        EXPECT_NEAR(alphaHere, 255 * (4 - phase) / 4, 2) << "phase " << phase;
        EXPECT_NEAR(alphaAbove, 255 * phase / 4, 2) << "phase " << phase;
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
    Cache::measureInk(layer, fill, spans);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_GE(spans[0].left, spans[0].right) << "a row of fill only";
    EXPECT_EQ(spans[1], (Cache::InkSpan{2, 6}));
    EXPECT_EQ(spans[2], (Cache::InkSpan{0, 1}));
    EXPECT_EQ(spans[3], (Cache::InkSpan{7, 8}));
}

TEST(TextLayerCache, AFilledLayerHasInkOnlyWhereTheTextIs)
{
    const QColor backdrop(0x33, 0x44, 0x55);
    Cache cache;
    cache.prepare({200, 0}, kSmall, backdrop, bars({QRectF(20, 210, 30, 2)}));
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
    };
    for (const Case& c : cases) {
        const Cache::Viewport viewport{QSize(100, 50), c.ratio};
        Cache cache;
        const Cache::Position from = Cache::positionOf(c.from, c.ratio);
        const Cache::Position to = Cache::positionOf(c.to, c.ratio);
        cache.prepare(from, viewport, Qt::transparent, bars(c.document));
        const std::optional<QRegion> changed = cache.inkMovedBetween(from, to, viewport);
        ASSERT_TRUE(changed) << c.name;
        // A bar between two rows may touch one row more; the region must
        // hold the ink and reach no further than a row beyond it.
        QRegion allowed;
        for (const QRect& r : c.changed)
            allowed += r.adjusted(0, -1, 0, 1);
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
    EXPECT_FALSE(cache.inkMovedBetween(here, {cache.top() + Cache::kMarginRows + 1, 0}, kSmall))
        << "beyond the layers";
    cache.invalidate();
    EXPECT_FALSE(cache.inkMovedBetween(here, here, kSmall)) << "invalid layers";
    cache.prepare(here, kSmall, Qt::transparent, draw);
    cache.setEnabled(false);
    EXPECT_FALSE(cache.inkMovedBetween(here, here, kSmall)) << "layers off";
}
