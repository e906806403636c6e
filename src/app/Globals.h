// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/ScriptFile.h"

#include <QColor>
#include <QPointer>
#include <QUrl>

class App;

// The controller, for code that cannot carry a context (the hot-key
// dispatch). Set as the first step of the launch sequence.
extern QPointer<App> appRef;

// Maximum script length in UTF-16 code units.
inline constexpr qint64 LIMIT = script_file::kLimit;

// The gold accent: the play tile, the counter near the limit, the notice
// link and the mini map's visible band.
extern const QColor GOLD;

// The product web page: https, path "/quillora/", on the host the build names.
extern const QUrl FICHA;

// The reverse-DNS application id, which names the prompter on the session
// bus.
extern const QString APP_ID;
