// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ColorRecord.h"

#include <QRgba64>
#include <QtEndian>

namespace color_record {

namespace {
// Converts colours to a fixed 13-byte record and back. archive turns invalid colours away before
// encode, which does not check, and decode accepts a record only when size, magic and version all
// match.
constexpr char kMagic[] = "QCOL";
constexpr char kVersion = 1;
constexpr qsizetype kSize = 4 + 1 + 4 * 2;
} // namespace

QByteArray encode(const QColor& color)
{
    const QRgba64 rgba = color.toRgb().rgba64();
    QByteArray bytes(kMagic, 4);
    bytes.append(kVersion);
    for (const quint16 channel : {rgba.red(), rgba.green(), rgba.blue(), rgba.alpha()}) {
        const quint16 big = qToBigEndian(channel);
        bytes.append(reinterpret_cast<const char*>(&big), 2);
    }
    return bytes;
}

std::optional<QByteArray> archive(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    return encode(color);
}

std::optional<QColor> decode(const QByteArray& bytes)
{
    // The size test comes first, so the version byte and the channel reads below stay within the
    // array.
    if (bytes.size() != kSize || !bytes.startsWith(kMagic) || bytes[4] != kVersion)
        return std::nullopt;
    quint16 channels[4];
    // Channels start at bytes 5, 7, 9 and 11, after the magic and version.
    for (int i = 0; i < 4; ++i)
        channels[i] = qFromBigEndian<quint16>(bytes.constData() + 5 + 2 * qsizetype(i));
    return QColor::fromRgba64(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace color_record
