#pragma once

namespace platform {

// Whether this platform can leave a window out of screen capture and
// sharing. No X11 request can (XWayland is X11 here too), so on this build
// the capture setting is only recorded and the window is captured like any
// other. The interface says so instead of promising it.
bool canExcludeFromCapture();

} // namespace platform
