// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>
#include <QWidget>

namespace platform {

// The edges of its parent that a child view keeps its distance from when
// the parent (a RootView) changes size, before any explicit layout runs. A
// child anchored to two opposite edges stretches with the parent; anchored
// to one, it keeps its size and follows that edge. A child given no anchors
// keeps its distance from the parent's left and bottom edges, since frames
// are measured from the bottom-left corner.
constexpr Qt::Edges kAllEdges = Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge;

void setAnchors(QWidget* view, Qt::Edges edges);
Qt::Edges anchors(const QWidget* view);

// Moves and resizes the children of a parent whose size went from old to
// new, each by its anchors.
void followParentResize(QWidget* parent, QSize oldSize, QSize newSize);

} // namespace platform
