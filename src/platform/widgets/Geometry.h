// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRectF>
#include <optional>

class QWidget;

// Every rectangle in Quillora is in Qt's coordinates: a view's geometry in
// its parent and a window's on the virtual desktop, origin at the top-left
// corner, y growing downwards.
namespace platform {

// Places a view at a rectangle of its parent. Widget geometry is whole
// pixels: the edges are rounded, not the size, so that neighbouring views
// stay adjacent. A layout may compute a negative width or height for a
// parent too small to hold it; Qt cannot hold one, so it becomes 0 here,
// with the top-left corner kept where it was computed.
void setGeometry(QWidget* view, const QRectF& rect);

// The primary screen's geometry on the virtual desktop; empty when there is
// no screen.
QRect primaryScreenGeometry();

// Where a window of the given size goes on a screen when it is placed by
// its bottom-left corner: offset.x() right of the screen's left edge and
// offset.y() above its bottom edge. The panel's first frame and its test
// frame are placed so, keeping their distance from the bottom of whatever
// screen there is.
QRect placeFromBottomLeft(const QRect& screen, const QPoint& offset, const QSize& size);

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
