#pragma once

#include <QRect>
#include <QWidget>

namespace platform {

// How a view follows its parent's size changes, before any explicit layout
// runs: the flags of a classic autoresizing mask.
enum Autoresizing : unsigned {
    NotSizable = 0,
    MinXMargin = 1,
    WidthSizable = 2,
    MaxXMargin = 4,
    MinYMargin = 8,
    HeightSizable = 16,
    MaxYMargin = 32,
};

void setAutoresizingMask(QWidget* view, unsigned mask);
unsigned autoresizingMask(const QWidget* view);

// Resizes the sizable children of a parent whose size went from old to new.
void resizeSubviews(QWidget* parent, QSize oldSize, QSize newSize);

} // namespace platform
