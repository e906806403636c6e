// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/Fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

QFont systemFont(double pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // QFont's pixel size is an integer and a point size is not, so give the
    // size in points, converted with the logical dpi Qt itself uses to turn
    // points back into pixels on this screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(pixelSize * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void shrinkFontToFit(QWidget* control, double width)
{
    QFont font = control->font();
    // Small steps, and a floor that keeps the text readable.
    const double floor = font.pointSizeF() * 0.8;
    while (control->sizeHint().width() > width && font.pointSizeF() * 0.98 >= floor) {
        font.setPointSizeF(font.pointSizeF() * 0.98);
        control->setFont(font);
    }
}

} // namespace platform
