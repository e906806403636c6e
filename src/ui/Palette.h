// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// The gold accent: the play tile, the counter near the limit, the notice
// link and the mini map's visible band.
extern const QColor GOLD;
