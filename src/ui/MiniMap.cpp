// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/MiniMap.h"

#include "platform/widgets/Painting.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/TextView.h"
#include "ui/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace minimap {

double scaleFor(double height, double documentHeight)
{
    return height / std::max(documentHeight, 1.0);
}

QRectF bandFor(const QRectF& visible, double scale, double width)
{
    return QRectF(1, visible.y() * scale, width - 2, std::max(visible.height() * scale, 6.0));
}

QRectF onDevicePixels(QRectF band, double ratio)
{
    band.moveTop(std::round(band.top() * ratio) / ratio);
    return band;
}

Geometry compute(const QList<LaidOutLine>& lines, double textTop, double documentHeight,
                 double width, double height, const QRectF& visible)
{
    const double scale = scaleFor(height, documentHeight);
    const double markWidth = width - 8;
    Geometry geometry;
    geometry.marks.reserve(lines.size());
    for (const LaidOutLine& laidOut : lines) {
        const QRectF& line = laidOut.lineRect;
        const QRectF& used = laidOut.naturalTextRect;
        // Empty lines have almost no text width and leave a gap.
        if (used.width() < 2 || line.width() <= 0)
            continue;
        geometry.marks.append(QRectF(4 + markWidth * (used.left() / line.width()),
                                     (textTop + used.top()) * scale,
                                     std::max(markWidth * used.width() / line.width(), 1.0),
                                     std::max(0.55 * used.height() * scale, 1.0)));
    }
    geometry.band = bandFor(visible, scale, width);
    return geometry;
}

double targetFor(double y, double height, double documentHeight, double visibleHeight)
{
    return y / scaleFor(height, documentHeight) - 0.5 * visibleHeight;
}

namespace {

void paintWholeBand(QPainter& painter, const QRectF& band)
{
    QColor fill = GOLD;
    fill.setAlphaF(0.18f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(band, 3, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GOLD, 1.5));
    painter.drawRoundedRect(band.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

} // namespace

void drawBand(QPainter& painter, const QRectF& band, const QRegion& region)
{
    // Past this many pieces, one whole band costs less than the pieces.
    constexpr int kMostPieces = 4;
    // A row of the band's outline is drawn from the edges that cross it: the
    // straight sides, and the corners only within a radius and the pen of
    // the ends. A band cut short well beyond a piece, with its own ends out
    // of the piece, draws the same pixels in it.
    constexpr double kBeyond = 8;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (region.rectCount() > kMostPieces) {
        paintWholeBand(painter, band);
        painter.restore();
        return;
    }
    for (const QRect& piece : region) {
        QRectF part = band;
        part.setTop(std::max(band.top(), piece.top() - kBeyond));
        part.setBottom(std::min(band.bottom(), piece.bottom() + 1 + kBeyond));
        if (part.height() <= 0)
            continue;
        painter.save();
        painter.setClipRect(piece, Qt::IntersectClip);
        paintWholeBand(painter, part);
        painter.restore();
    }
    painter.restore();
}

} // namespace minimap

namespace {

QColor markColor(const std::function<QColor()>& textColor)
{
    const QColor text = textColor ? textColor() : QColor();
    QColor mark = text.isValid() ? text : QColor(Qt::white);
    mark.setAlphaF(0.65f);
    return mark;
}

// The pixels a band touches: its border is antialiased.
QRect pixelsOf(const QRectF& band)
{
    return band.toAlignedRect().adjusted(-1, -1, 1, 1);
}

} // namespace

MiniMap::MiniMap(QWidget* parent) : QWidget(parent) {}

void MiniMap::showScript(TextView* text, ScrollView* scroll, std::function<QColor()> textColor)
{
    m_textView = text;
    m_scrollView = scroll;
    m_textColor = std::move(textColor);
    m_drawnFrom.reset();
    update();
}

MiniMap::MarkInputs MiniMap::markInputs() const
{
    const TextView* text = m_textView;
    return {text->layoutRevision(), text->textOrigin().y(), text->contentHeight(), size(),
            markColor(m_textColor)};
}

QRectF MiniMap::currentBand() const
{
    return minimap::onDevicePixels(
        minimap::bandFor(m_scrollView->visibleRect(),
                         minimap::scaleFor(height(), m_textView->contentHeight()), width()),
        m_ratio->value());
}

void MiniMap::redraw()
{
    if (!m_textView || !m_scrollView || m_drawnFrom != markInputs()) {
        update();
        return;
    }
    const QRectF band = currentBand();
    if (band == m_drawnBand)
        return;
    // A band of the same size moving a little changes only the rows about
    // its ends: between them each row is the same fill and border over the
    // same marks. A tall band (a short script, a tall panel) would repaint
    // all of it, and everything beneath the strip, on every step.
    const QRectF& old = m_drawnBand;
    const double moved = std::abs(band.top() - old.top());
    constexpr double ends = 6; // the rounded corners and the border, with room
    if (band.left() == old.left() && band.size() == old.size() &&
        2 * (moved + ends) < band.height()) {
        const double top = qMin(band.top(), old.top());
        const double bottom = qMax(band.bottom(), old.bottom());
        update(QRegion(pixelsOf(QRectF(band.left(), top, band.width(), moved + ends))) +
               pixelsOf(QRectF(band.left(), bottom - moved - ends, band.width(), moved + ends)));
        return;
    }
    update(QRegion(pixelsOf(m_drawnBand)) + pixelsOf(band));
}

void MiniMap::paintEvent(QPaintEvent* event)
{
    if (!m_textView || !m_scrollView)
        return;
    const TextView* text = m_textView;
    QPainter painter(this);
    // The strip repaints often while the script plays; its rounded backdrop only
    // changes with its size, so it is drawn once per size.
    if (m_backdrop.size() != size() * devicePixelRatio()) {
        m_backdrop = QImage(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        m_backdrop.setDevicePixelRatio(devicePixelRatio());
        m_backdrop.fill(Qt::transparent);
        QPainter backdrop(&m_backdrop);
        backdrop.setRenderHint(QPainter::Antialiasing);
        backdrop.setPen(Qt::NoPen);
        backdrop.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
        backdrop.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    platform::drawImageInBands(painter, event->region(), m_backdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Only the lines whose marks can reach the rows being drawn.
    const MarkInputs inputs = markInputs();
    const double scale = minimap::scaleFor(height(), inputs.documentHeight);
    const QRect rows = event->rect();
    const double slack = 2 / scale; // marks are rounded to whole pixels
    const minimap::Geometry geometry = minimap::compute(
        text->laidOutLines(rows.top() / scale - inputs.textTop - slack,
                           (rows.bottom() + 1) / scale - inputs.textTop + slack),
        inputs.textTop, inputs.documentHeight, width(), height(), m_scrollView->visibleRect());
    // A part drawn from other inputs than the rest leaves the strip mixed:
    // only a whole paint tells the next redraw that all of it is current.
    if (rows.contains(rect()))
        m_drawnFrom = inputs;
    else if (m_drawnFrom != inputs)
        m_drawnFrom.reset();
    const QRectF band = minimap::onDevicePixels(geometry.band, m_ratio->value());
    m_drawnBand = band;

    const QColor mark = inputs.color;
    // Marks are square-cornered and about a pixel high: filled on whole
    // pixels they look the same and take the raster engine's fast path.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& rect : geometry.marks)
        painter.fillRect(QRect(qRound(rect.x()), qRound(rect.y()), qMax(1, qRound(rect.width())),
                               qMax(1, qRound(rect.height()))),
                         mark);

    minimap::drawBand(painter, band, event->region());
}

void MiniMap::mousePressEvent(QMouseEvent* event)
{
    // Taken here, a press never reaches the panel, so it never moves it;
    // only the left button jumps.
    event->accept();
    if (event->button() == Qt::LeftButton)
        go(event);
}

void MiniMap::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        go(event);
}

void MiniMap::go(QMouseEvent* event)
{
    if (!m_textView || !m_scrollView)
        return;
    const double target =
        minimap::targetFor(event->position().y(), height(), m_textView->contentHeight(),
                           m_scrollView->visibleRect().height());
    emit scrollRequested(target);
}
