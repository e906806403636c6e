#include "platform/widgets/TextLayerCache.h"

#include <QPainter>
#include <cmath>

namespace {

// A pixel of the given colour as a premultiplied layer stores it.
QRgb premultipliedPixel(const QColor& color)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color);
    return *reinterpret_cast<const QRgb*>(pixel.constBits());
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

void TextLayerCache::release()
{
    invalidate();
    m_layers = {};
    m_ink = {};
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
                             const DrawDocument& draw, const RowSink& sink)
{
    if (covers(position, viewport) && (sink || holdsImages()))
        return false;
    render(position.row - kMarginRows / 4, viewport, fill, draw, sink);
    return true;
}

QPointF TextLayerCache::sourceOffset(Position position) const
{
    return QPointF(0, double(position.row - m_top));
}

void TextLayerCache::render(qint64 topRow, const Viewport& viewport, const QColor& fill,
                            const DrawDocument& draw, const RowSink& sink)
{
    const double ratio = viewport.ratio;
    const int phases = phasesFor(viewport);
    const QSize size(viewport.columns(), int(viewport.rows()) + kMarginRows);
    const QRgb fillPixel = premultipliedPixel(fill);
    m_layers = {};
    // Drawn into a sink, a layer passes through one strip of rows at a time.
    // Each strip is drawn a few rows taller on both sides and sent without
    // them: where an image's edge cuts a shape the raster engine drawing a
    // path (large glyphs are paths) rounds the cut rows' coverage apart.
    constexpr int pad = kStripPadRows;
    QImage strip;
    if (sink)
        strip = QImage(size.width(), qMin(kStripRows, size.height()) + 2 * pad,
                       QImage::Format_ARGB32_Premultiplied);
    const int step = sink ? kStripRows : size.height();
    for (int phase = 0; phase < phases; ++phase) {
        std::vector<InkSpan>& ink = m_ink[size_t(phase)];
        ink.resize(size_t(size.height()));
        QImage& image = sink ? strip : m_layers[size_t(phase)];
        if (!sink)
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        const int above = sink ? pad : 0;
        for (int y = 0; y < size.height(); y += step) {
            const int rows = qMin(step, size.height() - y);
            image.fill(fill);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::VerticalSubpixelPositioning);
            // In points; the layer's first row lies a phase further down.
            const double top = (double(topRow + y - above) + double(phase) / phases) / ratio;
            painter.translate(0, -top);
            draw(painter, QRectF(0, top, size.width() / ratio, image.height() / ratio));
            painter.end();
            // The same pixels, without the rows drawn around the strip.
            const QImage part(image.constScanLine(above), image.width(), rows, image.bytesPerLine(),
                              image.format());
            measureInk(part, rows, fillPixel, ink.data() + y);
            if (sink)
                sink(phase, y, part);
        }
    }
    for (int phase = phases; phase < kPhases; ++phase)
        m_ink[size_t(phase)].clear();
    m_top = topRow;
    m_phases = phases;
    m_size = size;
    m_valid = true;
    ++m_renders;
}

void TextLayerCache::measureInk(const QImage& layer, QRgb fill, std::vector<InkSpan>& spans)
{
    spans.resize(size_t(layer.height()));
    measureInk(layer, layer.height(), fill, spans.data());
}

void TextLayerCache::measureInk(const QImage& layer, int rows, QRgb fill, InkSpan* spans)
{
    const int width = layer.width();
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        int left = 0;
        while (left < width && row[left] == fill)
            ++left;
        int right = width;
        while (right > left && row[right - 1] == fill)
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

std::optional<QRegion> TextLayerCache::inkRowsMovedBetween(Position from, Position to,
                                                           const Viewport& viewport) const
{
    if (!covers(from, viewport) || !covers(to, viewport))
        return std::nullopt;
    const std::vector<InkSpan>& inkBefore = ink(from.phase);
    const std::vector<InkSpan>& inkAfter = ink(to.phase);
    QRegion changed;
    // Consecutive rows with text become one rectangle as wide as their text.
    qint64 runTop = -1;
    InkSpan run;
    const auto closeRun = [&](qint64 end) {
        if (runTop < 0)
            return;
        changed += QRect(run.left, int(runTop), run.right - run.left, int(end - runTop));
        runTop = -1;
    };
    const qint64 rows = viewport.rows();
    for (qint64 y = 0; y < rows; ++y) {
        const InkSpan& a = inkBefore[size_t(from.row - m_top + y)];
        const InkSpan& b = inkAfter[size_t(to.row - m_top + y)];
        const bool inA = a.left < a.right;
        const bool inB = b.left < b.right;
        if (!inA && !inB) {
            closeRun(y);
            continue;
        }
        const InkSpan row =
            inA && inB ? InkSpan{qMin(a.left, b.left), qMax(a.right, b.right)} : (inA ? a : b);
        if (runTop < 0) {
            runTop = y;
            run = row;
        } else {
            run = {qMin(run.left, row.left), qMax(run.right, row.right)};
        }
    }
    closeRun(rows);
    return changed;
}
