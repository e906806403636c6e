#pragma once

#include <QPainterPath>
#include <QString>

namespace platform {

// Our own drawings of the few symbols the bar uses, as filled outlines in a
// box of the given size: "play.fill", "pause.fill", "pencil" and
// "backward.end.fill" (back to the start: a bar and a triangle pointing
// left). An unknown name gives an empty path.
QPainterPath symbolPath(const QString& name, double size);

} // namespace platform
