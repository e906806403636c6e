// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRectF>
#include <optional>

class QWidget;

// Frames in Quillora are written unflipped, as the layout tables give them:
// origin at the parent's bottom-left corner, y growing upwards. Qt widgets
// are flipped (origin top-left). This is the one place that converts.
namespace platform {

// The Qt rectangle (top-left origin) of an unflipped frame inside a parent
// of the given height: qtY = parentHeight - (y + height).
QRectF unflip(const QRectF& frame, double parentHeight);

// The unflipped frame of a Qt rectangle inside a parent of the given height.
QRectF flip(const QRectF& qtRect, double parentHeight);

// Places a view at an unflipped frame inside a parent of the given height.
// Qt cannot hold a negative size, so a negative width or height is clamped
// to 0 here, at the Qt boundary only; frame() still answers the frame that
// was asked for.
void setFrame(QWidget* view, const QRectF& frame, double parentHeight);

// The same, against the view's current parent height (0 without a parent).
void setFrame(QWidget* view, const QRectF& frame);

// The view's unflipped frame in its parent: the one last set with setFrame
// while the view still sits where that call put it, otherwise the frame
// derived from the view's Qt geometry.
QRectF frame(const QWidget* view);

// The unflipped frame of a view's own bounds: (0, 0, width, height).
QRectF bounds(const QWidget* view);

// Where a window frame remembered from an earlier run opens, given the
// available areas of the screens there are now. The frame is kept as it is
// when its top strip (stripHeight rows, which hold the window buttons) lies
// wholly on one screen and the frame fits that screen; otherwise it keeps
// its size, shrunk to fit, and moves the least distance that puts it wholly
// on the nearest screen. Nothing when there is no screen.
std::optional<QRect> reachableFrame(const QRect& frame, const QList<QRect>& screens,
                                    int stripHeight);

// Where a window of the given size goes beside another, in Qt screen
// coordinates: right of it if it fits on the screen, else left of it, tops
// aligned; if neither fits, over the part of the anchor that may be covered
// (cover, when it is given: its top-left corner, moved up as far as needed
// for the window to end above the part's bottom), or else the side with
// more room; kept on the screen either way.
QPoint placeBeside(const QRect& anchor, const QSize& size, const QRect& screen,
                   const QRect& cover = QRect());

} // namespace platform
