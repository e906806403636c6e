// SPDX-License-Identifier: GPL-3.0-or-later

#include "playback/ScrollEngine.h"

#include <algorithm>

namespace scroll_engine {

// Bounds scroll positions: a height of 500 in a view of 800 gives 0, a maximum std::clamp accepts.
double maximumPosition(double documentHeight, double visibleHeight)
{
    return std::max(documentHeight - visibleHeight, 0.0);
}

double clampPosition(double position, double maximum)
{
    return std::clamp(position, 0.0, maximum);
}

} // namespace scroll_engine
