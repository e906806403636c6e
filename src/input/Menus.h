#pragma once

#include "input/HotKeys.h"
#include "platform/HotKeyService.h"

#include <QString>
#include <QStringList>
#include <vector>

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
// The hot keys are named by the keys the desktop bound where it chose them,
// and the ones missing are grouped by why they are.
QString informativeText(const std::vector<platform::HotKeyBinding>& hotKeys);
// The same where every label given was refused because another program
// holds it, and the others are registered as asked.
QString informativeText(const QStringList& failedHotKeys);

} // namespace help_text

// The App methods defined with the menus (Menus.cpp): buildMenu and
// showShortcuts; and with the tray, the other way to the window actions
// (Tray.cpp): buildTray.
