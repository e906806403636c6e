// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "platform/widgets/Views.h"
#include "ui/MiniMap.h"
#include "ui/TextStyle.h"

void App::applyStyle()
{
    const settings::StyleValues values = controlBar().styleValues();
    playback().setSpeed(values.speed);
    const text_style::Style style =
        text_style::derive(values.size, values.opacity, values.textColor, values.backgroundColor);

    bg->setFillColor(style.backgroundFill);
    bg->setCornerRadius(style.cornerRadius);
    tv->setTextStyle(style.font, style.textColor, style.lineSpacing, Qt::AlignHCenter);
    syncTextBackdrop();
    mini->update();
}

void App::syncTextBackdrop()
{
    // The text view can carry the background in its own drawing while it
    // scrolls, sparing a repaint of it under the text on every frame.
    const QPoint viewportOrigin = tv->viewport()->mapTo(bg->parentWidget(), QPoint(0, 0));
    tv->setBackdrop(bg->fillColor(), QRectF(bg->geometry()).translated(-viewportOrigin),
                    bg->cornerRadius());
}
