// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>

// The look of the script, derived from the bar's style values.
namespace text_style {

struct Style {
    QFont font;            // the system font at the size in pixels, semibold
    QColor textColor;      // text and caret
    QColor backgroundFill; // the background colour with the opacity as alpha
    double lineSpacing;    // 0.25 × size, between lines
    double cornerRadius;   // of the background
};

Style derive(double size, double opacity, const QColor& textColor, const QColor& backgroundColor);

} // namespace text_style
