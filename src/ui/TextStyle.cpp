// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/TextStyle.h"

#include "app/App.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Views.h"
#include "ui/MiniMap.h"

namespace text_style {

Style derive(double size, double opacity, const QColor& textColor, const QColor& backgroundColor)
{
    QColor fill = backgroundColor;
    fill.setAlphaF(float(opacity)); // replaced, not multiplied
    return {platform::systemFont(size, QFont::DemiBold), textColor, fill, 0.25 * size, 14};
}

} // namespace text_style

void App::applyStyle()
{
    const settings::StyleValues values = styleValues();
    speed = values.speed;
    const text_style::Style style =
        text_style::derive(values.size, values.opacity, values.textColor, values.backgroundColor);

    bg->setLayerBackgroundColor(style.backgroundFill);
    bg->setLayerCornerRadius(style.cornerRadius);
    tv->setTextStyle(style.font, style.textColor, style.lineSpacing, Qt::AlignHCenter);
    syncTextBackdrop();
    mini->update();
}

void App::syncTextBackdrop()
{
    // The text view can carry the background in its own drawing while it
    // scrolls, sparing a repaint of it under the text on every frame.
    const QPoint viewportOrigin = tv->viewport()->mapTo(bg->parentWidget(), QPoint(0, 0));
    tv->setBackdrop(bg->layerBackgroundColor(), QRectF(bg->geometry()).translated(-viewportOrigin),
                    bg->layerCornerRadius());
}
