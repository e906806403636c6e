#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// The text drawn once into four layers, one per quarter-pixel phase of a
// vertical offset, each a little taller than the visible area, so that a
// frame at any offset is a copy of one layer at a whole-pixel row: the same
// picture as drawing the glyphs at that offset (Qt places them to a quarter
// pixel), for a fraction of the work. For every row of every layer the cache
// knows where it differs from the fill, so a step can repaint only the rows
// that hold text at the old offset or the new one. It knows nothing of the
// widget it serves: the view hands it its size and a way to draw the text.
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
    // document and its quarter-pixel phase.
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
        bool operator==(const InkSpan&) const = default;
    };
    // Draws the document's part within documentClip (in points) with the
    // painter already translated so that the clip's top lands on the layer.
    using DrawDocument = std::function<void(QPainter& painter, const QRectF& documentClip)>;

    static constexpr int kPhases = 4;
    // Rows drawn beyond the visible area, so the layers last a while; a
    // quarter of them above the offset, to scroll back too.
    static constexpr int kMarginRows = 384;
    // The four layers of a full-HD view take some 45 MB and those of a 2560
    // x 1440 one 75 MB; those of a 4K view would take 160 MB, so that large
    // a view draws its glyphs in every frame instead.
    static constexpr qint64 kBudgetBytes = qint64(96) << 20;

    // The offset as the layers draw it: in quarters of a device pixel. Two
    // offsets of one count draw the same picture.
    static qint64 quartersOf(double offset, double ratio);
    static Position positionOf(double offset, double ratio);

    // Off, or for a viewport whose layers would pass the budget, the cache
    // is not to be used: the view draws its glyphs instead.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isUsable(const Viewport& viewport) const;

    // What the layers need to be drawn again for: the text or its look
    // changed. release() also gives their memory back.
    void invalidate() { m_valid = false; }
    void release();
    bool isValid() const { return m_valid; }

    // Whether the drawn layers hold every visible row at this position.
    bool covers(Position position, const Viewport& viewport) const;
    // Makes the layers cover the position, drawing them afresh (filled with
    // fill, then the document) if they do not; true when it drew them.
    bool prepare(Position position, const Viewport& viewport, const QColor& fill,
                 const DrawDocument& draw);

    // A drawn layer and where the visible area's top-left corner falls in
    // it, in its pixels, at a covered position.
    const QImage& layer(int phase) const { return m_layers[size_t(phase)]; }
    QPointF sourceOffset(Position position) const;
    // The document row the layers start at.
    qint64 top() const { return m_top; }

    // The part of the viewport (in points) whose pixels differ between the
    // two positions (a superset), or none when the layers cannot tell.
    std::optional<QRegion> inkMovedBetween(Position from, Position to,
                                           const Viewport& viewport) const;
    // Where each row of a layer differs from the fill.
    const std::vector<InkSpan>& ink(int phase) const { return m_ink[size_t(phase)]; }
    static void measureInk(const QImage& layer, QRgb fill, std::vector<InkSpan>& spans);

    // How often the layers were drawn.
    int renders() const { return m_renders; }

private:
    void render(qint64 topRow, const Viewport& viewport, const QColor& fill,
                const DrawDocument& draw);

    bool m_enabled = true;
    bool m_valid = false;
    // The layers hold device-pixel rows [m_top, m_top + height) of the
    // document, one image per quarter-pixel phase.
    qint64 m_top = 0;
    std::array<QImage, kPhases> m_layers;
    std::array<std::vector<InkSpan>, kPhases> m_ink;
    int m_renders = 0;
};
