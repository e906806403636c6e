#pragma once

#include "input/HotKeys.h"

#include <QString>
#include <QStringList>

// The texts of the shortcuts help.
namespace help_text {

inline const QString kMessage = QStringLiteral("Atajos de teclado");

// A global hot key of the hot-key table, by its id, as the platform names
// its keys ("Ctrl+Alt+T").
QString hotKeyText(hot_keys::Id id);

// The note on screen capture: what the capture box does, or where the
// platform cannot leave a window out of captures, that it does not.
QString captureNote(bool canExclude);

// The informative text: the fixed help, then the hot keys that could not be
// registered (only when there are any), then the note on screen capture.
QString informativeText(const QStringList& failedHotKeys);

} // namespace help_text

// The App methods defined with the menus (Menus.cpp): buildMenu and
// showShortcuts; and with the tray, the other way to the window actions
// (Tray.cpp): buildTray.
