#pragma once

#include <QRectF>

// Where every view of the panel goes, in the content view's unflipped
// coordinates, for a content size and the two layout switches.
namespace layout {

struct Frames {
    QRectF bg, bar, scroll, mini, counter, moreBtn, banner, saveNotice;
    bool barHidden = false;
    bool miniHidden = false;
};

Frames compute(double width, double height, bool barVisible, bool showMap, double barH,
               double bannerWidth, double saveNoticeWidth = 0, double saveNoticeHeight = 22);

} // namespace layout

// The App methods defined with the layout (Layout.cpp): layoutAll and
// toggleBar.
