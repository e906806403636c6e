// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Globals.h"
#include "ui/MiniMap.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

namespace {

// A strip 40 × 600 points with a dark backdrop and a mark on every few rows,
// so that the band's wash and border blend over something.
QImage strip(double ratio)
{
    QImage image(QSize(40, 600) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 40, 600), QColor::fromRgbF(0, 0, 0, 0.35f));
    for (int y = 0; y < 600; y += 7)
        painter.fillRect(QRect(4 + y % 11, y, 20, 1), QColor(255, 255, 255, 166));
    return image;
}

// The band as the strip painted it before: whole, clipped to the region.
QImage wholeBand(double ratio, const QRectF& band, const QRegion& region)
{
    QImage image = strip(ratio);
    QPainter painter(&image);
    painter.setClipRegion(region);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = GOLD;
    fill.setAlphaF(0.18f);
    painter.setBrush(fill);
    painter.drawRoundedRect(band, 3, 3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GOLD, 1.5));
    painter.drawRoundedRect(band.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    return image;
}

QImage bandInPieces(double ratio, const QRectF& band, const QRegion& region)
{
    QImage image = strip(ratio);
    QPainter painter(&image);
    painter.setClipRegion(region);
    minimap::drawBand(painter, band, region);
    return image;
}

} // namespace

TEST(MiniMapBand, PiecesDrawTheSamePixelsAsTheWholeBand)
{
    struct Case {
        const char* what;
        QRectF band;
        QRegion region;
    };
    const QRectF tall(1, 100.25, 38, 400.5);
    const QRectF moved(1, 100.75, 38, 400.5);
    // The ends a step repaints: a strip about each end of the old and new band.
    const QRegion ends = QRegion(QRect(0, 99, 40, 9)) + QRect(0, 494, 40, 9);
    const QList<Case> cases = {
        {"the ends of a tall band", tall, ends},
        {"the ends after a quarter-pixel step", moved, ends},
        {"a piece inside the band", tall, QRegion(0, 300, 40, 5)},
        {"a piece cutting a corner", tall, QRegion(0, 99, 40, 3)},
        {"the whole strip", tall, QRegion(0, 0, 40, 600)},
        {"many pieces", tall,
         QRegion(0, 100, 40, 2) + QRect(0, 200, 40, 2) + QRect(0, 300, 40, 2) +
             QRect(0, 400, 40, 2) + QRect(0, 499, 40, 2)},
        {"a short band", QRectF(1, 40.5, 38, 6), QRegion(0, 38, 40, 12)},
    };
    for (const double ratio : {1.0, 2.0, 1.5}) {
        for (const Case& c : cases) {
            const QImage expected = wholeBand(ratio, c.band, c.region);
            EXPECT_EQ(bandInPieces(ratio, c.band, c.region), expected)
                << c.what << " at ratio " << ratio;
            EXPECT_NE(expected, strip(ratio)) << c.what << ": the case draws some band";
        }
    }
}
