#include "ui/TextStyle.h"

#include "app/App.h"
#include "platform/widgets/Controls.h"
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
    speed = sSpeed ? sSpeed->doubleValue() : 40;
    const double size = sSize ? sSize->doubleValue() : 48;
    const double opacity = sOpacity ? sOpacity->doubleValue() : 0.35;
    const QColor textColor = wText ? wText->color() : QColor(Qt::white);
    const QColor backgroundColor = wBg ? wBg->color() : QColor(Qt::black);
    const text_style::Style style = text_style::derive(size, opacity, textColor, backgroundColor);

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
