/*
 * Builds small filled icons as painter paths: the name picks an outline drawn in fixed
 * coordinates, and a single transform then brings it to the size asked for. Nothing is cached, so
 * each call builds its path anew.
 */
#include "platform/Symbols.h"

#include <QPolygonF>
#include <QTransform>

namespace platform {

namespace {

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
    if (name == QLatin1String("play.fill"))
        return polygon({{3.5, 1.5}, {14.5, 8}, {3.5, 14.5}});
    if (name == QLatin1String("pause.fill")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(3, 2, 3.6, 12), 0.8, 0.8);
        path.addRoundedRect(QRectF(9.4, 2, 3.6, 12), 0.8, 0.8);
        return path;
    }
    if (name == QLatin1String("backward.end.fill")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, 2.4, 12), 0.6, 0.6);
        // The bar ends at x 4.4 and the triangle's tip stops at 5.2, which leaves a gap of 0.8
        // between them.
        path.addPath(polygon({{14, 2}, {5.2, 8}, {14, 14}}));
        return path;
    }
    if (name == QLatin1String("pencil")) {
        // A pencil lying from bottom-left to top-right: body, then the tip.
        QPainterPath body = polygon({{4.2, 9.6}, {10.6, 3.2}, {12.8, 5.4}, {6.4, 11.8}});
        QPainterPath eraser = polygon({{11.4, 2.4}, {12.4, 1.4}, {14.6, 3.6}, {13.6, 4.6}});
        QPainterPath tip = polygon({{3.6, 10.4}, {5.6, 12.4}, {1.8, 14.2}});
        // The three pieces must not overlap: under the path's default odd-even fill a shared area
        // would become a hole.
        body.addPath(eraser);
        body.addPath(tip);
        return body;
    }
    return {};
}

} // namespace

QPainterPath symbolPath(const QString& name, double size)
{
    // At size 24 the factor is 1.5, so the play triangle's tip at (14.5, 8) lands at (21.75, 12).
    return QTransform::fromScale(size / 16.0, size / 16.0).map(unitSymbol(name));
}

} // namespace platform
