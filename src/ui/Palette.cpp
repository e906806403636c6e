// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Palette.h"

// Defines the shared opaque gold; the included header's extern declaration gives this const
// external linkage.
const QColor GOLD = QColor::fromRgbF(0.85f, 0.72f, 0.42f, 1.0f);
