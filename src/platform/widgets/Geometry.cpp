// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Geometry.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

constexpr const char* kRequestedFrame = "quilloraRequestedFrame";
constexpr const char* kAppliedGeometry = "quilloraAppliedGeometry";

double parentHeightOf(const QWidget* view)
{
    return view->parentWidget() ? view->parentWidget()->height() : 0.0;
}

QRect toWidgetGeometry(const QRectF& qtRect)
{
    // Widget geometry is integral; round the edges, not the size, so that
    // neighbouring frames stay adjacent.
    const int left = qRound(qtRect.left());
    const int top = qRound(qtRect.top());
    const int right = qRound(qtRect.left() + qMax(0.0, qtRect.width()));
    const int bottom = qRound(qtRect.top() + qMax(0.0, qtRect.height()));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

} // namespace

QRectF unflip(const QRectF& frame, double parentHeight)
{
    return QRectF(frame.x(), parentHeight - (frame.y() + frame.height()), frame.width(),
                  frame.height());
}

QRectF flip(const QRectF& qtRect, double parentHeight)
{
    // The conversion is its own inverse.
    return unflip(qtRect, parentHeight);
}

void setFrame(QWidget* view, const QRectF& frame, double parentHeight)
{
    const QRect geometry = toWidgetGeometry(unflip(frame, parentHeight));
    view->setGeometry(geometry);
    view->setProperty(kRequestedFrame, frame);
    view->setProperty(kAppliedGeometry, geometry);
}

void setFrame(QWidget* view, const QRectF& frame)
{
    setFrame(view, frame, parentHeightOf(view));
}

QRectF frame(const QWidget* view)
{
    const QVariant applied = view->property(kAppliedGeometry);
    if (applied.isValid() && applied.toRect() == view->geometry()) {
        const QRectF requested = view->property(kRequestedFrame).toRectF();
        // Still where setFrame put it: answer the exact frame, unless the
        // parent has changed height since (then the bottom offset moved).
        if (toWidgetGeometry(unflip(requested, parentHeightOf(view))) == view->geometry())
            return requested;
    }
    return flip(QRectF(view->geometry()), parentHeightOf(view));
}

QRectF bounds(const QWidget* view)
{
    return QRectF(0, 0, view->width(), view->height());
}

std::optional<QRect> reachableFrame(const QRect& frame, const QList<QRect>& screens,
                                    int stripHeight)
{
    const QRect strip(frame.x(), frame.y(), frame.width(), stripHeight);
    for (const QRect& screen : screens) {
        if (screen.contains(strip) && frame.width() <= screen.width() &&
            frame.height() <= screen.height())
            return frame;
    }
    std::optional<QRect> nearest;
    qint64 nearestDistance = 0;
    for (const QRect& screen : screens) {
        const int width = std::min(frame.width(), screen.width());
        const int height = std::min(frame.height(), screen.height());
        const int x = std::clamp(frame.x(), screen.x(), screen.x() + screen.width() - width);
        const int y = std::clamp(frame.y(), screen.y(), screen.y() + screen.height() - height);
        const qint64 dx = qint64(x) - frame.x(), dy = qint64(y) - frame.y();
        const qint64 distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = QRect(x, y, width, height);
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace platform

namespace platform {

QPoint placeBeside(const QRect& anchor, const QSize& size, const QRect& screen, const QRect& cover)
{
    constexpr int gap = 8;
    const int right = anchor.right() + 1 + gap;
    const int left = anchor.left() - gap - size.width();
    const int roomRight = screen.right() - anchor.right();
    const int roomLeft = anchor.left() - screen.left();
    const int lowest = qMax(screen.top(), screen.bottom() + 1 - size.height());
    const int rightmost = qMax(screen.left(), screen.right() + 1 - size.width());
    const bool fitsBeside = right + size.width() <= screen.right() + 1 || left >= screen.left();
    if (!fitsBeside && !cover.isEmpty()) {
        // What lies below the part stays clear even if the window must
        // reach above the anchor.
        const int top = qMin(cover.top(), cover.bottom() + 1 - size.height());
        return {qBound(screen.left(), cover.left(), rightmost), qBound(screen.top(), top, lowest)};
    }
    int x = 0;
    if (right + size.width() <= screen.right() + 1)
        x = right;
    else if (left >= screen.left())
        x = left;
    else if (roomRight >= roomLeft)
        x = qMax(screen.left(), screen.right() + 1 - size.width());
    else
        x = screen.left();
    return {x, qBound(screen.top(), anchor.top(), lowest)};
}

} // namespace platform
