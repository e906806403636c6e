// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/EditMode.h"
#include "ui/Palette.h"

#include <QColor>
#include <QUrl>

// The reverse-DNS application id, which names the prompter on the session
// bus.
extern const QString APP_ID;
