// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRectF>

// Where every view of the panel goes, in the content view's coordinates
// (origin top-left, y down), for a content size and the two layout
// switches: the banner and the menus' strip at the top, the text area under
// it, the bar along the bottom.
namespace layout {

struct Frames {
    QRectF background, bar, scrollView, miniMap, counter, moreButton, banner, saveNotice;
    bool barHidden = false;
    bool miniMapHidden = false;
};

// The save notice's frame is centred on the panel but kept within the text
// area, clear of the map; its width is what noticeWidth gives and its height
// what the wrapped text needs at that width.
Frames compute(double width, double height, bool barVisible, bool showMap, double barHeight,
               double bannerWidth, double saveNoticeWidth = 0, double saveNoticeHeight = 22);

// The save notice's width for its natural (unwrapped) width: that, or the
// whole text area's width when the text needs more and wraps.
double noticeWidth(double width, bool showMap, double naturalWidth);

} // namespace layout
