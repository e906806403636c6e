// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QColor>
#include <optional>

// The stored form of a colour: "QCOL", a version byte, then red, green, blue
// and alpha as 16-bit big-endian values, the precision QColor keeps, so a
// colour read back equals the one stored. Anything else reads as nothing.
namespace color_record {

QByteArray encode(const QColor& color);
// The stored form of a colour that can be stored; an invalid colour has none.
std::optional<QByteArray> archive(const QColor& color);
std::optional<QColor> decode(const QByteArray& bytes);

} // namespace color_record
