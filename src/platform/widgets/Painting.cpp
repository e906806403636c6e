// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Painting.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace platform {

namespace {

// Rows per fill or blit: below the height at which Qt's raster engine
// splits the work across its thread pool.
constexpr int kBand = 32;

void fillRoundedRectPart(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                         const QRect& area)
{
    // Rows that meet a rounded corner: the top and bottom radius rows.
    const int cornerRows = radius > 0 ? int(std::ceil(radius)) : 0;
    // With top 10, bottom 110 and radius 12, rows 22 to 97 are straight. Filling it all gives the
    // bands 10-21, 22-53, 54-85, 86-97 and 98-109. A radius above half the height leaves no
    // straight rows.
    const int straightTop = int(std::floor(rect.top())) + cornerRows;
    const int straightBottom = int(std::ceil(rect.bottom())) - cornerRows; // exclusive
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int top = area.top(); top <= area.bottom();) {
        const bool inCorner = top < straightTop || top >= straightBottom;
        int bottom = top + kBand; // exclusive
        // A band ends where corner rows meet straight ones, so none needs both kinds of fill.
        if (top < straightTop)
            bottom = qMin(bottom, straightTop);
        else if (!inCorner)
            bottom = qMin(bottom, straightBottom);
        bottom = qMin(bottom, area.bottom() + 1);
        const QRect band(area.left(), top, area.width(), bottom - top);
        if (!inCorner) {
            // The intersection keeps a band of whole pixels from spilling past fractional edges of
            // the rectangle.
            painter.fillRect(QRectF(band).intersected(rect), color);
        } else {
            // The whole shape is drawn for every corner band; the clip limits it to these rows, so
            // a translucent colour is not blended twice.
            painter.setClipRect(band);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawRoundedRect(rect, radius, radius);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setClipping(false);
        }
        top = bottom;
    }
    // Gives the caller back its pen, brush, hints and clip.
    painter.restore();
}

} // namespace

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                     const QRegion& dirty)
{
    if (color.alpha() == 0)
        return;
    for (const QRect& part : dirty) {
        // Aligned outwards, so pixels the rectangle covers only in part are included.
        const QRect area = part.intersected(rect.toAlignedRect());
        if (!area.isEmpty())
            fillRoundedRectPart(painter, rect, radius, color, area);
    }
}

void drawImageInBands(QPainter& painter, const QRegion& dirty, const QImage& image,
                      QPointF sourceOffset)
{
    const double ratio = image.devicePixelRatio();
    for (const QRect& part : dirty) {
        for (int top = part.top(); top <= part.bottom(); top += kBand) {
            const QRect band(part.left(), top, part.width(), qMin(kBand, part.bottom() + 1 - top));
            // The source is in image pixels: at ratio 2 with an offset of 5 rows, a band of 32
            // rows from row 32 reads 64 rows from row 69.
            painter.drawImage(QRectF(band), image,
                              QRectF(QPointF(band.topLeft()) * ratio + sourceOffset,
                                     QSizeF(band.size()) * ratio));
        }
    }
}

} // namespace platform
