// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

// The text drawn once into four layers, one per quarter-pixel phase of a
// vertical offset, each a little taller than the visible area, so that a
// frame at any offset is a copy of one layer at a whole-pixel row: the same
// picture as drawing the glyphs at that offset (Qt places them to a quarter
// pixel), for a fraction of the work. A view too large for four layers in
// the memory budget gets two, at half-pixel phases, or one, at whole pixels:
// its offsets then move in coarser steps, but no frame draws glyphs. For
// every row of every layer the cache knows where it differs from the fill,
// so a step can repaint only the rows that hold text at the old offset or
// the new one. The layers can also be drawn strip by strip straight into a
// sink (a window system that keeps them), so that the app never holds them
// whole. It knows nothing of the widget it serves: the view hands it its size
// and a way to draw the text.
class TextLayerCache {
public:
    // The visible area the layers are for: its size in points and how many
    // device pixels a point has.
    struct Viewport {
        QSize size;
        double ratio = 1;

        // Device-pixel rows and columns of the visible area.
        qint64 rows() const;
        int columns() const;
        bool operator==(const Viewport&) const = default;
    };
    // Where an offset falls in the layers: its first device-pixel row of the
    // document and its sub-pixel phase (in quarters with four phases, in
    // halves with two).
    struct Position {
        qint64 row = 0;
        int phase = 0;
        bool operator==(const Position&) const = default;
    };
    // The device-pixel columns [left, right) of a layer row that differ from
    // the layer's fill; a row of fill only has left >= right.
    struct InkSpan {
        int left = 0;
        int right = 0;
        bool holdsInk() const { return left < right; }
        bool operator==(const InkSpan&) const = default;
    };
    // A run of consecutive rows [first, end) that hold ink, as wide as its
    // widest row.
    struct InkRun {
        int first = 0;
        int end = 0;
        InkSpan span;
    };
    // The runs of the rows that hold ink, from the top down.
    static void findInkRuns(std::span<const InkSpan> ink, std::vector<InkRun>& runs);
    // Draws the document's part within documentClip (in points) with the
    // painter already translated so that the clip's top lands on the layer.
    using DrawDocument = std::function<void(QPainter& painter, const QRectF& documentClip)>;
    // A space between two lines of the document, in points: [top, bottom).
    struct LineGap {
        double top = 0;
        double bottom = 0;
    };
    // The first space between two lines that ends after `after` and starts
    // before `before` (document points), if there is one.
    using FindLineGap = std::function<std::optional<LineGap>(double after, double before)>;
    // Rows of a layer as they were drawn: their pixels, where each of them
    // differs from the fill, and the fill (premultiplied), so that what
    // takes them need only carry the ink.
    struct DrawnRows {
        const QImage& pixels;
        std::span<const InkSpan> ink; // one for each row of the pixels
        QRgb fill = 0;
    };
    // Takes rows [top, top + rows.pixels.height()) of a phase's layer as
    // they are drawn; they are only valid during the call.
    using RowSink = std::function<void(int phase, int top, const DrawnRows& rows)>;
    // Tells a sink that holds the layers last drawn to move every layer's
    // rows up by so many (down, if negative): row r becomes row r - rows.
    using ShiftSink = std::function<void(int rows)>;

    // The most phases a layer set has.
    static constexpr int kPhases = 4;
    // Rows drawn at a time into a sink. A line that a strip's edge cuts is
    // laid out and drawn once for each strip it reaches, which for large
    // glyphs (drawn as paths) is most of the cost: strips hold the rows that
    // a move of the layers draws (three quarters of the margin, and a step
    // beyond) in one, at a few MB of transient memory for a 4K view.
    static constexpr int kStripRows = 320;
    // Rows drawn around each strip and not sent (see render()).
    static constexpr int kStripPadRows = 4;
    // Rows drawn beyond the visible area, so the layers last a while; a
    // quarter of them above the offset, to scroll back too.
    static constexpr int kMarginRows = 384;
    // The four layers of a full-HD view take some 45 MB and those of a 2560
    // x 1440 one 75 MB; a 4K view gets two (78 MB), and only a view past
    // some 5K x 3K, where even one would not fit, draws its glyphs in every
    // frame. Where the layers live on the window system, the budget bounds
    // its memory for them.
    static constexpr qint64 kBudgetBytes = qint64(96) << 20;

    // The offset as layers of so many phases draw it: in quarters of a
    // device pixel with four. Two offsets of one count draw the same picture.
    static qint64 quartersOf(double offset, double ratio) { return stepsOf(offset, ratio, 4); }
    static qint64 stepsOf(double offset, double ratio, int phases);
    static Position positionOf(double offset, double ratio, int phases = kPhases);

    // How many phases the layers of a viewport have: the most of 4, 2 and 1
    // that fit the budget, or 0 when the cache is off or even one would not
    // fit (the view then draws its glyphs instead).
    int phasesFor(const Viewport& viewport) const;
    Position positionAt(double offset, const Viewport& viewport) const
    {
        return positionOf(offset, viewport.ratio, phasesFor(viewport));
    }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isUsable(const Viewport& viewport) const { return phasesFor(viewport) > 0; }

    // What the layers need to be drawn again for: the text or its look
    // changed. release() also gives their memory back.
    void invalidate();
    void release();
    bool isValid() const { return m_valid; }

    // Whether the drawn layers hold every visible row at this position.
    bool covers(Position position, const Viewport& viewport) const;
    // Makes the layers cover the position, drawing them afresh (filled with
    // fill, then the document) if they do not or the app no longer holds
    // them; true when it drew them. Given a sink, the layers are drawn strip
    // by strip into it and the app holds none of them, but their ink. Layers
    // that only moved keep the rows they share with the new ones and draw
    // the others: in the app, or in a sink that holds the last drawing and
    // takes the shift.
    bool prepare(Position position, const Viewport& viewport, const QColor& fill,
                 const DrawDocument& draw, const RowSink& sink = {}, const ShiftSink& shift = {});
    // Draws the next part of the rows the layers take in when they next
    // move down, if they are not all drawn yet: true when it drew. Called
    // between steps, it spreads the glyph drawing of a move over the steps
    // before it, and the move itself only sends what is drawn. It draws
    // them as the move would, so the pixels are the same. A move down takes
    // in three quarters of the margin and about a step more: stepRows is
    // how far the last step moved. A part is a phase's rows, or, given
    // where the lines leave space between them (findGap), a line or so of
    // them, cut in a space: the parts of a phase draw no line twice, and no
    // step draws more than a line or two. Where ink reaches a cut after all
    // (a mark above a line, a selection), the phase's rows are drawn again
    // in one piece.
    bool drawAhead(const Viewport& viewport, const QColor& fill, const DrawDocument& draw,
                   int stepRows, const FindLineGap& findGap = {});
    // Whether every phase's rows for the next move down are drawn.
    bool isDrawnAhead() const;

    // A drawn layer and where the visible area's top-left corner falls in
    // it, in its pixels, at a covered position. Null where the app does not
    // hold it (drawn into a sink, or dropped).
    const QImage& layer(int phase) const { return m_layers[size_t(phase)]; }
    // The phases and the size of the drawn layers, whoever holds them.
    int phases() const { return m_phases; }
    QSize layerSize() const { return m_size; }
    bool holdsImages() const { return !m_layers[0].isNull(); }
    // Gives the app's copy of the layers back, keeping what is known of
    // their ink: for once the window system holds them.
    void dropImages();
    QPointF sourceOffset(Position position) const;
    // The document row the layers start at.
    qint64 top() const { return m_top; }

    // The part of the viewport (in points) whose pixels differ between the
    // two positions, or none when the layers cannot tell. A superset: the
    // rows that hold ink at either, each run of them as wide as its widest
    // row (all of the run's, for one the view's edge cuts).
    std::optional<QRegion> inkMovedBetween(Position from, Position to,
                                           const Viewport& viewport) const;
    // The same in device pixels of the viewport.
    std::optional<QRegion> inkRowsMovedBetween(Position from, Position to,
                                               const Viewport& viewport) const;
    // A region of device pixels as the points that hold it.
    static QRegion pointsOf(const QRegion& pixels, double ratio);
    // Where each row of a layer differs from the fill.
    const std::vector<InkSpan>& ink(int phase) const { return m_ink[size_t(phase)]; }
    // A drawn layer the app holds, as rows a sink takes.
    DrawnRows drawnLayer(int phase) const { return {layer(phase), ink(phase), m_fill}; }
    static void measureInk(const QImage& layer, QRgb fill, std::vector<InkSpan>& spans);
    static void measureInk(const QImage& layer, int rows, QRgb fill, InkSpan* spans);

    // How often the layers were drawn.
    int renders() const { return m_renders; }

private:
    // The rows [first, first + rows) of the document at one phase, drawn
    // before the layers reach them (see drawAhead()).
    struct AheadRows {
        qint64 first = 0;
        int rows = 0;
        int drawn = 0; // rows [0, drawn) are drawn, part by part
        bool ready = false;
        double ratio = 0;
        QImage image; // the rows and kStripPadRows more on either side
        std::vector<InkSpan> ink;
    };

    // Draws the rows of the document from firstRow on into a strip: the
    // image holds them with pad rows more on either side.
    static void drawStrip(QImage& image, qint64 firstRow, int pad, int phase, int phases,
                          double ratio, const QColor& fill, const DrawDocument& draw);
    // Draws the next part of a phase's rows ahead, and ends where the next
    // space between lines (found by findGap) lies, or at the strip's end.
    void drawAheadPart(AheadRows& ahead, int phase, const QColor& fill, const DrawDocument& draw,
                       const FindLineGap& findGap);
    int aheadPartEnd(const AheadRows& ahead, int phase, const FindLineGap& findGap) const;
    void render(qint64 topRow, const Viewport& viewport, const QColor& fill,
                const DrawDocument& draw, const RowSink& sink, const ShiftSink& shift);

    bool m_enabled = true;
    bool m_valid = false;
    // The layers hold device-pixel rows [m_top, m_top + height) of the
    // document, one image per quarter-pixel phase.
    qint64 m_top = 0;
    int m_phases = 0;
    QSize m_size;
    QRgb m_fill = 0;
    std::array<QImage, kPhases> m_layers;
    std::array<std::vector<InkSpan>, kPhases> m_ink;
    std::array<AheadRows, kPhases> m_ahead;
    // The runs of inked layer rows, per phase: a step finds what changed
    // from these, a few dozen, not from every row of the view.
    std::array<std::vector<InkRun>, kPhases> m_inkRuns;
    // The changed rows of the last step, as rectangles (only a scratch
    // list, whose capacity the next step reuses).
    mutable std::vector<QRect> m_changedRects;
    int m_renders = 0;
};
