#pragma once

#include "storage/ScriptFile.h"
#include "ui/Colors.h"

#include <QColor>
#include <QUrl>

// Maximum script length in UTF-16 code units.
inline constexpr qint64 LIMIT = script_file::kLimit;

// The product web page: https, path "/quillora/", on the host the build names.
extern const QUrl FICHA;

// The reverse-DNS application id, which names the prompter on the session
// bus.
extern const QString APP_ID;
