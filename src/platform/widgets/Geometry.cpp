// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

// Turns computed positions into whole-pixel rectangles for views and windows, mostly by plain
// arithmetic on the arguments. QRect's right() and bottom() name the last pixel inside, so the
// code adds 1 to them or works from x() plus width().
void setGeometry(QWidget* view, const QRectF& rect)
{
    const int left = qRound(rect.left());
    const int top = qRound(rect.top());
    // Left 0.4 and width 10.3 end at 10.7, which rounds to 11, just where a neighbour starting at
    // 10.7 begins. Rounding the width alone would end at 10 and leave a gap.
    const int right = qRound(rect.left() + qMax(0.0, rect.width()));
    const int bottom = qRound(rect.top() + qMax(0.0, rect.height()));
    view->setGeometry(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
}

QRect primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect placeFromBottomLeft(const QRect& screen, const QPoint& offset, const QSize& size)
{
    const int bottom = screen.y() + screen.height() - offset.y();
    return {QPoint(screen.x() + offset.x(), bottom - size.height()), size};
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
        // Shrinking comes first: it keeps the upper bound of each clamp below from falling under
        // its lower one, which std::clamp requires.
        const int width = std::min(frame.width(), screen.width());
        const int height = std::min(frame.height(), screen.height());
        const int x = std::clamp(frame.x(), screen.x(), screen.x() + screen.width() - width);
        const int y = std::clamp(frame.y(), screen.y(), screen.y() + screen.height() - height);
        // Widened before subtracting, so far-apart coordinates cannot overflow an int.
        const qint64 dx = qint64(x) - frame.x(), dy = qint64(y) - frame.y();
        const qint64 distance = dx * dx + dy * dy;
        // The strict comparison lets the earlier screen in the list win a tie.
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
    // For a window taller than the screen the limit falls back to the top edge, which keeps
    // qBound's range valid and the window's top visible.
    const int lowest = qMax(screen.top(), screen.bottom() + 1 - size.height());
    const int rightmost = qMax(screen.left(), screen.right() + 1 - size.width());
    const bool fitsBeside = right + size.width() <= screen.right() + 1 || left >= screen.left();
    if (!fitsBeside && !cover.isEmpty()) {
        // What lies below the part stays clear even if the window must
        // reach above the anchor.
        const int top = qMin(cover.top(), cover.bottom() + 1 - size.height());
        return {qBound(screen.left(), cover.left(), rightmost), qBound(screen.top(), top, lowest)};
    }
    // Neither side may fit here when no cover was given; the window then overlaps the anchor, and
    // equal room goes to the right.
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
