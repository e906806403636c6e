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

qint64 TextLayerCache::quartersOf(double offset, double ratio)
{
    return std::llround(offset * ratio * 4);
}

TextLayerCache::Position TextLayerCache::positionOf(double offset, double ratio)
{
    const qint64 quarters = quartersOf(offset, ratio);
    const qint64 row = quarters >= 0 ? quarters / 4 : -((-quarters + 3) / 4);
    return {row, int(quarters - row * 4)};
}

void TextLayerCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    invalidate();
}

bool TextLayerCache::isUsable(const Viewport& viewport) const
{
    const qint64 layerBytes =
        qint64(viewport.columns()) * (viewport.rows() + kMarginRows) * qint64(sizeof(QRgb));
    return m_enabled && layerBytes * kPhases <= kBudgetBytes;
}

void TextLayerCache::release()
{
    invalidate();
    m_layers = {};
    m_ink = {};
}

bool TextLayerCache::covers(Position position, const Viewport& viewport) const
{
    return m_valid && position.row >= m_top &&
           position.row + viewport.rows() <= m_top + layer(position.phase).height();
}

bool TextLayerCache::prepare(Position position, const Viewport& viewport, const QColor& fill,
                             const DrawDocument& draw)
{
    if (covers(position, viewport))
        return false;
    render(position.row - kMarginRows / 4, viewport, fill, draw);
    return true;
}

QPointF TextLayerCache::sourceOffset(Position position) const
{
    return QPointF(0, double(position.row - m_top));
}

void TextLayerCache::render(qint64 topRow, const Viewport& viewport, const QColor& fill,
                            const DrawDocument& draw)
{
    const double ratio = viewport.ratio;
    const QSize size(viewport.columns(), int(viewport.rows()) + kMarginRows);
    const QRgb fillPixel = premultipliedPixel(fill);
    for (int phase = 0; phase < kPhases; ++phase) {
        QImage& image = m_layers[size_t(phase)];
        if (image.size() != size)
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(fill);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::VerticalSubpixelPositioning);
        const double top = (double(topRow) + phase / 4.0) / ratio; // in points
        painter.translate(0, -top);
        draw(painter, QRectF(0, top, size.width() / ratio, size.height() / ratio));
        painter.end();
        measureInk(image, fillPixel, m_ink[size_t(phase)]);
    }
    m_top = topRow;
    m_valid = true;
    ++m_renders;
}

void TextLayerCache::measureInk(const QImage& layer, QRgb fill, std::vector<InkSpan>& spans)
{
    spans.resize(size_t(layer.height()));
    const int width = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        int left = 0;
        while (left < width && row[left] == fill)
            ++left;
        int right = width;
        while (right > left && row[right - 1] == fill)
            --right;
        spans[size_t(y)] = {left, right};
    }
}

std::optional<QRegion> TextLayerCache::inkMovedBetween(Position from, Position to,
                                                       const Viewport& viewport) const
{
    if (!isUsable(viewport) || !covers(from, viewport) || !covers(to, viewport))
        return std::nullopt;
    const std::vector<InkSpan>& inkBefore = ink(from.phase);
    const std::vector<InkSpan>& inkAfter = ink(to.phase);
    const double ratio = viewport.ratio;
    QRegion changed;
    // Consecutive rows with text become one rectangle as wide as their text.
    qint64 runTop = -1;
    InkSpan run;
    const auto closeRun = [&](qint64 end) {
        if (runTop < 0)
            return;
        const int top = int(std::floor(runTop / ratio));
        const int left = int(std::floor(run.left / ratio));
        changed += QRect(left, top, int(std::ceil(run.right / ratio)) - left,
                         int(std::ceil(end / ratio)) - top);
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
