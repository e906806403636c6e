// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QPainterPath>
#include <QString>

namespace platform {

// Our own drawings of the few symbols the bar uses, as filled outlines in a
// box of the given size: "play", "pause", "pencil" and "to-start" (back to
// the start: a bar and a triangle pointing left). An unknown name gives an
// empty path.
QPainterPath symbolPath(const QString& name, double size);

// The application's symbol: the icon theme's "quillora" where the desktop has
// it installed, otherwise the same drawing (data/quillora.svg) painted here,
// since Qt reads no SVG without its SVG module.
QIcon applicationIcon();

} // namespace platform
