// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

namespace platform {

namespace {

// Joins the last point back to the first, so callers list each corner once.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Each symbol is drawn in a 16 × 16 box and scaled.
QPainterPath unitSymbol(const QString& name)
{
    if (name == QLatin1String("play"))
        return polygon({{3.5, 1.5}, {14.5, 8}, {3.5, 14.5}});
    if (name == QLatin1String("pause")) {
        QPainterPath path;
        // The bars span 3 to 6.6 and 9.4 to 13, which centres the pair on 8.
        path.addRoundedRect(QRectF(3, 2, 3.6, 12), 0.8, 0.8);
        path.addRoundedRect(QRectF(9.4, 2, 3.6, 12), 0.8, 0.8);
        return path;
    }
    if (name == QLatin1String("to-start")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, 2.4, 12), 0.6, 0.6);
        path.addPath(polygon({{14, 2}, {5.2, 8}, {14, 14}}));
        return path;
    }
    if (name == QLatin1String("pencil")) {
        // A pencil lying from bottom-left to top-right: body, then the tip.
        QPainterPath body = polygon({{4.2, 9.6}, {10.6, 3.2}, {12.8, 5.4}, {6.4, 11.8}});
        QPainterPath eraser = polygon({{11.4, 2.4}, {12.4, 1.4}, {14.6, 3.6}, {13.6, 4.6}});
        QPainterPath tip = polygon({{3.6, 10.4}, {5.6, 12.4}, {1.8, 14.2}});
        // The three outlines do not overlap, so the path's default odd-even fill punches no holes,
        // and narrow gaps set the parts off.
        body.addPath(eraser);
        body.addPath(tip);
        return body;
    }
    return {};
}

} // namespace

QPainterPath symbolPath(const QString& name, double size)
{
    // At size 24 the factor is 1.5, which takes the tip of "play" from (14.5, 8) to (21.75, 12).
    return QTransform::fromScale(size / 16.0, size / 16.0).map(unitSymbol(name));
}

namespace {

// A dark-green tile with lines of script scrolling past the gold reading
// band, drawn in a 128 x 128 box.
QPixmap drawnApplicationIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined, and the tile leaves the margin and corners uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too: the 7 unit lines are 1.75 pixels thick at size 32.
    painter.scale(size / 128.0, size / 128.0);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    QLinearGradient green(0, 8, 0, 120);
    green.setColorAt(0, QColor(0x22, 0x6b, 0x51));
    green.setColorAt(1, QColor(0x13, 0x3d, 0x2e));
    painter.fillPath(tile, green);
    painter.setClipPath(tile);
    // The band runs from y 55 to 75, centred on the middle line at 65, which is dark to show
    // against the gold.
    painter.fillRect(QRectF(8, 55, 112, 20), QColor(0xe3, 0xb3, 0x41));
    struct Line {
        double left, right, y;
        QColor colour;
    };
    const Line lines[] = {
        {38, 90, 27, QColor(255, 255, 255, 115)},  {28, 100, 43, QColor(255, 255, 255, 191)},
        {30, 98, 65, QColor(0x13, 0x3d, 0x2e)},    {26, 102, 87, QColor(255, 255, 255, 191)},
        {40, 88, 103, QColor(255, 255, 255, 115)},
    };
    for (const Line& line : lines) {
        // Round caps add 3.5 units at both ends, so the longest line reaches from 22.5 to 105.5,
        // still inside the tile.
        painter.setPen(QPen(line.colour, 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(line.left, line.y), QPointF(line.right, line.y));
    }
    return pixmap;
}

} // namespace

// Needs a QGuiApplication, as it makes pixmaps. The fallback is painted on every call, even when
// the theme has the icon, so the result is worth keeping.
QIcon applicationIcon()
{
    QIcon drawn;
    // QIcon shrinks a pixmap to fit a request but does not enlarge it, so 128 is the largest the
    // fallback offers.
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        drawn.addPixmap(drawnApplicationIcon(size));
    return QIcon::fromTheme(QStringLiteral("quillora"), drawn);
}

} // namespace platform
