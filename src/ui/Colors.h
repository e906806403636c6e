#pragma once

#include <QColor>

// The gold accent: the play tile, the counter near the limit, the notice
// link and the mini map's visible band.
inline const QColor GOLD = QColor::fromRgbF(0.85f, 0.72f, 0.42f, 1.0f);
