// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FrameText.h"

#include <QStringList>
#include <cstdlib>

namespace frame_text {

namespace {

// X11 keeps window positions and sizes in 16 bits; a stored value outside
// that range is as unreadable as one that is not a number.
constexpr int kLargestCoordinate = 32767;
constexpr int kSmallestWidth = 40;
constexpr int kSmallestHeight = 30;

} // namespace

QString format(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QRect> parse(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || std::abs(values[i]) > kLargestCoordinate)
            return std::nullopt;
    }
    const QRect frame(values[0], values[1], values[2], values[3]);
    if (frame.width() < kSmallestWidth || frame.height() < kSmallestHeight)
        return std::nullopt;
    return frame;
}

} // namespace frame_text
