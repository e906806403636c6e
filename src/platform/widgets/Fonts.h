// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

namespace platform {

// The system font at a size in pixels (Quillora's points are device-
// independent pixels) and a weight. Fractional sizes are kept, and hinting is
// off so text can sit at sub-pixel positions while it scrolls.
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// Makes a control's font a little smaller, if need be, until the control's
// natural width fits the given width: the frame stays, the text is not cut.
void shrinkFontToFit(QWidget* control, double width);

} // namespace platform
