// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace platform {

// Whether this platform can leave a window out of screen capture and
// sharing. No X11 request can (XWayland is X11 here too), so on this build
// the capture setting is only recorded and the window is captured like any
// other. The interface says so instead of promising it.
bool canExcludeFromCapture();

// The capture control's own text, the one place it is made: what the
// control does where this platform can do it, and that it cannot where it
// cannot, so that the control never promises on its face what the
// platform does not do.
QString captureControlLabel();

} // namespace platform
