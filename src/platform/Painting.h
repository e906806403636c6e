#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace platform {

// Fills the part of a rounded rectangle that lies in dirty. Qt's raster
// engine hands any translucent fill taller than 96 rows to its thread pool,
// which costs more in wake-ups than the fill itself, and the views behind
// the scrolling text repaint on every frame; filling in bands keeps the work
// on this thread. Only the bands that meet a rounded corner take the
// antialiased path.
void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                     const QRect& dirty);

} // namespace platform
