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

    m_background->setFillColor(style.backgroundFill);
    m_background->setCornerRadius(style.cornerRadius);
    m_textView->setTextStyle(style.font, style.textColor, style.lineSpacing, Qt::AlignHCenter);
    syncTextBackdrop();
    m_miniMap->update();
}

void App::syncTextBackdrop()
{
    // The text view can carry the background in its own drawing while it
    // scrolls, sparing a repaint of it under the text on every frame.
    const QPoint viewportOrigin =
        m_textView->viewport()->mapTo(m_background->parentWidget(), QPoint(0, 0));
    m_textView->setBackdrop(m_background->fillColor(),
                            QRectF(m_background->geometry()).translated(-viewportOrigin),
                            m_background->cornerRadius());
}
