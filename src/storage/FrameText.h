// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>
#include <optional>

// How the panel's frame is stored in the settings: "x y width height", in
// whole pixels, the window's top-left corner in Qt screen coordinates (on
// the virtual desktop, so a secondary screen's frame is stored as it is and
// one left of or above the primary screen has negative numbers). This is
// the form settings files have always held: it is not to change.
namespace frame_text {

QString format(const QRect& frame);

// The frame of a stored text, or nothing when the text is not four whole
// numbers inside the window system's 16-bit coordinates, or the size is
// smaller than the panel can be.
std::optional<QRect> parse(const QString& text);

} // namespace frame_text
