// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>
#include <optional>

// How the panel's frame is stored in the settings: "x y width height", in
// whole screen pixels.
namespace frame_text {

QString format(const QRect& frame);

// The frame of a stored text, or nothing when the text is not four whole
// numbers inside the window system's 16-bit coordinates, or the size is
// smaller than the panel can be.
std::optional<QRect> parse(const QString& text);

} // namespace frame_text
