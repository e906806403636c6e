// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextLayerCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A pixel of the given colour as a premultiplied layer stores it.
QRgb premultipliedPixel(const QColor& color)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color);
    return *reinterpret_cast<const QRgb*>(pixel.constBits());
}

// Rows [first, first + rows) of an image, sharing its pixels: a strip
// without the rows drawn around it.
QImage rowsOf(const QImage& image, int first, int rows)
{
    return QImage(image.constScanLine(first), image.width(), rows, image.bytesPerLine(),
                  image.format());
}

} // namespace

qint64 TextLayerCache::Viewport::rows() const
{
    return qint64(std::ceil(size.height() * ratio));
}

int TextLayerCache::Viewport::columns() const
{
    return int(std::ceil(size.width() * ratio));
}

qint64 TextLayerCache::stepsOf(double offset, double ratio, int phases)
{
    return std::llround(offset * ratio * phases);
}

TextLayerCache::Position TextLayerCache::positionOf(double offset, double ratio, int phases)
{
    phases = qMax(phases, 1);
    const qint64 steps = stepsOf(offset, ratio, phases);
    const qint64 row = steps >= 0 ? steps / phases : -((-steps + phases - 1) / phases);
    return {row, int(steps - row * phases)};
}

void TextLayerCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    invalidate();
}

int TextLayerCache::phasesFor(const Viewport& viewport) const
{
    if (!m_enabled)
        return 0;
    const qint64 layerBytes =
        qint64(viewport.columns()) * (viewport.rows() + kMarginRows) * qint64(sizeof(QRgb));
    for (int phases = kPhases; phases >= 1; phases /= 2) {
        if (layerBytes * phases <= kBudgetBytes)
            return phases;
    }
    return 0;
}

void TextLayerCache::invalidate()
{
    m_valid = false;
    for (AheadRows& ahead : m_ahead) {
        ahead.ready = false;
        ahead.drawn = 0;
    }
}

void TextLayerCache::release()
{
    invalidate();
    m_ahead = {};
    m_layers = {};
    m_ink = {};
    m_inkRuns = {};
    m_phases = 0;
    m_size = QSize();
}

void TextLayerCache::dropImages()
{
    m_layers = {};
}

bool TextLayerCache::covers(Position position, const Viewport& viewport) const
{
    return m_valid && m_phases == phasesFor(viewport) && position.phase >= 0 &&
           position.phase < m_phases && position.row >= m_top &&
           position.row + viewport.rows() <= m_top + m_size.height();
}

bool TextLayerCache::prepare(Position position, const Viewport& viewport, const QColor& fill,
                             const DrawDocument& draw, const RowSink& sink, const ShiftSink& shift)
{
    if (covers(position, viewport) && (sink || holdsImages()))
        return false;
    render(position.row - kMarginRows / 4, viewport, fill, draw, sink, shift);
    return true;
}

QPointF TextLayerCache::sourceOffset(Position position) const
{
    return QPointF(0, double(position.row - m_top));
}

void TextLayerCache::render(qint64 topRow, const Viewport& viewport, const QColor& fill,
                            const DrawDocument& draw, const RowSink& sink, const ShiftSink& shift)
{
    const double ratio = viewport.ratio;
    const int phases = phasesFor(viewport);
    const QSize size(viewport.columns(), int(viewport.rows()) + kMarginRows);
    const int height = size.height();
    const QRgb fillPixel = premultipliedPixel(fill);
    // Layers that moved by less than their height keep the rows they share
    // with the new ones, in the app or (told through shift) in the sink, and
    // draw only the rest: a row of the document is drawn once on its way
    // through the view, not once for every time the layers move.
    const qint64 by = topRow - m_top;
    const bool holder = sink ? bool(shift) : holdsImages();
    const bool reuse = m_valid && holder && m_phases == phases && m_size == size &&
                       m_fill == fillPixel && by != 0 && std::abs(by) < height;
    int drawFrom = 0;
    int drawTo = height;
    if (reuse) {
        const int kept = height - int(std::abs(by));
        // Rows [from, from + kept) of the old layers become [to, to + kept).
        const int from = by > 0 ? int(by) : 0;
        const int to = by > 0 ? 0 : int(-by);
        for (int phase = 0; phase < phases; ++phase) {
            std::vector<InkSpan>& ink = m_ink[size_t(phase)];
            std::memmove(ink.data() + to, ink.data() + from, size_t(kept) * sizeof(InkSpan));
            if (QImage& image = m_layers[size_t(phase)]; !sink && !image.isNull())
                std::memmove(image.scanLine(to), image.constScanLine(from),
                             size_t(kept) * size_t(image.bytesPerLine()));
        }
        if (sink) {
            shift(int(by));
            m_layers = {}; // the app's copy, if any, did not move
        }
        drawFrom = by > 0 ? kept : 0;
        drawTo = by > 0 ? height : int(-by);
    } else {
        m_layers = {};
    }
    // Drawn into a sink, a layer passes through one strip of rows at a time;
    // a part of a kept layer is drawn on its own. Either is drawn a few rows
    // taller on both sides and kept without them: where an image's edge
    // cuts a shape the raster engine drawing a path (large glyphs are paths)
    // rounds the cut rows' coverage apart.
    const bool whole = !sink && !reuse;
    const int pad = whole ? 0 : kStripPadRows;
    const int step = sink ? kStripRows : drawTo - drawFrom;
    QImage strip;
    // The rows drawn ahead, in one strip as the move would draw them, are
    // only passed on; the move draws what lies past them, if anything.
    const auto drawnAhead = [&](int phase) {
        const AheadRows& ahead = m_ahead[size_t(phase)];
        return reuse && by > 0 && ahead.ready && ahead.first == topRow + drawFrom &&
                       ahead.ratio == ratio
                   ? qMin(ahead.rows, drawTo - drawFrom)
                   : 0;
    };
    for (int phase = 0; phase < phases; ++phase) {
        std::vector<InkSpan>& ink = m_ink[size_t(phase)];
        ink.resize(size_t(height));
        QImage& layer = m_layers[size_t(phase)];
        if (whole)
            layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        const auto keep = [&](const QImage& part, int y) {
            if (sink)
                sink(phase, y,
                     {part, std::span(ink).subspan(size_t(y), size_t(part.height())), fillPixel});
            else if (!whole)
                std::memcpy(layer.scanLine(y), part.constBits(),
                            size_t(part.height()) * size_t(part.bytesPerLine()));
        };
        int from = drawFrom;
        if (const int ahead = drawnAhead(phase); ahead > 0) {
            const AheadRows& rows = m_ahead[size_t(phase)];
            std::copy_n(rows.ink.begin(), ahead, ink.begin() + from);
            keep(rowsOf(rows.image, kStripPadRows, ahead), from);
            from += ahead;
        }
        if (from < drawTo && !whole && strip.isNull())
            strip = QImage(size.width(), qMin(step, drawTo - drawFrom) + 2 * pad,
                           QImage::Format_ARGB32_Premultiplied);
        QImage& image = whole ? layer : strip;
        for (int y = from; y < drawTo; y += step) {
            const int rows = qMin(step, drawTo - y);
            drawStrip(image, topRow + y, pad, phase, phases, ratio, fill, draw);
            const QImage part = rowsOf(image, pad, rows);
            measureInk(part, rows, fillPixel, ink.data() + y);
            keep(part, y);
        }
    }
    // What was drawn ahead is spent, or was not for these layers.
    for (AheadRows& ahead : m_ahead) {
        ahead.ready = false;
        ahead.drawn = 0;
    }
    for (int phase = 0; phase < phases; ++phase)
        findInkRuns(m_ink[size_t(phase)], m_inkRuns[size_t(phase)]);
    for (int phase = phases; phase < kPhases; ++phase) {
        m_ink[size_t(phase)].clear();
        m_inkRuns[size_t(phase)].clear();
    }
    m_top = topRow;
    m_phases = phases;
    m_size = size;
    m_fill = fillPixel;
    m_valid = true;
    ++m_renders;
}

void TextLayerCache::drawStrip(QImage& image, qint64 firstRow, int pad, int phase, int phases,
                               double ratio, const QColor& fill, const DrawDocument& draw)
{
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::VerticalSubpixelPositioning);
    // In points; the layer's first row lies a phase further down.
    const double top = (double(firstRow - pad) + double(phase) / phases) / ratio;
    painter.translate(0, -top);
    draw(painter, QRectF(0, top, image.width() / ratio, image.height() / ratio));
}

bool TextLayerCache::drawAhead(const Viewport& viewport, const QColor& fill,
                               const DrawDocument& draw, int stepRows, const FindLineGap& findGap)
{
    // Asked at every step: most find it all drawn.
    if (isDrawnAhead() || !m_valid || m_phases != phasesFor(viewport) ||
        m_size.width() != viewport.columns() || m_fill != premultipliedPixel(fill))
        return false;
    // Layers that move down take in the rows just past their end: as many
    // as they move by, which is what lies past the rows they keep above the
    // offset (a quarter of the margin), up to one step more; two, and a few
    // rows, for a late frame's longer step (a move that went further draws
    // the rest, a whole line of each phase for a row or two).
    const qint64 first = m_top + m_size.height();
    for (int phase = 0; phase < m_phases; ++phase) {
        AheadRows& ahead = m_ahead[size_t(phase)];
        if (ahead.ready && ahead.first == first)
            continue;
        if (ahead.ready || ahead.first != first || ahead.ratio != viewport.ratio ||
            ahead.drawn == 0) {
            const int rows =
                qBound(1, kMarginRows - kMarginRows / 4 + 2 * stepRows + 8, kStripRows);
            const QSize size(m_size.width(), rows + 2 * kStripPadRows);
            if (ahead.image.size() != size)
                ahead.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            ahead.ink.resize(size_t(rows));
            ahead.first = first;
            ahead.rows = rows;
            ahead.drawn = 0;
            ahead.ratio = viewport.ratio;
            ahead.ready = false;
        }
        drawAheadPart(ahead, phase, fill, draw, findGap);
        return true;
    }
    return false;
}

void TextLayerCache::drawAheadPart(AheadRows& ahead, int phase, const QColor& fill,
                                   const DrawDocument& draw, const FindLineGap& findGap)
{
    const int from = ahead.drawn;
    const int to = aheadPartEnd(ahead, phase, findGap);
    // The part is drawn in place, with the pad rows of the strip's own edges
    // around it: a part's edge in a space between lines cuts no shape.
    const int above = from == 0 ? kStripPadRows : 0;
    const int below = to == ahead.rows ? kStripPadRows : 0;
    QImage part(ahead.image.scanLine(kStripPadRows + from - above), ahead.image.width(),
                to - from + above + below, ahead.image.bytesPerLine(), ahead.image.format());
    drawStrip(part, ahead.first + from, above, phase, m_phases, ahead.ratio, fill, draw);
    measureInk(rowsOf(part, above, to - from), to - from, m_fill, ahead.ink.data() + from);
    // Ink at an edge cut in a space: a shape reaches across it after all
    // (a mark above its line, a selection), and the part beyond may lack
    // it. The whole strip, in one piece, has it right.
    if ((from > 0 && ahead.ink[size_t(from)].holdsInk()) ||
        (to < ahead.rows && ahead.ink[size_t(to - 1)].holdsInk())) {
        drawStrip(ahead.image, ahead.first, kStripPadRows, phase, m_phases, ahead.ratio, fill,
                  draw);
        measureInk(rowsOf(ahead.image, kStripPadRows, ahead.rows), ahead.rows, m_fill,
                   ahead.ink.data());
        ahead.drawn = ahead.rows;
    } else {
        ahead.drawn = to;
    }
    ahead.ready = ahead.drawn == ahead.rows;
}

int TextLayerCache::aheadPartEnd(const AheadRows& ahead, int phase,
                                 const FindLineGap& findGap) const
{
    if (!findGap)
        return ahead.rows;
    // Rows of the strip and document points, at this phase.
    const double shift = double(ahead.first) + double(phase) / m_phases;
    const auto pointAt = [&](double row) { return (row + shift) / ahead.ratio; };
    const auto rowAt = [&](double point) { return point * ahead.ratio - shift; };
    double after = pointAt(ahead.drawn + 1);
    const double before = pointAt(ahead.rows - 1);
    while (after < before) {
        const std::optional<LineGap> gap = findGap(after, before);
        if (!gap || gap->bottom <= after)
            break;
        // The part ends between two rows that lie wholly in the space, a
        // quarter of the way down it: the marks over a line's capitals
        // reach further up into the space than descenders reach down.
        const int top = int(std::ceil(rowAt(gap->top)));
        const int bottom = int(std::floor(rowAt(gap->bottom)));
        const int split = top + qMax(1, (bottom - top) / 4);
        if (bottom - top >= 2 && split > ahead.drawn && split < ahead.rows)
            return split;
        after = gap->bottom;
    }
    return ahead.rows;
}

bool TextLayerCache::isDrawnAhead() const
{
    const qint64 first = m_top + m_size.height();
    for (int phase = 0; phase < m_phases; ++phase)
        if (!m_ahead[size_t(phase)].ready || m_ahead[size_t(phase)].first != first)
            return false;
    return m_valid && m_phases > 0;
}

void TextLayerCache::measureInk(const QImage& layer, QRgb fill, std::vector<InkSpan>& spans)
{
    spans.resize(size_t(layer.height()));
    measureInk(layer, layer.height(), fill, spans.data());
}

void TextLayerCache::measureInk(const QImage& layer, int rows, QRgb fill, InkSpan* spans)
{
    // Most rows are fill from end to end, and most of an inked row is too:
    // whole blocks are compared at once against a row of fill (memcmp is
    // vectorised), and only the block holding an edge pixel by pixel.
    constexpr int kBlock = 64;
    const int width = layer.width();
    const std::vector<QRgb> fillRow(size_t(qMin(width, kBlock)), fill);
    const auto isFill = [&](const QRgb* pixels, int count) {
        return std::memcmp(pixels, fillRow.data(), size_t(count) * sizeof(QRgb)) == 0;
    };
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        int left = 0;
        while (left < width && isFill(row + left, qMin(kBlock, width - left)))
            left += kBlock;
        if (left >= width) {
            spans[y] = {width, width};
            continue;
        }
        while (row[left] == fill)
            ++left;
        int right = width;
        while (right - kBlock > left && isFill(row + right - kBlock, kBlock))
            right -= kBlock;
        while (row[right - 1] == fill)
            --right;
        spans[y] = {left, right};
    }
}

std::optional<QRegion> TextLayerCache::inkMovedBetween(Position from, Position to,
                                                       const Viewport& viewport) const
{
    const std::optional<QRegion> pixels = inkRowsMovedBetween(from, to, viewport);
    if (!pixels)
        return std::nullopt;
    return pointsOf(*pixels, viewport.ratio);
}

QRegion TextLayerCache::pointsOf(const QRegion& pixels, double ratio)
{
    if (ratio == 1)
        return pixels;
    QRegion points;
    for (const QRect& r : pixels) {
        const int left = int(std::floor(r.left() / ratio));
        const int top = int(std::floor(r.top() / ratio));
        points += QRect(left, top, int(std::ceil((r.right() + 1) / ratio)) - left,
                        int(std::ceil((r.bottom() + 1) / ratio)) - top);
    }
    return points;
}

void TextLayerCache::findInkRuns(std::span<const InkSpan> ink, std::vector<InkRun>& runs)
{
    runs.clear();
    for (int y = 0; y < int(ink.size()); ++y) {
        const InkSpan& row = ink[size_t(y)];
        if (!row.holdsInk())
            continue;
        if (!runs.empty() && runs.back().end == y) {
            InkRun& run = runs.back();
            run.end = y + 1;
            run.span = {qMin(run.span.left, row.left), qMax(run.span.right, row.right)};
        } else {
            runs.push_back({y, y + 1, row});
        }
    }
}

std::optional<QRegion> TextLayerCache::inkRowsMovedBetween(Position from, Position to,
                                                           const Viewport& viewport) const
{
    if (!covers(from, viewport) || !covers(to, viewport))
        return std::nullopt;
    const qint64 rows = viewport.rows();
    // The runs of either position that reach into the view, from the top
    // down, in view rows.
    struct Runs {
        std::vector<InkRun>::const_iterator next, end;
        int top; // the layer row at the view's top
    };
    const auto inView = [&](Position at) {
        const std::vector<InkRun>& runs = m_inkRuns[size_t(at.phase)];
        const int top = int(at.row - m_top);
        const auto first = std::partition_point(
            runs.begin(), runs.end(), [top](const InkRun& run) { return run.end <= top; });
        return Runs{first, runs.end(), top};
    };
    Runs before = inView(from);
    Runs after = inView(to);
    const auto takeNext = [&]() -> std::optional<InkRun> {
        const auto topOf = [&](const Runs& r) {
            return r.next != r.end ? r.next->first - r.top : std::numeric_limits<int>::max();
        };
        Runs& r = topOf(before) <= topOf(after) ? before : after;
        if (r.next == r.end || r.next->first - r.top >= rows)
            return std::nullopt;
        const InkRun& run = *r.next++;
        return InkRun{qMax(run.first - r.top, 0), int(qMin<qint64>(run.end - r.top, rows)),
                      run.span};
    };
    // Runs that overlap or touch become one rectangle as wide as both. They
    // come down the view in order, one to a band, so they make the region
    // as they are: no union per run in every step; and into a list kept
    // from step to step, not grown anew in each.
    std::vector<QRect>& rects = m_changedRects;
    rects.clear();
    std::optional<InkRun> open;
    const auto close = [&] {
        if (open)
            rects.emplace_back(open->span.left, open->first, open->span.right - open->span.left,
                               open->end - open->first);
    };
    while (const std::optional<InkRun> run = takeNext()) {
        if (open && run->first <= open->end) {
            open->end = qMax(open->end, run->end);
            open->span = {qMin(open->span.left, run->span.left),
                          qMax(open->span.right, run->span.right)};
            continue;
        }
        close();
        open = run;
    }
    close();
    QRegion changed;
    changed.setRects(rects.data(), int(rects.size()));
    return changed;
}
