// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Layout.h"

#include <algorithm>

namespace layout {

namespace {

// The notice keeps this far from the panel's left edge and from the map.
constexpr double kNoticeMargin = 8;

double textAreaRight(double W, bool showMap)
{
    return W - (showMap ? 54 : 0) - kNoticeMargin;
}

} // namespace

double noticeWidth(double W, bool showMap, double naturalWidth)
{
    return std::clamp(naturalWidth, 0.0, std::max(0.0, textAreaRight(W, showMap) - kNoticeMargin));
}

Frames compute(double W, double H, bool barVisible, bool showMap, double barHeight,
               double bannerWidth, double saveNoticeWidth, double saveNoticeHeight)
{
    const double b = barVisible ? barHeight : 0;
    const double m = showMap ? 54 : 0;
    Frames frames;
    frames.background = QRectF(0, 0, W, H);
    // Hidden, the bar keeps its place along the bottom.
    frames.bar = QRectF(0, H - barHeight, W, barHeight);
    frames.barHidden = !barVisible;
    // The text area runs from under the 22-point top strip down to the bar.
    // It has no lower bound on its height: under 126 points of content with
    // the bar shown it is negative (Qt gets 0).
    frames.scrollView = QRectF(0, 22, W - m, H - b - 22);
    frames.miniMapHidden = !showMap;
    // The map keeps 8 points clear of the text area's top and bottom, and
    // is never under 40 points high: then it keeps to the bottom margin.
    const double miniHeight = std::max(H - b - 22 - 16, 40.0);
    frames.miniMap = QRectF(W - 48, H - b - 8 - miniHeight, 40, miniHeight);
    // Over the text area's bottom edge, 6 and 5 points above it.
    frames.counter = QRectF(24, H - b - 6 - 18, 190, 18);
    frames.moreButton = QRectF(220, H - b - 5 - 20, 330, 20);
    frames.banner = QRectF((W - bannerWidth) * 0.5, 4, bannerWidth, 22);
    // Right under the top strip, where it leaves the banner and the menus
    // be; a notice of several lines grows downwards.
    const double noticeX =
        std::max(kNoticeMargin, std::min((W - saveNoticeWidth) * 0.5,
                                         textAreaRight(W, showMap) - saveNoticeWidth));
    frames.saveNotice = QRectF(noticeX, 28, saveNoticeWidth, saveNoticeHeight);
    return frames;
}

} // namespace layout
