// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ColorRecord.h"

#include <gtest/gtest.h>

// Round-trips colours through encode and decode, then hands decode damaged records. An intact
// record must give back the colour's RGB form, while a missing, extra or altered byte must give an
// empty optional instead of a nearby colour.
TEST(ColorRecord, AColourReadsBackEqual)
{
    const QColor colours[] = {Qt::white,
                              Qt::black,
                              QColor::fromRgbF(1, 0, 1, 1),
                              QColor::fromRgbF(0.85f, 0.72f, 0.42f, 0.5f),
                              QColor::fromRgbF(0.123456f, 0.654321f, 0.999f, 0.001f),
                              QColor::fromHsvF(0.3f, 0.7f, 0.2f, 0.9f)};
    for (const QColor& colour : colours) {
        const auto back = color_record::decode(color_record::encode(colour));
        ASSERT_TRUE(back.has_value());
        // QColor equality also compares the colour model, so the HSV sample could not equal an RGB
        // result without toRgb().
        EXPECT_EQ(*back, colour.toRgb()) << colour.name(QColor::HexArgb).toStdString();
    }
}

TEST(ColorRecord, AnythingElseReadsAsNothing)
{
    const QByteArray good = color_record::encode(Qt::red);
    QByteArray wrongVersion = good;
    // Only byte 4, just after the four leading letters, changes here, so nothing else can cause
    // the refusal.
    wrongVersion[4] = 2;
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    const QByteArray samples[] = {QByteArray(),
                                  QByteArray("QCOL"),
                                  good.left(good.size() - 1),
                                  good + 'x',
                                  wrongVersion,
                                  wrongMagic,
                                  QByteArray("bplist00\x01\x02\x03\x04\x05\x06\x07\x08\x09")};
    for (const QByteArray& sample : samples)
        EXPECT_FALSE(color_record::decode(sample).has_value()) << sample.toHex().toStdString();
}
