// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/TextLayerPresenter.h"

#include <memory>

namespace platform {

// The text view's layers kept on the X server as RENDER pictures (ARGB32):
// each layer is sent once when it is drawn, and a step is one composite
// into the window per rectangle of what changed (a handful). None where Qt does not run on X11 or
// the server lacks RENDER; the text view then paints every frame through Qt.
std::unique_ptr<TextLayerPresenter> serverTextLayers();

} // namespace platform
