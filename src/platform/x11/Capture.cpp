// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/x11/Capture.h"

namespace platform {

bool canExcludeFromCapture()
{
    // Only a backend that really makes the request may say yes; this
    // build has none (see setExcludedFromCapture).
    return false;
}

QString captureControlLabel()
{
    if (canExcludeFromCapture())
        return QStringLiteral("Oculto en grabaciones y compartir pantalla");
    return QStringLiteral("Oculto en grabaciones (no disponible en este sistema)");
}

} // namespace platform
