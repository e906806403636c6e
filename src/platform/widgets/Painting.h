// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRegion>

class QImage;
class QPainter;

namespace platform {

// Fills the part of a rounded rectangle that lies in dirty, rectangle by
// rectangle: the bounding box of a repaint can be far larger than what is
// dirty (the strip and the counter far apart). Qt's raster
// engine splits a translucent fill or image blend of more than a few dozen
// rows across its thread pool, which costs more in wake-ups than the work
// itself, and the views behind the scrolling text repaint on every frame;
// bands of 32 rows stay on this thread. Only the bands that meet a rounded
// corner take the antialiased path.
void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                     const QRegion& dirty);

// Draws the part of an image that lies in dirty, in bands for the same
// reason. The image is at the painter's device pixel ratio; sourceOffset, in
// image pixels, is where the widget's top-left corner falls in the image.
void drawImageInBands(QPainter& painter, const QRegion& dirty, const QImage& image,
                      QPointF sourceOffset = {});

} // namespace platform
