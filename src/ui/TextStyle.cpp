// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/TextStyle.h"

#include "platform/widgets/Fonts.h"

namespace text_style {

// Builds each Style afresh from its arguments alone, with no stored state: a size of 48 gives a
// line spacing of 12.
Style derive(double size, double opacity, const QColor& textColor, const QColor& backgroundColor)
{
    QColor fill = backgroundColor;
    fill.setAlphaF(float(opacity)); // replaced, not multiplied
    return {platform::systemFont(size, QFont::DemiBold), textColor, fill, 0.25 * size, 14};
}

} // namespace text_style
